// Device stub: filled in by the device's own work.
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
