// The Rayshade ray-tracer scene file: a thin device over ScenePlot. Its
// questions run the scene dialogue and keep what it settles; its surface is
// the image in pixels, one unit per "cm", so the layout's centimetres (and
// the margins) are pixels of the image.
#include <memory>
#include <optional>
#include <string>

#include "base/option_text.h"
#include "devices/catalogue.h"
#include "devices/device.h"
#include "layout/settings.h"
#include "scene/scene.h"

namespace treeplot {

void rayshade_questions(Console& console, DeviceSettings& d) {
  // The dialogue starts from the start values every time it runs.
  d.scene = SceneSettings{};
  run_scene_dialogue(console, d.preview_kind == PlotterKind::tektronix, d.scene);
}

void rayshade_settle(DeviceSettings& d) {
  const SceneSurface surface = scene_surface(d.scene);
  d.x_units_per_cm = surface.x_units_per_cm;
  d.y_units_per_cm = surface.y_units_per_cm;
  d.paper_width = surface.paper_width;
  d.paper_height = surface.paper_height;
}

namespace {

// A colour by name or by its table number.
std::optional<int32_t> color_number(const std::string& text) {
  const int i = word_index(scene_color_names(), text);
  if (i >= 0) return i + 1;
  const std::optional<long> n = integer_text(text);
  if (n && *n >= 1 && *n <= static_cast<long>(scene_colors.size())) return static_cast<int32_t>(*n);
  return std::nullopt;
}

std::string read_color(const std::string& text, int32_t& field) {
  const std::optional<int32_t> number = color_number(text);
  if (!number) {
    return "'" + text + "' is not a colour; accepted: " + joined_words(scene_color_names()) +
           ", or 1 to 7";
  }
  field = *number;
  return std::string();
}

}  // namespace

std::vector<DeviceOption> rayshade_options() {
  return {
      {"--scene-tree-color", "COLOUR",
       "Rayshade tree colour: " + joined_words(scene_color_names()) + " (default blue)",
       [](const std::string& text, DeviceSettings& d) { return read_color(text, d.scene.tree_color); },
       "", "red"},
      {"--scene-names-color", "COLOUR", "Rayshade names colour (default yellow)",
       [](const std::string& text, DeviceSettings& d) { return read_color(text, d.scene.names_color); },
       "", "7"},
      {"--scene-background", "COLOUR", "Rayshade background colour (default white)",
       [](const std::string& text, DeviceSettings& d) {
         return read_color(text, d.scene.background_color);
       },
       "", "Green"},
      {"--scene-size", "WxH", "Rayshade image size in pixels, WIDTHxHEIGHT (default 512x512)",
       [](const std::string& text, DeviceSettings& d) {
         const auto parts = size_text(text);
         const std::optional<long> width = parts ? integer_text(parts->first) : std::nullopt;
         const std::optional<long> height = parts ? integer_text(parts->second) : std::nullopt;
         if (!width || !height || !scene_resolution_usable(*width) ||
             !scene_resolution_usable(*height)) {
           return "'" + text +
                  "' is not a size; accepted: WIDTHxHEIGHT, each a whole number from 1 to "
                  "2147483647";
         }
         d.scene.x_resolution = static_cast<int32_t>(*width);
         d.scene.y_resolution = static_cast<int32_t>(*height);
         return std::string();
       },
       "", "300x200"},
  };
}

namespace {

ScenePlotSetup plot_setup(const DeviceSettings& settings, const DrawingSettings* drawing,
                          const PenWidths& widths, int32_t tip_count) {
  ScenePlotSetup setup;
  setup.tree_line_width = widths.tree_line_width;
  setup.label_line_width = widths.label_line_width;
  if (drawing != nullptr) {
    setup.vertical_margin = drawing->vertical_margin;
    setup.grows_horizontally = drawing->grows_horizontally;
  } else {
    setup.vertical_margin = 0.08 * settings.paper_height;  // the start-up margin
  }
  setup.paper_height = settings.paper_height;
  setup.tip_count = tip_count;
  return setup;
}

class RayshadeDevice final : public Device {
 public:
  using Device::Device;

  // The header comes first in the file: the same bytes as if it had been
  // written when the dialogue ended, but the plot file is only opened for
  // the plot itself.
  void start(int32_t tip_count) override {
    write_scene_header(sink(), settings().scene);
    plot_ = std::make_unique<ScenePlot>(
        sink(), plot_setup(settings(), drawing(), widths(), tip_count));
    plot_->start();
  }
  void pen(PenAction action, double x, double y) override {
    if (plot_) plot_->pen(action, x, y);
  }
  void pen_changed(PenChoice which) override {
    if (plot_) plot_->pen_changed(which);
  }
  void finish() override {
    if (plot_) plot_->finish();
  }

 private:
  std::unique_ptr<ScenePlot> plot_;
};

}  // namespace

std::unique_ptr<Device> make_rayshade_device(const DeviceContext& context) {
  return std::make_unique<RayshadeDevice>(context);
}

}  // namespace treeplot
