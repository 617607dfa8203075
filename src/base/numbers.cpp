#include "base/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace treeplot {

namespace {

static_assert(sizeof(long) <= sizeof(std::uint64_t), "long must fit 64 bits");
static_assert(sizeof(double) == sizeof(std::uint64_t), "double must be IEEE binary64");

using numbers_detail::digit_pairs;

constexpr std::uint64_t powers_of_ten[20] = {
    1ull,
    10ull,
    100ull,
    1000ull,
    10000ull,
    100000ull,
    1000000ull,
    10000000ull,
    100000000ull,
    1000000000ull,
    10000000000ull,
    100000000000ull,
    1000000000000ull,
    10000000000000ull,
    100000000000000ull,
    1000000000000000ull,
    10000000000000000ull,
    100000000000000000ull,
    1000000000000000000ull,
    10000000000000000000ull,
};

int decimal_length(std::uint64_t v) {
  if (v < 1000000) {
    // Page numbers: without a loop whose end the branch predictor misses.
    return 1 + (v >= 10) + (v >= 100) + (v >= 1000) + (v >= 10000) + (v >= 100000);
  }
  int n = 1;
  while (n < 20 && v >= powers_of_ten[n]) ++n;
  return n;
}

// Writes the last `count` decimal digits of v so that they end just before
// `end` (leading zeros when v is shorter).
//
// Below 2^32 the divisions are spelled as the multiplications a compiler
// makes of them: in a block it takes for cold it may emit a divide
// instruction instead, which costs more than the rest of the number.
inline __attribute__((always_inline)) void put_digits(char* end, std::uint64_t v, int count) {
  while (count >= 2 && v > 0xFFFFFFFFu) {
    const auto i = static_cast<std::size_t>(v % 100) * 2;
    v /= 100;
    *--end = digit_pairs[i + 1];
    *--end = digit_pairs[i];
    count -= 2;
  }
  auto w = static_cast<std::uint32_t>(v);
  while (count >= 2) {
    // w / 100 for every 32-bit w.
    const auto q = static_cast<std::uint32_t>((std::uint64_t{w} * 1374389535u) >> 37);
    const auto i = static_cast<std::size_t>(w - q * 100) * 2;
    w = q;
    *--end = digit_pairs[i + 1];
    *--end = digit_pairs[i];
    count -= 2;
  }
  if (count == 1) {
    // w / 10 for every 32-bit w.
    const auto q = static_cast<std::uint32_t>((std::uint64_t{w} * 3435973837u) >> 35);
    *--end = static_cast<char>('0' + (w - q * 10));
  }
}

bool fits(const char* first, const char* last, std::size_t count) {
  return first <= last && static_cast<std::size_t>(last - first) >= count;
}

// Widths are short: a plain loop beats a call to memset.
char* pad(char* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) *out++ = ' ';
  return out;
}

// Writes [sign]text right-aligned in `width`.
char* write_padded(char* first, char* last, bool negative, const char* text, std::size_t length,
                   int width) {
  const std::size_t body = length + (negative ? 1 : 0);
  const std::size_t field = static_cast<std::size_t>(width);
  const std::size_t total = body > field ? body : field;
  if (!fits(first, last, total)) return nullptr;
  char* out = pad(first, total - body);
  if (negative) *out++ = '-';
  std::memcpy(out, text, length);
  return out + length;
}

// round(|value| * 10^precision) to the nearest integer, ties to even, from
// the exact binary value, when that integer is below 2^64 and |value| is
// below 2^52 (every page coordinate); false otherwise.
//
// |value| = m * 2^-k with a 53-bit m, so |value| * 10^p = (m * 10^p) / 2^k
// exactly: m * 10^p < 2^83 fits in 128 bits, the quotient is the rounded-down
// result and the remainder against 2^(k-1) decides the rounding.
bool scaled_integer(std::uint64_t bits, int precision, std::uint64_t& result) {
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  std::uint64_t m = fraction;
  int k = 1074;
  if (biased != 0) {
    m = fraction | (std::uint64_t{1} << 52);
    k = 1075 - biased;
  }
  if (k <= 0) return false;
  if (k > 120) {
    // m * 10^p < 2^83 is far below half of 2^k: rounds to zero.
    result = 0;
    return true;
  }
  __extension__ using u128 = unsigned __int128;
  const u128 scaled = static_cast<u128>(m) * powers_of_ten[precision];
  u128 quotient = scaled >> k;
  const u128 remainder = scaled & ((static_cast<u128>(1) << k) - 1);
  const u128 half = static_cast<u128>(1) << (k - 1);
  if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++quotient;
  if ((quotient >> 64) != 0) return false;
  result = static_cast<std::uint64_t>(quotient);
  return true;
}

// The quick way for nearly every number of a plot file: |value| * 10^P
// below 2^32 is within 2^-22 of the exact product once rounded to a double,
// so the double's nearest integer is the exact rounding unless it lies within
// 1e-6 of a half. Those, and larger numbers, are left to scaled_integer.
inline bool nearly_exact_product(double value, int precision, std::uint64_t& result) {
  const double product = std::fabs(value) * static_cast<double>(powers_of_ten[precision]);
  if (!(product < 4294967296.0)) return false;
  const auto whole = static_cast<std::uint64_t>(product);
  const double fraction = product - static_cast<double>(whole);  // exact
  if (fraction > 0.5 - 1e-6 && fraction < 0.5 + 1e-6) return false;
  result = whole + (fraction > 0.5 ? 1 : 0);
  return true;
}

