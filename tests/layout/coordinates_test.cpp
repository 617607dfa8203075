// Node coordinates: label measures, the placement rules before
// normalisation, the normalisation, and the degenerate trees.
#include <gtest/gtest.h>

#include <cmath>

#include "layout/coordinates.h"
#include "layout/fitting.h"
#include "layout_fixtures.h"

namespace {

using layout_test::LayoutRun;
using treeplot::NodePositioning;

constexpr double dtb = 10.0 / 19.0;
constexpr double deg = 3.141592653 / 180.0;
// G for a tree without lengths under the start-up settings.
const double g_unit = (1.0 - 0.05) * 2.0 * dtb * 1.0;

const char* rule_name(NodePositioning p) {
  switch (p) {
    case NodePositioning::weighted: return "weighted";
    case NodePositioning::intermediate: return "intermediate";
    case NodePositioning::centered: return "centered";
    case NodePositioning::inner: return "inner";
    case NodePositioning::v_shaped: return "v_shaped";
  }
  return "?";
}

const NodePositioning all_rules[] = {NodePositioning::weighted, NodePositioning::intermediate,
                                     NodePositioning::centered, NodePositioning::inner,
                                     NodePositioning::v_shaped};

TEST(Coordinates, TwoTipsWorkedExample) {
  LayoutRun run("(A,B);");
  auto& ctx = run.ctx;
  ASSERT_FALSE(ctx.settings.use_lengths);

  run.place(1.0);
  EXPECT_EQ(run.tip("A").x, 0.0);
  EXPECT_EQ(run.tip("A").y, 1.0);
  EXPECT_EQ(run.tip("B").x, 1.0);
  EXPECT_EQ(run.tip("B").y, 1.0);
  EXPECT_DOUBLE_EQ(g_unit, 1.0);
  EXPECT_DOUBLE_EQ(run.node(0).x, 0.5);
  EXPECT_DOUBLE_EQ(run.node(0).y, 0.5);
  EXPECT_EQ(ctx.geometry.max_depth, 1.0);

  treeplot::compute_coordinates(ctx.tree, ctx.settings, treeplot::label_measure(ctx.font), ctx.geometry);
  EXPECT_EQ(run.tip("A").x, 0.0);
  EXPECT_DOUBLE_EQ(run.tip("B").x, 0.95);
  EXPECT_DOUBLE_EQ(run.tip("A").y, dtb);
  EXPECT_DOUBLE_EQ(run.tip("B").y, dtb);
  EXPECT_DOUBLE_EQ(run.node(0).x, 0.95 / 2);
  EXPECT_DOUBLE_EQ(run.node(0).y, 0.05 * dtb);

  // Label measures: both names are half a character height wide, the root
  // has no name, so only the angle's half-height terms remain.
  const double a = 45.0 * deg;
  const auto& g = ctx.geometry;
  EXPECT_DOUBLE_EQ(g.char_height, 1.0 / 3.0);
  EXPECT_EQ(g.tip_spacing, 1.0);
  EXPECT_DOUBLE_EQ(g.label_depth_extent, (1.0 + 0.5 * std::cos(a)) / 3.0);
  EXPECT_DOUBLE_EQ(g.last_tip_overhang, 0.5 * std::sin(a) / 3.0);
  EXPECT_DOUBLE_EQ(g.first_tip_overhang, 0.5 * std::sin(a) / 3.0);
}

TEST(Coordinates, RecomputingGivesTheSameLayout) {
  LayoutRun run("((A:1,B:2):1,C:5);");
  treeplot::compute_coordinates(run.ctx.tree, run.ctx.settings, treeplot::label_measure(run.ctx.font), run.ctx.geometry);
  const double cx = run.tip("C").x, cy = run.tip("C").y, depth = run.ctx.geometry.max_depth;
  treeplot::rescale_tree(run.ctx.tree, run.ctx.settings, treeplot::paper_of(run.ctx.device), run.ctx.geometry);  // leaves centimetres behind
  treeplot::compute_coordinates(run.ctx.tree, run.ctx.settings, treeplot::label_measure(run.ctx.font), run.ctx.geometry);
  EXPECT_EQ(run.tip("C").x, cx);
  EXPECT_EQ(run.tip("C").y, cy);
  EXPECT_EQ(run.ctx.geometry.max_depth, depth);
}

// Below 30 degrees the tips make room for the widest label (W, eight
// character heights): they span 1 + (8 - 0.5) cos a / k. From 30 up they
// span exactly 0 to 1.
TEST(Coordinates, TipSpanFollowsWidestLabelBelowThirtyDegrees) {
  const double angles[] = {0.0, 10.0, 29.9, 30.0, 45.0, 90.0};
  for (double angle : angles) {
    SCOPED_TRACE(angle);
    LayoutRun run("(A,W,M);");
    run.ctx.settings.label_angle = angle;
    treeplot::compute_coordinates(run.ctx.tree, run.ctx.settings, treeplot::label_measure(run.ctx.font), run.ctx.geometry);
    const double span = (run.tip("M").x - run.tip("A").x) / 0.95;
    if (angle < 30.0) {
      EXPECT_NEAR(span, 1.0 + 7.5 * std::cos(angle * deg) / 3.0, 1e-12);
    } else {
      EXPECT_EQ(run.ctx.geometry.tip_spacing, 0.5);
      EXPECT_DOUBLE_EQ(span, 1.0);
    }
  }
}

// The last overhang uses the last tip's label, not the widest one.
TEST(Coordinates, LastOverhangMeasuresTheLastTip) {
  const double a = 45.0 * deg;
  LayoutRun wide_last("(A,W);");
  treeplot::compute_coordinates(wide_last.ctx.tree, wide_last.ctx.settings, treeplot::label_measure(wide_last.ctx.font), wide_last.ctx.geometry);
  EXPECT_DOUBLE_EQ(wide_last.ctx.geometry.last_tip_overhang,
                   (7.5 * std::cos(a) + 0.5 * std::sin(a)) / 3.0);
  LayoutRun wide_first("(W,A);");
  treeplot::compute_coordinates(wide_first.ctx.tree, wide_first.ctx.settings, treeplot::label_measure(wide_first.ctx.font), wide_first.ctx.geometry);
  EXPECT_DOUBLE_EQ(wide_first.ctx.geometry.last_tip_overhang, 0.5 * std::sin(a) / 3.0);
  EXPECT_DOUBLE_EQ(wide_first.ctx.geometry.label_depth_extent,
                   wide_last.ctx.geometry.label_depth_extent);
}

TEST(Coordinates, OneTip) {
  for (bool lengths : {false, true}) {
    SCOPED_TRACE(lengths);
    LayoutRun run("M:1;");
    run.ctx.settings.use_lengths = lengths;
    treeplot::compute_coordinates(run.ctx.tree, run.ctx.settings, treeplot::label_measure(run.ctx.font), run.ctx.geometry);
    const auto& g = run.ctx.geometry;
    const double a = 45.0 * deg;
    EXPECT_DOUBLE_EQ(g.char_height, 1.0 / 3.0);
    EXPECT_EQ(g.tip_spacing, 1.0);
    EXPECT_EQ(run.tip("M").x, 0.0);
    // The root is the tip and has a name: its first letter (M, two character
    // heights) reaches beyond the first tip.
    EXPECT_DOUBLE_EQ(g.first_tip_overhang, (0.5 * 2.0 * std::cos(a) + 0.5 * std::sin(a)) / 3.0);
    EXPECT_DOUBLE_EQ(run.tip("M").y, 0.05 * dtb);
  }
}

// All lengths 0 (or a lone tip) leave no depth span; it counts as one unit
// so the normalisation gives numbers, with every node on the stem's end.
TEST(Coordinates, ZeroDepthSpanIsDrawnAsOneUnit) {
  const char* trees[] = {"A:1;", "(A:0,B:0);", "((A));"};
  for (const char* text : trees) {
    for (NodePositioning rule : all_rules) {
      SCOPED_TRACE(std::string(text) + " " + rule_name(rule));
      LayoutRun run(text);
      run.ctx.settings.node_positioning = rule;
      treeplot::compute_coordinates(run.ctx.tree, run.ctx.settings, treeplot::label_measure(run.ctx.font), run.ctx.geometry);
      ASSERT_TRUE(layout_test::all_finite(run.ctx));
      for (int j = 0; j < static_cast<int>(run.ctx.tree.nodes.size()); ++j) {
        EXPECT_DOUBLE_EQ(run.node(j).y, 0.05 * dtb) << j;
      }
      treeplot::rescale_tree(run.ctx.tree, run.ctx.settings, treeplot::paper_of(run.ctx.device), run.ctx.geometry);
      EXPECT_TRUE(layout_test::all_finite(run.ctx));
    }
  }
}

// A span that is zero but for rounding counts as zero. Under the inner rule
// ((A,B,C),(D)) puts (A,B,C) at 2/3 across and 1/3 deep, (D) at 1, and the
// root at 4/3 - 1/3 = 1, the deepest depth: a zero span, which in doubles
// came out one bit off and blew the drawing up to 1e18. With the span taken
// as one unit, each node lies (depth - 1) * 0.95 * dtb from the stem's end:
// the tips and (D) on it, (A,B,C) two thirds of that back.
TEST(Coordinates, DepthSpanZeroButForRoundingIsDrawnAsOneUnit) {
  for (bool auto_scale : {true, false}) {
    SCOPED_TRACE(auto_scale ? "automatic scale" : "fixed scale");
    LayoutRun run("((A,B,C),(D));");
    run.ctx.settings.node_positioning = NodePositioning::inner;
    run.ctx.settings.auto_scale = auto_scale;
    treeplot::compute_coordinates(run.ctx.tree, run.ctx.settings, treeplot::label_measure(run.ctx.font), run.ctx.geometry);
    ASSERT_TRUE(layout_test::all_finite(run.ctx));
    if (auto_scale) {
      for (const char* name : {"A", "B", "C", "D"}) {
        EXPECT_NEAR(run.tip(name).y, 0.05 * dtb, 1e-9) << name;
      }
      EXPECT_NEAR(run.node(0).y, 0.05 * dtb, 1e-9);
      EXPECT_NEAR(run.node(1).y, 0.05 * dtb - 2.0 / 3.0 * 0.95 * dtb, 1e-9);
    } else {
      // Depths stay as placed; the tip axis is stretched by the unit span.
      EXPECT_NEAR(run.node(0).y, 1.0 + 0.05 / 0.95, 1e-9);
      EXPECT_NEAR(run.tip("D").x, 1.0 / dtb, 1e-9);
    }
    run.ctx.device.paper_width = 20.0;
    run.ctx.device.paper_height = 20.0;
    treeplot::rescale_tree(run.ctx.tree, run.ctx.settings, treeplot::paper_of(run.ctx.device), run.ctx.geometry);
    EXPECT_TRUE(layout_test::all_finite(run.ctx));
    for (int j = 0; j < static_cast<int>(run.ctx.tree.nodes.size()); ++j) {
      EXPECT_LT(std::fabs(run.node(j).x), 100.0) << j;
      EXPECT_LT(std::fabs(run.node(j).y), 100.0) << j;
    }
  }
}

// Under a fixed scale the zero span is one unit too, so the tips and the
// labels keep a size instead of folding into a point.
TEST(Coordinates, ZeroDepthSpanUnderFixedScale) {
  LayoutRun run("(A:0,B:0);");
  run.ctx.settings.auto_scale = false;
  run.ctx.device.paper_width = 20.0;
  run.ctx.device.paper_height = 20.0;
  treeplot::compute_coordinates(run.ctx.tree, run.ctx.settings, treeplot::label_measure(run.ctx.font), run.ctx.geometry);
  EXPECT_DOUBLE_EQ(run.tip("B").x, 1.0 / dtb);
  EXPECT_DOUBLE_EQ(run.tip("B").y, 0.05 / 0.95);
  treeplot::rescale_tree(run.ctx.tree, run.ctx.settings, treeplot::paper_of(run.ctx.device), run.ctx.geometry);
  EXPECT_TRUE(layout_test::all_finite(run.ctx));
  EXPECT_DOUBLE_EQ(run.tip("B").x - run.tip("A").x, 1.0 / dtb);
  EXPECT_DOUBLE_EQ(run.ctx.geometry.char_height, 1.0 / 3.0 / dtb);
}

struct RuleCase {
  NodePositioning rule;
  double inner_x;  // the node of (A,B)
  double root_x;
};

// ((A:1,B:2):1,C:5); tips at 0, 0.5, 1. With lengths y is the depth and the
// rule decides x only. v_shaped uses the depth reached so far: 3 when (A,B)
// is finished, 5 at the root.
TEST(Coordinates, PositioningRulesWithLengths) {
  const double g3 = 0.95 * 2.0 * dtb * 3.0;
  const double g5 = 0.95 * 2.0 * dtb * 5.0;
  const double v_inner = ((2.0 - 3.0) / g3 + 0.0 + 0.5) * 0.5;
  const RuleCase cases[] = {
      {NodePositioning::weighted, 1.0 / 6.0, 11.0 / 36.0},
      {NodePositioning::intermediate, 0.25, 0.625},
      {NodePositioning::centered, 0.25, 0.5},
      {NodePositioning::inner, 0.5, 0.5},
      {NodePositioning::v_shaped, v_inner, ((1.0 - 5.0) / g5 + v_inner + 1.0) * 0.5},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(rule_name(c.rule));
    LayoutRun run("((A:1,B:2):1,C:5);");
    ASSERT_TRUE(run.ctx.settings.use_lengths);
    run.ctx.settings.node_positioning = c.rule;
    run.place(0.5);
    EXPECT_NEAR(run.node(1).x, c.inner_x, 1e-12);
    EXPECT_NEAR(run.node(0).x, c.root_x, 1e-12);
    EXPECT_EQ(run.node(1).y, 1.0);
    EXPECT_EQ(run.node(0).y, 0.0);
    EXPECT_EQ(run.tip("A").y, 2.0);
    EXPECT_EQ(run.tip("C").y, 5.0);
    EXPECT_EQ(run.ctx.geometry.max_depth, 5.0);
  }
  // The running G matters: the final depth would put (A,B) at 0.15.
  EXPECT_NEAR(v_inner, 1.0 / 12.0, 1e-12);
}

struct ShapeCase {
  NodePositioning rule;
  double inner_x, inner_y, root_x, root_y;  // root_y < 0: check the right angle only
};

// ((A,B),C); without lengths, tips at 0, 0.5, 1 and depth 1: the rule shapes
// the depths too. Apart from inner, the branches to the outer children meet
// at a right angle on G-weighted axes.
TEST(Coordinates, PositioningRulesWithoutLengths) {
  const ShapeCase cases[] = {
      {NodePositioning::weighted, 0.25, 0.75, 1.0 / 1.75, -1.0},
      {NodePositioning::intermediate, 0.25, 0.75, 0.625, -1.0},
      {NodePositioning::centered, 0.25, 0.75, 0.5, 0.5},
      {NodePositioning::inner, 0.5, 0.5, 0.5, 0.0},
      {NodePositioning::v_shaped, 0.25, 0.75, 0.5, 0.5},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(rule_name(c.rule));
    LayoutRun run("((A,B),C);");
    ASSERT_FALSE(run.ctx.settings.use_lengths);
    run.ctx.settings.node_positioning = c.rule;
    run.place(0.5);
    const auto& n = run.node(1);
    const auto& root = run.node(0);
    EXPECT_NEAR(n.x, c.inner_x, 1e-12);
    EXPECT_NEAR(n.y, c.inner_y, 1e-12);
    EXPECT_NEAR(root.x, c.root_x, 1e-12);
    if (c.root_y >= 0.0) {
      EXPECT_NEAR(root.y, c.root_y, 1e-12);
    }
    if (c.rule != NodePositioning::inner) {
      const auto& l = run.tip("C");
      EXPECT_NEAR((n.y - root.y) * (l.y - root.y),
                  (root.x - n.x) * (l.x - root.x) * g_unit * g_unit, 1e-12);
      EXPECT_LT(root.y, n.y);
    }
  }
}

// Inner: the child nearest the middle of the tip axis, strictly nearer only.
TEST(Coordinates, InnerKeepsStartValueAndEarlierTie) {
  LayoutRun run("(A,B);");
  run.ctx.settings.node_positioning = NodePositioning::inner;
  run.place(1.0);  // children at 0 and 1: neither is nearer than 0.0 itself
  EXPECT_EQ(run.node(0).x, 0.0);
  run.place(0.5, 0.25);  // children at 0.25 and 0.75, equally near
  EXPECT_EQ(run.node(0).x, 0.25);
}

struct WeightedCase {
  const char* tree;
  double root_x;
};

TEST(Coordinates, WeightedLeansTowardsShorterBranch) {
  const WeightedCase cases[] = {
      {"(A:1,B:1);", 0.5},         // equal branches: midway
      {"(A:1,M:9,B:1);", 0.5},     // only the first and last child count
      {"(A:1,B:3);", 0.25},        // towards A, on the shorter branch
      {"(A:0,B:0);", 0.5},         // nothing to weigh by: the midpoint
  };
  for (const WeightedCase& c : cases) {
    SCOPED_TRACE(c.tree);
    LayoutRun run(c.tree);
    run.ctx.settings.node_positioning = NodePositioning::weighted;
    run.place(run.ctx.tree.tip_count == 3 ? 0.5 : 1.0);
    EXPECT_DOUBLE_EQ(run.node(0).x, c.root_x);
  }
}

// While no length has been met G is 0; v_shaped takes it as 1 instead of
// dividing by it.
TEST(Coordinates, VShapedBeforeAnyLengthStaysFinite) {
  LayoutRun run("((A:0,B:0):0,C:1);");
  run.place(0.5);
  EXPECT_DOUBLE_EQ(run.node(1).x, 0.25);
  EXPECT_NEAR(run.node(0).x, ((0.0 - 1.0) / g_unit + 0.25 + 1.0) * 0.5, 1e-12);
  treeplot::compute_coordinates(run.ctx.tree, run.ctx.settings, treeplot::label_measure(run.ctx.font), run.ctx.geometry);
  treeplot::rescale_tree(run.ctx.tree, run.ctx.settings, treeplot::paper_of(run.ctx.device), run.ctx.geometry);
  EXPECT_TRUE(layout_test::all_finite(run.ctx));
}

// Weighted, no lengths, wide tip spacing: the root leans outside its outer
// children, where the right-angle condition has no real solution. The
// square root is held at 0, leaving the root midway in depth.
TEST(Coordinates, NoRealRightAngleStaysFinite) {
  LayoutRun run("((A,B,C),D);");
  run.ctx.settings.node_positioning = NodePositioning::weighted;
  run.place(7.0 / 6.0);
  const auto& n = run.node(1);
  EXPECT_NEAR(n.y, 1.0 - 7.0 / 6.0, 1e-12);
  EXPECT_NEAR(run.node(0).x, 0.7, 1e-12);
  EXPECT_NEAR(run.node(0).y, (n.y + 1.0) * 0.5, 1e-12);

  // The same spacing reached through the labels: W is eight characters wide.
  LayoutRun full("((A,B,C),W);");
  full.ctx.settings.node_positioning = NodePositioning::weighted;
  full.ctx.settings.label_angle = 0.0;
  treeplot::compute_coordinates(full.ctx.tree, full.ctx.settings, treeplot::label_measure(full.ctx.font), full.ctx.geometry);
  EXPECT_NEAR(full.ctx.geometry.tip_spacing, 7.0 / 6.0, 1e-12);
  treeplot::rescale_tree(full.ctx.tree, full.ctx.settings, treeplot::paper_of(full.ctx.device), full.ctx.geometry);
  EXPECT_TRUE(layout_test::all_finite(full.ctx));
}

// A fixed scale stretches the tip axis by span / depth_to_breadth; a ratio
// of 0 is taken as the start-up 10/19.
TEST(Coordinates, FixedScaleStretchesTipAxis) {
  for (double ratio : {dtb, 0.0}) {
    SCOPED_TRACE(ratio);
    LayoutRun run("((A:1,B:2):1,C:3);");
    run.ctx.settings.auto_scale = false;
    run.ctx.settings.depth_to_breadth = ratio;
    treeplot::compute_coordinates(run.ctx.tree, run.ctx.settings, treeplot::label_measure(run.ctx.font), run.ctx.geometry);
    EXPECT_DOUBLE_EQ(run.tip("C").x, 3.0 * 1.0 / dtb);
    EXPECT_DOUBLE_EQ(run.tip("B").y, 3.0 + (0.05 / 0.95) * 3.0);
    EXPECT_DOUBLE_EQ(run.node(0).y, (0.05 / 0.95) * 3.0);
    treeplot::rescale_tree(run.ctx.tree, run.ctx.settings, treeplot::paper_of(run.ctx.device), run.ctx.geometry);
    EXPECT_TRUE(layout_test::all_finite(run.ctx));
  }
}

// Lays the tree out and fits it on a 20 cm square sheet.
void lay_out_on_square_sheet(treeplot::RunContext& ctx) {
  ctx.device.paper_width = 20.0;
  ctx.device.paper_height = 20.0;
  treeplot::compute_coordinates(ctx.tree, ctx.settings, treeplot::label_measure(ctx.font), ctx.geometry);
  treeplot::rescale_tree(ctx.tree, ctx.settings, treeplot::paper_of(ctx.device), ctx.geometry);
}

// A depth/breadth of 0 with an automatic scale makes G 0 without lengths.
TEST(Coordinates, ZeroDepthToBreadthStaysFinite) {
  for (bool auto_scale : {true, false}) {
    for (NodePositioning rule : all_rules) {
      SCOPED_TRACE(rule_name(rule));
      LayoutRun run("((A,B),(C,D));");
      run.ctx.settings.auto_scale = auto_scale;
      run.ctx.settings.depth_to_breadth = 0.0;
      run.ctx.settings.node_positioning = rule;
      lay_out_on_square_sheet(run.ctx);
      EXPECT_TRUE(layout_test::all_finite(run.ctx));
    }
  }
}

// A negative or huge tip-space ratio gives odd pictures, but numbers.
TEST(Coordinates, ExtremeTipSpaceRatiosStayFinite) {
  for (double k : {-3.0, -0.001, 1e6, 1e200}) {
    for (double angle : {0.0, 45.0}) {
      SCOPED_TRACE(k);
      LayoutRun run("((A,W),M);");
      run.ctx.settings.tip_space_over_char_height = k;
      run.ctx.settings.label_angle = angle;
      lay_out_on_square_sheet(run.ctx);
      EXPECT_TRUE(layout_test::all_finite(run.ctx));
    }
  }
}

// 100,000 levels of nesting, leaning either way, under every rule: the walk
// must not run out of stack, and the tips stay in file order on the axis.
TEST(Coordinates, DeepLadderLaysOut) {
  for (bool left_deep : {true, false}) {
    testkit::ScriptedRun run;
    layout_test::fill_test_font(run.ctx.font);
    layout_test::build_ladder(run.ctx.tree, 100000, left_deep);
    run.ctx.device.paper_width = 20.0;
    run.ctx.device.paper_height = 30.0;
    for (bool lengths : {true, false}) {
      for (NodePositioning rule : all_rules) {
        SCOPED_TRACE(std::string(left_deep ? "left " : "right ") + (lengths ? "lengths " : "") +
                     rule_name(rule));
        run.ctx.settings.use_lengths = lengths;
        run.ctx.settings.node_positioning = rule;
        treeplot::compute_coordinates(run.ctx.tree, run.ctx.settings, treeplot::label_measure(run.ctx.font), run.ctx.geometry);
        if (lengths) {
          EXPECT_EQ(run.ctx.geometry.max_depth, 100000.0);
        }
        treeplot::rescale_tree(run.ctx.tree, run.ctx.settings, treeplot::paper_of(run.ctx.device), run.ctx.geometry);
        ASSERT_TRUE(layout_test::all_finite(run.ctx));
        double previous = -1.0;
        for (const treeplot::NodeRecord* p : run.ctx.tree.nodes) {
          if (!p->tip) continue;
          ASSERT_GT(p->x, previous);
          previous = p->x;
        }
      }
    }
  }
}

TEST(Coordinates, TwoHundredThousandTips) {
  testkit::ScriptedRun run;
  auto& tree = run.ctx.tree;
  layout_test::fill_test_font(run.ctx.font);
  treeplot::NodeRecord* root = tree.pool.make();
  std::vector<treeplot::NodeRecord*> tips;
  for (int j = 0; j < 200000; ++j) tips.push_back(layout_test::make_tip(tree, 1.0 + j % 7));
  layout_test::link_children(tree, root, tips);
  tree.root = root;
  tree.nodes.push_back(root);
  tree.nodes.insert(tree.nodes.end(), tips.begin(), tips.end());
  run.ctx.settings.use_lengths = true;
  run.ctx.settings.node_positioning = NodePositioning::centered;
  treeplot::compute_coordinates(run.ctx.tree, run.ctx.settings, treeplot::label_measure(run.ctx.font), run.ctx.geometry);
  EXPECT_EQ(tips.front()->x, 0.0);
  EXPECT_NEAR(tips.back()->x, 0.95, 1e-9);
  EXPECT_NEAR(root->x, 0.95 * 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(tips[6]->y, dtb);  // the deepest branch, length 7
  run.ctx.device.paper_width = 20.0;
  run.ctx.device.paper_height = 30.0;
  treeplot::rescale_tree(run.ctx.tree, run.ctx.settings, treeplot::paper_of(run.ctx.device), run.ctx.geometry);
  EXPECT_TRUE(layout_test::all_finite(run.ctx));
}

}  // namespace
