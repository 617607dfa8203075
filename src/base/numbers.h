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

#include <cstddef>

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
char* write_fixed(char* first, char* last, double value, int width, int precision);

// "%Wld": all digits, a '-' for negative numbers, right-aligned in `width`.
char* write_long(char* first, char* last, long value, int width);

// "%d".
char* write_int(char* first, char* last, int value);

// "%0Wx": lowercase hexadecimal, zero-padded to `digits` characters
// ("0x%02x," for an X bitmap byte is "0x", write_hex(.., byte, 2), ",").
char* write_hex(char* first, char* last, unsigned value, int digits);

}  // namespace treeplot
