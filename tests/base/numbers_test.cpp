#include "base/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using treeplot::number_buffer_size;
using treeplot::write_fixed;
using treeplot::write_hex;
using treeplot::write_int;
using treeplot::write_long;

namespace {

// The writers return the end of the text and no terminator, so the string is built from the two
// pointers. A refusal becomes a marker that no formatted number equals, so it shows up as an
// ordinary mismatch and no string is built from a null end.
std::string fixed(double v, int width, int precision) {
  char buf[number_buffer_size];
  char* end = write_fixed(buf, buf + sizeof buf, v, width, precision);
  if (end == nullptr) return "<nullptr>";
  return std::string(buf, end);
}

// The reference text. The buffer is larger than the writer's because snprintf also stores a
// terminating zero, and the longest number here already takes number_buffer_size characters. The
// returned count leaves that zero out.
std::string printf_fixed(double v, int width, int precision) {
  char buf[number_buffer_size + 8];
  const int n = std::snprintf(buf, sizeof buf, "%*.*f", width, precision, v);
  return std::string(buf, static_cast<std::size_t>(n));
}

std::string whole(long v, int width) {
  char buf[number_buffer_size];
  char* end = write_long(buf, buf + sizeof buf, v, width);
  if (end == nullptr) return "<nullptr>";
  return std::string(buf, end);
}

// 64 bytes are ample: a 64-bit long takes at most 20 characters with its sign, and the widths used
// here go no further than 20.
std::string printf_whole(long v, int width) {
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, "%*ld", width, v);
  return std::string(buf, static_cast<std::size_t>(n));
}

// The digit count is a minimum, filled up with leading zeros; a larger value keeps all its digits.
std::string hex(unsigned v, int digits) {
  char buf[number_buffer_size];
  char* end = write_hex(buf, buf + sizeof buf, v, digits);
  if (end == nullptr) return "<nullptr>";
  return std::string(buf, end);
}

