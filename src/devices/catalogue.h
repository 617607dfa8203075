// The catalogue of output devices, the record describing the chosen one, and
// the dialogue that picks the device and the preview screen.
#pragma once

#include <cstdint>

namespace treeplot {

struct RunContext;

// Value 4 is not assigned to any device.
enum class PlotterKind : uint8_t {
  postscript = 0,
  hp7470 = 1,
  tektronix = 2,
  pc_screen = 3,
  houston = 5,
  regis = 6,
  epson = 7,
  okidata = 8,
  fig = 9,
  prowriter = 10,
  toshiba = 11,
  pcx = 12,
  laserjet = 13,
  pict = 14,
  rayshade = 15,
  xbitmap = 16,
  user_device = 17,
};

struct DeviceSettings {
  PlotterKind kind = PlotterKind::postscript;
  bool raster = false;
  bool preview = false;
  PlotterKind preview_kind = PlotterKind::postscript;
  bool previewing = false;
  bool single_pen = false;
  double paper_width = 0.0;   // cm, or pixels where the units per cm are 1
  double paper_height = 0.0;
  double x_units_per_cm = 0.0;
  double y_units_per_cm = 0.0;
  double origin_x = 0.0;
  double origin_y = 0.0;
  int32_t raster_width = 0;
  int32_t laserjet_dpi = 0;
};

// Facts about each device that are not behaviour. A zero number is an empty
// cell: plotter_parameters leaves that field as it was.
struct DeviceFacts {
  PlotterKind kind;
  char letter;               // its answer in the device menu
  const char* menu_line;     // printed exactly as it stands
  bool raster;
  bool binary;               // the plot file is reopened "wb" for it
  bool single_pen;           // labels use the tree's pen
  double x_units_per_cm;
  double y_units_per_cm;
  double paper_width;
  double paper_height;
  int32_t raster_width;
  int32_t strip_height;
  int32_t dump_rows;
};

// The table row of a device.
const DeviceFacts& device_facts(PlotterKind kind);

// Device menu, then preview menu. Sets kind, raster, preview, preview_kind.
void choose_plotter(RunContext& ctx);

// Fills in the current kind's surface, units and raster sizes, asking the
// resolution questions where a device has several.
void plotter_parameters(RunContext& ctx);

}  // namespace treeplot
