// Turns a dot-matrix printer stream (Epson, Okidata, Prowriter, Toshiba) back
// into page rows, the way the printer's head would lay its dots down: one pass
// of `pass` rows per line end "\n\r". Only the bytes the encodings allow are
// accepted; anything else ends the decoding with a message.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "raster/raster_plot.h"

namespace printer_decoder {

using treeplot::raster::RasterKind;

// Reads a printer stream in order: the start sequence, then one band per line end, then the end
// sequence. The helpers inside decode_printer share the position `at` and the result, so each read
// moves the same cursor. The first failure is recorded in `error` and stops the loop; rows
// gathered by then stay in the result, so look at `error` before using them.
struct Decoded {
  std::vector<std::vector<bool>> rows;  // top row first, `width` dots each
  std::string error;                    // empty when every byte was understood
};

// `pass` must be at least 24 for Toshiba and 8 for the others, because the dot loops index that
// many rows of the band without a check.
inline Decoded decode_printer(RasterKind kind, const std::string& s, int width, int pass) {
  Decoded out;
  std::size_t at = 0;
  auto fail = [&](const std::string& what) {
    if (out.error.empty()) out.error = what + " at byte " + std::to_string(at);
  };
  // Past the end this gives 0 instead of reading outside the string.
  auto byte = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
  auto expect = [&](const std::string& text) {
    if (s.compare(at, text.size(), text) != 0) fail("expected another sequence");
    at += text.size();
  };
  // Builds the count digit by digit: "0300" goes 0, 3, 30, 300. A wrong character is reported, but
  // four bytes are still consumed.
  auto digits = [&]() {
    int n = 0;
    for (int k = 0; k < 4; ++k) {
      const unsigned char c = static_cast<unsigned char>(byte(at + static_cast<std::size_t>(k)));
      if (c < '0' || c > '9') fail("a count that is not four digits");
      n = n * 10 + (c - '0');
    }
    at += 4;
    return n;
  };
  // The literal is split after \x1b because a hex escape would otherwise swallow the digit 3 as
  // well.
  const std::string start = kind == RasterKind::epson       ? std::string("\x1b" "3\x18")
                            : kind == RasterKind::okidata   ? std::string("\x1b%9\x10")
                            : kind == RasterKind::prowriter ? std::string("\x1bT16")
                                                            : std::string("\x1b\x1aI\n\r\n\r\x1bL06\n\r");
  const std::string end = kind == RasterKind::epson       ? std::string("\x1b" "3$")
                          : kind == RasterKind::okidata   ? std::string()
                          : kind == RasterKind::prowriter ? std::string("\x1b" "A")
                                                          : std::string("\x1b\x1aI\n\r");
  expect(start);
  if (s.size() < start.size() + end.size()) fail("a stream shorter than its start and end");
  // Stops short of the end sequence, which also begins with ESC and would be taken for a pass. The
  // error test comes first, so a stream that is too short does not wrap the unsigned subtraction.
  while (out.error.empty() && at < s.size() - end.size()) {
    std::vector<std::vector<bool>> band(static_cast<std::size_t>(pass),
                                        std::vector<bool>(static_cast<std::size_t>(width)));
    // A line end without a pass before it leaves the band blank but still yields `pass` rows.
    if (s[at] == '\x1b') {
      int n = 0;
      if (kind == RasterKind::epson) {
        expect("\x1bL");
        // Low byte first: 0x2C 0x01 is 44 + 256 = 300.
        n = static_cast<int>(byte(at) + 256 * byte(at + 1));
        at += 2;
      } else if (kind == RasterKind::okidata) {
        expect("\x1b%1");
        // High part first, in units of 128: 0x02 0x2C is 256 + 44 = 300.
        n = static_cast<int>(128 * byte(at) + byte(at + 1));
        at += 2;
      } else if (kind == RasterKind::prowriter) {
        expect("\x1bS");
        n = digits();
      } else {
        expect("\x1b;");
        n = digits();
      }
      if (n > width) fail("a pass wider than the page");
      const std::size_t per_column = kind == RasterKind::toshiba ? 4 : 1;
      if (at + per_column * static_cast<std::size_t>(n) > s.size()) fail("a pass cut short");
      for (int c = 0; c < n && out.error.empty(); ++c) {
        const auto col = static_cast<std::size_t>(c);
        if (kind == RasterKind::toshiba) {
          for (std::size_t b = 0; b < 4; ++b) {
            const unsigned v = byte(at++);
            if (v < 0x40 || v > 0x7F) fail("a six-dot byte outside 0x40 ... 0x7F");
            // Bit 5 is the topmost of the six dots: 0x60 in byte 0 sets row 0, and 0x41 in byte 3
            // sets row 23.
            for (std::size_t bit = 0; bit < 6; ++bit) band[b * 6 + bit][col] = ((v >> (5 - bit)) & 1u) != 0;
          }
        } else {
          const unsigned v = byte(at++);
          for (std::size_t bit = 0; bit < 8; ++bit) {
            // Prowriter has the top dot in bit 0, the others in bit 7.
            band[bit][col] = ((kind == RasterKind::prowriter ? v >> bit : v >> (7 - bit)) & 1u) != 0;
          }
        }
      }
    }
    expect("\n\r");
    out.rows.insert(out.rows.end(), band.begin(), band.end());
  }
  if (out.error.empty()) expect(end);
  if (out.error.empty() && at != s.size()) fail("bytes after the end sequence");
  return out;
}

}  // namespace printer_decoder
