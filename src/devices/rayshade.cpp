// The Rayshade scene file. Its surface is the scene's resolution in pixels,
// one unit per "cm". The scene writer (every line as cylinders and spheres)
// is not part of this version: the plot file stays empty.
#include "devices/device.h"

#include "run/context.h"

namespace treeplot {
namespace {

class RayshadeDevice final : public Device {
 public:
  void parameters(RunContext& ctx) override {
    // The scene's default resolution; the scene dialogue comes with the scene.
    DeviceSettings& d = ctx.device;
    d.x_units_per_cm = 1.0;
    d.y_units_per_cm = 1.0;
    d.paper_width = 512.0;
    d.paper_height = 512.0;
  }
  void start_plot(RunContext&, int32_t) override {}
  void pen(RunContext&, PenAction, double, double) override {}
  void pen_changed(RunContext&, PenChoice) override {}
  void end_plot(RunContext&) override {}
};

}  // namespace

Device& rayshade_device() {
  static RayshadeDevice device;
  return device;
}

}  // namespace treeplot
