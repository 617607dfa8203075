// The PC's own graphics screen, as output device and as preview screen. It
// is a 25 x 17.5 cm surface whatever the screen's pixel size.
#include "devices/device.h"

#include "preview/screen.h"
#include "run/context.h"
#include "base/stop.h"

namespace treeplot {
namespace {

class PcScreenDevice final : public Device {
 public:
  void parameters(RunContext& ctx) override {
    VideoConfig config;
    query_video_config(config);
    if (!video_mode_for_adapter(config.adapter)) {
      throw RunStop("Your display hardware is unsupported by this program.\n", -1);
    }
    DeviceSettings& d = ctx.device;
    d.x_units_per_cm = config.x_pixels / 25;  // a whole number of pixels per cm
    d.y_units_per_cm = config.y_pixels / 17.5;
    d.paper_width = 25.0;
    d.paper_height = 17.5;
  }
  void start_plot(RunContext&, int32_t) override {}
  void pen(RunContext&, PenAction, double, double) override {}
  void pen_changed(RunContext&, PenChoice) override {}
  void end_plot(RunContext&) override {}
};

}  // namespace

Device& pc_screen_device() {
  static PcScreenDevice device;
  return device;
}

}  // namespace treeplot