// Copying the bytes reinterprets them without breaking the aliasing rules, and it accepts every
// pattern, including infinities, NaNs and subnormals.
double from_bits(std::uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Counts the values where ours and snprintf differ and keeps the first one,
// so a sweep of millions reports one readable line.
struct Mismatches {
  long count = 0;
  std::string first;
  void fixed_case(double v, int width, int precision) {
    const std::string ours = fixed(v, width, precision);
    const std::string theirs = printf_fixed(v, width, precision);
    if (ours != theirs) {
      // Each mismatch raises the count, but only the one that finds it at zero writes the
      // description.
      if (count++ == 0) {
        char what[96];
        // The value is printed with %a, which shows the stored bits exactly, so the failing double
        // can be typed back in. For 0.125 at width 8 and precision 2 the label reads "%8.2f of
        // 0x1p-3: ".
        std::snprintf(what, sizeof what, "%%%d.%df of %a: ", width, precision, v);
        first = what + ("ours \"" + ours + "\", printf \"" + theirs + "\"");
      }
    }
  }
};

// The width is a minimum: a longer number is written whole and without padding, as 1e9 in width 8
// shows.
struct FixedCase {
  double value;
  int width;
  int precision;
  const char* text;
};

// Worked out by hand from the exact binary values: 0.125 and 0.375 are exact
// ties (to even); 0.005 is stored a little above, 0.015, 1.005 and 2.675 a
// little below their decimal.
const FixedCase fixed_cases[] = {
    {0.0, 8, 2, "    0.00"},
    {-0.0, 8, 2, "   -0.00"},
    {0.125, 8, 2, "    0.12"},
    {0.375, 8, 2, "    0.38"},
    {0.625, 8, 2, "    0.62"},
    {0.875, 8, 2, "    0.88"},
    {-0.125, 8, 2, "   -0.12"},
    {1000.125, 8, 2, " 1000.12"},
    {0.005, 8, 2, "    0.01"},
    {0.015, 8, 2, "    0.01"},
    {1.005, 8, 2, "    1.00"},
    {2.675, 8, 2, "    2.67"},
    {-0.001, 8, 2, "   -0.00"},
    {-0.005, 8, 2, "   -0.01"},
    {0.994999, 8, 2, "    0.99"},
    {0.995001, 8, 2, "    1.00"},
    {1e9, 8, 2, "1000000000.00"},
    {12345.678, 8, 2, "12345.68"},
    {-12345.678, 8, 2, "-12345.68"},
    {99999.999, 8, 2, "100000.00"},
    {612.0, 8, 2, "  612.00"},
    {-999.996, 8, 2, "-1000.00"},
    {4.9406564584124654e-324, 8, 2, "    0.00"},
    {-4.9406564584124654e-324, 8, 2, "   -0.00"},
    {0.5, 8, 0, "       0"},
    {1.5, 8, 0, "       2"},
    {2.5, 8, 0, "       2"},
    {3.5, 0, 0, "4"},
    {0.25, 0, 1, "0.2"},
    {0.35, 0, 1, "0.3"},
    {0.45, 0, 1, "0.5"},
    {0.1, 8, 9, "0.100000000"},
    {1e-9, 0, 9, "0.000000001"},
    {0.5, 8, 7, "0.5000000"},
    {3.14159265, 0, 6, "3.141593"},
    {1e9, 20, 0, "          1000000000"},
    {-7.0, 20, 9, "        -7.000000000"},
    {1e15 + 0.5, 0, 0, "1000000000000000"},
    {4503599627370497.0, 0, 2, "4503599627370497.00"},
    {9007199254740992.0, 5, 1, "9007199254740992.0"},
    {1e19, 0, 0, "10000000000000000000"},
    {HUGE_VAL, 8, 2, "     inf"},
    {-HUGE_VAL, 8, 2, "    -inf"},
    {std::numeric_limits<double>::quiet_NaN(), 8, 2, "     nan"},
    {-std::numeric_limits<double>::quiet_NaN(), 0, 2, "-nan"},
};

TEST(WriteFixed, HandWorkedValuesMatchPrintf) {
  for (const FixedCase& c : fixed_cases) {
    SCOPED_TRACE(std::string("value ") + std::to_string(c.value) + " width " +
                 std::to_string(c.width) + " precision " + std::to_string(c.precision));
    EXPECT_EQ(fixed(c.value, c.width, c.precision), c.text);
    // Holding snprintf to the same literal guards the table itself: a slip in a hand-worked text
    // fails here too, and is not mistaken for a fault of the writer.
    EXPECT_EQ(printf_fixed(c.value, c.width, c.precision), c.text);
  }
}

TEST(WriteFixed, HugeValuesWriteEveryDigit) {
  // The list holds 2 to the power 64 and the double just below it, 2048 less, to catch code that
  // passes the whole part through a 64-bit integer. 1e22 is stored exactly and 1e23 is not.
  // Doubles near 1e17 are 16 apart, so the added 0.25 rounds away.
  for (const double v : {1e300, -1e300, DBL_MAX, -DBL_MAX, 1e22, 1e23, 18446744073709551616.0,
                         18446744073709549568.0, 1e17 + 0.25}) {
    for (int precision : {0, 2, 9}) {
      SCOPED_TRACE(precision);
      EXPECT_EQ(fixed(v, 8, precision), printf_fixed(v, 8, precision)) << v;
    }
  }
  // 1 and 300 zeros is not a double: the stored value has other digits, and
  // all 301 of them are written.
  const std::string text = fixed(1e300, 8, 2);
  // 301 digits, the point and two decimals make 304 characters, far past the width of 8, so there
  // is no padding.
  EXPECT_EQ(text.size(), 301u + 3u);
  EXPECT_EQ(text.substr(0, 16), "1000000000000000");
  EXPECT_NE(text.substr(16, 285), std::string(285, '0'));
  // The longest text the writer can be asked for without padding: a sign, 309 digits, the point
  // and 9 decimals, 320 characters in all. The buffer size has to equal that, so a change to the
  // precision limit must change it too.
  EXPECT_EQ(fixed(-DBL_MAX, 0, 9).size(), number_buffer_size);
}

TEST(WriteFixed, TiesAtEveryHundredthBoundary) {
  // n + j/8 for odd j is an exact binary tie at two decimals for j = 1, 3,
  // 5, 7 (and not a tie otherwise); n + (2k+1)/200 are decimal halves that
  // the double holds just above or below.
  Mismatches m;
  for (int n = -1100; n <= 1100; ++n) {
    for (int j = 0; j < 8; ++j) m.fixed_case(n + j / 8.0, 8, 2);
    for (int k = 0; k < 100; ++k) {
      // For n = 0 this runs from 0.005 to 0.995 in steps of 0.01. Where the half is exact, as
      // 0.125 at k = 12, it rounds to the even 0.12.
      const double half = n + (2 * k + 1) / 200.0;
      m.fixed_case(half, 8, 2);
      // The nearest doubles on each side must round by their own value. Around 0.125 the lower
      // neighbour gives 0.12 and the upper one 0.13, though they differ from the tie by a single
      // unit in the last place.
      m.fixed_case(std::nextafter(half, -HUGE_VAL), 8, 2);
      m.fixed_case(std::nextafter(half, HUGE_VAL), 8, 2);
    }
  }
  EXPECT_EQ(m.count, 0) << m.first;
}

// One value of each of the sweep's kinds, drawn from `rng`.
double page_value(std::mt19937_64& rng) {
  return std::uniform_real_distribution<double>(-1000.0, 2000.0)(rng);
}

// At precision 2 the steps run from 0 to 200 and each adds 0.005: even steps land near a printable
// decimal, odd ones near a half between two. An integer of 3 with 25 steps gives 3.125 before the
// nudge.
double near_decimal(std::mt19937_64& rng, int precision) {
  // An integer plus a multiple of half a unit in the last decimal, nudged by
  // a few ulps: the values where a scaled-multiply shortcut goes wrong.
  const double unit = 1.0 / std::pow(10.0, precision);
  const double n = static_cast<double>(std::uniform_int_distribution<int>(-100000, 100000)(rng));
  const long steps = std::uniform_int_distribution<long>(0, 2 * static_cast<long>(std::pow(10.0, precision)))(rng);
  double v = n + static_cast<double>(steps) * unit / 2.0;
  const int nudge = std::uniform_int_distribution<int>(-3, 3)(rng);
  // Only one of the two loops runs, chosen by the sign of the nudge; a nudge of 0 leaves the value
  // alone.
  for (int i = 0; i < nudge; ++i) v = std::nextafter(v, HUGE_VAL);
  for (int i = 0; i > nudge; --i) v = std::nextafter(v, -HUGE_VAL);
  return v;
}

double huge_magnitude(std::mt19937_64& rng) {
  // Drawing the exponent evenly gives every size the same share, where an even draw of the value
  // itself would yield almost nothing but numbers near the top. Stopping at 308 keeps the power
  // finite, since the largest double is about 1.8e308.
  const double exponent = std::uniform_real_distribution<double>(-12.0, 308.0)(rng);
  const double v = std::pow(10.0, exponent);
  return (rng() & 1) != 0 ? -v : v;
}

// Every bit pattern is equally likely, so about one in 2048 has all exponent bits set and is an
// infinity or a NaN.
double random_bits(std::mt19937_64& rng) { return from_bits(rng()); }

// The four counts say how many values of each kind to compare. All kinds draw from one generator
// in turn, so changing an earlier count also changes the values the later kinds get.
void sweep(std::uint64_t seed, int width, int precision, long page, long near, long huge, long bits,
           Mismatches& m) {
  std::mt19937_64 rng(seed);
  for (long i = 0; i < page; ++i) m.fixed_case(page_value(rng), width, precision);
  for (long i = 0; i < near; ++i) m.fixed_case(near_decimal(rng, precision), width, precision);
  for (long i = 0; i < huge; ++i) m.fixed_case(huge_magnitude(rng), width, precision);
  for (long i = 0; i < bits; ++i) m.fixed_case(random_bits(rng), width, precision);
}

TEST(WriteFixed, RandomSweepOfPostScriptPoints) {
  Mismatches m;
  sweep(20240611, 8, 2, 800000, 800000, 100000, 100000, m);
  EXPECT_EQ(m.count, 0) << m.first;
}

TEST(WriteFixed, RandomSweepOfEveryPrecision) {
  for (int precision = 0; precision <= treeplot::max_fixed_precision; ++precision) {
    Mismatches m;
    // The seed moves with the precision, so each pass draws its own values instead of repeating
    // the same ones with more decimals.
    sweep(7 + static_cast<std::uint64_t>(precision), 8, precision, 40000, 80000, 10000, 10000, m);
    EXPECT_EQ(m.count, 0) << m.first;
  }
}

TEST(WriteFixed, RandomSweepOfEveryWidth) {
  for (int width = 0; width <= treeplot::max_number_width; ++width) {
    Mismatches m;
    // The precision follows the last digit of the width: widths 3 and 13 both run with 3 decimals.
    // Over widths 0 to 20 every precision from 0 to 9 thus meets at least two widths.
    sweep(99 + static_cast<std::uint64_t>(width), width, width % 10, 4000, 4000, 1000, 1000, m);
    EXPECT_EQ(m.count, 0) << m.first;
  }
}

// "%f", the printer-font label's numbers, has a quick path of its own up
// to a product of 2^32 - 1 millionths: around that edge, at the half
// millionths, at signed zeros and in a sweep.
TEST(WriteFixed, PlainSixDecimalsMatchPrintf) {
  Mismatches m;
  sweep(4242, 0, 6, 400000, 400000, 50000, 50000, m);
  for (const double edge : {4294.967295, 4294.9672955, 4294.967296, 4294.9672945, 4294.0,
                            999.9999995, 9.9999995, 0.0000005, 0.0000015, -0.0000005, 0.0, -0.0}) {
    double v = edge;
    for (int i = 0; i < 4; ++i) v = std::nextafter(v, -HUGE_VAL);
    for (int i = 0; i < 8; ++i) {
      m.fixed_case(v, 0, 6);
      m.fixed_case(-v, 0, 6);
      v = std::nextafter(v, HUGE_VAL);
    }
  }
  // n + j/128 are exact binary values with seven decimals: for j odd the
  // seventh is a 5, an exact tie at six (to even).
  for (int n = -300; n <= 300; ++n) {
    for (int j = 0; j < 128; ++j) m.fixed_case(n + j / 128.0, 0, 6);
  }
  EXPECT_EQ(m.count, 0) << m.first;
  EXPECT_EQ(fixed(-0.0, 0, 6), "-0.000000");
  EXPECT_EQ(fixed(612.0, 0, 6), "612.000000");
  EXPECT_EQ(fixed(-90.0, 0, 6), "-90.000000");
}

TEST(WriteFixed, RefusesWhatDoesNotFitAndArgumentsOutOfRange) {
  char buf[number_buffer_size];
  // "  -12.35" is 8 characters: it fits in 8, not in 7.
  char* end = write_fixed(buf, buf + 8, -12.345678, 8, 2);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(std::string(buf, end), "  -12.35");
  EXPECT_EQ(write_fixed(buf, buf + 7, -12.345678, 8, 2), nullptr);
  // Without padding the number alone decides: -1e300 needs 302 characters, "inf" needs three, and
  // even "0" does not fit an empty range.
  EXPECT_EQ(write_fixed(buf, buf + 7, -1e300, 0, 0), nullptr);
  EXPECT_EQ(write_fixed(buf, buf + 2, HUGE_VAL, 0, 0), nullptr);
  EXPECT_EQ(write_fixed(buf, buf, 0.0, 0, 0), nullptr);
  // Here the buffer is large enough and the arguments are at fault: a width may be 0 to 20 and a
  // precision 0 to 9, and one step outside either bound is refused.
  EXPECT_EQ(write_fixed(buf, buf + sizeof buf, 1.0, 21, 2), nullptr);
  EXPECT_EQ(write_fixed(buf, buf + sizeof buf, 1.0, -1, 2), nullptr);
  EXPECT_EQ(write_fixed(buf, buf + sizeof buf, 1.0, 8, 10), nullptr);
  EXPECT_EQ(write_fixed(buf, buf + sizeof buf, 1.0, 8, -1), nullptr);
}

TEST(WriteFixed, WritesOnlyItsOwnCharacters) {
  char buf[16];
  std::memset(buf, '#', sizeof buf);
  char* end = write_fixed(buf, buf + sizeof buf, 3.5, 6, 2);
  ASSERT_EQ(end, buf + 6);
  // The character right after the text is still a '#', so the writer adds no terminating zero and
  // callers must rely on the returned end.
  EXPECT_EQ(std::string(buf, sizeof buf), "  3.50##########");
}

struct WholeCase {
  long value;
  int width;
  const char* text;
};

// The sign counts towards the width, so -1234 just fills 5. LONG_MIN is listed because its
// magnitude is one more than LONG_MAX, so a plain negation would overflow. The digits assume a
// 64-bit long.
const WholeCase whole_cases[] = {
    {0, 5, "    0"},
    {-1, 5, "   -1"},
    {12345, 5, "12345"},
    {123456, 5, "123456"},
    {-12345, 5, "-12345"},
    {-1234, 5, "-1234"},
    {42, 0, "42"},
    {-42, 0, "-42"},
    {7, 3, "  7"},
    {-7, 3, " -7"},
    {1000, 3, "1000"},
    {-42, 16, "             -42"},
    {LONG_MAX, 16, "9223372036854775807"},
    {LONG_MIN, 5, "-9223372036854775808"},
    {LONG_MIN + 1, 0, "-9223372036854775807"},
    {10, 20, "                  10"},
};

TEST(WriteLong, HandWorkedValuesMatchPrintf) {
  for (const WholeCase& c : whole_cases) {
    SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.width));
    EXPECT_EQ(whole(c.value, c.width), c.text);
    EXPECT_EQ(printf_whole(c.value, c.width), c.text);
  }
}

