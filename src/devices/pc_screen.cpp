// The PC's own graphics screen, as output device and as preview screen. It
// is a 25 x 17.5 cm surface whatever the screen's pixel size.
#include <memory>

#include "base/stop.h"
#include "devices/device.h"
#include "preview/screen.h"

namespace treeplot {

void pc_screen_questions(Console&, DeviceSettings& d) {
  VideoConfig config;
  query_video_config(config);
  if (!video_mode_for_adapter(config.adapter)) {
    throw RunStop("Your display hardware is unsupported by this program.\n", device_failure_status);
  }
  d.x_units_per_cm = config.x_pixels / 25;  // a whole number of pixels per cm
  d.y_units_per_cm = config.y_pixels / 17.5;
  d.paper_width = 25.0;
  d.paper_height = 17.5;
}

// Draws nothing yet: the screen backends come with the preview.
std::unique_ptr<Device> make_pc_screen_device(const DeviceContext& context) {
  return std::make_unique<Device>(context);
}

}  // namespace treeplot
