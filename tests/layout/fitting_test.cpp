// Fitting: scale, centring, the direction of growth and the stem base, on
// trees laid out by compute_coordinates and on hand-set measures.
#include <gtest/gtest.h>

#include <cmath>

#include "layout/coordinates.h"
#include "layout/fitting.h"
#include "layout_fixtures.h"

namespace {

using layout_test::LayoutRun;

constexpr double dtb = 10.0 / 19.0;

void set_paper(treeplot::RunContext& ctx, double width, double height, double h_margin,
               double v_margin) {
  ctx.device.paper_width = width;
  ctx.device.paper_height = height;
  ctx.settings.horizontal_margin = h_margin;
  ctx.settings.vertical_margin = v_margin;
}

struct Paper {
  double width, height, h_margin, v_margin;
};

// With an automatic scale the extent fills the room along one axis (shift
// 0) and is centred along the other (shift positive).
TEST(Fitting, AutomaticScaleFillsOneAxis) {
  const Paper papers[] = {{21.59, 27.94, 1.7, 2.2}, {60.0, 5.0, 1.0, 0.5}, {5.0, 60.0, 0.5, 1.0}};
  for (bool horizontal : {false, true}) {
    for (const Paper& p : papers) {
      SCOPED_TRACE(std::to_string(p.width) + (horizontal ? " horizontal" : " vertical"));
      LayoutRun run("((A:1,B:2):1,C:3);");
      auto& ctx = run.ctx;
      set_paper(ctx, p.width, p.height, p.h_margin, p.v_margin);
      ctx.settings.grows_horizontally = horizontal;
      treeplot::compute_coordinates(ctx.tree, ctx.settings, treeplot::label_measure(ctx.font), ctx.geometry);
      treeplot::rescale_tree(ctx.tree, ctx.settings, treeplot::paper_of(ctx.device), ctx.geometry);
      const auto& g = ctx.geometry;
      const double w = p.width - 2.0 * p.h_margin;
      const double h = p.height - 2.0 * p.v_margin;
      // The first tip was at tip position 0 and depth 3 (vertical growth
      // puts it at the left, horizontal growth at the top).
      const treeplot::NodeRecord& a = run.tip("A");
      double x_shift, y_shift;
      if (!horizontal) {
        x_shift = a.x - p.h_margin - g.first_tip_overhang * g.scale;
        y_shift = g.stem_base - p.v_margin;
      } else {
        x_shift = g.stem_base - p.h_margin;
        // The overhangs are already in the coordinates' frame here.
        const double breadth = (ctx.tree.tip_count - 1) * g.tip_spacing * 0.95 +
                               g.last_tip_overhang + g.first_tip_overhang;
        y_shift = a.y - p.v_margin - g.scale * (breadth - g.first_tip_overhang);
      }
      EXPECT_NEAR(std::min(x_shift, y_shift), 0.0, 1e-9);
      EXPECT_GT(std::max(x_shift, y_shift), 0.0);
      // Nothing of the measured extent leaves the room.
      for (const treeplot::NodeRecord* n : ctx.tree.nodes) {
        EXPECT_GE(n->x, p.h_margin - 1e-9);
        EXPECT_LE(n->x, p.h_margin + w + 1e-9);
        EXPECT_GE(n->y, p.v_margin - 1e-9);
        EXPECT_LE(n->y, p.v_margin + h + 1e-9);
      }
    }
  }
}

// Room exactly twice each extent: both candidates are 2, and the tip-axis
// one stays, leaving both shifts 0.
TEST(Fitting, EqualCandidateScales) {
  LayoutRun run("((A,B),C);");
  auto& ctx = run.ctx;
  treeplot::compute_coordinates(ctx.tree, ctx.settings, treeplot::label_measure(ctx.font), ctx.geometry);
  const auto& g = ctx.geometry;
  const double breadth =
      ((ctx.tree.tip_count - 1) * g.tip_spacing + g.last_tip_overhang + g.first_tip_overhang) *
      0.95;
  const double depth_extent = dtb + g.label_depth_extent;  // the tips are deepest
  set_paper(ctx, 2.0 * breadth, 2.0 * depth_extent, 0.0, 0.0);
  treeplot::rescale_tree(ctx.tree, ctx.settings, treeplot::paper_of(ctx.device), ctx.geometry);
  EXPECT_EQ(g.scale, 2.0);
  EXPECT_EQ(g.stem_base, 0.0);  // y shift
  EXPECT_DOUBLE_EQ(run.tip("A").x, g.first_tip_overhang * 2.0);
}

// Growing horizontally, (A,B); on a 20 x 30 surface: the depth axis binds,
// the root is at the left, the first tip at the top.
TEST(Fitting, HorizontalGrowthPutsFirstTipAtTop) {
  LayoutRun run("(A,B);");
  auto& ctx = run.ctx;
  set_paper(ctx, 20.0, 30.0, 1.0, 1.5);
  ctx.settings.grows_horizontally = true;
  treeplot::compute_coordinates(ctx.tree, ctx.settings, treeplot::label_measure(ctx.font), ctx.geometry);
  const double root_depth = run.node(0).y;  // 0.05 x 10/19
  treeplot::rescale_tree(ctx.tree, ctx.settings, treeplot::paper_of(ctx.device), ctx.geometry);
  const auto& g = ctx.geometry;

  const double a = 45.0 * 3.141592653 / 180.0;
  const double overhang = 0.5 * std::sin(a) / 3.0 * 0.95;
  const double breadth = (1.0 + 2.0 * 0.5 * std::sin(a) / 3.0) * 0.95;
  const double depth_extent = dtb + (1.0 + 0.5 * std::cos(a)) / 3.0;
  const double scale = 18.0 / depth_extent;  // smaller than 27 / breadth
  ASSERT_LT(scale, 27.0 / breadth);
  EXPECT_DOUBLE_EQ(g.scale, scale);
  EXPECT_DOUBLE_EQ(g.first_tip_overhang, overhang);
  const double y_shift = (27.0 - breadth * scale) * 0.5;

  EXPECT_DOUBLE_EQ(run.tip("A").y, 1.5 + y_shift + scale * (breadth - overhang));
  EXPECT_DOUBLE_EQ(run.tip("B").y, 1.5 + y_shift + scale * (breadth - overhang - 0.95));
  EXPECT_DOUBLE_EQ(run.tip("A").x, 1.0 + dtb * scale);
  EXPECT_DOUBLE_EQ(run.node(0).x, 1.0 + root_depth * scale);
  EXPECT_EQ(g.stem_base, 1.0);  // x shift 0
}

// 1 cm per unit of length: each branch of length 1 is 1 cm along the depth
// axis, whichever way the tree grows; the tip axis is stretched by
// span / depth_to_breadth and the label measures with it.
TEST(Fitting, FixedScaleDrawsLengthsInCentimetres) {
  for (bool horizontal : {false, true}) {
    SCOPED_TRACE(horizontal);
    LayoutRun run("((A:1,B:2):1,C:3);");
    auto& ctx = run.ctx;
    set_paper(ctx, 20.0, 30.0, 1.0, 1.0);
    ctx.settings.auto_scale = false;
    ctx.settings.cm_per_unit_length = 1.0;
    ctx.settings.grows_horizontally = horizontal;
    treeplot::compute_coordinates(ctx.tree, ctx.settings, treeplot::label_measure(ctx.font), ctx.geometry);
    const double char_height = ctx.geometry.char_height;
    treeplot::rescale_tree(ctx.tree, ctx.settings, treeplot::paper_of(ctx.device), ctx.geometry);
    EXPECT_EQ(ctx.geometry.scale, 1.0);
    EXPECT_DOUBLE_EQ(ctx.geometry.char_height, char_height * 3.0 / dtb);

    auto depth = [&](const treeplot::NodeRecord& n) { return horizontal ? n.x : n.y; };
    auto along = [&](const treeplot::NodeRecord& n) { return horizontal ? -n.y : n.x; };
    EXPECT_DOUBLE_EQ(depth(run.tip("A")) - depth(run.node(1)), 1.0);
    EXPECT_DOUBLE_EQ(depth(run.tip("B")) - depth(run.tip("A")), 1.0);
    EXPECT_NEAR(depth(run.node(0)) - ctx.geometry.stem_base, (0.05 / 0.95) * 3.0, 1e-12);
    EXPECT_DOUBLE_EQ(along(run.tip("C")) - along(run.tip("A")), 3.0 / dtb);
  }
}

// Without lengths a fixed scale leaves the label measures as they were.
TEST(Fitting, FixedScaleWithoutLengthsKeepsLabelMeasures) {
  LayoutRun run("((A,B),C);");
  auto& ctx = run.ctx;
  set_paper(ctx, 20.0, 30.0, 1.0, 1.0);
  ctx.settings.auto_scale = false;
  ctx.settings.cm_per_unit_length = 2.0;
  treeplot::compute_coordinates(ctx.tree, ctx.settings, treeplot::label_measure(ctx.font), ctx.geometry);
  const treeplot::PlotGeometry before = ctx.geometry;
  treeplot::rescale_tree(ctx.tree, ctx.settings, treeplot::paper_of(ctx.device), ctx.geometry);
  EXPECT_EQ(ctx.geometry.char_height, before.char_height);
  EXPECT_EQ(ctx.geometry.label_depth_extent, before.label_depth_extent);
  EXPECT_EQ(ctx.geometry.first_tip_overhang, before.first_tip_overhang);
  EXPECT_EQ(ctx.geometry.last_tip_overhang, before.last_tip_overhang);
  EXPECT_EQ(ctx.geometry.scale, 2.0);
}

struct ExtentCase {
  const char* what;
  double tip_y, last_overhang, label_depth_extent;
  double scale;  // expected, on 8 x 8 room
};

// Hand-set measures for a lone tip: an extent of zero sets no limit on the
// automatic scale, a negative one counts by its size, and with no extent at
// all the scale is 1.
TEST(Fitting, DegenerateExtentsGiveFiniteScale) {
  const ExtentCase cases[] = {
      {"no breadth", 0.5, 0.0, 0.25, 8.0 / 0.75},
      {"negative breadth", 0.5, -0.1, 0.25, 8.0 / 0.75},
      {"wide negative breadth", 0.5, -20.0, 0.25, 8.0 / (20.0 * 0.95)},
      {"no depth", 0.0, 1.0, 0.0, 8.0 / 0.95},
      {"nothing", 0.0, 0.0, 0.0, 1.0},
  };
  for (const ExtentCase& c : cases) {
    SCOPED_TRACE(c.what);
    LayoutRun run("A:1;");
    auto& ctx = run.ctx;
    set_paper(ctx, 10.0, 10.0, 1.0, 1.0);
    run.tip("A").x = 0.0;
    run.tip("A").y = c.tip_y;
    ctx.geometry.tip_spacing = 1.0;
    ctx.geometry.first_tip_overhang = 0.0;
    ctx.geometry.last_tip_overhang = c.last_overhang;
    ctx.geometry.label_depth_extent = c.label_depth_extent;
    treeplot::rescale_tree(ctx.tree, ctx.settings, treeplot::paper_of(ctx.device), ctx.geometry);
    EXPECT_DOUBLE_EQ(ctx.geometry.scale, c.scale);
    EXPECT_TRUE(layout_test::all_finite(ctx));
  }
}

}  // namespace

