// The empty slot for a device that a builder adds; see README.md in this
// folder. Its questions (surface, units, resolution) go into
// user_device_questions, its start, pen commands, pen switch and end of plot
// into the methods of UserDevice, its facts into its row of the device
// table. Until then it asks nothing, draws nothing and the plot file stays
// empty.
#include <memory>

#include "base/sink.h"
#include "devices/device.h"

namespace treeplot {
namespace {

class UserDevice final : public Device {
 public:
  using Device::Device;
  void start(int32_t) override {}                  // its header or reset
  void pen(PenAction, double, double) override {}  // its move and draw commands
  void pen_changed(PenChoice) override {}          // its pen or width switch
  void finish() override {}                        // its trailer
};

}  // namespace

void user_device_questions(Console&, DeviceSettings&) {}  // sizes and units of the new device

std::unique_ptr<Device> make_user_device(const DeviceContext& context) {
  return std::make_unique<UserDevice>(context);
}

}  // namespace treeplot
