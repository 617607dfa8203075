// Toshiba 24-pin: one pass of 24 dots per strip, sent as four bytes per
// column of six dots each (top dot in bit 5), offset by 0x40 so that every
// data byte is printable.
#include "raster/encoder.h"

namespace treeplot::raster {
namespace {

// ESC ";" dddd: n columns of four bytes follow.
int64_t send_toshiba_pass(Sink& sink, const RasterStrip& strip, int32_t n) {
  write_count(sink, "\x1b;", n, 4, '0', "");
  // Column by column, four bytes each with the offset added, through a
  // piece of the buffer.
  const auto columns = static_cast<std::size_t>(n);
  char piece[4 * 256];
  std::size_t held = 0;
  for (std::size_t c = 0; c < columns; ++c) {
    for (std::size_t b = 0; b < 4; ++b) piece[held++] = static_cast<char>(strip.rows[b][c] + 0x40);
    if (held == sizeof piece) {
      sink.write(piece, held);
      held = 0;
    }
  }
  sink.write(piece, held);
  return 4 * int64_t{n} + 6;
}

}  // namespace

std::unique_ptr<RasterEncoder> make_toshiba_encoder(Sink& sink, int32_t raster_width) {
  // ESC 0x1A "I": initialise the printer (then two line ends);
  // ESC "L" "06": line spacing of 6/48 inch, one pass of 24 dots.
  // At the end the same initialisation restores the text line spacing.
  return make_pass_encoder(sink, raster_width,
                           {"\x1b\x1aI\n\r\n\r" "\x1bL06\n\r", "\x1b\x1aI\n\r", send_toshiba_pass});
}

}  // namespace treeplot::raster
