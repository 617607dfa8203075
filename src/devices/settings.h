// The chosen output device and its surface: what the fitting, the plot and
// the settings menu read about the device.
#pragma once

#include <cstdint>

#include "layout/fitting.h"
#include "preview/screen.h"
#include "scene/scene.h"

namespace treeplot {

// Value 4 is not assigned to any device. SVG, PDF and PNG are reached by
// name only; the device menu does not offer them.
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
  svg = 18,
  pdf = 19,
  png = 20,
  html = 21,
};

class DeviceTable;

// The devices' own options, each a record its questions and its command-line
// options fill, and its row's settle rule reads.
struct LaserjetOptions {
  int32_t dpi = 300;  // 75, 150 or 300
};
struct PcxOptions {
  int32_t width = 1024;  // 640x350, 800x600 or 1024x768
  int32_t height = 768;
};
struct XbitmapOptions {
  double width = 512.0;  // pixels; the fraction of the width is dropped
  double height = 512.0;
};

struct DeviceSettings {
  // The table the device is chosen from; null: the program's own.
  const DeviceTable* devices = nullptr;
  PlotterKind kind = PlotterKind::postscript;
  bool raster = false;
  bool preview = false;
  PlotterKind preview_kind = PlotterKind::postscript;
  double paper_width = 0.0;  // cm, or pixels where the units per cm are 1
  double paper_height = 0.0;
  double x_units_per_cm = 0.0;
  double y_units_per_cm = 0.0;
  double origin_x = 0.0;
  double origin_y = 0.0;
  int32_t raster_width = 0;
  int32_t strip_height = 0;  // rows per strip of a raster device
  int32_t dump_rows = 0;     // rows per dump to the printer
  int32_t laserjet_dpi = 0;  // as the LaserJet's record settled it
  LaserjetOptions laserjet;
  PcxOptions pcx;
  XbitmapOptions xbitmap;
  // The ray tracer's record: colours and image size for the scene header,
  // which the device writes at the start of its plot file.
  SceneSettings scene;
  // How a picture on a screen or a terminal (the screen device, a preview)
  // waits for its viewer; null: the key read at the run's console, as the
  // dialogue asks for it.
  ViewerWait viewer_wait;
};

// Waits for the viewer of a picture by the record's rule, or at `console`.
inline void wait_for_viewer(const DeviceSettings& device, Console& console, ViewerKey key,
                            const char* what, GraphicsScreen* screen) {
  if (device.viewer_wait) {
    device.viewer_wait(key, what, screen);
  } else {
    wait_at_console(console, key, what, screen);
  }
}

// The surface the fitting works on.
inline Paper paper_of(const DeviceSettings& device) {
  return Paper{device.paper_width, device.paper_height};
}

}  // namespace treeplot
