// The strip, its row table and the round pen. A line is walked dot by dot
// in the four directions of a midpoint walk; at each dot the pen's disc is
// stamped, clipped to the strip.
#include "raster/strip.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace treeplot::raster {

bool is_line_layout(DotPlacement placement) {
  switch (placement) {
    case DotPlacement::pass_top_msb:
    case DotPlacement::pass_top_lsb:
    case DotPlacement::pass_six_dots:
      return false;
    case DotPlacement::line_msb:
    case DotPlacement::line_lsb:
      return true;
  }
  return true;
}

int32_t allocate_strip_rows(RowTable& table, int32_t row_bytes, int32_t wanted, std::size_t budget) {
  table.clear();
  if (row_bytes < 0 || wanted < 0) return -1;
  const std::size_t buffer_bytes = static_cast<std::size_t>(row_bytes) + 1;
  std::size_t used = 0;
  try {
    for (int32_t i = 0; i <= wanted && i < max_row_entries; ++i) {
      if (buffer_bytes > budget - used) break;  // the budget counts as exhausted memory
      table.emplace_back(buffer_bytes, uint8_t{0});
      used += buffer_bytes;
    }
  } catch (const std::bad_alloc&) {
    // The buffers obtained so far stay; the strip is as tall as they allow.
  }
  return static_cast<int32_t>(table.size()) - 1;
}

bool raster_rows_fit(double raster_width, std::size_t budget) {
  if (!(raster_width >= 1.0)) return false;  // also refuses NaN
  // Two buffers of (w div 8) + 1 bytes; the pass layouts need w + 1 but
  // their widths are fixed and small.
  const double row_bytes = std::trunc(raster_width) / 8.0 + 1.0;
  return 2.0 * row_bytes <= static_cast<double>(budget) && raster_width < 2147483647.0;
}

