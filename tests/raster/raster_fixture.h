// Small strips for the raster tests, made directly so that each test shows
// the rows, columns and layout it works on.
#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "devices/catalogue.h"
#include "raster/raster_plot.h"
#include "raster/strip.h"

namespace rastertest {

// The row-buffer budget the program's raster devices are given by their rows.
inline std::size_t program_budget() {
  return treeplot::device_facts(treeplot::PlotterKind::pcx).memory_budget_bytes;
}

using treeplot::raster::DotPlacement;
using treeplot::raster::RasterKind;
using treeplot::raster::RasterPage;
using treeplot::raster::RasterStrip;

// The Epson page: 960 dots by 22 cm in strips of 8 rows, one row a dump.
inline RasterPage epson_page() {
  RasterPage p;
  p.kind = RasterKind::epson;
  p.raster_width = 960;
  p.x_units_per_cm = 47.244;
  p.y_units_per_cm = 28.346;
  p.paper_width = 18.7;
  p.paper_height = 22.0;
  p.strip_height = 8;
  p.dump_rows = 1;
  return p;
}

// The PCX page: 640 by 350 dots on 21.16 by 15.88 cm.
inline RasterPage pcx_page() {
  RasterPage p;
  p.kind = RasterKind::pcx;
  p.raster_width = 640;
  p.paper_width = 21.16;
  p.paper_height = 15.88;
  p.x_units_per_cm = 640 / 21.16;
  p.y_units_per_cm = 350 / 15.88;
  return p;
}

// A strip of h rows whose top row is page row `top`, pen table filled,
// `empty` set as at the start of a strip.
inline RasterStrip make_strip(DotPlacement placement, int32_t width, int32_t h, int32_t top) {
  RasterStrip s;
  s.placement = placement;
  s.raster_width = width;
  const int32_t row_bytes = treeplot::raster::is_line_layout(placement) ? width / 8 : width;
  treeplot::raster::allocate_strip_rows(s.rows, row_bytes, h, program_budget());
  s.strip_height = h;
  s.dump_rows = h;
  s.top_row = top;
  s.bottom_row = top - h + 1;
  treeplot::raster::fill_pen_distance(s.pen_distance);
  s.empty = true;
  return s;
}

// Reads a line-layout (leftmost dot in bit 7) strip back as page dots.
inline bool dot_at(const RasterStrip& s, int32_t column, int32_t row) {
  const int32_t d = s.top_row - row;
  const auto byte = s.rows[static_cast<std::size_t>(d)][static_cast<std::size_t>((column - 1) / 8)];
  return (byte & (0x80 >> ((column - 1) % 8))) != 0;
}

// Every dot set in a line-layout strip, as (column, page row).
inline std::set<std::pair<int32_t, int32_t>> dots_of(const RasterStrip& s, bool with_spare = false) {
  std::set<std::pair<int32_t, int32_t>> out;
  const int32_t last = with_spare ? s.strip_height : s.strip_height - 1;
  for (int32_t d = 0; d <= last; ++d) {
    for (int32_t c = 1; c <= s.raster_width; ++c) {
      if (dot_at(s, c, s.top_row - d)) out.insert({c, s.top_row - d});
    }
  }
  return out;
}

}  // namespace rastertest
