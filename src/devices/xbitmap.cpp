// X Bitmap image (a C source text). Its parameters: the resolution in
// pixels, typed by the user; with one unit per cm the surface is in pixels.
#include <memory>
#include <optional>

#include "base/console.h"
#include "devices/device.h"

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

}  // namespace

void xbitmap_questions(Console& con, DeviceSettings& d) {
  con.print("Please select the X-bitmap file resolution\n");
  d.paper_width = read_resolution(con, "X resolution?\n", "the X resolution");
  d.paper_height = read_resolution(con, "Y resolution?\n", "the Y resolution");
  d.raster_width = static_cast<int32_t>(d.paper_width);  // fraction dropped
  // One unit per cm: the typed values stay as they are.
  d.paper_width /= d.x_units_per_cm;
  d.paper_height /= d.y_units_per_cm;
}

std::unique_ptr<Device> make_xbitmap_device(const DeviceContext& context) {
  return std::make_unique<Device>(context);  // draws nothing until the strip raster comes
}

}  // namespace treeplot
