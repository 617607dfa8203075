// The strip raster shared by every raster device: a band of dot rows held in
// memory, the round pen that lines are drawn with, and the test that keeps
// only the dots falling inside the current band. The drawing is issued once
// per strip (see writer.h); nothing here knows which device encodes the rows.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "drawing/pen.h"

namespace treeplot::raster {

// The row table never holds more entries than this; a page taller than one
// entry less is drawn in several strips.
constexpr int32_t max_row_entries = 3500;

// Where the dot at (column c, strip row d) is kept.
enum class DotPlacement {
  pass_top_msb,   // Epson, Okidata: buffer 0, byte c-1, bit 7-d
  pass_top_lsb,   // Prowriter: buffer 0, byte c-1, bit d
  pass_six_dots,  // Toshiba: buffer d/6, byte c-1, bit 5-(d%6)
  line_msb,       // PCX, LaserJet: buffer d, byte (c-1)/8, bit 7-((c-1)%8)
  line_lsb,       // X bitmap: buffer d, byte (c-1)/8, bit (c-1)%8
};

bool is_line_layout(DotPlacement placement);

using RowBuffer = std::vector<uint8_t>;
using RowTable = std::vector<RowBuffer>;
using PenDistanceTable = std::array<std::array<int32_t, 51>, 51>;

// One line of the drawing in whole dots, with its pen width in dots: what
// raster_segment draws.
struct Segment {
  int32_t x1, y1, x2, y2, w;
  bool operator==(const Segment& o) const {
    return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && w == o.w;
  }
};

struct RasterStrip {
  DotPlacement placement = DotPlacement::line_msb;
  int32_t raster_width = 0;   // dots per row, columns 1 ... raster_width
  RowTable rows;              // buffers 0 ... strip_height; entry strip_height is the spare row
  int32_t strip_height = 0;   // h: page rows per strip
  int32_t dump_rows = 0;      // buffers handed to one dump of a whole strip
  int32_t top_row = 0;        // page row of strip row 0
  int32_t bottom_row = 0;     // page row of strip row h-1
  bool empty = false;         // no dot set since the strip began (false before the first)
  int64_t bytes_written = 0;  // running count kept by the encoders, never reset
  double pen_x = 0.0;         // the previous plot point, in dots
  double pen_y = 0.0;
  PenDistanceTable pen_distance{};
  bool line_started = false;  // the current line has put its pen inside the strip
  bool line_passed = false;   // ... and has left it again
  // The segment raster_segment drew last since the strip was cleared. The
  // same segment again adds no dot (dots are only ever set) and leaves the
  // walk's flags as it found them, so it is passed over: a chain of
  // one-child groups draws a million zero-length branches at one point,
  // each a disc of a pen hundreds of dots wide.
  std::optional<Segment> last_segment;
};

// The budgets below are the device's own, in bytes of row buffers: its row
// of the device table gives it. A request beyond the budget is treated like
// exhausted memory: line layouts then get shorter strips.

// Obtains buffers 0 ... wanted of row_bytes + 1 zero bytes each, stopping at
// the first one that cannot be had (memory, the budget, or the table's 3500
// entries). Returns the number obtained minus one. The table is replaced.
int32_t allocate_strip_rows(RowTable& table, int32_t row_bytes, int32_t wanted, std::size_t budget);

// Whether a line-layout page `raster_width` dots wide can be drawn at all: at
// least one dot across, and two of its rows (a strip of one row and the spare
// row) within the budget. Resolution questions use it to refuse a size.
bool raster_rows_fit(double raster_width, std::size_t budget);
// The widest whole raster_width whose two rows fit the budget.
double widest_raster_width(std::size_t budget);

// pen_distance[i][j] = floor(sqrt(i*i + j*j) + 0.5).
void fill_pen_distance(PenDistanceTable& table);

// The same distance for any offsets; the table serves those up to 50.
int64_t pen_offset_distance(const PenDistanceTable& table, int64_t i, int64_t j);

// Clears buffers 0 ... strip_height.
void clear_strip(RasterStrip& strip);

// The raster pen: a pen_down draws from the previous point to (x, y) with a
// round pen line_width dots wide, skipping lines that cannot reach the strip;
// every call moves the previous point to (x, y).
void raster_plot(RasterStrip& strip, PenAction pen, double x, double y, double line_width);

// The pen_down of raster_plot in whole dots: the line from (x1, y1) to
// (x2, y2) with a pen w dots wide (pen_width_dots), if it can reach the strip.
void raster_segment(RasterStrip& strip, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w);
int32_t pen_width_dots(double line_width);

// floor(a / b) for b > 0.
inline int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0 && a < 0) ? 1 : 0); }

// The line walk from (x1, y1) to (x2, y2), both ends included, ending early
// once the pen has been through the strip.
void raster_line(RasterStrip& strip, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width);

// The round pen of `width` dots: its disc's radius, and its box, which runs
// from box_from = floor(0.5 - w/2) to box_to = w - box_from about the centre.
// A centre whose box misses the strip counts as outside: a line that has
// been inside and is outside again ends there. For odd widths the box's top
// edge lies one row inside the disc's, so a disc whose centre is just above
// a strip leaves its lowest row to the strip above, whose spare row takes
// it; the printed page has always been drawn so.
struct PenShape {
  explicit PenShape(int32_t w)
      : width(w),
        radius(static_cast<int64_t>(std::floor(w / 2.0 + 0.5))),
        box_from(static_cast<int64_t>(std::floor(0.5 - w / 2.0))),
        box_to(int64_t{w} - box_from) {}
  int32_t width;
  int64_t radius;
  int64_t box_from;
  int64_t box_to;
};

// One disc of the round pen centred on (x, y).
void pen_dot(RasterStrip& strip, int32_t x, int32_t y, int32_t width);
void pen_dot(RasterStrip& strip, int32_t x, int32_t y, const PenShape& pen);

// One dot at page column c, page row y; dots outside the strip (spare row
// apart) and outside columns 1 ... raster_width are dropped.
void set_dot(RasterStrip& strip, int32_t column, int32_t row);

// A coordinate in dots made whole as floor(v + 0.5), kept within +-2^30 so
// that no later sum overflows (a NaN lands far outside the page).
int32_t whole_dot(double v);

}  // namespace treeplot::raster