void fill_pen_distance(PenDistanceTable& table) {
  for (int i = 0; i <= 50; ++i) {
    for (int j = 0; j <= 50; ++j) {
      table[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
          static_cast<int32_t>(std::floor(std::sqrt(static_cast<double>(i * i + j * j)) + 0.5));
    }
  }
}

int64_t pen_offset_distance(const PenDistanceTable& table, int64_t i, int64_t j) {
  if (i <= 50 && j <= 50) return table[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
  // Beyond the table the same formula: every pen width draws the same disc.
  return static_cast<int64_t>(std::floor(std::sqrt(static_cast<double>(i * i + j * j)) + 0.5));
}

void clear_strip(RasterStrip& strip) {
  const std::size_t last = std::min(strip.rows.size(), static_cast<std::size_t>(strip.strip_height) + 1);
  for (std::size_t r = 0; r < last; ++r) std::fill(strip.rows[r].begin(), strip.rows[r].end(), uint8_t{0});
}

int32_t whole_dot(double v) {
  constexpr double limit = 1073741824.0;  // 2^30
  const double w = std::floor(v + 0.5);
  if (!(w > -limit)) return static_cast<int32_t>(-limit);
  if (w > limit) return static_cast<int32_t>(limit);
  return static_cast<int32_t>(w);
}

namespace {

// Cuts a line to the box of columns and rows within `reach` of the strip, so
// that a line with a far-away end (a stray coordinate) is not walked dot by
// dot across millions of columns for every strip. The reach is wider than
// any page, so a drawing on the page is never cut and keeps its exact dots.
// Returns false when nothing of the line is inside the box.
bool cut_to_reach(const RasterStrip& strip, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  constexpr double reach = raster_reach;
  const double left = -reach, right = strip.raster_width + reach;
  const double low = strip.bottom_row - reach, high = strip.top_row + reach;
  const double ax = x1, ay = y1, dx = static_cast<double>(x2) - ax, dy = static_cast<double>(y2) - ay;
  if (ax >= left && ax <= right && ay >= low && ay <= high && x2 >= left && x2 <= right && y2 >= low &&
      y2 <= high) {
    return true;
  }
  double t0 = 0.0, t1 = 1.0;
  auto clip = [&t0, &t1](double p, double q) {  // keeps the part with p*t <= q
    if (p == 0.0) return q >= 0.0;
    const double t = q / p;
    if (p < 0.0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
    return true;
  };
  if (!clip(-dx, ax - left) || !clip(dx, right - ax) || !clip(-dy, ay - low) || !clip(dy, high - ay)) {
    return false;
  }
  x2 = whole_dot(ax + t1 * dx);
  y2 = whole_dot(ay + t1 * dy);
  x1 = whole_dot(ax + t0 * dx);
  y1 = whole_dot(ay + t0 * dy);
  return true;
}

// set_dot without the test: strip row d is 0 ... strip_height and the column
// 1 ... raster_width. pen_dot has clipped its disc to just that, so the
// per-dot path does not test each dot again.
void place_dot(RasterStrip& strip, int32_t column, int64_t d) {
  strip.empty = false;
  const auto c = static_cast<std::size_t>(column - 1);
  const auto di = static_cast<std::size_t>(d);
  switch (strip.placement) {
    case DotPlacement::pass_top_msb:
      // The spare row (d = 8) has no bit in a nine-dot byte.
      if (d < 8) strip.rows[0][c] = static_cast<uint8_t>(strip.rows[0][c] | (0x80u >> d));
      break;
    case DotPlacement::pass_top_lsb:
      if (d < 8) strip.rows[0][c] = static_cast<uint8_t>(strip.rows[0][c] | (0x01u << d));
      break;
    case DotPlacement::pass_six_dots:
      strip.rows[di / 6][c] = static_cast<uint8_t>(strip.rows[di / 6][c] | (0x20u >> (di % 6)));
      break;
    case DotPlacement::line_msb:
      strip.rows[di][c / 8] = static_cast<uint8_t>(strip.rows[di][c / 8] | (0x80u >> (c % 8)));
      break;
    case DotPlacement::line_lsb:
      strip.rows[di][c / 8] = static_cast<uint8_t>(strip.rows[di][c / 8] | (0x01u << (c % 8)));
      break;
  }
}

}  // namespace

int32_t pen_width_dots(double line_width) {
  // A pen wider than 2^22 dots covers any page; wider is not drawn wider.
  return static_cast<int32_t>(std::clamp(std::floor(line_width + 0.5), -1.0, 4194304.0));
}

void raster_segment(RasterStrip& strip, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w) {
  if (!cut_to_reach(strip, x1, y1, x2, y2)) return;
  const int64_t bottom = strip.bottom_row;
  const int64_t top = strip.top_row;
  const bool below = int64_t{y2} + w < bottom && int64_t{y1} + w < bottom;
  const bool above = int64_t{y2} - w > top && int64_t{y1} - w > top;
  if (!below && !above) raster_line(strip, x1, y1, x2, y2, w);
}

void raster_plot(RasterStrip& strip, PenAction pen, double x, double y, double line_width) {
  if (pen == PenAction::pen_down) {
    raster_segment(strip, whole_dot(strip.pen_x), whole_dot(strip.pen_y), whole_dot(x),
                   whole_dot(y), pen_width_dots(line_width));
  }
  strip.pen_x = x;
  strip.pen_y = y;
}

void raster_line(RasterStrip& strip, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width) {
  strip.line_started = false;
  strip.line_passed = false;
  // A has the smaller x; for equal x, the second point.
  int64_t ax = x2, ay = y2, bx = x1, by = y1;
  if (x2 > x1) {
    ax = x1;
    ay = y1;
    bx = x2;
    by = y2;
  }
  const int64_t dx = bx - ax;
  const int64_t dy = by - ay;
  // Once the pen has entered the strip and left it, the rest of a straight
  // line cannot come back.
  auto done = [&strip] { return strip.line_started && strip.line_passed; };
  auto dot = [&strip, width](int64_t x, int64_t y) {
    pen_dot(strip, static_cast<int32_t>(x), static_cast<int32_t>(y), width);
  };
  int64_t x = ax;
  int64_t y = ay;
  if (dy >= 0 && dy <= dx) {
    int64_t e = -(dx / 2);
    for (; x <= bx && !done(); ++x) {
      dot(x, y);
      e += dy;
      if (e > 0) {
        ++y;
        e -= dx;
      }
    }
  } else if (dy > dx) {
    int64_t e = -(dy / 2);
    for (; y <= by && !done(); ++y) {
      dot(x, y);
      e += dx;
      if (e > 0) {
        ++x;
        e -= dy;
      }
    }
  } else if (-dy > dx) {
    int64_t e = dy / 2;
    for (; y >= by && !done(); --y) {
      dot(x, y);
      e += dx;
      if (e > 0) {
        ++x;
        e += dy;
      }
    }
  } else {
    int64_t e = -(dx / 2);
    for (; x <= bx && !done(); ++x) {
      dot(x, y);
      e -= dy;
      if (e > 0) {
        --y;
        e -= dx;
      }
    }
  }
}

void pen_dot(RasterStrip& strip, int32_t x, int32_t y, int32_t width) {
  const int64_t radius = static_cast<int64_t>(std::floor(width / 2.0 + 0.5));
  // The pen's box runs from S = floor(0.5 - w/2) to E = w - S about its
  // centre. A centre whose box misses the strip counts as outside: a line
  // that has been inside and is outside again ends there. For odd widths the
  // box's top edge lies one row inside the disc's, so a disc whose centre is
  // just above a strip leaves its lowest row to the strip above, whose spare
  // row takes it; the printed page has always been drawn so.
  const int64_t low_row = int64_t{strip.top_row} - strip.strip_height;  // the spare row
  const int64_t box_from = static_cast<int64_t>(std::floor(0.5 - width / 2.0));
  const int64_t box_to = int64_t{width} - box_from;
  if (int64_t{y} + box_to < int64_t{strip.bottom_row} || int64_t{y} + box_from > strip.top_row ||
      width < 0) {
    if (strip.line_started) strip.line_passed = true;
    return;
  }
  strip.line_started = true;
  const int64_t row_from = std::max(int64_t{y} - radius, low_row);
  const int64_t row_to = std::min(int64_t{y} + radius, int64_t{strip.top_row});
  const int64_t col_from = std::max(int64_t{x} - radius, int64_t{1});
  const int64_t col_to = std::min(int64_t{x} + radius, int64_t{strip.raster_width});
  for (int64_t r = row_from; r <= row_to; ++r) {
    const int64_t b = r >= y ? r - y : y - r;
    for (int64_t c = col_from; c <= col_to; ++c) {
      const int64_t a = c >= x ? c - x : x - c;
      if (pen_offset_distance(strip.pen_distance, a, b) <= radius) {
        place_dot(strip, static_cast<int32_t>(c), int64_t{strip.top_row} - r);
      }
    }
  }
}

void set_dot(RasterStrip& strip, int32_t column, int32_t row) {
  const int64_t d = int64_t{strip.top_row} - row;
  if (d < 0 || d > strip.strip_height || column < 1 || column > strip.raster_width) return;
  place_dot(strip, column, d);
}

}  // namespace treeplot::raster
