// The Okidata dot-matrix printer: eight-pin passes of 1100 dots.
// Its surface and pass sizes stand in its row of the device table.
#include <memory>

#include "devices/raster_device.h"

namespace treeplot {

std::unique_ptr<Device> make_okidata_device(const DeviceContext& context) {
  return std::make_unique<RasterDevice>(context, raster::RasterKind::okidata);
}

}  // namespace treeplot