namespace {

// (A,B); at a label angle of 90 on a 20 x 30 cm sheet with 1 cm margins,
// worked by hand. Names are half a character height wide, the character
// height is 1/3 and the tips are one unit apart. After the normalisation:
// A (0, 10/19), B (0.95, 10/19), the root (0.475, 0.05 * 10/19); overhangs
// 1/6 each, label depth 1/3. The breadth is (1 + 1/6 + 1/6) * 0.95 = 1.26667,
// the depth extent 10/19 + 1/3 = 49/57, so the scale is 18 / 1.26667 =
// 14.210526 (28 / (49/57) = 32.6 is larger), the tip axis is filled (shift 0)
// and the depth axis centred: (28 - 49/57 * 14.210526) / 2 = 7.891967.
TEST(Fitting, TwoTipsWorkedByHand) {
  LayoutRun run("(A,B);");
  auto& ctx = run.ctx;
  ctx.device.paper_width = 20.0;
  ctx.device.paper_height = 30.0;
  ctx.device.x_units_per_cm = 1.0;
  ctx.device.y_units_per_cm = 1.0;
  ctx.settings.horizontal_margin = 1.0;
  ctx.settings.vertical_margin = 1.0;
  ctx.settings.label_angle = 90.0;
  treeplot::compute_coordinates(ctx.tree, ctx.settings, treeplot::label_measure(ctx.font), ctx.geometry);
  treeplot::rescale_tree(ctx.tree, ctx.settings, treeplot::paper_of(ctx.device), ctx.geometry);
  const double tolerance = 1e-6;
  EXPECT_NEAR(ctx.geometry.scale, 14.210526, tolerance);
  // x: margin + (x + 0.95 / 6) * scale.
  EXPECT_NEAR(run.tip("A").x, 3.25, tolerance);
  EXPECT_NEAR(run.tip("B").x, 16.75, tolerance);
  EXPECT_NEAR(run.node(0).x, 10.0, tolerance);
  // y: margin + shift + y * scale.
  EXPECT_NEAR(run.tip("A").y, 16.371191, tolerance);
  EXPECT_NEAR(run.tip("B").y, 16.371191, tolerance);
  EXPECT_NEAR(run.node(0).y, 9.265928, tolerance);
  EXPECT_NEAR(ctx.geometry.stem_base, 8.891967, tolerance);
  EXPECT_NEAR(ctx.geometry.first_tip_overhang, 0.95 / 6, tolerance);
  EXPECT_NEAR(ctx.geometry.last_tip_overhang, 0.95 / 6, tolerance);
}

// The fitting writes the whole geometry the drawing reads: offsets a
// viewport left in the record (the preview shifts its own copy by such
// offsets) are not carried into the plot. The same two tips as above, from
// a record holding offsets of 4 and -3 cm.
TEST(Fitting, TheFittedGeometryStandsAtNoOffset) {
  LayoutRun run("(A,B);");
  auto& ctx = run.ctx;
  ctx.device.paper_width = 20.0;
  ctx.device.paper_height = 30.0;
  ctx.settings.horizontal_margin = 1.0;
  ctx.settings.vertical_margin = 1.0;
  ctx.settings.label_angle = 90.0;
  ctx.geometry.x_offset = 4.0;
  ctx.geometry.y_offset = -3.0;
  treeplot::compute_coordinates(ctx.tree, ctx.settings, treeplot::label_measure(ctx.font),
                                ctx.geometry);
  treeplot::rescale_tree(ctx.tree, ctx.settings, treeplot::paper_of(ctx.device), ctx.geometry);
  EXPECT_EQ(ctx.geometry.x_offset, 0.0);
  EXPECT_EQ(ctx.geometry.y_offset, 0.0);
  EXPECT_NEAR(run.tip("A").x, 3.25, 1e-6);
  EXPECT_NEAR(ctx.geometry.stem_base, 8.891967, 1e-6);
}

}  // namespace
