// PC Paintbrush monochrome PCX image. Its parameters: the resolution
// question; the surface stays 21.16 x 15.88 cm and the units follow.
#include <memory>

#include "base/console.h"
#include "devices/raster_device.h"

namespace treeplot {

void pcx_questions(Console& con, DeviceSettings& d) {
  con.print("Please select the PCX file resolution\n\n");
  con.print("1: EGA 640  X 350\n");
  con.print("2: VGA 800  X 600\n");
  con.print("3: VGA 1024 X 768\n\n");
  // A menu answer: the first character of the line is the digit.
  const char answer = con.read_choice(nullptr, "123", "the PCX file resolution");
  double rows = 0.0;
  if (answer == '1') {
    d.raster_width = 640;
    rows = 350.0;
  } else if (answer == '2') {
    d.raster_width = 800;
    rows = 600.0;
  } else {
    d.raster_width = 1024;
    rows = 768.0;
  }
  d.y_units_per_cm = rows / d.paper_height;
  d.x_units_per_cm = d.raster_width / d.paper_width;
}

std::unique_ptr<Device> make_pcx_device(const DeviceContext& context) {
  return std::make_unique<RasterDevice>(context, raster::RasterKind::pcx);
}

}  // namespace treeplot
