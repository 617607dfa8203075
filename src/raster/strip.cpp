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

double widest_raster_width(std::size_t budget) {
  // Two buffers of (w div 8) + 1 bytes; the pass layouts need w + 1 but
  // their widths are fixed and small. 2 (w / 8 + 1) <= budget. In doubles:
  // a budget may be "no limit", SIZE_MAX.
  return 4.0 * static_cast<double>(budget) - 8.0;
}

bool raster_rows_fit(double raster_width, std::size_t budget) {
  if (!(raster_width >= 1.0)) return false;  // also refuses NaN
  return std::trunc(raster_width) <= widest_raster_width(budget) &&
         raster_width < 2147483647.0;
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
  strip.last_segment.reset();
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
  constexpr double reach = 4194304.0;  // 2^22 dots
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
  const Segment segment{x1, y1, x2, y2, w};
  if (strip.last_segment == segment) return;
  strip.last_segment = segment;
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

namespace {

// The first n in [lo, hi] with pred(n), for a pred that turns true once and
// stays true, and holds at hi.
template <typename Pred>
int64_t first_where(int64_t lo, int64_t hi, Pred pred) {
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo) / 2;
    if (pred(mid)) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

}  // namespace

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
  // The midpoint walk in four cases: along x or along y (the major axis, L
  // steps), the other coordinate stepping by one whenever the error term
  // passes zero (m per step, L taken off at each minor step).
  bool x_major = true;
  int64_t major = dx, minor = dy, y_dir = 1;
  if (dy >= 0 && dy <= dx) {
    // along x, y rising
  } else if (dy > dx) {
    x_major = false;
    major = dy;
    minor = dx;
  } else if (-dy > dx) {
    x_major = false;
    major = -dy;
    minor = dx;
    y_dir = -1;
  } else {
    minor = -dy;
    y_dir = -1;
  }
  const int64_t e0 = -(major / 2);
  // After n steps the error term is e0 + n*minor - k*major, and it lies in
  // (-major, 0]: so the minor steps taken are k = ceil((e0 + n*minor) / major).
  auto minor_steps = [&](int64_t n) {
    return major == 0 ? int64_t{0} : -floor_div(-(e0 + n * minor), major);
  };
  auto x_at = [&](int64_t n) { return x_major ? ax + n : ax + minor_steps(n); };
  auto y_at = [&](int64_t n) { return x_major ? ay + y_dir * minor_steps(n) : ay + y_dir * n; };

  // By the pen's box, a dot whose centre row lies outside [row_low,
  // row_high] is outside the strip; one whose disc misses the columns
  // 1 ... raster_width sets nothing.
  if (width < 0) return;  // every dot outside: nothing is drawn
  const PenShape pen(width);
  const int64_t radius = pen.radius;
  const int64_t row_low = int64_t{strip.bottom_row} - pen.box_to;
  const int64_t row_high = int64_t{strip.top_row} - pen.box_from;
  auto rows_in = [&](int64_t y) { return y >= row_low && y <= row_high; };
  auto columns_missed = [&](int64_t x) {
    return x + radius < 1 || x - radius > strip.raster_width;
  };

  // Dots before the walk reaches the strip's rows change nothing: a line
  // with a far end (a fixed scale far too large for the page) starts where
  // the strip's rows begin instead of walking millions of dots to them.
  int64_t n = 0;
  if (!rows_in(ay)) {
    const bool below = ay < row_low;
    auto reached = [&](int64_t i) { return below ? y_at(i) >= row_low : y_at(i) <= row_high; };
    if (!reached(major)) return;  // never reaching the strip's rows: nothing is set
    n = first_where(1, major, reached);
  }
  int64_t x = x_at(n);
  int64_t y = y_at(n);
  int64_t e = e0 + n * minor - minor_steps(n) * major;
  for (; n <= major && !(strip.line_started && strip.line_passed); ++n) {
    pen_dot(strip, static_cast<int32_t>(x), static_cast<int32_t>(y), pen);
    if (strip.line_started && !strip.line_passed && columns_missed(x)) {
      // Inside the rows but beside the page: nothing is set until the
      // columns are reached, or the rows are left (which ends the line).
      const bool rows_end_inside = rows_in(y_at(major));
      if (x - radius > strip.raster_width) {
        // x never comes back: the rest sets nothing.
        strip.line_passed = !rows_end_inside;
        return;
      }
      const int64_t reach =
          first_where(n, major, [&](int64_t i) { return x_at(i) + radius >= 1 || i == major; });
      if (!rows_end_inside) {
        const int64_t leave = first_where(n, major, [&](int64_t i) { return !rows_in(y_at(i)); });
        if (leave <= reach) {
          strip.line_passed = true;
          return;
        }
      }
      if (reach > n + 1) {
        // On to the dot at `reach`, which the loop's next round walks.
        x = x_at(reach);
        y = y_at(reach);
        e = e0 + reach * minor - minor_steps(reach) * major;
        n = reach - 1;
        continue;
      }
    }
    e += minor;
    if (e > 0) {
      e -= major;
      if (x_major) {
        y += y_dir;
      } else {
        ++x;
      }
    }
    if (x_major) {
      ++x;
    } else {
      y += y_dir;
    }
  }
}

void pen_dot(RasterStrip& strip, int32_t x, int32_t y, int32_t width) {
  pen_dot(strip, x, y, PenShape(width));
}

void pen_dot(RasterStrip& strip, int32_t x, int32_t y, const PenShape& pen) {
  const int64_t radius = pen.radius;
  const int64_t low_row = int64_t{strip.top_row} - strip.strip_height;  // the spare row
  if (int64_t{y} + pen.box_to < int64_t{strip.bottom_row} || int64_t{y} + pen.box_from > strip.top_row ||
      pen.width < 0) {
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