// Writes [-]whole.decimals of `scaled` / 10^P right-aligned in `width`. P is
// a template argument so that the divisions by 10^P become multiplications.
template <int P>
char* write_scaled(char* first, char* last, bool negative, std::uint64_t scaled, int width) {
  constexpr std::uint64_t unit = powers_of_ten[P];
  const std::uint64_t whole = scaled / unit;
  const int whole_length = decimal_length(whole);
  const std::size_t body = static_cast<std::size_t>(negative ? 1 : 0) +
                           static_cast<std::size_t>(whole_length) +
                           (P > 0 ? static_cast<std::size_t>(P) + 1 : 0);
  const std::size_t field = static_cast<std::size_t>(width);
  const std::size_t total = body > field ? body : field;
  if (!fits(first, last, total)) return nullptr;
  char* out = first;
  const std::size_t blanks = total - body;
  if (total >= 8 && blanks <= 8) {
    // The usual "%8.2f" field: its blanks in one store, the digits over them.
    std::memcpy(out, "        ", 8);
    out += blanks;
  } else {
    out = pad(out, blanks);
  }
  if (negative) *out++ = '-';
  out += whole_length;
  put_digits(out, whole, whole_length);
  if (P > 0) {
    *out++ = '.';
    out += P;
    put_digits(out, scaled % unit, P);
  }
  return out;
}

// "%8.2f" of a number below 100000 in magnitude, `scaled` hundredths: the
// coordinates of every PostScript point line. At most nine characters.
char* write_page_field(char* first, char* last, bool negative, std::uint32_t scaled) {
  const auto whole = static_cast<std::uint32_t>((std::uint64_t{scaled} * 1374389535u) >> 37);
  const std::uint32_t cents = scaled - whole * 100;
  const int whole_length = 1 + (whole >= 10) + (whole >= 100) + (whole >= 1000) + (whole >= 10000);
  const std::size_t body = static_cast<std::size_t>(whole_length) + 3 + (negative ? 1 : 0);
  const std::size_t total = body > 8 ? body : 8;
  if (!fits(first, last, total)) return nullptr;
  std::memcpy(first, "        ", 8);  // the digits go over the blanks
  char* const end = first + total;
  end[-1] = digit_pairs[cents * 2 + 1];
  end[-2] = digit_pairs[cents * 2];
  end[-3] = '.';
  char* out = numbers_detail::put_short_digits(end - 3, whole);
  if (negative) out[-1] = '-';
  return end;
}

}  // namespace

char* numbers_detail::write_fixed_any(char* first, char* last, double value, int width,
                                      int precision) {
  if (width < 0 || width > max_number_width || precision < 0 || precision > max_fixed_precision) {
    return nullptr;
  }
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;

  if (!std::isfinite(value)) {
    // glibc writes the sign of a NaN too.
    return write_padded(first, last, negative, std::isnan(value) ? "nan" : "inf", 3, width);
  }

  std::uint64_t scaled = 0;
  if (nearly_exact_product(value, precision, scaled) || scaled_integer(bits, precision, scaled)) {
    if (precision == 2 && width == 8 && scaled < 10000000) {
      return write_page_field(first, last, negative, static_cast<std::uint32_t>(scaled));
    }
    switch (precision) {
      case 0: return write_scaled<0>(first, last, negative, scaled, width);
      case 1: return write_scaled<1>(first, last, negative, scaled, width);
      case 2: return write_scaled<2>(first, last, negative, scaled, width);
      case 3: return write_scaled<3>(first, last, negative, scaled, width);
      case 4: return write_scaled<4>(first, last, negative, scaled, width);
      case 5: return write_scaled<5>(first, last, negative, scaled, width);
      case 6: return write_scaled<6>(first, last, negative, scaled, width);
      case 7: return write_scaled<7>(first, last, negative, scaled, width);
      case 8: return write_scaled<8>(first, last, negative, scaled, width);
      default: return write_scaled<9>(first, last, negative, scaled, width);
    }
  }

  // Beyond 2^52 (or a rounded result beyond 2^64): the library's fixed
  // conversion, which also rounds the exact binary value, ties to even.
  char digits[number_buffer_size];
  const auto done =
      std::to_chars(digits, digits + sizeof digits, std::fabs(value), std::chars_format::fixed, precision);
  if (done.ec != std::errc()) return nullptr;
  return write_padded(first, last, negative, digits, static_cast<std::size_t>(done.ptr - digits), width);
}

char* numbers_detail::write_long_any(char* first, char* last, long value, int width) {
  if (width < 0 || width > max_number_width) return nullptr;
  const bool negative = value < 0;
  // Through unsigned arithmetic, so the most negative long has a magnitude.
  const std::uint64_t magnitude =
      negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const int length = decimal_length(magnitude);
  const std::size_t body = static_cast<std::size_t>(length) + (negative ? 1 : 0);
  const std::size_t field = static_cast<std::size_t>(width);
  const std::size_t total = body > field ? body : field;
  if (!fits(first, last, total)) return nullptr;
  char* out = pad(first, total - body);
  if (negative) *out++ = '-';
  out += length;
  put_digits(out, magnitude, length);
  return out;
}

char* write_int(char* first, char* last, int value) { return write_long(first, last, value, 0); }

char* write_hex(char* first, char* last, unsigned value, int digits) {
  if (digits < 0 || digits > max_number_width) return nullptr;
  int length = 1;
  while (length < static_cast<int>(2 * sizeof value) && (value >> (4 * length)) != 0) ++length;
  const int total = length > digits ? length : digits;
  if (!fits(first, last, static_cast<std::size_t>(total))) return nullptr;
  char* out = first + total;
  for (int i = 0; i < total; ++i) {
    *--out = "0123456789abcdef"[value & 0xFu];
    value >>= 4;
  }
  return first + total;
}

}  // namespace treeplot
