// The device table: one row per output device holding its facts, its menu
// letters and lines, its questions and its maker. The device and preview
// menus, the letters they accept and the dispatch from kind to device are
// all read from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "devices/settings.h"

namespace treeplot {

class Console;
class Device;
class GraphicsScreen;
struct DeviceContext;

using DeviceMaker = std::unique_ptr<Device> (*)(const DeviceContext& context);
// plotter_parameters' device part: resolution questions, screen queries.
using DeviceQuestions = void (*)(Console& console, DeviceSettings& settings);
// plotter_parameters' part for a device that draws on a graphics screen: the
// screen's set-up, which sets the surface from the screen's pixels.
using ScreenSetUp = void (*)(GraphicsScreen& screen, DeviceSettings& settings);

// A zero number is an empty cell: plotter_parameters leaves that field as it
// was (which matters when a preview asks for the preview screen: the raster
// fields of the chosen printer must survive).
struct DeviceFacts {
  PlotterKind kind;
  char letter;             // its answer in the device menu; '\0': reached by name only
  const char* menu_line;   // printed exactly as it stands
  char preview_letter;     // its answer in the preview menu; '\0': none
  bool listed_as_preview;  // the preview menu shows its menu line
  bool raster;
  bool binary;              // the plot file is reopened "wb" for it
  bool single_pen;          // labels use the tree's pen
  bool printer_fonts;       // labels may be set in the printer's own fonts
  bool margins_in_pixels;   // the margins are asked and shown in pixels
  bool clears_with_esc_ff;  // as a preview screen, ESC FF erases it
  bool writes_plot_file;    // "Writing plot file ..." is said for it
  double x_units_per_cm;
  double y_units_per_cm;
  double paper_width;
  double paper_height;
  int32_t raster_width;
  int32_t strip_height;
  int32_t dump_rows;
  DeviceQuestions questions;  // null: nothing to ask
  DeviceMaker make;
  const char* name;  // the device's name on the command line
  ScreenSetUp screen_set_up = nullptr;  // null: the device needs no screen
};

// Every row, in the order of the device menu.
struct DeviceTable {
  const DeviceFacts* first;
  std::size_t count;
  const DeviceFacts* begin() const { return first; }
  const DeviceFacts* end() const { return first + count; }
};
DeviceTable device_table();

// The table row of a device.
const DeviceFacts& device_facts(PlotterKind kind);

// A fresh device of `kind` over `context`.
std::unique_ptr<Device> make_device(PlotterKind kind, const DeviceContext& context);

// Device menu, then preview menu. Sets kind, raster, preview, preview_kind.
void choose_plotter(Console& console, DeviceSettings& settings);

// Fills in the current kind's surface, units and raster sizes from its row,
// then asks the device's questions. A device that draws on a graphics
// screen sets itself up on `screen`; without one the run stops with the
// unsupported-display message.
void plotter_parameters(Console& console, DeviceSettings& settings,
                        GraphicsScreen* screen = nullptr);

}  // namespace treeplot
