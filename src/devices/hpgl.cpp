// HP 7470 pen plotter: HP-GL, one PU/PD command per line in plotter units,
// pen 1 for the branches and pen 2 for the labels.
#include "devices/device.h"
#include "run/context.h"

namespace treeplot {
namespace {

class Hp7470Device final : public Device {
 public:
  void parameters(RunContext&) override {}  // one fixed surface, nothing to ask

  // IN: initialise; SP1: select pen 1; VS10.0: pen speed 10 cm/s.
  void start_plot(RunContext& ctx, int32_t) override { plot_print(ctx, "IN;SP1;VS10.0;\n"); }

  void pen(RunContext& ctx, PenAction action, double x, double y) override {
    switch (action) {
      case PenAction::pen_down: plot_print(ctx, "PD"); break;
      case PenAction::pen_up: plot_print(ctx, "PU"); break;
    }
    write_coordinate(ctx, device_round(x));
    plot_print(ctx, ",");
    write_coordinate(ctx, device_round(y));
    plot_print(ctx, ";\n");
  }

  void pen_changed(RunContext& ctx, PenChoice which) override {
    switch (which) {
      case PenChoice::tree_pen: plot_print(ctx, "SP1;\n"); break;
      case PenChoice::label_pen: plot_print(ctx, "SP2;\n"); break;
    }
  }

  // Park the pen near the corner, then put it back in its stall (SP;).
  void end_plot(RunContext& ctx) override {
    plot(ctx, PenAction::pen_up, 1.0, 1.0);
    plot_print(ctx, "SP;\n");
  }
};

}  // namespace

Device& hp7470_device() {
  static Hp7470Device device;
  return device;
}

}  // namespace treeplot
