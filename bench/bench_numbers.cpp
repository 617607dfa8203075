// bench_numbers [millions]: for each plot-file number format, writes the same
// values with snprintf and with base/numbers, checks that the two texts are
// the same byte for byte, and prints the time per number of each. Exits 1
// on the first format whose texts differ.
//
// The values come in chunks of a million from a seeded generator; both
// writers append every number of a chunk to their own buffer, as a device
// does, and the buffers are compared after the chunk.
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/numbers.h"

namespace {

using Clock = std::chrono::steady_clock;
// Upper bound on the values held at once; main sizes both text buffers from it, so a case of any
// length runs in the same memory.
constexpr std::size_t chunk = 1000000;

// Selects the formatting call in both writers, so the two switches must stay in step.
enum class Kind { fixed, whole, hex };

// A width of 0 means no padding. Only fixed reads precision, and hex reads neither number because
// both writers spell out its two digits.
struct Case {
  const char* name;        // as printed in the table
  Kind kind;
  int width;
  int precision;
  double share;            // of the requested millions
  double (*make)(std::mt19937_64&);
};

double page_value(std::mt19937_64& rng) {
  return std::uniform_real_distribution<double>(-1000.0, 2000.0)(rng);
}
double unit_value(std::mt19937_64& rng) {
  return std::uniform_real_distribution<double>(0.0, 1.0)(rng);
}
// Steps of 0.005 put odd k on the boundary between two hundredths: n = 3, k = 25 gives 3.125, an
// exact tie. The nudge then moves up to three representable doubles to either side, where a
// formatter that rounds an approximation would go wrong.
double near_hundredth(std::mt19937_64& rng) {
  const double n = static_cast<double>(std::uniform_int_distribution<int>(-2000, 2000)(rng));
  const int k = std::uniform_int_distribution<int>(0, 199)(rng);
  double v = n + k / 200.0;
  const int nudge = std::uniform_int_distribution<int>(-3, 3)(rng);
  for (int i = 0; i < nudge; ++i) v = std::nextafter(v, HUGE_VAL);
  for (int i = 0; i > nudge; --i) v = std::nextafter(v, -HUGE_VAL);
  return v;
}
// Drawing the exponent evenly spreads the values over all magnitudes; near the top a number has
// 309 digits before the point.
double huge_magnitude(std::mt19937_64& rng) {
  const double v = std::pow(10.0, std::uniform_real_distribution<double>(-12.0, 308.0)(rng));
  return (rng() & 1) != 0 ? -v : v;
}
// Any bit pattern can come up, so infinities, NaNs, subnormals and negative zero are covered too.
double random_bits(std::mt19937_64& rng) {
  const std::uint64_t bits = rng();
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
double fig_coordinate(std::mt19937_64& rng) {
  return static_cast<double>(std::uniform_int_distribution<long>(-99999, 999999)(rng));
}
double any_long(std::mt19937_64& rng) {
  // Carried as a double's bits; only used by the whole-number cases.
  return random_bits(rng);
}
double byte_value(std::mt19937_64& rng) { return static_cast<double>(rng() & 0xFFu); }

const Case cases[] = {
    {"%8.2f  page points", Kind::fixed, 8, 2, 1.0, page_value},
    {"%8.2f  near hundredths", Kind::fixed, 8, 2, 1.0, near_hundredth},
    {"%8.2f  huge magnitudes", Kind::fixed, 8, 2, 0.1, huge_magnitude},
    {"%8.2f  random bits", Kind::fixed, 8, 2, 0.1, random_bits},
    {"%8.7f  0..1", Kind::fixed, 8, 7, 1.0, unit_value},
    {"%f     page points", Kind::fixed, 0, 6, 1.0, page_value},
    {"%5ld   FIG coordinates", Kind::whole, 5, 0, 1.0, fig_coordinate},
    {"%ld    random bits", Kind::whole, 0, 0, 1.0, any_long},
    {"%16ld  random bits", Kind::whole, 16, 0, 1.0, any_long},
    {"0x%02x, bytes", Kind::hex, 2, 0, 1.0, byte_value},
};

// Copies the bit pattern instead of converting the value, which would be undefined for NaN or
// anything outside the range of long.
long as_long(double carrier) {
  std::int64_t bits;
  std::memcpy(&bits, &carrier, sizeof bits);
  return static_cast<long>(bits);
}

// Each snprintf leaves a terminating zero that the next number overwrites; the returned length
// leaves out the last one.
std::size_t with_printf(const Case& c, const std::vector<double>& values, char* out) {
  char* p = out;
  for (const double v : values) {
    int n = 0;
    switch (c.kind) {
      case Kind::fixed:
        n = std::snprintf(p, treeplot::number_buffer_size, "%*.*f", c.width, c.precision, v);
        break;
      case Kind::whole:
        n = std::snprintf(p, treeplot::number_buffer_size, "%*ld", c.width, as_long(v));
        break;
      case Kind::hex:
        n = std::snprintf(p, treeplot::number_buffer_size, "0x%02x,", static_cast<unsigned>(v));
        break;
    }
    p += n;
  }
  return static_cast<std::size_t>(p - out);
}

// The limit moves along with p, giving every number a full number_buffer_size of room, as snprintf
// gets.
std::size_t with_ours(const Case& c, const std::vector<double>& values, char* out) {
  char* p = out;
  for (const double v : values) {
    char* const last = p + treeplot::number_buffer_size;
    switch (c.kind) {
      case Kind::fixed:
        p = treeplot::write_fixed(p, last, v, c.width, c.precision);
        break;
      case Kind::whole:
        p = treeplot::write_long(p, last, as_long(v), c.width);
        break;
      case Kind::hex:
        *p++ = '0';
        *p++ = 'x';
        p = treeplot::write_hex(p, last, static_cast<unsigned>(v), 2);
        *p++ = ',';
        break;
    }
  }
  return static_cast<std::size_t>(p - out);
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const double millions = argc > 1 ? std::atof(argv[1]) : 10.0;
  // Text that atof cannot read gives 0 and is refused here; the negated test also refuses NaN.
  if (!(millions > 0.0)) {
    std::fprintf(stderr, "usage: bench_numbers [millions of numbers per format]\n");
    return 2;
  }
  std::vector<double> values(chunk);
  // Room for a full chunk of longest texts, with 8 spare bytes per number.
  std::vector<char> theirs(chunk * (treeplot::number_buffer_size + 8));
  std::vector<char> ours(theirs.size());

  std::printf("| format, values | numbers | snprintf ns/number | ours ns/number | speed-up |\n");
  std::printf("|---|---:|---:|---:|---:|\n");
  std::uint64_t total = 0;
  for (const Case& c : cases) {
    // Reseeding for each case keeps its values independent of the cases before it.
    std::mt19937_64 rng(1234567);
    const auto count = static_cast<std::uint64_t>(millions * c.share * 1e6);
    Clock::duration t_printf{}, t_ours{};
    for (std::uint64_t done = 0; done < count; done += chunk) {
      // The last chunk may be short: 2,500,000 numbers run as two full chunks and one of 500,000.
      values.resize(static_cast<std::size_t>(std::min<std::uint64_t>(chunk, count - done)));
      // Values are made before the first clock reading, so the generator's cost stays out of both
      // times.
      for (double& v : values) v = c.make(rng);
      const auto t0 = Clock::now();
      const std::size_t n_theirs = with_printf(c, values, theirs.data());
      const auto t1 = Clock::now();
      const std::size_t n_ours = with_ours(c, values, ours.data());
      const auto t2 = Clock::now();
      t_printf += t1 - t0;
      t_ours += t2 - t1;
      // The length test comes first, so memcmp only sees texts of equal length.
      if (n_theirs != n_ours || std::memcmp(theirs.data(), ours.data(), n_ours) != 0) {
        std::printf("MISMATCH in %s (chunk from number %" PRIu64 ")\n", c.name, done);
        return 1;
      }
    }
    total += count;
    // For example, 0.5 s over 10,000,000 numbers is 50 ns each.
    const double per_printf = seconds(t_printf) * 1e9 / static_cast<double>(count);
    const double per_ours = seconds(t_ours) * 1e9 / static_cast<double>(count);
    std::printf("| `%s` | %" PRIu64 " | %.1f | %.1f | %.1f× |\n", c.name, count, per_printf, per_ours,
                per_printf / per_ours);
    std::fflush(stdout);
  }
  std::printf("\n%" PRIu64 " numbers, all byte-identical to snprintf.\n", total);
  return 0;
}
