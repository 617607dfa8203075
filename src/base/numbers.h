// Number writing for plot files, without printf. Every function writes the
// very bytes that the printf format named beside it writes (glibc, C locale),
// into the caller's buffer [first, last), and returns the end of what it
// wrote. It returns nullptr, and leaves the contents of the buffer
// unspecified, when the text does not fit or an argument is out of range; a
// buffer of `number_buffer_size` chars always fits every number.
//
// Plot files hold millions of numbers; printf's general-purpose conversion
// was most of the time of a large run. Nothing here keeps state.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace treeplot {

// Widths 0..max_number_width and precisions 0..max_fixed_precision are taken.
constexpr int max_number_width = 20;
constexpr int max_fixed_precision = 9;

// The longest text: "-" and the 309 whole digits of the largest double, the
// point and nine decimals.
constexpr std::size_t number_buffer_size = 320;

// "%W.Pf": `value` rounded to `precision` decimals, right-aligned in `width`
// characters (a longer number writes all of its characters). Rounds the
// exact binary value of the double, to even only on exact ties (0.125 gives
// "0.12", 0.375 "0.38", 2.675 "2.67" since it is stored a little below).
// A negative sign is kept when the number rounds to zero ("-0.00" for -0.0
// and -0.001). Infinities and NaN come out as "inf", "-inf", "nan", "-nan",
// as glibc writes them.
inline char* write_fixed(char* first, char* last, double value, int width, int precision);

// "%Wld": all digits, a '-' for negative numbers, right-aligned in `width`.
inline char* write_long(char* first, char* last, long value, int width);

// "%d".
char* write_int(char* first, char* last, int value);

// "%0Wx": lowercase hexadecimal, zero-padded to `digits` characters
// ("0x%02x," for an X bitmap byte is "0x", write_hex(.., byte, 2), ",").
char* write_hex(char* first, char* last, unsigned value, int digits);

// ---- inline parts -------------------------------------------------------

namespace numbers_detail {

inline constexpr char digit_pairs[] =
    "00010203040506070809"
    "10111213141516171819"
    "20212223242526272829"
    "30313233343536373839"
    "40414243444546474849"
    "50515253545556575859"
    "60616263646566676869"
    "70717273747576777879"
    "80818283848586878889"
    "90919293949596979899";

char* write_fixed_any(char* first, char* last, double value, int width, int precision);
char* write_long_any(char* first, char* last, long value, int width);

// The digits of v < 100000 ending just before `end`; returns their start.
inline char* put_short_digits(char* end, std::uint32_t v) {
  char* p = end;
  if (v >= 100) {
    // v / 100, as a multiplication.
    const auto high = static_cast<std::uint32_t>((std::uint64_t{v} * 1374389535u) >> 37);
    p -= 2;
    std::memcpy(p, digit_pairs + (v - high * 100) * 2, 2);
    v = high;
    if (v >= 100) {
      const auto top = static_cast<std::uint32_t>((std::uint64_t{v} * 1374389535u) >> 37);
      p -= 2;
      std::memcpy(p, digit_pairs + (v - top * 100) * 2, 2);
      v = top;
    }
  }
  if (v >= 10) {
    p -= 2;
    std::memcpy(p, digit_pairs + v * 2, 2);
  } else {
    *--p = static_cast<char>('0' + v);
  }
  return p;
}

// 1.5 x 2^52: a double below 2^51 added to it is rounded to a whole number
// (to even on a tie, which the callers keep away from), which then stands
// in the low bits of the sum.
constexpr double rounding_bias = 6755399441055744.0;

// "%8.2f" of a page coordinate, |value| < 9999.99, which is always exactly
// eight characters: the caller's next write does not wait for this number's
// digits, so the numbers of a point line are written side by side. Null
// for every other value, and for the rare product that lies too close to a
// half hundredth to round from the double (see write_fixed_any).
inline char* write_short_page_field(char* out, double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude < 9999.99)) return nullptr;  // NaN too
  const double product = magnitude * 100.0;
  // The nearest integer to the product, in the low bits of a double whose
  // unit in the last place is 1: fewer steps between the number and its
  // digits than a conversion to an integer and back, so that more numbers
  // of a run are worked on at once (PostScript at 10,000 tips: 0.8x the time).
  const double rounder = product + rounding_bias;
  std::uint64_t bits;
  std::memcpy(&bits, &rounder, sizeof bits);
  const auto scaled = static_cast<std::uint32_t>(bits);
  const double offset = product - (rounder - rounding_bias);  // exact, within a half
  if (std::fabs(offset) > 0.5 - 1e-6) return nullptr;
  // scaled / 100 and its remainder, as multiplications.
  const auto whole = static_cast<std::uint32_t>((std::uint64_t{scaled} * 1374389535u) >> 37);
  const std::uint32_t cents = scaled - whole * 100;
  std::memcpy(out, "        ", 8);
  std::memcpy(out + 6, digit_pairs + cents * 2, 2);
  out[5] = '.';
  char* p = put_short_digits(out + 5, whole);
  if (std::signbit(value)) p[-1] = '-';
  return out + 8;
}

