// Prowriter / Imagewriter: one pass of eight dots per strip, top dot in bit 0;
// the column count goes as four decimal digits.
#include "raster/encoder.h"

namespace treeplot::raster {
namespace {

class ProwriterEncoder final : public RasterEncoder {
 public:
  ProwriterEncoder(Sink& sink, int32_t raster_width) : sink_(sink), width_(raster_width) {}

  // ESC "T" "16": line spacing of 16/144 inch, one pass.
  void start() override { sink_.write("\x1b" "T16", 4); }

  void dump_strip(RasterStrip& strip, int32_t rows_out, int32_t) override {
    if (!strip.empty) {
      const int32_t n = trimmed_columns(strip, rows_out, width_);
      // ESC "S" dddd: n column bytes of graphics follow.
      write_count(sink_, "\x1bS", n, 4, '0', "");
      sink_.write(reinterpret_cast<const char*>(strip.rows[0].data()), static_cast<std::size_t>(n));
      strip.bytes_written += n + 6;
    }
    sink_.write("\n\r", 2);
  }

  // ESC "A": back to the printer's text line spacing.
  void finish() override { sink_.write("\x1b" "A", 2); }

 private:
  Sink& sink_;
  int32_t width_;
};

}  // namespace

std::unique_ptr<RasterEncoder> make_prowriter_encoder(Sink& sink, int32_t raster_width) {
  return std::make_unique<ProwriterEncoder>(sink, raster_width);
}

}  // namespace treeplot::raster
