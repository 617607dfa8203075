// The run context: every program-wide record of one run, owned by the run
// driver and passed by reference to whatever reads or writes them.
#pragma once

#include <cstdint>
#include <string>

#include "devices/catalogue.h"
#include "devices/pen.h"
#include "drawing/font.h"
#include "layout/geometry.h"
#include "base/console.h"
#include "base/files.h"
#include "run/settings.h"
#include "tree/tree.h"

namespace treeplot {

// Rows per strip and rows per dump of a raster device; the raster stages
// own the rest of the strip.
struct RasterStrip {
  int32_t strip_height = 0;
  int32_t dump_rows = 0;
};

struct RunContext {
  explicit RunContext(Console& c, std::string name = "treeplot")
      : console(c), program_name(std::move(name)) {}

  Console& console;
  std::string program_name;  // heads every file error message
  Tree tree;
  DrawingSettings settings;
  DeviceSettings device;
  PlotGeometry geometry;
  PenState pen;
  StrokeFont font;
  RasterStrip strip;
  RunFiles files;
  int32_t strip_count = 1;
};

}  // namespace treeplot
