// HP 7470 pen plotter: HP-GL, one PU/PD command per line in plotter units,
// pen 1 for the branches and pen 2 for the labels.
#include <memory>

#include "base/sink.h"
#include "devices/device.h"

namespace treeplot {
namespace {

class Hp7470Device final : public Device {
 public:
  using Device::Device;

  // IN: initialise; SP1: select pen 1; VS10.0: pen speed 10 cm/s.
  void start(int32_t) override { sink().write("IN;SP1;VS10.0;\n"); }

  // "PDx,y;" or "PUx,y;", one write per point.
  void pen(PenAction action, double x, double y) override {
    // Written straight into the sink's buffer.
    char* const line = sink().room(2 + 2 * number_room + 3);
    line[0] = 'P';
    line[1] = action == PenAction::pen_down ? 'D' : 'U';
    char* out = put_number(line + 2, device_round(x));
    *out++ = ',';
    out = put_number(out, device_round(y));
    *out++ = ';';
    *out++ = '\n';
    sink().commit(out);
  }

  void pen_run(const double* xs, const double* ys, const bool* draws, std::size_t n) override {
    pen_each(*this, xs, ys, draws, n);
  }

  void pen_changed(PenChoice which) override {
    switch (which) {
      case PenChoice::tree_pen: sink().write("SP1;\n"); break;
      case PenChoice::label_pen: sink().write("SP2;\n"); break;
    }
  }

  // Park the pen near the corner, then put it back in its stall (SP;).
  void finish() override {
    pen(PenAction::pen_up, 1.0, 1.0);
    sink().write("SP;\n");
  }
};

}  // namespace

std::unique_ptr<Device> make_hp7470_device(const DeviceContext& context) {
  return std::make_unique<Hp7470Device>(context);
}

}  // namespace treeplot
