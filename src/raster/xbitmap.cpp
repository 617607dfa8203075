// X Window System bitmap source: two #define lines and a C array of bytes,
// leftmost dot in bit 0, fifteen entries to a line.
#include "raster/encoder.h"


namespace treeplot::raster {
namespace {

// The calls must come in the order start, dump_strip for each strip, finish, since each appends
// its text straight to the sink. The sink is held by reference and must outlive the encoder.
class XbitmapEncoder final : public RasterEncoder {
 public:
  XbitmapEncoder(Sink& sink, int32_t raster_width, int64_t width, int64_t height)
      : sink_(sink), raster_width_(raster_width), width_(width), height_(height) {}

  void start() override {
    write_count(sink_, "#define treeplot_width ", width_, 5, ' ', "\n");
    write_count(sink_, "#define treeplot_height ", height_, 5, ' ', "\n");
    sink_.write("static char treeplot_bits[] = {\n");
  }

  void dump_strip(RasterStrip& strip, int32_t rows_out, int32_t) override {
    // Bytes per row, rounded up to hold every dot: 8 dots take 1 byte, 9 take 2 and 512 take 64.
    const std::size_t w = static_cast<std::size_t>((raster_width_ - 1) / 8 + 1);
    static constexpr char hex[] = "0123456789abcdef";
    int64_t count = 0;
    char entry[5] = {'0', 'x', '0', '0', ','};
    for (int32_t r = 0; r < rows_out; ++r) {
      const RowBuffer& row = strip.rows[static_cast<std::size_t>(r)];
      for (std::size_t b = 0; b < w; ++b) {
        // The high four bits come first, so a byte of 165 is written as 0xa5 and a comma.
        entry[2] = hex[row[b] >> 4];
        entry[3] = hex[row[b] & 0x0F];
        sink_.write(entry, sizeof entry);
        strip.bytes_written += 5;
        // The count runs on across the rows of a strip and starts again at the next strip, which
        // the newline after the loop puts on a fresh line.
        if (++count % 15 == 0) {
          sink_.put('\n');
          strip.bytes_written += 1;
        }
      }
    }
    sink_.put('\n');
  }

  void finish() override { sink_.write("}\n"); }

 private:
  Sink& sink_;
  int32_t raster_width_;
  int64_t width_;
  int64_t height_;
};

}  // namespace

std::unique_ptr<RasterEncoder> make_xbitmap_encoder(Sink& sink, int32_t raster_width, int64_t width,
                                                    int64_t height) {
  return std::make_unique<XbitmapEncoder>(sink, raster_width, width, height);
}

}  // namespace treeplot::raster
