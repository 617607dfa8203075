// FIG 2.0 drawing: every line is a two-point polyline with a filled circle
// at each end (round caps and joins), y pointing down from the top.
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

#include "base/sink.h"
#include "devices/device.h"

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
  using Device::Device;

  // 80 units per inch, origin at the upper left.
  void start(int32_t) override {
    sink().write("#FIG 2.0\n");
    sink().write("80 2\n");
  }

  void pen(PenAction action, double x, double y) override {
    const int32_t xi = device_round(x);
    const int32_t yi = device_round(y);
    if (action == PenAction::pen_down) {
      Sink& out = sink();
      const double line_width = widths().line_width;
      const long w = device_round(line_width);
      const long r = device_round(line_width * 0.5);
      const long x0 = last_x_, y0 = page_top - last_y_;
      const long x1 = xi, y1 = page_top - yi;
      // Polyline of thickness w + 1, its two points and the end marker.
      out.print("2 1 0 %5ld 0 0 0 0 0.000 0 0\n", w + 1);
      out.print("%s 9999 9999\n", columns({x0, y0, x1, y1}).c_str());
      // Filled circles of radius r at the start and at the end.
      out.print("1 3 0  1 0 0 0 21 0.00 1 0.0 %s %s %s 349\n", columns({x0, y0, r}).c_str(),
                columns({r}).c_str(), columns({x0, y0, y0}).c_str());
      out.print("1 3 0  1 0 0 0 21 0.00 1 0.0 %s %s %s 349\n", columns({x1, y1, r}).c_str(),
                columns({r}).c_str(), columns({x1, y1, y1}).c_str());
    }
    last_x_ = xi;  // kept unflipped
    last_y_ = yi;
  }
  // line_width is read per line, and FIG has no trailer.

 private:
  int32_t last_x_ = 0;  // the previous point, made whole
  int32_t last_y_ = 0;
};

}  // namespace

std::unique_ptr<Device> make_fig_device(const DeviceContext& context) {
  return std::make_unique<FigDevice>(context);
}

}  // namespace treeplot