// "%ld" of |value| < 100000 (every plotter coordinate on or near its
// page), at `out`, which has room for six chars; returns the end. (The
// digit count of neighbouring points rarely changes, so the branches on it
// cost less than working every number out without them: a version that
// put the five digits down as one word and shifted off the leading zeros
// took HP-GL at 10,000 tips to 1.15x the time.)
inline char* write_short_whole(char* out, std::int32_t value) {
  const bool negative = value < 0;
  const auto magnitude = static_cast<std::uint32_t>(negative ? -value : value);
  if (negative) *out++ = '-';
  const int length =
      1 + (magnitude >= 10) + (magnitude >= 100) + (magnitude >= 1000) + (magnitude >= 10000);
  char* const end = out + length;
  put_short_digits(end, magnitude);
  return end;
}

// "%f" (six decimals, no padding) of |value| * 10^6 below 2^32: every
// coordinate, size and angle of a printer-font label. Null for every other
// value, and for a product too close to a half millionth to round from the
// double (see write_fixed_any). At most 12 characters.
inline char* write_short_plain(char* out, double value) {
  const double product = std::fabs(value) * 1e6;
  if (!(product < 4294967295.0)) return nullptr;  // NaN too
  // Rounded as in write_short_page_field; below 2^32 - 1, so rounding up
  // stays in range.
  const double rounder = product + rounding_bias;
  std::uint64_t bits;
  std::memcpy(&bits, &rounder, sizeof bits);
  const auto scaled = static_cast<std::uint32_t>(bits);
  const double offset = product - (rounder - rounding_bias);  // exact, within a half
  if (std::fabs(offset) > 0.5 - 1e-6) return nullptr;
  const std::uint32_t whole = scaled / 1000000u;
  const std::uint32_t micro = scaled - whole * 1000000u;
  if (std::signbit(value)) *out++ = '-';
  const int length = 1 + (whole >= 10) + (whole >= 100) + (whole >= 1000);
  out += length;
  put_short_digits(out, whole);
  out[0] = '.';
  const std::uint32_t high = micro / 10000u;
  const std::uint32_t rest = micro - high * 10000u;
  const std::uint32_t middle = rest / 100u;
  std::memcpy(out + 1, digit_pairs + high * 2, 2);
  std::memcpy(out + 3, digit_pairs + middle * 2, 2);
  std::memcpy(out + 5, digit_pairs + (rest - middle * 100u) * 2, 2);
  return out + 7;
}

}  // namespace numbers_detail

// Numbers of fewer than six digits (every plotter coordinate) are written
// here; the rest by write_long_any.
inline char* write_long(char* first, char* last, long value, int width) {
  if (value > -100000 && value < 100000 && width >= 0 && width <= max_number_width) {
    const bool negative = value < 0;
    const auto magnitude = static_cast<std::uint32_t>(negative ? -value : value);
    const int length =
        1 + (magnitude >= 10) + (magnitude >= 100) + (magnitude >= 1000) + (magnitude >= 10000);
    const int body = length + (negative ? 1 : 0);
    const int total = body > width ? body : width;
    if (last - first >= total) {
      char* out = first;
      for (int i = body; i < total; ++i) *out++ = ' ';
      if (negative) *out++ = '-';
      char* const end = out + length;
      numbers_detail::put_short_digits(end, magnitude);
      return end;
    }
  }
  return numbers_detail::write_long_any(first, last, value, width);
}

inline char* write_fixed(char* first, char* last, double value, int width, int precision) {
  if (width == 8 && precision == 2 && last - first >= 8) {
    if (char* end = numbers_detail::write_short_page_field(first, value)) return end;
  }
  if (width == 0 && precision == 6 && last - first >= 12) {
    if (char* end = numbers_detail::write_short_plain(first, value)) return end;
  }
  return numbers_detail::write_fixed_any(first, last, value, width, precision);
}

}  // namespace treeplot
