// The Epson MX-80 dot-matrix printer. Its surface and raster sizes stand in its row of the
// device table; printing it needs the strip raster, which this version does
// not have yet (the run stops before plotting on a raster device), so the
// device draws nothing.
#include <memory>

#include "devices/device.h"

namespace treeplot {

std::unique_ptr<Device> make_epson_device(const DeviceContext& context) {
  return std::make_unique<Device>(context);
}

}  // namespace treeplot
