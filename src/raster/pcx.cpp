// PC Paintbrush monochrome PCX: a 128-byte header, then every row run-length
// encoded on its own. The file's bits are the stored bits inverted, so a dot
// of the drawing is black (0) on white (1).
#include "raster/encoder.h"

#include <array>

namespace treeplot::raster {
namespace {

class PcxEncoder final : public RasterEncoder {
 public:
  PcxEncoder(Sink& sink, int32_t raster_width, int32_t page_rows)
      : sink_(sink), width_(raster_width), rows_(page_rows) {}

  void start() override {
    std::array<uint8_t, 128> header{};
    auto word = [&header](std::size_t at, int32_t v) {  // little-endian
      header[at] = static_cast<uint8_t>(v & 0xFF);
      header[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    };
    header[0] = 0x0A;  // manufacturer: ZSoft
    header[1] = 0x03;  // version 2.8 without palette
    header[2] = 0x01;  // run-length encoded
    header[3] = 0x01;  // one bit per pixel
    word(8, width_ - 1);  // x max (x min and y min stay 0)
    word(10, rows_ - 1);  // y max
    word(12, width_);     // resolution fields
    word(14, rows_);
    header[65] = 1;           // one plane
    word(66, width_ / 8);     // bytes per line
    sink_.write(reinterpret_cast<const char*>(header.data()), header.size());
  }

  void dump_strip(RasterStrip& strip, int32_t rows_out, int32_t) override {
    const std::size_t w = static_cast<std::size_t>(width_ / 8);
    for (int32_t r = 0; r < rows_out; ++r) {
      const RowBuffer& row = strip.rows[static_cast<std::size_t>(r)];
      std::size_t i = 0;
      while (i < w) {
        std::size_t k = 0;
        while (k < 63 && i + k + 1 < w && row[i + k] == row[i + k + 1]) ++k;
        const int v = 255 - row[i];
        if (k > 0) {
          // A run byte 0xC0 + k stands for k copies of the byte after it; the
          // last of the equal bytes starts the next step.
          sink_.put_byte(0xC0 + static_cast<int>(k));
          sink_.put_byte(v);
          i += k;
          strip.bytes_written += 2;
        } else {
          // A single byte that looks like a run byte needs a run of one.
          if (v >= 0xC0) {
            sink_.put_byte(0xC1);
            strip.bytes_written += 1;
          }
          sink_.put_byte(v);
          i += 1;
          strip.bytes_written += 1;
        }
      }
    }
  }

  void finish() override {}

 private:
  Sink& sink_;
  int32_t width_;
  int32_t rows_;
};

}  // namespace

std::unique_ptr<RasterEncoder> make_pcx_encoder(Sink& sink, int32_t raster_width, int32_t page_rows) {
  return std::make_unique<PcxEncoder>(sink, raster_width, page_rows);
}

}  // namespace treeplot::raster
