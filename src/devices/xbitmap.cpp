// X Bitmap image (a C source text). Its parameters: the resolution in
// pixels, typed by the user; with one unit per cm the surface is in pixels.
#include "devices/device.h"

#include <optional>

#include "run/context.h"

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

class XbitmapDevice final : public Device {
 public:
  void parameters(RunContext& ctx) override {
    Console& con = ctx.console;
    DeviceSettings& d = ctx.device;
    con.print("Please select the X-bitmap file resolution\n");
    d.paper_width = read_resolution(con, "X resolution?\n", "the X resolution");
    d.paper_height = read_resolution(con, "Y resolution?\n", "the Y resolution");
    d.raster_width = static_cast<int32_t>(d.paper_width);  // fraction dropped
    // One unit per cm: the typed values stay as they are.
    d.paper_width /= d.x_units_per_cm;
    d.paper_height /= d.y_units_per_cm;
  }
  void start_plot(RunContext&, int32_t) override {}
  void pen(RunContext&, PenAction, double, double) override {}
  void pen_changed(RunContext&, PenChoice) override {}
  void end_plot(RunContext&) override {}
};

}  // namespace

Device& xbitmap_device() {
  static XbitmapDevice device;
  return device;
}

}  // namespace treeplot
