// The Prowriter/Imagewriter dot-matrix printer: eight-pin passes of 640
// dots, the top pin in the lowest bit.
// Its surface and pass sizes stand in its row of the device table.
#include <memory>

#include "devices/raster_device.h"

namespace treeplot {

std::unique_ptr<Device> make_prowriter_device(const DeviceContext& context) {
  return std::make_unique<RasterDevice>(context, raster::RasterKind::prowriter);
}

}  // namespace treeplot
