/*
 * Steps a window of page rows down to row 1, reusing one set of row buffers. For each strip the
 * buffers are cleared, draw() sets dots in them, and the encoder takes them before the next
 * clearing. The strip count fixes both the blank band above and the first window's top row.
 */
#include "raster/writer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace treeplot::raster {

int32_t strips_on_page(double total_rows, int32_t strip_height) {
  if (strip_height < 1 || !(total_rows > 0.0)) return 0;
  const double rounded = std::floor(total_rows + 0.5);
  // A larger value would not fit the cast below.
  if (rounded > 2147483647.0) return 2147483647 / strip_height;
  return static_cast<int32_t>(rounded) / strip_height;
}

namespace {

// Brings rows first ... first+count-1 to table positions 0 ... count-1 by
// exchanging buffers; rows already written go where the band came from.
void bring_band_forward(RowTable& rows, std::size_t first, std::size_t count) {
  // The exchange leaves later bands in place: with h = 50, rows 40 ... 49 are still at their own
  // positions after band 20 ... 39 has moved.
  if (first == 0) return;
  for (std::size_t i = 0; i < count; ++i) std::swap(rows[i], rows[first + i]);
}

}  // namespace

void write_raster_strips(RasterStrip& strip, RasterEncoder& encoder, Console& console, int32_t strip_count,
                         double total_rows, const std::function<void()>& draw) {
  const int32_t h = strip.strip_height;
  // The page rows above the strips, fewer than one strip, are written first
  // from the buffers as they stand: blank.
  const double above = std::trunc(total_rows - static_cast<double>(strip_count) * h);
  const int32_t leftover = above > 0.0 ? static_cast<int32_t>(std::min(above, static_cast<double>(h))) : 0;
  encoder.dump_strip(strip, leftover, leftover);

  strip.top_row = strip_count * h;
  strip.bottom_row = strip.top_row - h + 1;

  console.print(" writing%3ld lines ...\n", static_cast<long>(strip_count));
  console.print("  Line     Output file size\n");
  console.print("  ----     ------ ---- ----\n");

  const bool banded = is_line_layout(strip.placement) && h > 20;
  for (int32_t k = 1; k <= strip_count; ++k) {
    clear_strip(strip);
    strip.empty = true;
    // Every issue starts from the same pen position, not where the last strip's drawing ended.
    strip.pen_x = strip.raster_width * 0.5;
    strip.pen_y = 0.0;
    draw();
    // The new top needs the old bottom, so it is set first: with h = 100, rows 901 ... 1000 give
    // way to 801 ... 900.
    strip.top_row = strip.bottom_row - 1;
    strip.bottom_row -= h;
    if (banded) {
      const auto height = static_cast<std::size_t>(h);
      std::size_t first = 0;
      for (; first + 20 <= height; first += 20) {
        bring_band_forward(strip.rows, first, 20);
        encoder.dump_strip(strip, 20, 20);
      }
      const std::size_t rest = height % 20;
      bring_band_forward(strip.rows, first, rest);
      encoder.dump_strip(strip, static_cast<int32_t>(rest), static_cast<int32_t>(rest));
    } else {
      encoder.dump_strip(strip, strip.dump_rows, h);
      if (k % 5 == 0) console.print("%5ld%16ld\n", static_cast<long>(k), static_cast<long>(strip.bytes_written));
    }
  }
}

}  // namespace treeplot::raster
