// Runs the strips of a raster page from the top down: for each strip the
// whole drawing is issued again through the raster pen, then the strip is
// encoded. Progress goes to the console as a small table.
#pragma once

#include <cstdint>
#include <functional>

#include "base/console.h"
#include "raster/encoder.h"
#include "raster/strip.h"

namespace treeplot::raster {

// Strips on a page of total_rows rows: floor(total_rows + 0.5) div h.
int32_t strips_on_page(double total_rows, int32_t strip_height);

// Writes the leftover band above the strips (blank), then every strip:
// draw() must issue the whole drawing through raster_plot on `strip`. Line
// layouts taller than 20 rows are handed to the encoder in bands of 20 and a
// last band of h mod 20 (no progress lines then); otherwise each strip goes
// in one piece, with a progress line after every fifth.
void write_raster_strips(RasterStrip& strip, RasterEncoder& encoder, Console& console, int32_t strip_count,
                         double total_rows, const std::function<void()>& draw);

}  // namespace treeplot::raster
