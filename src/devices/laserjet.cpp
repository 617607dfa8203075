// The HP LaserJet: PCL raster output. Its parameters: the resolution
// question, which scales the 300-dpi facts of its table row down.
#include <memory>

#include "base/console.h"
#include "devices/raster_device.h"

namespace treeplot {

void laserjet_questions(Console& con, DeviceSettings& d) {
  con.print("Please select Laserjet resolution\n\n");
  con.print("1:  75 DPI\n2:  150 DPI\n3:  300 DPI\n\n");
  // A menu answer: the first character of the line is the digit.
  const char answer = con.read_choice(nullptr, "123", "the LaserJet resolution");
  switch (answer) {
    case '1':
      d.raster_width /= 4;  // 2550 dots across become 637
      d.x_units_per_cm *= 0.25;
      d.y_units_per_cm *= 0.25;
      d.laserjet_dpi = 75;
      break;
    case '2':
      d.raster_width /= 2;
      d.x_units_per_cm *= 0.5;
      d.y_units_per_cm *= 0.5;
      d.laserjet_dpi = 150;
      break;
    default: d.laserjet_dpi = 300; break;
  }
}

std::unique_ptr<Device> make_laserjet_device(const DeviceContext& context) {
  return std::make_unique<RasterDevice>(context, raster::RasterKind::laserjet);
}

}  // namespace treeplot
