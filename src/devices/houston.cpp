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

  // "D x,y" or "U x,y", one write per point.
  void pen(PenAction action, double x, double y) override {
    // Written straight into the sink's buffer.
    char* const line = sink().room(2 + 2 * number_room + 2);
    line[0] = action == PenAction::pen_down ? 'D' : 'U';
    line[1] = ' ';
    char* out = put_number(line + 2, device_round(x));
    *out++ = ',';
    out = put_number(out, device_round(y));
    *out++ = '\n';
    sink().commit(out);
  }
};

}  // namespace

std::unique_ptr<Device> make_houston_device(const DeviceContext& context) {
  return std::make_unique<HoustonDevice>(context);
}

}  // namespace treeplot
