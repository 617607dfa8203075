// The PC's own graphics screen, as output device and as preview screen. It
// is a 25 x 17.5 cm surface whatever the screen's pixel size; the lines go
// to the GraphicsScreen the device is made with, nothing goes to its sink.
#include <memory>

#include "base/stop.h"
#include "devices/device.h"
#include "preview/screen.h"

namespace treeplot {
namespace {

class PcScreenDevice final : public Device {
 public:
  using Device::Device;

  // The screen set-up runs again: a preview or the plot may follow a
  // return to the text screen.
  void start(int32_t) override { y_pixels_ = set_up(screen()).config.y_pixels; }

  void pen(PenAction action, double x, double y) override {
    if (screen() == nullptr) return;  // start() stopped the run already
    pc_screen_plot(*screen(), action, x, y, y_pixels_);
  }

  // The picture stays up until the user presses Enter; then the screen is
  // cleared and the text screen is back.
  void finish() override {
    if (screen() == nullptr) return;
    pc_screen_finish(*screen(), [this] {
      wait_for_viewer(ViewerKey::key, "the key press that ends the screen picture");
    });
  }

 private:
  static ScreenUnits set_up(GraphicsScreen* screen) {
    if (screen == nullptr) throw RunStop(unsupported_display_message, unsupported_display_status);
    return set_up_screen(*screen);
  }

  int16_t y_pixels_ = 0;  // rows of the mode in force, for turning y upside down
};

}  // namespace

void pc_screen_set_up(GraphicsScreen& screen, DeviceSettings& d) {
  const ScreenUnits units = set_up_screen(screen);
  d.x_units_per_cm = units.x_units_per_cm;
  d.y_units_per_cm = units.y_units_per_cm;
  d.paper_width = units.paper_width;
  d.paper_height = units.paper_height;
}

std::unique_ptr<Device> make_pc_screen_device(const DeviceContext& context) {
  return std::make_unique<PcScreenDevice>(context);
}

}  // namespace treeplot
