// The one pen primitive everything is drawn through, the pen switch between
// branches and labels, and the small number and byte writers shared with the
// plot framing and the raster encoders.
#pragma once

#include <cstdint>
#include <cstdio>

#include "drawing/pen.h"

namespace treeplot {

struct RunContext;


// What the pen primitive remembers between calls. Reset by init_plotter.
struct PenState {
  double tree_line_width = 0.0;   // device units
  double label_line_width = 0.0;
  double line_width = 0.0;
  double tek_high_y = 0.0;        // last Tektronix address bytes sent; -1 = none
  double tek_low_y = 0.0;
  double tek_high_x = 0.0;
  int32_t last_x = 0;             // previous point in the device's own frame
  int32_t last_y = 0;
  double last_user_x = 0.0;       // previous plot() arguments
  double last_user_y = 0.0;
  int32_t pict_pen_size = 0;      // 0 = not known, the next thick line sets it
  int32_t pict_byte_count = 0;    // every byte of the PICT file so far
  int32_t regis_segments = 0;     // ReGIS lines since the last line end, 0..2
  // A point that was not a finite number was dropped; the next point is
  // reached with a move, so no line joins points that do not belong together.
  bool position_lost = false;
  // PostScript: the current path has a current point (a stroke empties it).
  bool path_has_point = false;
};

// Move (pen_up) or draw (pen_down) to (x, y) in device units, y upwards.
// A point with a coordinate that is not finite is not sent to any device.
void plot(RunContext& ctx, PenAction pen, double x, double y);

// Switch to the branch or the label line width.
void change_pen(RunContext& ctx, PenChoice which);

// Plain decimal, to the console while previewing, else to the plot file.
void write_coordinate(RunContext& ctx, int32_t v);

// 16-bit signed big-endian word (the low 16 bits of v, two's complement).
void write_word(std::FILE* stream, int32_t v);

int high_byte(int32_t v);  // bits 8-15
int low_byte(int32_t v);   // bits 0-7

// floor(v + 0.5): how a coordinate or width becomes a whole device number.
// Values beyond the int32 range are held at its ends; NaN gives 0.
int32_t device_round(double v);

}  // namespace treeplot
