// Toshiba 24-pin: one pass of 24 dots per strip, sent as four bytes per
// column of six dots each (top dot in bit 5), offset by 0x40 so that every
// data byte is printable.
#include "raster/encoder.h"

namespace treeplot::raster {
namespace {

class ToshibaEncoder final : public RasterEncoder {
 public:
  ToshibaEncoder(Sink& sink, int32_t raster_width) : sink_(sink), width_(raster_width) {}

  // ESC 0x1A "I": initialise the printer (then two line ends);
  // ESC "L" "06": line spacing of 6/48 inch, one pass of 24 dots.
  void start() override { sink_.write("\x1b\x1aI\n\r\n\r" "\x1bL06\n\r", 13); }

  void dump_strip(RasterStrip& strip, int32_t rows_out, int32_t) override {
    if (!strip.empty) {
      const int32_t n = trimmed_columns(strip, rows_out, width_);
      const auto columns = static_cast<std::size_t>(n);
      for (std::size_t b = 0; b < 4; ++b) {
        for (std::size_t c = 0; c < columns; ++c) strip.rows[b][c] = static_cast<uint8_t>(strip.rows[b][c] + 0x40);
      }
      // ESC ";" dddd: n columns of four bytes follow.
      write_count(sink_, "\x1b;", n, 4, '0', "");
      // Column by column, four bytes each, through a piece of the buffer.
      char piece[4 * 256];
      std::size_t held = 0;
      for (std::size_t c = 0; c < columns; ++c) {
        for (std::size_t b = 0; b < 4; ++b) piece[held++] = static_cast<char>(strip.rows[b][c]);
        if (held == sizeof piece) {
          sink_.write(piece, held);
          held = 0;
        }
      }
      sink_.write(piece, held);
      strip.bytes_written += 4 * int64_t{n} + 6;
    }
    sink_.write("\n\r", 2);
  }

  // ESC 0x1A "I": initialise again, which restores the text line spacing.
  void finish() override { sink_.write("\x1b\x1aI\n\r", 5); }

 private:
  Sink& sink_;
  int32_t width_;
};

}  // namespace

std::unique_ptr<RasterEncoder> make_toshiba_encoder(Sink& sink, int32_t raster_width) {
  return std::make_unique<ToshibaEncoder>(sink, raster_width);
}

}  // namespace treeplot::raster