TEST(WriteLong, RandomSweepOfEachWidth) {
  std::mt19937_64 rng(31337);
  for (int width : {0, 3, 5, 16}) {
    long mismatches = 0;
    std::string first;
    for (long i = 0; i < 300000; ++i) {
      // Random bit patterns, then numbers of a random digit count, so short
      // numbers and every length around each width are well covered.
      long v = static_cast<long>(rng());
      // Shifting right by up to 63 places shortens the number. An arithmetic shift keeps the sign,
      // so the longest shift leaves 0 or -1.
      if ((i & 1) != 0) v >>= std::uniform_int_distribution<int>(0, 63)(rng);
      const std::string ours = whole(v, width);
      // The order of the two conditions matters: the count rises only on a mismatch, and only the
      // first one is kept as text.
      if (ours != printf_whole(v, width) && mismatches++ == 0) first = std::to_string(v) + ": " + ours;
    }
    // Every number of up to five digits with both signs, and so every crossing from padded to
    // overflowing for widths 3 and 5.
    for (long v = -100000; v <= 100000; ++v) {
      const std::string ours = whole(v, width);
      if (ours != printf_whole(v, width) && mismatches++ == 0) first = std::to_string(v) + ": " + ours;
    }
    EXPECT_EQ(mismatches, 0) << "width " << width << ", first " << first;
  }
}

