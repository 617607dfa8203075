// The line walk's skips (to where a far line meets the strip's rows, past
// the columns beside the page) against the plain walk that visits every dot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "raster/strip.h"
#include "raster_fixture.h"

namespace {

using namespace treeplot::raster;

// Every dot from one end to the other, as the walk was first written.
void plain_walk(RasterStrip& strip, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width) {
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

struct Outcome {
  RowTable rows;
  bool empty, started, passed;
};

Outcome walk(void (*line)(RasterStrip&, int32_t, int32_t, int32_t, int32_t, int32_t),
             DotPlacement placement, int32_t top, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
             int32_t width) {
  const int32_t h = is_line_layout(placement) ? 19 : 8;
  RasterStrip s = rastertest::make_strip(placement, 96, h, top);
  line(s, x1, y1, x2, y2, width);
  return {s.rows, s.empty, s.line_started, s.line_passed};
}

TEST(RasterLineSkips, SetTheDotsAndLeaveTheStateOfThePlainWalk) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int32_t> near(-40, 140), far(-30000, 30000), pick(0, 9), pen(-1, 9);
  const DotPlacement placements[] = {DotPlacement::pass_top_msb, DotPlacement::line_msb};
  for (int i = 0; i < 15000; ++i) {
    const DotPlacement placement = placements[i % 2];
    const int32_t top = near(rng);
    auto coordinate = [&] { return pick(rng) < 3 ? far(rng) : near(rng); };
    int32_t x1 = coordinate(), y1 = coordinate(), x2 = coordinate(), y2 = coordinate();
    switch (pick(rng)) {  // the walks' edge cases: level, upright, diagonal, a point
      case 0: y2 = y1; break;
      case 1: x2 = x1; break;
      case 2: y2 = y1 + (x2 - x1); break;
      case 3:
        x2 = x1;
        y2 = y1;
        break;
      default: break;
    }
    const int32_t w = pen(rng);
    const Outcome want = walk(plain_walk, placement, top, x1, y1, x2, y2, w);
    const Outcome got = walk(raster_line, placement, top, x1, y1, x2, y2, w);
    const std::string where = "line (" + std::to_string(x1) + "," + std::to_string(y1) + ")-(" +
                              std::to_string(x2) + "," + std::to_string(y2) + ") width " +
                              std::to_string(w) + " strip top " + std::to_string(top);
    ASSERT_EQ(got.rows, want.rows) << where;
    ASSERT_EQ(got.empty, want.empty) << where;
    ASSERT_EQ(got.started, want.started) << where;
    ASSERT_EQ(got.passed, want.passed) << where;
  }
}

// A segment drawn again straight after itself is passed over. That is sound
// because drawing it again truly changes nothing: the dots, the empty flag
// and the walk's flags after two walks are those after one, whatever the
// strip held before (here: another random line). And only the segment
// drawn last is passed over: one that comes back after another is drawn.
TEST(RasterSegmentRepeat, DrawingTheSameSegmentAgainChangesNothing) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int32_t> near(-40, 140), pick(0, 9), pen(-1, 9);
  for (int i = 0; i < 5000; ++i) {
    const DotPlacement placement = i % 2 ? DotPlacement::line_msb : DotPlacement::pass_top_msb;
    const int32_t top = near(rng);
    const int32_t px1 = near(rng), py1 = near(rng), px2 = near(rng), py2 = near(rng), pw = pen(rng);
    int32_t x1 = near(rng), y1 = near(rng), x2 = near(rng), y2 = near(rng);
    if (pick(rng) < 4) {  // a zero-length branch, as a chain of lone groups draws them
      x2 = x1;
      y2 = y1;
    }
    const int32_t w = pen(rng);
    RasterStrip once = rastertest::make_strip(placement, 96, 8, top);
    raster_segment(once, px1, py1, px2, py2, pw);
    raster_segment(once, x1, y1, x2, y2, w);
    RasterStrip twice = rastertest::make_strip(placement, 96, 8, top);
    raster_segment(twice, px1, py1, px2, py2, pw);
    raster_segment(twice, x1, y1, x2, y2, w);
    twice.last_segment.reset();  // walked in full the second time
    raster_segment(twice, x1, y1, x2, y2, w);
    ASSERT_EQ(twice.rows, once.rows) << i;
    ASSERT_EQ(twice.empty, once.empty) << i;
    ASSERT_EQ(twice.line_started, once.line_started) << i;
    ASSERT_EQ(twice.line_passed, once.line_passed) << i;
  }
  // A, B, A: the second A is drawn into a strip cleared of A's dots.
  RasterStrip s = rastertest::make_strip(DotPlacement::line_msb, 96, 8, 10);
  raster_segment(s, 20, 5, 20, 5, 3);
  raster_segment(s, 60, 5, 60, 5, 3);
  for (auto& row : s.rows) std::fill(row.begin(), row.end(), uint8_t{0});
  raster_segment(s, 20, 5, 20, 5, 3);
  RasterStrip only_a = rastertest::make_strip(DotPlacement::line_msb, 96, 8, 10);
  raster_segment(only_a, 20, 5, 20, 5, 3);
  EXPECT_EQ(s.rows, only_a.rows);
  // The same segment right after itself adds nothing, and a cleared strip
  // forgets it.
  raster_segment(s, 20, 5, 20, 5, 3);
  EXPECT_EQ(s.rows, only_a.rows);
  clear_strip(s);
  raster_segment(s, 20, 5, 20, 5, 3);
  EXPECT_EQ(s.rows, only_a.rows);
}

}  // namespace
