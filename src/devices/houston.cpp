// Houston Instruments plotter: one "U x,y" (move) or "D x,y" (draw) line per
// point in plotter units; no start or end sequence.
#include <memory>

#include "base/sink.h"
#include "devices/device.h"

namespace treeplot {
namespace {

class HoustonDevice final : public Device {
 public:
  using Device::Device;

  void pen(PenAction action, double x, double y) override {
    Sink& out = sink();
    switch (action) {
      case PenAction::pen_down: out.write("D "); break;
      case PenAction::pen_up: out.write("U "); break;
    }
    write_number(out, device_round(x));
    out.put(',');
    write_number(out, device_round(y));
    out.put('\n');
  }
};

}  // namespace

std::unique_ptr<Device> make_houston_device(const DeviceContext& context) {
  return std::make_unique<HoustonDevice>(context);
}

}  // namespace treeplot
