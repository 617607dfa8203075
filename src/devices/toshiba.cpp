// The Toshiba 24-pin dot-matrix printer: passes of 24 rows, sent as four
// six-dot bytes per column.
// Its surface and pass sizes stand in its row of the device table.
#include <memory>

#include "devices/raster_device.h"

namespace treeplot {

std::unique_ptr<Device> make_toshiba_device(const DeviceContext& context) {
  return std::make_unique<RasterDevice>(context, raster::RasterKind::toshiba);
}

}  // namespace treeplot
