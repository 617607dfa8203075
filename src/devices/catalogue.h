// The device table: one row per output device, the only place that knows a
// device. A row holds the device's names, its menu letters and lines, its
// output extensions, its facts, its surface rule and limits, its options
// (read into its typed record by the command line), its questions (the
// dialogue's way of filling the same record), the rule that settles the
// surface from that record, and its maker. The device and preview menus,
// the command line's device names, extensions and device options, and the
// dispatch from kind to device are all read from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/settings.h"
#include "render/format.h"

namespace treeplot {

class Console;
class Device;
class GraphicsScreen;
struct DeviceContext;

using DeviceMaker = std::unique_ptr<Device> (*)(const DeviceContext& context);
// The dialogue's questions for the device: they fill its record in
// DeviceSettings (the LaserJet resolution, the scene page, ...).
using DeviceQuestions = void (*)(Console& console, DeviceSettings& settings);
// Settles the surface, units and raster sizes from the device's record,
// after the row's facts are in DeviceSettings: the same for the dialogue
// and the command line.
using DeviceSettle = void (*)(DeviceSettings& settings);
// The set-up of a device that draws on a graphics screen, which sets the
// surface from the screen's pixels.
using ScreenSetUp = void (*)(GraphicsScreen& screen, DeviceSettings& settings);

// What a page option may do with a device's surface.
enum class SurfaceRule : uint8_t {
  fixed,         // the device's own surface (dots, a screen, a terminal): no page size
  page,          // a page in cm, which a page size replaces
  growing_page,  // a page in cm, which a page size replaces, else grows for a tree of many tips
  pixels,        // a picture whose size in pixels the device's own options give: no page size
};

// One command-line option of a device, filling the device's record.
struct DeviceOption {
  std::string flag;        // "--laserjet-dpi"
  std::string value_name;  // "DPI"
  std::string help;        // what --help says of it
  // Reads the option's text into the record: empty, or the one-line refusal
  // ("'100' is not one of: 75, 150, 300"). Bounds are the questions' own.
  std::string (*read)(const std::string& text, DeviceSettings& into);
  // The values --help shows after the value name ("{75, 150, 300}"); empty: none.
  std::string shown_values = "";
  // A value it takes that is not its default, for the tests that walk the table.
  std::string example = "";
};

// One row. Built with named setters, each returning the row:
//   DeviceRow(PlotterKind::fig, "fig").menu('F', "...").extensions({"fig"})
//       .units(31.011, 29.78).paper(25.4, 20.32).surface(SurfaceRule::page)
//       .maker(make_fig_device)
// A raster device adds .raster_rows(...) and .memory_budget(bytes).
// A zero number is an empty cell: plotter_parameters leaves that field as it
// was (which matters when a preview asks for the preview screen: the raster
// fields of the chosen printer must survive).
struct DeviceRow {
  DeviceRow(PlotterKind kind_, const char* name_) : kind(kind_), name(name_) {}

  PlotterKind kind;
  const char* name;                     // the device's name on the command line
  std::vector<std::string> file_extensions;  // lower case, without the dot
  char letter = '\0';                   // its answer in the device menu; '\0': reached by name only
  const char* menu_line = "";           // printed exactly as it stands
  char preview_letter = '\0';           // its answer in the preview menu; '\0': none
  bool listed_as_preview = false;       // the preview menu shows its menu line
  bool raster = false;
  bool binary = false;              // the plot file is reopened "wb" for it
  bool single_pen = false;          // labels use the tree's pen
  bool printer_fonts = false;       // labels may be set in the printer's own fonts
  bool margins_in_pixels = false;   // the margins are asked and shown in pixels
  bool clears_with_esc_ff = false;  // as a preview screen, ESC FF erases it
  // It draws into the plot file. A device that draws on a screen does not:
  // the dialogue does not say "Writing plot file ..." for it, and the
  // command line makes no plot file but says where the picture went.
  bool writes_plot_file = true;
  double x_units_per_cm = 0.0;
  double y_units_per_cm = 0.0;
  double paper_width = 0.0;
  double paper_height = 0.0;
  int32_t raster_width = 0;
  int32_t strip_height = 0;
  int32_t dump_rows = 0;
  SurfaceRule surface_rule = SurfaceRule::fixed;
  // The picture's largest side in whole pixels (a growing page stays a pixel
  // inside it, for the rounding of its size); 0: none.
  double largest_side_pixels = 0.0;
  // The bytes of picture the device may hold at once: a raster device's row
  // buffers, a figure PNG's band of pixels. The strip code is handed it as it
  // stands; 0: none, which a device drawing in strips refuses.
  std::size_t memory_budget_bytes = 0;
  std::vector<DeviceOption> options;
  DeviceQuestions questions = nullptr;  // null: nothing to ask
  DeviceSettle settle = nullptr;        // null: the row's facts are the surface
  ScreenSetUp screen_set_up = nullptr;  // null: the device needs no screen
  DeviceMaker make = nullptr;
  // How the device draws the figure look of the command line: its own
  // writer of the figure model, or none (then the same layout through its
  // pen, the names in the stroke font).
  render::FigureFormat figure_format;

