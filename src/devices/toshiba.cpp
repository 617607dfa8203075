// The Toshiba 24-pin dot-matrix printer. Its surface and raster sizes stand in the
// catalogue's table; printing it needs the strip raster, which this version
// does not have yet (the run stops before plotting on a raster device).
#include "devices/device.h"

namespace treeplot {
namespace {

class ToshibaDevice final : public Device {
 public:
  void parameters(RunContext&) override {}  // one resolution: the catalogue holds it all
  void start_plot(RunContext&, int32_t) override {}
  void pen(RunContext&, PenAction, double, double) override {}
  void pen_changed(RunContext&, PenChoice) override {}
  void end_plot(RunContext&) override {}
};

}  // namespace

Device& toshiba_device() {
  static ToshibaDevice device;
  return device;
}

}  // namespace treeplot