// The plotters' quick "%ld", over every number it takes.
TEST(WriteShortWhole, EveryNumberOfFewerThanSixDigitsMatchesPrintf) {
  long mismatches = 0;
  std::string first;
  for (std::int32_t v = -99999; v <= 99999; ++v) {
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    char* end = treeplot::numbers_detail::write_short_whole(buf, v);
    char theirs[16];
    const int n = std::snprintf(theirs, sizeof theirs, "%ld", static_cast<long>(v));
    const std::string ours(buf, end);
    // Nothing past its own characters.
    if ((ours != theirs || buf[n] != '#') && mismatches++ == 0)
      first = std::to_string(v) + ": " + ours;
  }
  EXPECT_EQ(mismatches, 0) << first;
}

// "%8.2f" over every hundredth a page field takes (|v| < 9999.99), at the
// hundredth itself, a few ulps either side, and at the decimal half above
// it and either side of that: the quick path of a PostScript point and its
// fallback at the ties must both write what printf writes.
TEST(WriteFixed, EveryHundredthOfAPageFieldMatchesPrintf) {
  Mismatches m;
  for (int s = -999999; s <= 999999; ++s) {
    const double v = s / 100.0;
    const double half = (2.0 * s + 1.0) / 200.0;
    for (double w : {v, half}) {
      m.fixed_case(w, 8, 2);
      m.fixed_case(std::nextafter(w, -HUGE_VAL), 8, 2);
      m.fixed_case(std::nextafter(w, HUGE_VAL), 8, 2);
    }
  }
  EXPECT_EQ(m.count, 0) << m.first;
}