  DeviceRow& menu(char letter_, const char* line) {
    letter = letter_;
    menu_line = line;
    return *this;
  }
  DeviceRow& preview(char letter_, bool listed) {
    preview_letter = letter_;
    listed_as_preview = listed;
    return *this;
  }
  DeviceRow& extensions(std::vector<std::string> names) {
    file_extensions = std::move(names);
    return *this;
  }
  DeviceRow& units(double x, double y) {
    x_units_per_cm = x;
    y_units_per_cm = y;
    return *this;
  }
  DeviceRow& paper(double width, double height) {
    paper_width = width;
    paper_height = height;
    return *this;
  }
  // A raster device: its dots across, rows per strip and rows per dump.
  DeviceRow& raster_rows(int32_t width, int32_t strip, int32_t dump) {
    raster = true;
    raster_width = width;
    strip_height = strip;
    dump_rows = dump;
    return *this;
  }
  DeviceRow& binary_file() {
    binary = true;
    return *this;
  }
  DeviceRow& one_pen() {
    single_pen = true;
    return *this;
  }
  DeviceRow& own_fonts() {
    printer_fonts = true;
    return *this;
  }
  DeviceRow& pixel_margins() {
    margins_in_pixels = true;
    return *this;
  }
  DeviceRow& erased_with_esc_ff() {
    clears_with_esc_ff = true;
    return *this;
  }
  DeviceRow& no_plot_file() {
    writes_plot_file = false;
    return *this;
  }
  DeviceRow& surface(SurfaceRule rule, double largest_side = 0.0) {
    surface_rule = rule;
    largest_side_pixels = largest_side;
    return *this;
  }
  DeviceRow& memory_budget(std::size_t bytes) {
    memory_budget_bytes = bytes;
    return *this;
  }
  DeviceRow& with_options(std::vector<DeviceOption> list) {
    options = std::move(list);
    return *this;
  }
  DeviceRow& asks(DeviceQuestions ask) {
    questions = ask;
    return *this;
  }
  DeviceRow& settles(DeviceSettle rule) {
    settle = rule;
    return *this;
  }
  DeviceRow& on_screen(ScreenSetUp set_up) {
    screen_set_up = set_up;
    return *this;
  }
  DeviceRow& figure(render::FigureFormat format) {
    figure_format = format;
    return *this;
  }
  DeviceRow& maker(DeviceMaker make_) {
    make = make_;
    return *this;
  }
};
using DeviceFacts = DeviceRow;

// The rows, in the order of the device menu.
class DeviceTable {
 public:
  explicit DeviceTable(std::vector<DeviceRow> rows) : rows_(std::move(rows)) {}
  // This table and one more row after the others: how a test, or a build
  // with a device of its own, adds one.
  DeviceTable with(DeviceRow row) const;

  const DeviceRow* begin() const { return rows_.data(); }
  const DeviceRow* end() const { return rows_.data() + rows_.size(); }
  std::size_t size() const { return rows_.size(); }

  // The row of `kind` (the last row when none has it: not reached for a
  // kind the table was made with).
  const DeviceRow& row(PlotterKind kind) const;
  // The row named `name` (any case), or none.
  const DeviceRow* named(const std::string& name) const;
  // The row for the extension of `file_name` (any case), or none.
  const DeviceRow* for_extension(const std::string& file_name) const;

 private:
  std::vector<DeviceRow> rows_;
};

// The program's own devices.
const DeviceTable& device_table();

// The table a DeviceSettings chooses from: its own, or the program's.
inline const DeviceTable& devices_of(const DeviceSettings& settings) {
  return settings.devices != nullptr ? *settings.devices : device_table();
}
// The row of the chosen device and of the chosen preview screen.
inline const DeviceRow& device_row(const DeviceSettings& settings) {
  return devices_of(settings).row(settings.kind);
}
inline const DeviceRow& preview_row(const DeviceSettings& settings) {
  return devices_of(settings).row(settings.preview_kind);
}

// The program's row of a device.
const DeviceFacts& device_facts(PlotterKind kind);

// A fresh device of `kind` over `context`, made by the row of its settings' table.
std::unique_ptr<Device> make_device(PlotterKind kind, const DeviceContext& context);

// Device menu, then preview menu. Sets kind, raster, preview, preview_kind.
void choose_plotter(Console& console, DeviceSettings& settings);

// Fills in the current kind's surface, units and raster sizes from its row,
// then asks the device's questions and settles the surface from their
// answers. A device that draws on a graphics screen sets itself up on
// `screen`; without one the run stops with the unsupported-display message.
void plotter_parameters(Console& console, DeviceSettings& settings,
                        GraphicsScreen* screen = nullptr);

// plotter_parameters in its three steps, for a caller that fills the
// device's record itself (the command line, from its options):
// the row's facts; then (the record filled) the settled surface and the
// screen's set-up.
void take_row_facts(DeviceSettings& settings);
void settle_surface(DeviceSettings& settings, GraphicsScreen* screen);

}  // namespace treeplot
