// A second, deliberately plain raster pipeline used only by the tests: it
// takes the pen calls a drawing makes and renders them strip by strip into
// the plot-file bytes and console progress text of one raster device,
// written step by step from the device rules with no sharing with the
// program's own raster code. The differential test compares its output with
// the program's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace reference_raster {

enum class Kind { epson, okidata, prowriter, toshiba, pcx, laserjet, xbitmap };

// What the device questions leave in the device record.
struct Page {
  Kind kind = Kind::epson;
  int32_t raster_width = 0;
  double x_units_per_cm = 0.0;
  double y_units_per_cm = 0.0;
  double paper_width = 0.0;
  double paper_height = 0.0;
  int32_t laserjet_dpi = 0;
};

// One call of the drawing, in device units (dots).
struct PenCall {
  enum class What { move, draw, tree_pen, label_pen };
  What what = What::move;
  double x = 0.0;
  double y = 0.0;
};

struct Output {
  std::string plot;     // the whole plot file
  std::string console;  // the progress table the strips print
  int32_t strip_height = 0;
  int32_t strip_count = 0;
  long long dots = 0;  // dots set inside the strips, spare rows included
};

// The raster plot of the drawing `calls` (issued once per strip) with the two
// line widths in dots. `max_buffers` is how many row buffers memory allows
// (the table itself holds 3500).
Output render(const Page& page, const std::vector<PenCall>& calls, double tree_line_width,
              double label_line_width, std::size_t max_buffers = 3500);

}  // namespace reference_raster
