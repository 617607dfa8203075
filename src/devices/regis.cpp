// DEC ReGIS on a VT240 screen of 800 x 480 points, y counted down from the
// top. Every line is sent as a position to its start and a vector to its
// end, three to a text line. The sink is the plot file, or the console while
// a preview is drawing on the terminal.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "base/console.h"
#include "base/sink.h"
#include "devices/device.h"

namespace treeplot {
namespace {

constexpr int esc = 27;
constexpr int32_t bottom_row = 479;

class RegisDevice final : public Device {
 public:
  using Device::Device;

  void start(int32_t) override {
    // ESC [2J clears the screen; ESC Pp enters ReGIS; S(A[0,0][799,479])
    // addresses the screen; S(I(W))S(E) erases it; S(C0) hides the cursor;
    // W(I(D)) sets the writing options.
    sink().print("%c[2J%cPpW(I3);S(A[0,0][799,479]);S(I(W))S(E);S(C0);W(I(D))\n", esc, esc);
  }

  void pen(PenAction action, double x, double y) override {
    const int32_t xi = device_round(x);
    const int32_t yr = flip(device_round(y));
    if (action == PenAction::pen_down) {
      // "P[x0,y0]V[x1,y1]", and every third one ends a text line: one write.
      // Written straight into the sink's buffer.
      char* out = sink().room(2 + 4 * number_room + 7);
      *out++ = 'P';
      *out++ = '[';
      out = put_number(out, last_x_);
      *out++ = ',';
      out = put_number(out, last_y_);
      *out++ = ']';
      *out++ = 'V';
      *out++ = '[';
      out = put_number(out, xi);
      *out++ = ',';
      out = put_number(out, yr);
      *out++ = ']';
      segments_ += 1;
      if (segments_ >= 3) {
        segments_ = 0;
        *out++ = '\n';
      }
      sink().commit(out);
    }
    last_x_ = xi;
    last_y_ = yr;
  }

  void finish() override {
    pen(PenAction::pen_up, 1.0, 1.0);
    sink().print("%c\\", esc);  // ESC \ leaves ReGIS
    if (previewing()) {
      hold_preview(
          [this] { wait_for_viewer(ViewerKey::key, "the key that ends the ReGIS preview"); },
          [this] { sink().print("%c[2J", esc); });
    }
  }

 private:
  // |y - 479|, in 64 bits so the ends of the int32 range cannot overflow.
  static int32_t flip(int32_t y) {
    const int64_t r = std::llabs(static_cast<int64_t>(y) - bottom_row);
    return r > INT32_MAX ? INT32_MAX : static_cast<int32_t>(r);
  }

  int32_t last_x_ = 300;  // where the terminal's cursor stands after the start
  int32_t last_y_ = 1;
  int32_t segments_ = 0;  // lines since the last line end, 0..2
};

}  // namespace

std::unique_ptr<Device> make_regis_device(const DeviceContext& context) {
  return std::make_unique<RegisDevice>(context);
}

}  // namespace treeplot