TEST(WriteLong, RefusesWhatDoesNotFit) {
  char buf[32];
  EXPECT_EQ(write_long(buf, buf + 4, -1234, 0), nullptr);
  char* end = write_long(buf, buf + 5, -1234, 0);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(std::string(buf, end), "-1234");
  // The padding needs room as well: 1 in width 5 takes five characters, and the range has four.
  EXPECT_EQ(write_long(buf, buf + 4, 1, 5), nullptr);
  EXPECT_EQ(write_long(buf, buf + sizeof buf, 1, 21), nullptr);
}

TEST(WriteInt, MatchesPercentD) {
  for (int v : {0, 1, -1, 9, 10, -10, 99, 100, 65535, INT_MAX, INT_MIN}) {
    char buf[16];
    char* end = write_int(buf, buf + sizeof buf, v);
    ASSERT_NE(end, nullptr);
    char theirs[16];
    std::snprintf(theirs, sizeof theirs, "%d", v);
    EXPECT_EQ(std::string(buf, end), theirs);
  }
  char buf[16];
  // A literal for the longest case, 11 characters, which does not lean on snprintf being right.
  char* end = write_int(buf, buf + sizeof buf, INT_MIN);
  EXPECT_EQ(std::string(buf, end), "-2147483648");
}

TEST(WriteHex, XBitmapBytes) {
  EXPECT_EQ(hex(0, 2), "00");
  EXPECT_EQ(hex(0x0a, 2), "0a");
  EXPECT_EQ(hex(0xab, 2), "ab");
  EXPECT_EQ(hex(0xff, 2), "ff");
  EXPECT_EQ(hex(0x1234, 2), "1234");
  EXPECT_EQ(hex(0xffffffffu, 2), "ffffffff");
  EXPECT_EQ(hex(0, 0), "0");
  EXPECT_EQ(hex(0x5, 8), "00000005");
  // "0x%02x," as the X bitmap writes it, every 16-bit value and random ones.
  std::mt19937_64 rng(5);
  long mismatches = 0;
  // The first 65536 rounds take every 16-bit value in order; the 100000 after them take the low 32
  // bits of a random draw.
  for (std::uint64_t i = 0; i < 0x10000 + 100000; ++i) {
    const auto v = static_cast<unsigned>(i < 0x10000 ? i : rng());
    // 9 is more than the 8 digits an unsigned of 32 bits can have, so there every value needs a
    // leading zero, while 0 asks for no padding at all.
    for (int digits : {0, 2, 4, 9}) {
      char theirs[32];
      std::snprintf(theirs, sizeof theirs, "%0*x", digits, v);
      if (hex(v, digits) != theirs) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
  char buf[4];
  EXPECT_EQ(write_hex(buf, buf + 1, 0xab, 2), nullptr);
  EXPECT_EQ(write_hex(buf, buf + 4, 0xab, 21), nullptr);
}

}  // namespace
