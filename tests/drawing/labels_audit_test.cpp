// Label placement checked bit for bit against the formulas written out
// step by step: a huge character height puts every last-bit difference of
// an angle's sine or cosine into the printed PostScript coordinates.
#include "drawing/labels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "pen_trace.h"

namespace {

using pen_trace::fixed2;
using pen_trace::PsRun;
using pen_trace::stroke;
using pen_trace::TreeBuilder;
using pen_trace::written_points;

struct Point {
  bool down;
  double x, y;
};

// One glyph 'A' of height 10: move (0,0), draw (6,10), move (8,0).
void load_font(treeplot::StrokeFont& font) {
  const std::vector<int16_t> glyph = {0, 'A', 10, 8, stroke(false, 0, 0), stroke(true, 6, 10),
                                      stroke(false, 8, 0, true)};
  for (std::size_t i = 0; i < glyph.size(); ++i) font.store[i] = glyph[i];
}

// The glyph's three points as plot_text must compute them.
std::vector<Point> reference_glyph(double height, double factor, double x, double y,
                                   double angle) {
  const double theta = angle * 3.141592653 / 180.0;
  const double s = std::sin(theta), c = std::cos(theta);
  const double k = height / 10;
  const int grid[3][3] = {{0, 0, 0}, {1, 6, 10}, {0, 8, 0}};
  std::vector<Point> out;
  for (const auto& g : grid) {
    const double sx = g[1] * k, sy = g[2] * k;
    out.push_back({g[0] == 1, (sx * c + sy * s) * factor + x, y - sx * s + sy * c});
  }
  return out;
}

std::vector<std::string> expected_points(const std::vector<Point>& pts) {
  std::vector<std::string> out;
  for (const Point& p : pts)
    out.push_back(fixed2(p.x) + " " + fixed2(p.y) + (p.down ? " lineto" : " moveto"));
  return out;
}

// Angles whose radians differ in the last bit when 3.141592653 / 180 is
// folded into one factor (45 among them), and some that do not.
const double angles[] = {45.0, -45.0, 35.0, 57.0, 70.0, -84.0, 27.0, 0.0, 90.0, -90.0};

TEST(PlotTextAudit, GlyphPointsMatchTheFormulasBitForBit) {
  for (double angle : angles) {
    SCOPED_TRACE(angle);
    PsRun run;
    load_font(run.ctx.font);
    const double height = 3.0e15, factor = 1.25, x = 1.0e15, y = 2.0e15;
    treeplot::plot_text(run.ctx, "A", 1, height, factor, x, y, angle, "Hershey");
    EXPECT_EQ(written_points(run.bytes()),
              expected_points(reference_glyph(height, factor, x, y, angle)));
  }
}

// plot_labels: start point, text height and angle for both directions of growth.
TEST(PlotLabelsAudit, StartPointsMatchTheFormulasBitForBit) {
  for (bool horizontal : {false, true}) {
    for (double label_angle : {45.0, 35.0, 57.0, 70.0, 84.0, 0.0, 90.0}) {
      SCOPED_TRACE(std::string(horizontal ? "horizontal " : "vertical ") +
                   std::to_string(label_angle));
      PsRun run;
      auto& ctx = run.ctx;
      load_font(ctx.font);
      ctx.device.single_pen = true;
      ctx.device.x_units_per_cm = 120.0;
      ctx.geometry.x_scale = 120.0;
      ctx.geometry.x_offset = 0.75;
      ctx.geometry.y_offset = -0.5;
      ctx.geometry.char_height = 0.37;
      ctx.geometry.scale = 3.0e13;
      ctx.settings.grows_horizontally = horizontal;
      ctx.settings.label_angle = label_angle;
      TreeBuilder b(ctx.tree);
      treeplot::NodeRecord* root = b.interior(2.0, 1.0);
      const double tx = 2.5e13, ty = 3.5e13;
      b.link(root, {b.tip(tx, ty, "A")});

      treeplot::plot_labels(ctx, "Hershey");

      const treeplot::PlotGeometry& g = ctx.geometry;
      const double aspect = 120.0 / 100.0;
      const double a = label_angle * 3.141592653 / 180.0;
      const double h = g.char_height * g.scale;
      const double dx = -0.7071 * h * std::cos(a + 0.78539816325);
      const double dy = (1 - 0.7071 * std::sin(a + 0.78539816325)) * h;
      std::vector<Point> want;
      if (horizontal) {
        want = reference_glyph(h * g.y_scale, aspect, (tx + dy + g.x_offset) * g.x_scale,
                               (ty - dx + g.y_offset) * g.y_scale, 90.0 - label_angle);
      } else {
        want = reference_glyph(h * g.x_scale / aspect, aspect, (tx + dx + g.x_offset) * g.x_scale,
                               (ty + dy + g.y_offset) * g.y_scale, -label_angle);
      }
      EXPECT_EQ(written_points(run.bytes()), expected_points(want));
    }
  }
}

}  // namespace
