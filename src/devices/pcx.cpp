// PC Paintbrush monochrome PCX image. Its record is the resolution, asked by
// its question or read from --pcx-size; the surface stays 21.16 x 15.88 cm
// and the units follow.
#include <memory>

#include "base/console.h"
#include "base/option_text.h"
#include "devices/catalogue.h"
#include "devices/raster_device.h"

namespace treeplot {

namespace {

// The three resolutions, as the question numbers them and the option names them.
struct PcxSize {
  const char* name;
  int32_t width;
  int32_t height;
};
constexpr PcxSize pcx_sizes[] = {{"640x350", 640, 350}, {"800x600", 800, 600}, {"1024x768", 1024, 768}};

std::vector<std::string> size_names() {
  std::vector<std::string> names;
  for (const PcxSize& s : pcx_sizes) names.emplace_back(s.name);
  return names;
}

}  // namespace

void pcx_questions(Console& con, DeviceSettings& d) {
  con.print("Please select the PCX file resolution\n\n");
  con.print("1: EGA 640  X 350\n");
  con.print("2: VGA 800  X 600\n");
  con.print("3: VGA 1024 X 768\n\n");
  // A menu answer: the first character of the line is the digit.
  const char answer = con.read_choice(nullptr, "123", "the PCX file resolution");
  const PcxSize& size = pcx_sizes[answer == '1' ? 0 : answer == '2' ? 1 : 2];
  d.pcx.width = size.width;
  d.pcx.height = size.height;
}

void pcx_settle(DeviceSettings& d) {
  d.raster_width = d.pcx.width;
  d.y_units_per_cm = static_cast<double>(d.pcx.height) / d.paper_height;
  d.x_units_per_cm = d.raster_width / d.paper_width;
}

std::vector<DeviceOption> pcx_options() {
  return {{"--pcx-size", "WxH", "PCX resolution: 640x350, 800x600 or 1024x768 (default 1024x768)",
           [](const std::string& text, DeviceSettings& d) {
             const std::vector<std::string> names = size_names();
             const std::string refusal = choice_refusal(names, text);
             if (refusal.empty()) {
               const PcxSize& size = pcx_sizes[word_index(names, text)];
               d.pcx.width = size.width;
               d.pcx.height = size.height;
             }
             return refusal;
           },
           "{" + joined_words(size_names()) + "}", "640x350"}};
}

std::unique_ptr<Device> make_pcx_device(const DeviceContext& context) {
  return std::make_unique<RasterDevice>(context, raster::RasterKind::pcx);
}

}  // namespace treeplot
