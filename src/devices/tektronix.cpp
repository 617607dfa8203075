// Tektronix 4010 terminal in graph mode: each point is up to four address
// bytes (high y, low y, high x, low x), and the terminal keeps the ones it
// was last sent, so only the changed ones go out. The sink is the plot file,
// or the console while a preview is drawing on the terminal.
#include <algorithm>
#include <memory>

#include "base/console.h"
#include "base/sink.h"
#include "devices/device.h"

namespace treeplot {
namespace {

constexpr int gs = 0x1D;  // next address is a dark move
constexpr int esc = 27;
constexpr int32_t screen_max_x = 1023;  // 1024 x 781 addressable points
constexpr int32_t screen_max_y = 780;
// After a clear the terminal's address is unknown: no part matches this.
constexpr int32_t unknown = -1;

class TektronixDevice final : public Device {
 public:
  using Device::Device;

  void start(int32_t) override {
    high_y_ = low_y_ = high_x_ = unknown;  // send all four bytes first
    clear_screen();
  }

  void pen(PenAction action, double x, double y) override {
    // At most five bytes, written at once.
    char bytes[5];
    std::size_t n = 0;
    if (action == PenAction::pen_up) bytes[n++] = static_cast<char>(gs);
    // A point off the screen is brought to its edge: beyond it the high and
    // low parts would leave their 32-value ranges and the bytes would turn
    // into control or text characters.
    const int32_t xi = std::clamp(device_round(x), int32_t{0}, screen_max_x);
    const int32_t yi = std::clamp(device_round(y), int32_t{0}, screen_max_y);
    const int32_t hy = yi / 32, hx = xi / 32;
    const int32_t ly = yi % 32, lx = xi % 32;
    if (hy != high_y_) bytes[n++] = static_cast<char>(32 + hy);
    // The terminal needs low y again whenever high x follows.
    if (ly != low_y_ || hx != high_x_) bytes[n++] = static_cast<char>(96 + ly);
    if (hx != high_x_) bytes[n++] = static_cast<char>(32 + hx);
    bytes[n++] = static_cast<char>(64 + lx);  // low x ends the address
    sink().write(bytes, n);
    high_y_ = hy;
    low_y_ = ly;
    high_x_ = hx;
  }

  void finish() override {
    if (previewing()) {
      // The user looks at the drawing and presses Enter; ESC FF clears it
      // and leaves graph mode.
      hold_preview(
          [this] { wait_for_viewer(ViewerKey::line, "the key that ends the Tektronix preview"); },
          [this] { clear_screen(); });
    } else {
      sink().put('\n');
      pen(PenAction::pen_up, 1.0, 1.0);
    }
  }

 private:
  // ESC FF erases the screen and leaves graph mode.
  void clear_screen() {
    sink().put_byte(esc);
    sink().put('\f');
  }

  // The address bytes last sent, each as its 5-bit part.
  int32_t high_y_ = unknown;
  int32_t low_y_ = unknown;
  int32_t high_x_ = unknown;
};

}  // namespace

std::unique_ptr<Device> make_tektronix_device(const DeviceContext& context) {
  return std::make_unique<TektronixDevice>(context);
}

}  // namespace treeplot
