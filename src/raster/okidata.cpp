// Okidata: one pass of eight dots per strip, top dot in bit 7; the column
// count goes in two seven-bit halves.
#include "raster/encoder.h"

namespace treeplot::raster {
namespace {

class OkidataEncoder final : public RasterEncoder {
 public:
  OkidataEncoder(Sink& sink, int32_t raster_width) : sink_(sink), width_(raster_width) {}

  // ESC "%" "9" 16: line spacing of 16/144 inch, one pass.
  void start() override { sink_.write("\x1b" "%" "9" "\x10", 4); }

  void dump_strip(RasterStrip& strip, int32_t rows_out, int32_t) override {
    if (!strip.empty) {
      const int32_t n = trimmed_columns(strip, rows_out, width_);
      // ESC "%" "1" high low: n column bytes follow, n = 128 * high + low.
      sink_.write("\x1b" "%" "1", 3);
      sink_.put_byte(n / 128);
      sink_.put_byte(n % 128);
      sink_.write(reinterpret_cast<const char*>(strip.rows[0].data()), static_cast<std::size_t>(n));
      strip.bytes_written += n + 5;
    }
    sink_.write("\n\r", 2);
  }

  void finish() override {}  // the printer needs no closing sequence

 private:
  Sink& sink_;
  int32_t width_;
};

}  // namespace

std::unique_ptr<RasterEncoder> make_okidata_encoder(Sink& sink, int32_t raster_width) {
  return std::make_unique<OkidataEncoder>(sink, raster_width);
}

}  // namespace treeplot::raster
