// Tektronix 4010 terminal in graph mode: each point is up to four address
// bytes (high y, low y, high x, low x), and the terminal keeps the ones it
// was last sent, so only the changed ones go out. To the console while a
// preview is drawing on the terminal.
#include <algorithm>

#include "devices/device.h"
#include "run/context.h"

namespace treeplot {
namespace {

constexpr int gs = 0x1D;   // next address is a dark move
constexpr int esc = 27;
constexpr int32_t screen_max_x = 1023;  // 1024 x 781 addressable points
constexpr int32_t screen_max_y = 780;

class TektronixDevice final : public Device {
 public:
  void parameters(RunContext&) override {}  // one fixed screen, nothing to ask

  void start_plot(RunContext& ctx, int32_t) override {
    forget_address(ctx);
    terminal_print(ctx, "%c\f", esc);  // ESC FF clears the screen
  }

  void pen(RunContext& ctx, PenAction action, double x, double y) override {
    if (action == PenAction::pen_up) terminal_put(ctx, gs);
    // A point off the screen is brought to its edge: beyond it the high and
    // low parts would leave their 32-value ranges and the bytes would turn
    // into control or text characters.
    const int32_t xi = std::clamp(device_round(x), int32_t{0}, screen_max_x);
    const int32_t yi = std::clamp(device_round(y), int32_t{0}, screen_max_y);
    const double hy = yi / 32, hx = xi / 32;
    const double ly = yi % 32, lx = xi % 32;
    PenState& p = ctx.pen;
    if (hy != p.tek_high_y) terminal_put(ctx, 32 + static_cast<int>(hy));
    // The terminal needs low y again whenever high x follows.
    if (ly != p.tek_low_y || hx != p.tek_high_x) terminal_put(ctx, 96 + static_cast<int>(ly));
    if (hx != p.tek_high_x) terminal_put(ctx, 32 + static_cast<int>(hx));
    terminal_put(ctx, 64 + static_cast<int>(lx));  // low x ends the address
    p.tek_high_y = hy;
    p.tek_low_y = ly;
    p.tek_high_x = hx;
  }

  void pen_changed(RunContext&, PenChoice) override {}  // one line width only

  void end_plot(RunContext& ctx) override {
    if (ctx.device.previewing) {
      // The user looks at the drawing and presses Enter; then clear it.
      ctx.console.read_line("the key that ends the Tektronix preview");
      ctx.console.print("%c\f", esc);
    } else {
      plot_print(ctx, "\n");
      plot(ctx, PenAction::pen_up, 1.0, 1.0);
    }
  }

 private:
  // After a clear the terminal's address is unknown: send all four bytes.
  static void forget_address(RunContext& ctx) {
    ctx.pen.tek_high_x = -1;
    ctx.pen.tek_high_y = -1;
    ctx.pen.tek_low_y = -1;
  }
};

}  // namespace

Device& tektronix_device() {
  static TektronixDevice device;
  return device;
}

}  // namespace treeplot
