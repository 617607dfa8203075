// Pieces the dot-matrix encoders share.
#include "raster/encoder.h"

#include <algorithm>

namespace treeplot::raster {

int32_t trimmed_columns(const RasterStrip& strip, int32_t rows_out, int32_t raster_width) {
  int32_t n = 0;
  const auto buffers = std::min(strip.rows.size(), static_cast<std::size_t>(std::max(rows_out, 0)));
  for (std::size_t r = 0; r < buffers; ++r) {
    const RowBuffer& row = strip.rows[r];
    const auto limit = std::min(row.size(), static_cast<std::size_t>(std::max(raster_width, 0)));
    for (std::size_t c = limit; c > static_cast<std::size_t>(n); --c) {
      if (row[c - 1] != 0) {
        n = static_cast<int32_t>(c);
        break;
      }
    }
  }
  return n;
}

}  // namespace treeplot::raster
