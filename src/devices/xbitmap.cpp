// X Bitmap image (a C source text). Its parameters: the resolution in
// pixels, typed by the user; with one unit per cm the surface is in pixels.
#include <cmath>
#include <memory>
#include <optional>

#include "base/console.h"
#include "devices/raster_device.h"
#include "raster/strip.h"

namespace treeplot {
namespace {

// A resolution must give at least one whole pixel, and its whole part must
// fit the raster width; anything else (no number, zero, negative, too big)
// is asked again.
double read_resolution(Console& con, const char* prompt, const char* what) {
  for (;;) {
    con.print("%s", prompt);
    std::optional<double> v = con.read_number(what);
    if (v && *v >= 1.0 && *v < 2147483648.0) return *v;
  }
}

// The width is refused when two of its rows, a strip of one row and the
// spare row, would not fit the strip memory; the height when its rows would
// be more than a page is drawn in.
double read_width(Console& con) {
  for (;;) {
    const double v = read_resolution(con, "X resolution?\n", "the X resolution");
    if (raster::raster_rows_fit(v)) return v;
    con.print("An X resolution of %.0f pixels needs more memory for one row than a raster "
              "strip may use; please choose a smaller one.\n",
              std::trunc(v));
  }
}

double read_height(Console& con) {
  for (;;) {
    const double v = read_resolution(con, "Y resolution?\n", "the Y resolution");
    if (v <= raster::max_page_rows) return v;
    con.print("A Y resolution of more than %.0f pixels is too tall to be drawn; please "
              "choose a smaller one.\n",
              raster::max_page_rows);
  }
}

}  // namespace

void xbitmap_questions(Console& con, DeviceSettings& d) {
  con.print("Please select the X-bitmap file resolution\n");
  d.paper_width = read_width(con);
  d.paper_height = read_height(con);
  d.raster_width = static_cast<int32_t>(d.paper_width);  // fraction dropped
  // One unit per cm: the typed values stay as they are.
  d.paper_width /= d.x_units_per_cm;
  d.paper_height /= d.y_units_per_cm;
}

std::unique_ptr<Device> make_xbitmap_device(const DeviceContext& context) {
  return std::make_unique<RasterDevice>(context, raster::RasterKind::xbitmap);
}

}  // namespace treeplot
