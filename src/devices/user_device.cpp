// The empty slot for a device that a builder adds. Its parameters (surface,
// units, questions), its pen commands and its start and end of plot go into
// the methods below; see README.md in this folder. Until then every method
// does nothing and the plot file stays empty.
#include "devices/device.h"

namespace treeplot {
namespace {

class UserDeviceDevice final : public Device {
 public:
  void parameters(RunContext&) override {}                   // sizes and units of the new device
  void start_plot(RunContext&, int32_t) override {}          // its header or reset
  void pen(RunContext&, PenAction, double, double) override {}  // its move and draw commands
  void pen_changed(RunContext&, PenChoice) override {}       // its pen or width switch
  void end_plot(RunContext&) override {}                     // its trailer
};

}  // namespace

Device& user_device_device() {
  static UserDeviceDevice device;
  return device;
}

}  // namespace treeplot
