// The Rayshade scene file. Its surface is the scene's resolution in pixels,
// one unit per "cm". The scene writer (every line as cylinders and spheres)
// is not part of this version: the plot file stays empty.
#include <memory>

#include "devices/device.h"

namespace treeplot {

void rayshade_questions(Console&, DeviceSettings& d) {
  // The scene's default resolution; the scene dialogue comes with the scene.
  d.x_units_per_cm = 1.0;
  d.y_units_per_cm = 1.0;
  d.paper_width = 512.0;
  d.paper_height = 512.0;
}

std::unique_ptr<Device> make_rayshade_device(const DeviceContext& context) {
  return std::make_unique<Device>(context);
}

}  // namespace treeplot
