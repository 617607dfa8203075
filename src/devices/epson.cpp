// The Epson MX-80 dot-matrix printer. Its surface and raster sizes stand in the
// catalogue's table; printing it needs the strip raster, which this version
// does not have yet (the run stops before plotting on a raster device).
#include "devices/device.h"

namespace treeplot {
namespace {

class EpsonDevice final : public Device {
 public:
  void parameters(RunContext&) override {}  // one resolution: the catalogue holds it all
  void start_plot(RunContext&, int32_t) override {}
  void pen(RunContext&, PenAction, double, double) override {}
  void pen_changed(RunContext&, PenChoice) override {}
  void end_plot(RunContext&) override {}
};

}  // namespace

Device& epson_device() {
  static EpsonDevice device;
  return device;
}

}  // namespace treeplot
