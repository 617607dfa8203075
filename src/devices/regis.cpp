// DEC ReGIS on a VT240 screen of 800 x 480 points, y counted down from the
// top. Every line is sent as a position to its start and a vector to its
// end, three to a text line. To the console while a preview is drawing.
#include <cstdint>
#include <cstdlib>

#include "devices/device.h"
#include "run/context.h"

namespace treeplot {
namespace {

constexpr int esc = 27;
constexpr int32_t bottom_row = 479;

class RegisDevice final : public Device {
 public:
  void parameters(RunContext&) override {}  // one fixed screen, nothing to ask

  void start_plot(RunContext& ctx, int32_t) override {
    ctx.pen.last_x = 300;
    ctx.pen.last_y = 1;
    ctx.pen.regis_segments = 0;
    // ESC [2J clears the screen; ESC Pp enters ReGIS; S(A[0,0][799,479])
    // addresses the screen; S(I(W))S(E) erases it; S(C0) hides the cursor;
    // W(I(D)) sets the writing options.
    terminal_print(ctx, "%c[2J%cPpW(I3);S(A[0,0][799,479]);S(I(W))S(E);S(C0);W(I(D))\n", esc,
                   esc);
  }

  void pen(RunContext& ctx, PenAction action, double x, double y) override {
    const int32_t xi = device_round(x);
    const int32_t yr = flip(device_round(y));
    PenState& p = ctx.pen;
    if (action == PenAction::pen_down) {
      terminal_print(ctx, "P[");
      write_coordinate(ctx, p.last_x);
      terminal_print(ctx, ",");
      write_coordinate(ctx, p.last_y);
      terminal_print(ctx, "]V[");
      write_coordinate(ctx, xi);
      terminal_print(ctx, ",");
      write_coordinate(ctx, yr);
      terminal_print(ctx, "]");
      p.regis_segments += 1;
      if (p.regis_segments >= 3) {
        p.regis_segments = 0;
        terminal_print(ctx, "\n");
      }
    }
    p.last_x = xi;
    p.last_y = yr;
  }

  void pen_changed(RunContext&, PenChoice) override {}  // one line width only

  void end_plot(RunContext& ctx) override {
    plot(ctx, PenAction::pen_up, 1.0, 1.0);
    terminal_print(ctx, "%c\\", esc);  // ESC \ leaves ReGIS
    if (ctx.device.previewing) {
      ctx.console.read_char("the key that ends the ReGIS preview");
      ctx.console.print("%c[2J", esc);
    }
  }

 private:
  // |y - 479|, in 64 bits so the ends of the int32 range cannot overflow.
  static int32_t flip(int32_t y) {
    const int64_t r = std::llabs(static_cast<int64_t>(y) - bottom_row);
    return r > INT32_MAX ? INT32_MAX : static_cast<int32_t>(r);
  }
};

}  // namespace

Device& regis_device() {
  static RegisDevice device;
  return device;
}

}  // namespace treeplot
