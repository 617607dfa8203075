// HP LaserJet PCL raster: each band is sent as segments of non-blank bytes,
// each placed from a stored cursor position (the band's anchor), so that
// blank stretches cost a cursor move instead of raster data.
#include "raster/encoder.h"


namespace treeplot::raster {
namespace {

// Width of the number fields and of their byte count; numbers of four or
// more digits come out whole but are counted as three.
int digit_count(int64_t v) { return v < 10 ? 1 : v < 100 ? 2 : 3; }

class LaserjetEncoder final : public RasterEncoder {
 public:
  LaserjetEncoder(Sink& sink, int32_t raster_width, int32_t dpi)
      : sink_(sink), width_(raster_width), dpi_(dpi), step_(dpi > 0 ? 300 / dpi : 1) {}

  void start() override {
    // ESC "*t" dpi "R": raster graphics resolution.
    if (dpi_ == 150 || dpi_ == 300) {
      write_count(sink_, "\x1b*t", dpi_, 3, ' ', "R");
    } else if (dpi_ == 75) {
      sink_.write("\x1b*t75R");
    }
  }

  void dump_strip(RasterStrip& strip, int32_t rows_out, int32_t rows_span) override {
    const int32_t w = width_ / 8;  // byte positions 1 ... w
    // Position p is blank when byte p-1 is 0 in every row of the band.
    auto blank = [&strip, rows_span](int32_t p) {
      for (int32_t r = 0; r < rows_span; ++r) {
        if (strip.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(p - 1)] != 0) return false;
      }
      return true;
    };
    bool all_blank = true;
    for (int32_t p = 1; p <= w && all_blank; ++p) all_blank = blank(p);
    if (!all_blank) {
      int32_t prev = 0;
      int32_t pos = 1;
      // Position w itself is never searched: a segment ends at w-1 at most.
      while (pos < w) {
        int32_t s = pos;
        while (s < w && blank(s)) ++s;
        move_right(strip, 8 * int64_t{s - prev - 1});
        int32_t e = s;
        while (e < w && !blank(e)) ++e;
        e -= 1;
        const int32_t c = e - s + 1;
        sink_.write("\x1b*r1A");  // start raster graphics at the cursor
        for (int32_t r = 0; r < rows_out; ++r) {
          // ESC "*b" c "W": one row of c bytes.
          write_count(sink_, "\x1b*b", c, digit_count(c), ' ', "W");
          if (c > 0) {
            sink_.write(reinterpret_cast<const char*>(strip.rows[static_cast<std::size_t>(r)].data()) + (s - 1),
                        static_cast<std::size_t>(c));
          }
          strip.bytes_written += digit_count(c) + c + 4;
        }
        sink_.write("\x1b*rB");  // end raster graphics
        move_right(strip, 8 * int64_t{c});
        strip.bytes_written += 9;
        prev = e;
        pos = e + 1;
      }
    }
    // Recall the anchor, back to the left edge, down by the band, store.
    const int64_t m = step_ * int64_t{rows_span};
    write_count(sink_, "\x1b&f1S\x1b*p0X\x1b*p+", m, digit_count(m), ' ', "Y\x1b&f0S");
    strip.bytes_written += digit_count(m) + 20;
  }

  // End raster graphics, then eject the page.
  void finish() override { sink_.write("\x1b*rB\f"); }

 private:
  // Recall the anchor, move right by v dots, store the new place.
  void move_right(RasterStrip& strip, int64_t v) {
    const int64_t units = step_ * v;
    write_count(sink_, "\x1b&f1S\x1b*p+", units, digit_count(units), ' ', "X\x1b&f0S");
    strip.bytes_written += digit_count(units) + 15;
  }

  Sink& sink_;
  int32_t width_;
  int32_t dpi_;
  int32_t step_;  // printer units (1/300 inch) per dot
};

}  // namespace

std::unique_ptr<RasterEncoder> make_laserjet_encoder(Sink& sink, int32_t raster_width, int32_t laserjet_dpi) {
  return std::make_unique<LaserjetEncoder>(sink, raster_width, laserjet_dpi);
}

}  // namespace treeplot::raster
