/*
 * Writes a plot as plain text through the sink of its base class. The row names make_null_device
 * as its maker, which builds the device from a context; a plot is then a header with the tip
 * count, one line for each pen call and a closing "end".
 */
#include "null_device.h"

#include <memory>

#include "base/sink.h"
#include "devices/device.h"

namespace testkit {
namespace {

using treeplot::PenAction;

class NullDevice final : public treeplot::Device {
 public:
  using Device::Device;
  void start(int32_t tip_count) override { sink().print("null %ld tips\n", static_cast<long>(tip_count)); }
  // Coordinates pass through device_round first, so the text holds whole numbers; any action but
  // pen_down prints as M.
  void pen(PenAction action, double x, double y) override {
    sink().print("%c %ld %ld\n", action == PenAction::pen_down ? 'L' : 'M',
                 static_cast<long>(treeplot::device_round(x)),
                 static_cast<long>(treeplot::device_round(y)));
  }
  void finish() override { sink().print("end\n"); }
};

std::unique_ptr<treeplot::Device> make_null_device(const treeplot::DeviceContext& context) {
  return std::make_unique<NullDevice>(context);
}

}  // namespace

treeplot::DeviceRow null_device_row() {
  return treeplot::DeviceRow(null_kind, "null")
      .menu('Z', "        Z         a null device that writes its pen moves as text\n")
      .extensions({"null", "nul"})
      .units(10.0, 10.0)
      .paper(20.0, 20.0)
      .surface(treeplot::SurfaceRule::page)
      .maker(make_null_device);
}

}  // namespace testkit
