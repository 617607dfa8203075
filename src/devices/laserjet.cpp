// The HP LaserJet: PCL raster output. Its record is the resolution, asked
// by its question or read from --laserjet-dpi; settling it scales the 300-dpi
// facts of its table row down.
#include <memory>

#include "base/console.h"
#include "base/option_text.h"
#include "devices/catalogue.h"
#include "devices/raster_device.h"

namespace treeplot {

void laserjet_questions(Console& con, DeviceSettings& d) {
  con.print("Please select Laserjet resolution\n\n");
  con.print("1:  75 DPI\n2:  150 DPI\n3:  300 DPI\n\n");
  // A menu answer: the first character of the line is the digit.
  const char answer = con.read_choice(nullptr, "123", "the LaserJet resolution");
  d.laserjet.dpi = answer == '1' ? 75 : answer == '2' ? 150 : 300;
}

void laserjet_settle(DeviceSettings& d) {
  switch (d.laserjet.dpi) {
    case 75:
      d.raster_width /= 4;  // 2550 dots across become 637
      d.x_units_per_cm *= 0.25;
      d.y_units_per_cm *= 0.25;
      d.laserjet_dpi = 75;
      break;
    case 150:
      d.raster_width /= 2;
      d.x_units_per_cm *= 0.5;
      d.y_units_per_cm *= 0.5;
      d.laserjet_dpi = 150;
      break;
    default: d.laserjet_dpi = 300; break;
  }
}

namespace {
const std::vector<std::string>& dpi_names() {
  static const std::vector<std::string> names = {"75", "150", "300"};
  return names;
}
}  // namespace

std::vector<DeviceOption> laserjet_options() {
  return {{"--laserjet-dpi", "DPI", "LaserJet resolution: 75, 150 or 300 (default 300)",
           [](const std::string& text, DeviceSettings& d) {
             const std::string refusal = choice_refusal(dpi_names(), text);
             if (refusal.empty()) d.laserjet.dpi = static_cast<int32_t>(*integer_text(text));
             return refusal;
           },
           "{" + joined_words(dpi_names()) + "}", "75"}};
}

std::unique_ptr<Device> make_laserjet_device(const DeviceContext& context) {
  return std::make_unique<RasterDevice>(context, raster::RasterKind::laserjet);
}

}  // namespace treeplot
