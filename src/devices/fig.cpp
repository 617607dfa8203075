// FIG 2.0 drawing: every line is a two-point polyline with a filled circle
// at each end (round caps and joins), y pointing down from the top.
#include <cstdio>
#include <initializer_list>
#include <string>

#include "devices/device.h"
#include "run/context.h"

namespace treeplot {
namespace {

// Whole numbers in "%5ld" columns, side by side. A number of five characters
// or more (a fixed scale running metres off the page) fills its column and
// would run into the one before it, so that a reader takes the two for one;
// only then a blank is put between them.
std::string columns(std::initializer_list<long> values) {
  std::string text;
  char field[32];
  for (long v : values) {
    std::snprintf(field, sizeof field, "%5ld", v);
    if (!text.empty() && field[0] != ' ') text += ' ';
    text += field;
  }
  return text;
}

// FIG's y points down; 606 is close to the surface height, 605.1 units.
constexpr long page_top = 606;

class FigDevice final : public Device {
 public:
  void parameters(RunContext&) override {}  // one fixed surface, nothing to ask

  // 80 units per inch, origin at the upper left.
  void start_plot(RunContext& ctx, int32_t) override {
    plot_print(ctx, "#FIG 2.0\n");
    plot_print(ctx, "80 2\n");
  }

  void pen(RunContext& ctx, PenAction action, double x, double y) override {
    const int32_t xi = device_round(x);
    const int32_t yi = device_round(y);
    PenState& p = ctx.pen;
    if (action == PenAction::pen_down) {
      const long w = device_round(p.line_width);
      const long r = device_round(p.line_width * 0.5);
      const long x0 = p.last_x, y0 = page_top - p.last_y;
      const long x1 = xi, y1 = page_top - yi;
      // Polyline of thickness w + 1, its two points and the end marker.
      plot_print(ctx, "2 1 0 %5ld 0 0 0 0 0.000 0 0\n", w + 1);
      plot_print(ctx, "%s 9999 9999\n", columns({x0, y0, x1, y1}).c_str());
      // Filled circles of radius r at the start and at the end.
      plot_print(ctx, "1 3 0  1 0 0 0 21 0.00 1 0.0 %s %s %s 349\n", columns({x0, y0, r}).c_str(),
                 columns({r}).c_str(), columns({x0, y0, y0}).c_str());
      plot_print(ctx, "1 3 0  1 0 0 0 21 0.00 1 0.0 %s %s %s 349\n", columns({x1, y1, r}).c_str(),
                 columns({r}).c_str(), columns({x1, y1, y1}).c_str());
    }
    p.last_x = xi;  // kept unflipped
    p.last_y = yi;
  }

  void pen_changed(RunContext&, PenChoice) override {}  // line_width is read per line
  void end_plot(RunContext&) override {}                 // FIG has no trailer
};

}  // namespace

Device& fig_device() {
  static FigDevice device;
  return device;
}

}  // namespace treeplot
