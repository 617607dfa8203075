// Houston Instruments plotter: one "U x,y" (move) or "D x,y" (draw) line per
// point in plotter units; no start or end sequence.
#include "devices/device.h"
#include "run/context.h"

namespace treeplot {
namespace {

class HoustonDevice final : public Device {
 public:
  void parameters(RunContext&) override {}  // one fixed surface, nothing to ask
  void start_plot(RunContext&, int32_t) override {}

  void pen(RunContext& ctx, PenAction action, double x, double y) override {
    switch (action) {
      case PenAction::pen_down: plot_print(ctx, "D "); break;
      case PenAction::pen_up: plot_print(ctx, "U "); break;
    }
    write_coordinate(ctx, device_round(x));
    plot_print(ctx, ",");
    write_coordinate(ctx, device_round(y));
    plot_print(ctx, "\n");
  }

  void pen_changed(RunContext&, PenChoice) override {}  // one pen only
  void end_plot(RunContext&) override {}
};

}  // namespace

Device& houston_device() {
  static HoustonDevice device;
  return device;
}

}  // namespace treeplot
