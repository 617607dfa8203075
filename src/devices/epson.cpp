// The Epson MX-80 dot-matrix printer: eight-pin passes of 960 dots, one
// line feed of 24/216 inch each, so that the passes butt.
// Its surface and pass sizes stand in its row of the device table.
#include <memory>

#include "devices/raster_device.h"

namespace treeplot {

std::unique_ptr<Device> make_epson_device(const DeviceContext& context) {
  return std::make_unique<RasterDevice>(context, raster::RasterKind::epson);
}

}  // namespace treeplot
