// HP 7470 pen plotter: HP-GL, one PU/PD command per line in plotter units,
// pen 1 for the branches and pen 2 for the labels.
#include <memory>

#include "base/numbers.h"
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

  // A run of points in one stretch of the sink's buffer; numbers of fewer
  // than six digits (every point on or near the plotter's page) by the
  // quick writer.
  void pen_run(const double* xs, const double* ys, const bool* draws, std::size_t n) override {
    while (n > 0) {
      const std::size_t m = n < run_points ? n : run_points;
      char* out = sink().room(m * line_room);
      for (std::size_t i = 0; i < m; ++i) {
        const int32_t x = device_round(xs[i]);
        const int32_t y = device_round(ys[i]);
        out[0] = 'P';
        out[1] = draws[i] ? 'D' : 'U';
        if (short_number(x) && short_number(y)) {
          out = numbers_detail::write_short_whole(out + 2, x);
          *out++ = ',';
          out = numbers_detail::write_short_whole(out, y);
        } else {
          out = put_number(out + 2, x);
          *out++ = ',';
          out = put_number(out, y);
        }
        out[0] = ';';
        out[1] = '\n';
        out += 2;
      }
      sink().commit(out);
      xs += m;
      ys += m;
      draws += m;
      n -= m;
    }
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

 private:
  // "PU", two numbers and their comma, ";\n".
  static constexpr std::size_t line_room = 2 + 2 * number_room + 1 + 2;
  static constexpr std::size_t run_points = 64;
  static_assert(run_points * line_room <= Sink::room_limit);
  static bool short_number(int32_t v) { return v > -100000 && v < 100000; }
};

}  // namespace

std::unique_ptr<Device> make_hp7470_device(const DeviceContext& context) {
  return std::make_unique<Hp7470Device>(context);
}

}  // namespace treeplot
