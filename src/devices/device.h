// One small interface that every output device implements, and the one
// place (device_for) that maps a PlotterKind to its device.
//
// A device keeps no state of its own: what it must remember between calls
// lives in the run context (PenState), so every plot starts from a known
// state and a test can inspect it.
#pragma once

#include <cstdint>

#include "devices/catalogue.h"
#include "devices/pen.h"

namespace treeplot {

struct RunContext;

class Device {
 public:
  virtual ~Device() = default;
  // plotter_parameters, after the table's facts are set: resolution
  // questions, screen queries, scene dialogues.
  virtual void parameters(RunContext& ctx) = 0;
  // init_plotter's device part, after the line widths are set.
  virtual void start_plot(RunContext& ctx, int32_t tip_count) = 0;
  // plot's device part.
  virtual void pen(RunContext& ctx, PenAction action, double x, double y) = 0;
  // change_pen's device part, after line_width has been switched.
  virtual void pen_changed(RunContext& ctx, PenChoice which) = 0;
  // finish_plotter's device part.
  virtual void end_plot(RunContext& ctx) = 0;
};

Device& device_for(PlotterKind kind);

// One accessor per device, each defined in that device's own file.
Device& postscript_device();
Device& hp7470_device();
Device& tektronix_device();
Device& pc_screen_device();
Device& houston_device();
Device& regis_device();
Device& epson_device();
Device& okidata_device();
Device& fig_device();
Device& prowriter_device();
Device& toshiba_device();
Device& pcx_device();
Device& laserjet_device();
Device& pict_device();
Device& rayshade_device();
Device& xbitmap_device();
Device& user_device_device();

// Terminal devices (Tektronix, ReGIS) draw on the console while a preview
// is drawing and into the plot file otherwise.
void terminal_print(RunContext& ctx, const char* format, ...) __attribute__((format(printf, 2, 3)));
void terminal_put(RunContext& ctx, int byte);

// Formatted text into the plot file.
void plot_print(RunContext& ctx, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace treeplot
