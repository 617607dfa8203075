// Label measures, normalisation and fitting compared exactly (not within a
// tolerance) with the formulas evaluated step by step in the order they are
// written: a reordered product or a folded constant shows as a last-bit
// difference here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "layout/coordinates.h"
#include "layout/fitting.h"
#include "layout_fixtures.h"

namespace {

using layout_test::LayoutRun;
using treeplot::NodePositioning;

// The angle is in degrees and k goes into tip_space_over_char_height, the spacing term that also
// fixes the character height.
struct MeasureCase {
  const char* tree;
  double angle;
  double k;
};

// Widths in character heights with the test font (A0 = 20): A..D 0.5, M 2, W 8.
double width_of(const std::string& name) {
  // The sum is in font units, so the caller must divide by the nominal height of 20: "CM" gives 10
  // + 40 = 50, or 2.5 character heights. A character without a glyph adds 0.
  double w = 0.0;
  for (char c : name) w += c == 'M' ? 40.0 : c == 'W' ? 160.0 : (c >= 'A' && c <= 'D') ? 10.0 : 0.0;
  return w;
}

TEST(CoordinatesAudit, LabelMeasuresFollowTheFormulasExactly) {
  const MeasureCase cases[] = {
      {"(AB,W,CM);", 20.0, 2.7},  // below 30 degrees: the widest label sets the spacing
      {"(AB,W,CM);", 45.0, 3.0},
      {"(W,(A,D),MM);", 73.0, 1.3},
      {"(W,A);", 0.0, 0.37},
      {"MW:1;", 29.0, 3.0},  // one tip: the root is the tip and its first letter counts
  };
  for (const MeasureCase& c : cases) {
    SCOPED_TRACE(std::string(c.tree) + " " + std::to_string(c.angle));
    LayoutRun run(c.tree);
    run.ctx.settings.label_angle = c.angle;
    run.ctx.settings.tip_space_over_char_height = c.k;
    treeplot::compute_coordinates(run.ctx);

    const auto& tree = run.ctx.tree;
    double first_width = 0.0, max_width = 0.0, last_width = 0.0;
    // Only the first letter of table entry 0 counts. In a tree with several tips that entry is the
    // unnamed root, so the width stays 0 and the first overhang reduces to its sine term. For
    // "MW:1;" it is the tip itself, giving 40 / 20 = 2.
    if (tree.nodes[0]->name_length > 0) first_width = width_of(std::string(1, tree.nodes[0]->name[0]));
    for (int j = 0; j < tree.node_count; ++j) {
      const treeplot::NodeRecord* p = tree.nodes[j];
      if (!p->tip) continue;
      const double w = width_of(std::string(p->name, p->name_length));
      if (w > max_width) max_width = w;
      // Overwritten at every tip, so the tip latest in the table decides the last overhang,
      // however wide the others are.
      last_width = w;
    }
    const double a0 = 20.0;
    const double a = c.angle * 3.141592653 / 180.0;
    max_width /= a0;
    last_width /= a0;
    first_width /= a0;
    const double k = c.k;
    const int n = tree.tip_count;
    // With one tip n - 1 is 0, so the divisor leaves it out: "MW:1;" with k = 3 gives 1/3, and
    // three tips with k = 3 give 1 / (2 * 3) = 1/6.
    const double ch = n > 1 ? 1 / ((n - 1) * k) : 1 / k;
    double spacing;
    // The bound is 30 degrees in radians, using the same shortened pi as above. The cases at 0, 20
    // and 29 degrees take this branch.
    if (a < 0.5235987755) {
      // Flat labels would run into their neighbours, so the spacing grows with the widest one: 8
      // heights at 20 degrees with k = 2.7 gives (7.5 * 0.9397 + 2.7) / 5.4, about 1.805, instead
      // of 1/2.
      spacing = ((max_width - 0.5) * std::cos(a) + k) * ch;
    } else if (n > 1) {
      spacing = 1.0 / (n - 1);
    } else {
      spacing = 1.0;
    }
    const auto& g = run.ctx.geometry;
    EXPECT_EQ(g.char_height, ch);
    EXPECT_EQ(g.tip_spacing, spacing);
    // At 45 degrees with a widest label of 8 heights and a character height of 1/6, this is
    // (5.3033 + 1 + 0.3536) / 6, about 1.109.
    EXPECT_EQ(g.label_depth_extent, ((max_width - 0.5) * std::sin(a) + 1 + 0.5 * std::cos(a)) * ch);
    EXPECT_EQ(g.last_tip_overhang, ((last_width - 0.5) * std::cos(a) + 0.5 * std::sin(a)) * ch);
    EXPECT_EQ(g.first_tip_overhang, (0.5 * first_width * std::cos(a) + 0.5 * std::sin(a)) * ch);
  }
}

// The stem is a fraction of the whole depth and must stay below 1, since the fixed-scale formula
// divides by 1 - stem.
struct NormCase {
  const char* tree;
  NodePositioning rule;
  bool use_lengths;
  bool auto_scale;
  double stem, ratio;
};

// The placement's own positions (place_node from the root), normalised by
// the formulas, against what compute_coordinates leaves.
TEST(CoordinatesAudit, NormalisationFollowsTheFormulasExactly) {
  const NormCase cases[] = {
      {"((A:0.3,B:1.7):0.9,(C:0.1,D:2.3):0.7,W:1.1);", NodePositioning::intermediate, true, true,
       0.05, 10.0 / 19.0},
      {"((A:0.3,B:1.7):0.9,(C:0.1,D:2.3):0.7,W:1.1);", NodePositioning::v_shaped, true, false,
       0.13, 0.7},
      {"(((A,B),C),(D,M),W);", NodePositioning::v_shaped, false, true, 0.05, 10.0 / 19.0},
      {"(((A,B),C),(D,M),W);", NodePositioning::inner, false, true, 0.21, 1.3},
      {"(((A,B),C),(D,M),W);", NodePositioning::centered, false, false, 0.07, 0.61},
      {"(((A,B),C),(D,M),W);", NodePositioning::weighted, false, false, 0.05, 10.0 / 19.0},
  };
  for (const NormCase& c : cases) {
    SCOPED_TRACE(std::string(c.tree) + " rule " + std::to_string(static_cast<int>(c.rule)) +
                 (c.auto_scale ? " auto" : " fixed"));
    LayoutRun run(c.tree);
    auto& s = run.ctx.settings;
    s.use_lengths = c.use_lengths;
    s.node_positioning = c.rule;
    s.auto_scale = c.auto_scale;
    s.stem_fraction = c.stem;
    s.depth_to_breadth = c.ratio;
    s.label_angle = 45.0;
    treeplot::compute_coordinates(run.ctx);
    // The results have to be copied out now, because the second placement below writes its raw
    // positions into the same nodes.
    std::vector<double> got_x, got_y;
    for (const treeplot::NodeRecord* p : run.ctx.tree.nodes) {
      got_x.push_back(p->x);
      got_y.push_back(p->y);
    }
    const double max_depth_after = run.ctx.geometry.max_depth;

    // This resets max_depth and places the nodes again with the spacing already computed, which
    // brings back the positions before normalisation. The equality check below also shows that
    // normalisation leaves max_depth at its raw value.
    run.place(run.ctx.geometry.tip_spacing);
    const double max_depth = run.ctx.geometry.max_depth;
    ASSERT_EQ(max_depth, max_depth_after);
    const double r = run.ctx.tree.root->y;
    ASSERT_NE(max_depth - r, 0.0);
    for (int j = 0; j < run.ctx.tree.node_count; ++j) {
      SCOPED_TRACE(j);
      const treeplot::NodeRecord* p = run.ctx.tree.nodes[j];
      double x, y;
      if (c.auto_scale) {
        x = (1 - c.stem) * p->x;
        // The root, at depth r, lands on stem * ratio and a node at max_depth lands on ratio: with
        // 0.05 and 10/19, the depths run from 0.0263 to 0.5263.
        y = (p->y - r) * ((1 - c.stem) * c.ratio) / (max_depth - r) + c.stem * c.ratio;
      } else {
        // Depths keep their units here and the tip axis is stretched to match. For a depth span of
        // 3, stem 0.13 and ratio 0.7, x grows by 3 / 0.7 = 4.286 and y moves by 0.13 / 0.87 * 3 =
        // 0.448, which is 0.13 of the new total 3.448.
        x = (max_depth - r) * p->x / c.ratio;
        y = p->y + (c.stem / (1 - c.stem)) * (max_depth - r);
      }
      EXPECT_EQ(got_x[j], x);
      EXPECT_EQ(got_y[j], y);
    }
  }
}

// cm_per_unit is the expected scale when auto_scale is off; the automatic cases don't use it in
// the expected values.
struct FitCase {
  bool horizontal;
  bool auto_scale;
  bool use_lengths;
  double width, height, h_margin, v_margin;
  double cm_per_unit;
};

// rescale_tree on a laid-out tree, step by step as written: max_y, breadth
// before the label measures are brought into the coordinates' frame, then
// the scale, the shifts, the per-node mapping and the stem base.
TEST(FittingAudit, RescaleFollowsTheStepsExactly) {
  const FitCase cases[] = {
      {false, true, true, 21.59, 27.94, 0.08 * 21.59, 0.08 * 27.94, 1.0},
      {true, true, true, 21.59, 27.94, 0.08 * 21.59, 0.08 * 27.94, 1.0},
      {false, true, true, 40.0, 7.3, 1.1, 0.3, 1.0},    // the depth axis binds
      {true, true, true, 7.3, 40.0, 0.3, 1.1, 1.0},
      {false, false, true, 21.59, 27.94, 1.7, 2.2, 1.37},
      {true, false, true, 21.59, 27.94, 1.7, 2.2, 0.73},
      {false, false, false, 21.59, 27.94, 1.7, 2.2, 3.1},
      {true, false, false, 21.59, 27.94, 1.7, 2.2, 2.9},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(std::string(c.horizontal ? "horizontal" : "vertical") +
                 (c.auto_scale ? " auto " : " fixed ") + (c.use_lengths ? "lengths " : "") +
                 std::to_string(c.width));
    LayoutRun run("((A:0.3,BD:1.7):0.9,(C:0.1,M:2.37):0.7,WA:1.1);");
    auto& ctx = run.ctx;
    auto& s = ctx.settings;
    s.use_lengths = c.use_lengths;
    s.auto_scale = c.auto_scale;
    s.grows_horizontally = c.horizontal;
    s.cm_per_unit_length = c.cm_per_unit;
    s.stem_fraction = 0.07;
    s.depth_to_breadth = 1.3;
    s.label_angle = 37.0;
    s.horizontal_margin = c.h_margin;
    s.vertical_margin = c.v_margin;
    ctx.device.paper_width = c.width;
    ctx.device.paper_height = c.height;
    treeplot::compute_coordinates(ctx);

    // A copy, not a reference: rescale_tree changes the geometry and the node positions in place,
    // and the expected values need both as they were before.
    const treeplot::PlotGeometry in = ctx.geometry;
    std::vector<double> xs, ys;
    for (const treeplot::NodeRecord* p : ctx.tree.nodes) {
      xs.push_back(p->x);
      ys.push_back(p->y);
    }
    treeplot::rescale_tree(ctx);
    const treeplot::PlotGeometry& out = ctx.geometry;

    double max_y = 0.0;
    for (double y : ys)
      if (y > max_y) max_y = y;
    double breadth = (ctx.tree.tip_count - 1) * in.tip_spacing + in.last_tip_overhang +
                     in.first_tip_overhang;
    double ch = in.char_height, lde = in.label_depth_extent;
    double fto = in.first_tip_overhang, lto = in.last_tip_overhang;
    // Normalisation has already shrunk x by 1 - stem, so the measures along the tip axis shrink
    // with it. Character height and label depth stay as they are.
    if (c.auto_scale) {
      const double f = 1 - s.stem_fraction;
      fto = fto * f;
      lto = lto * f;
      breadth = breadth * f;
    } else if (c.use_lengths) {
      // Multiplying before dividing matters for the exact comparison, as grouping f /
      // depth_to_breadth first could change the last bit. A fixed scale without lengths takes
      // neither branch and keeps the measures unchanged.
      const double f = in.max_depth;
      ch = ch * f / s.depth_to_breadth;
      lde = lde * f / s.depth_to_breadth;
      fto = fto * f / s.depth_to_breadth;
      lto = lto * f / s.depth_to_breadth;
      breadth = breadth * f / s.depth_to_breadth;
    }
    const double depth_extent = max_y + lde;
    const double w = c.width - 2 * c.h_margin;
    const double h = c.height - 2 * c.v_margin;
    double scale, x_shift, y_shift;
    if (!c.horizontal) {
      scale = c.cm_per_unit;
      if (c.auto_scale) {
        // The smaller ratio wins so that both extents fit. On the 40 x 7.3 sheet the room is 37.8
        // x 6.7, and the height is the limit.
        scale = w / breadth;
        if (h / depth_extent < scale) scale = h / depth_extent;
      }
      // Half the leftover room goes on either side. The axis that set an automatic scale has none
      // left, so its shift is 0 apart from rounding.
      x_shift = (w - breadth * scale) * 0.5;
      y_shift = (h - depth_extent * scale) * 0.5;
    } else {
      // Breadth is now measured against the height and depth against the width.
      scale = c.cm_per_unit;
      if (c.auto_scale) {
        scale = h / breadth;
        if (w / depth_extent < scale) scale = w / depth_extent;
      }
      x_shift = (w - depth_extent * scale) * 0.5;
      y_shift = (h - breadth * scale) * 0.5;
    }
    EXPECT_EQ(out.scale, scale);
    EXPECT_EQ(out.char_height, ch);
    EXPECT_EQ(out.label_depth_extent, lde);
    EXPECT_EQ(out.first_tip_overhang, fto);
    EXPECT_EQ(out.last_tip_overhang, lto);
    // The stem starts at depth 0, so its base is just margin plus shift on the depth axis, with no
    // scaled term.
    EXPECT_EQ(out.stem_base, c.horizontal ? c.h_margin + x_shift : c.v_margin + y_shift);
    EXPECT_EQ(out.max_depth, in.max_depth);
    EXPECT_EQ(out.tip_spacing, in.tip_spacing);
    for (std::size_t j = 0; j < xs.size(); ++j) {
      SCOPED_TRACE(j);
      // Adding the overhang first keeps the part of the first label that sticks out before its tip
      // inside the margin.
      double x = (xs[j] + fto) * scale;
      double y = ys[j] * scale;
      if (c.horizontal) {
        // x is overwritten before y is derived from it, so the old value must be saved.
        // Subtracting it from the scaled breadth reverses the tip order, which gives the first tip
        // the largest y.
        const double old_x = x;
        x = y;
        y = scale * breadth - old_x;
      }
      EXPECT_EQ(ctx.tree.nodes[j]->x, c.h_margin + x_shift + x);
      EXPECT_EQ(ctx.tree.nodes[j]->y, c.v_margin + y_shift + y);
    }
  }
}

}  // namespace
