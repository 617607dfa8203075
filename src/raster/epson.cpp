// Epson MX-80: one pass of eight dots per strip in the 120-dpi graphics mode,
// top dot in bit 7 of each column byte.
#include "raster/encoder.h"

namespace treeplot::raster {
namespace {

class EpsonEncoder final : public RasterEncoder {
 public:
  EpsonEncoder(Sink& sink, int32_t raster_width) : sink_(sink), width_(raster_width) {}

  // ESC "3" 24: line spacing 24/216 inch, one pass of eight dots.
  void start() override { sink_.write("\x1b" "3" "\x18", 3); }

  void dump_strip(RasterStrip& strip, int32_t rows_out, int32_t) override {
    if (!strip.empty) {
      const int32_t n = trimmed_columns(strip, rows_out, width_);
      // ESC "L" n1 n2: n column bytes of double-density graphics follow.
      sink_.write("\x1b" "L", 2);
      sink_.put_byte(n % 256);
      sink_.put_byte(n / 256);
      sink_.write(reinterpret_cast<const char*>(strip.rows[0].data()), static_cast<std::size_t>(n));
      strip.bytes_written += n + 4;
    }
    sink_.write("\n\r", 2);
  }

  // ESC "3" "$": back to 36/216 inch, the printer's text spacing.
  void finish() override { sink_.write("\x1b" "3" "$", 3); }

 private:
  Sink& sink_;
  int32_t width_;
};

}  // namespace

std::unique_ptr<RasterEncoder> make_epson_encoder(Sink& sink, int32_t raster_width) {
  return std::make_unique<EpsonEncoder>(sink, raster_width);
}

}  // namespace treeplot::raster
