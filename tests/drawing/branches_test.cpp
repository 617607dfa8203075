// Branch drawing: the pen path of the stem and of every branch in each
// style and both directions of growth, read back from PostScript output.
#include "drawing/branches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drawing/picture.h"
#include "pen_trace.h"

namespace {

using pen_trace::expect_stroke;
using pen_trace::near;
using pen_trace::Oriented;
using pen_trace::PsRun;
using pen_trace::Stroke;
using pen_trace::TreeBuilder;
using treeplot::NodeRecord;
using treeplot::PlotterKind;
using treeplot::TreeStyle;

void expect_path(const std::vector<Stroke>& got, const std::vector<Stroke>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i)
    expect_stroke(got[i], want[i].down, want[i].x, want[i].y, "stroke " + std::to_string(i));
}

const char* style_name(TreeStyle s) {
  switch (s) {
    case TreeStyle::cladogram: return "cladogram";
    case TreeStyle::phenogram: return "phenogram";
    case TreeStyle::curvogram: return "curvogram";
    case TreeStyle::eurogram: return "eurogram";
    case TreeStyle::swoopogram: return "swoopogram";
  }
  return "";
}

const TreeStyle all_styles[] = {TreeStyle::cladogram, TreeStyle::phenogram, TreeStyle::curvogram,
                                TreeStyle::eurogram, TreeStyle::swoopogram};

// ((A,B),C) growing vertically, with a shifted, unequal device mapping.
TEST(PlotTree, CladogramVisitsStemThenEachBranchBeforeItsSubtree) {
  PsRun run;
  auto& ctx = run.ctx;
  ctx.geometry.x_offset = 0.5;
  ctx.geometry.y_offset = 0.25;
  ctx.geometry.y_scale = 50.0;
  ctx.geometry.stem_base = 0.5;
  TreeBuilder b(ctx.tree);
  NodeRecord* root = b.interior(2.0, 1.0);
  NodeRecord* inner = b.interior(1.5, 2.0);
  NodeRecord* a = b.tip(1.0, 4.0);
  NodeRecord* bb = b.tip(2.0, 4.0);
  NodeRecord* c = b.tip(3.0, 4.0);
  b.link(root, {inner, c});
  b.link(inner, {a, bb});

  run.tree(root, root);

  // Device point: ((x + 0.5) * 100, (y + 0.25) * 50).
  expect_path(run.trace().strokes, {{false, 250, 37.5},  {true, 250, 62.5},
                                    {false, 250, 62.5},  {true, 200, 112.5},
                                    {false, 200, 112.5}, {true, 150, 212.5},
                                    {false, 200, 112.5}, {true, 250, 212.5},
                                    {false, 250, 62.5},  {true, 350, 212.5}});
}

TEST(PlotTree, HorizontalStemStartsAtStemBaseOnTheXAxis) {
  PsRun run;
  auto& ctx = run.ctx;
  ctx.settings.grows_horizontally = true;
  ctx.geometry.x_offset = 0.25;
  ctx.geometry.stem_base = 0.5;
  TreeBuilder b(ctx.tree);
  NodeRecord* root = b.interior(1.0, 2.0);
  NodeRecord* a = b.tip(3.0, 3.0);
  NodeRecord* c = b.tip(3.0, 1.0);
  b.link(root, {a, c});

  run.tree(root, root);

  expect_path(run.trace().strokes, {{false, 75, 200},
                                    {true, 125, 200},
                                    {false, 125, 200},
                                    {true, 325, 300},
                                    {false, 125, 200},
                                    {true, 325, 100}});
}

// Root and two tips; every style, both directions: the number of plot calls
// per branch, the move to the parent first, and (but in the swoopogram) the
// child's point last.
TEST(PlotTree, EveryStyleMovesToParentThenDrawsItsFixedNumberOfSegments) {
  struct Case {
    TreeStyle style;
    std::size_t draws;
  };
  const Case cases[] = {{TreeStyle::cladogram, 1},
                        {TreeStyle::phenogram, 2},
                        {TreeStyle::curvogram, 40},
                        {TreeStyle::eurogram, 2},
                        {TreeStyle::swoopogram, 40}};
  for (bool horizontal : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(style_name(c.style)) + (horizontal ? " horizontal" : " vertical"));
      PsRun run(c.style, horizontal);
      auto& ctx = run.ctx;
      TreeBuilder b(ctx.tree);
      // Vertical: root (2,1), tips (1,3) and (4,5). Horizontal: axes swapped.
      const Oriented at{b, horizontal};
      NodeRecord* root = at(false, 2, 1);
      NodeRecord* t1 = at(true, 1, 3);
      NodeRecord* t2 = at(true, 4, 5);
      b.link(root, {t1, t2});
      run.tree(root, root);

      std::vector<Stroke> s = run.trace().strokes;
      ASSERT_EQ(s.size(), 2 + 2 * (1 + c.draws));
      for (const NodeRecord* t : {t1, t2}) {
        std::size_t first = (t == t1) ? 2 : 3 + c.draws;
        expect_stroke(s[first], false, root->x * 100, root->y * 100, "move to parent");
        for (std::size_t i = 1; i <= c.draws; ++i) EXPECT_TRUE(s[first + i].down);
        if (c.style != TreeStyle::swoopogram)
          expect_stroke(s[first + c.draws], true, t->x * 100, t->y * 100, "ends at child");
      }
    }
  }
}

TEST(PlotTree, PhenogramCornerAndEurogramThirdPoint) {
  struct Case {
    TreeStyle style;
    bool horizontal;
    double x, y;  // the middle point of the branch from Q to P
  };
  // Vertical: Q = (200, 100), P = (100, 400). Horizontal: Q = (100, 200), P = (400, 100).
  const Case cases[] = {{TreeStyle::phenogram, false, 100, 100},
                        {TreeStyle::phenogram, true, 100, 100},
                        {TreeStyle::eurogram, false, 100, 200},
                        {TreeStyle::eurogram, true, 200, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(style_name(c.style)) + (c.horizontal ? " horizontal" : " vertical"));
    PsRun run(c.style, c.horizontal);
    auto& ctx = run.ctx;
    TreeBuilder b(ctx.tree);
    NodeRecord* root = c.horizontal ? b.interior(1, 2) : b.interior(2, 1);
    NodeRecord* tip = c.horizontal ? b.tip(4, 1) : b.tip(1, 4);
    b.link(root, {tip});
    run.tree(root, root);
    std::vector<Stroke> s = run.trace().strokes;
    ASSERT_EQ(s.size(), 5u);
    expect_stroke(s[3], true, c.x, c.y, "middle point");
    expect_stroke(s[4], true, tip->x * 100, tip->y * 100, "child");
  }
}

TEST(PlotTree, CurvogramIsAQuarterEllipseFromParentToChild) {
  for (bool horizontal : {false, true}) {
    SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
    PsRun run(TreeStyle::curvogram, horizontal);
    auto& ctx = run.ctx;
    TreeBuilder b(ctx.tree);
    // Q = (200, 100), P = (100, 500) growing vertically; mirrored horizontally.
    NodeRecord* root = horizontal ? b.interior(1, 2) : b.interior(2, 1);
    NodeRecord* tip = horizontal ? b.tip(5, 1) : b.tip(1, 5);
    b.link(root, {tip});
    run.tree(root, root);
    std::vector<Stroke> s = run.trace().strokes;
    ASSERT_EQ(s.size(), 43u);
    auto want = [&](double tip_axis, double depth) {
      return horizontal ? Stroke{true, depth, tip_axis} : Stroke{true, tip_axis, depth};
    };
    for (int i = 1; i <= 40; ++i) {
      double t = i / 40.0;
      Stroke w = want(200 - 100 * t, 100 + 400 * (1 - std::sqrt(1 - t * t)));
      expect_stroke(s[2 + i], true, w.x, w.y, "point " + std::to_string(i));
    }
    Stroke mid = want(150, 153.59);
    expect_stroke(s[22], true, mid.x, mid.y, "half way");
    Stroke end = want(100, 500);
    expect_stroke(s[42], true, end.x, end.y, "child");
  }
}

// The strokes of a swoopogram of one parent at tip-axis 3 cm and depth
// `parent_depth` over two tips, drawn from the parent (100 units a cm).
struct TipAt {
  double tip_axis;
  double depth;
};
std::vector<Stroke> swoop_over_two_tips(bool horizontal, double parent_depth, TipAt first,
                                        TipAt second) {
  PsRun run(TreeStyle::swoopogram, horizontal);
  TreeBuilder b(run.ctx.tree);
  const Oriented at{b, horizontal};
  NodeRecord* root = at(false, 3, parent_depth);
  b.link(root, {at(true, first.tip_axis, first.depth), at(true, second.tip_axis, second.depth)});
  run.tree(root, root);
  return run.trace().strokes;
}

// Q = (300, 100); children A (100, 400) and B (500, 700): m is A's depth, so
// r = 0.3333 for A and 0.16665 for B.
TEST(PlotTree, SwoopogramTurnsAtAThirdOfTheShallowestSibling) {
  for (bool horizontal : {false, true}) {
    SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
    std::vector<Stroke> s = swoop_over_two_tips(horizontal, 1, {1, 4}, {5, 7});
    ASSERT_EQ(s.size(), 2u + 41 + 41);
    auto check = [&](std::size_t index, double tip_axis, double depth, const char* what) {
      if (horizontal)
        expect_stroke(s[index], true, depth, tip_axis, what);
      else
        expect_stroke(s[index], true, tip_axis, depth, what);
    };
    // A: the last point stops short of P by 0.000999 * (1 - r) of the span.
    check(2 + 40, 100, 399.80, "A's last point");
    // B, r = 0.16665: t = 0.1 on the first arc, t = 0.5 on the second.
    std::size_t bstart = 2 + 41;
    check(bstart + 4, 320, 191.64, "B at t = 0.1");
    check(bstart + 20, 400, 241.74, "B at t = 0.5");
    check(bstart + 40, 500, 699.50, "B's last point");
  }
}

// A child at its parent's depth: a line along the tip axis in four styles,
// nothing but the move in the swoopogram.
TEST(PlotTree, BranchAtParentDepthRunsAlongTipAxisOrIsLeftOut) {
  for (bool horizontal : {false, true}) {
    for (TreeStyle style : all_styles) {
      SCOPED_TRACE(std::string(style_name(style)) + (horizontal ? " horizontal" : " vertical"));
      PsRun run(style, horizontal);
      auto& ctx = run.ctx;
      TreeBuilder b(ctx.tree);
      const Oriented at{b, horizontal};
      NodeRecord* root = at(false, 2, 1);
      NodeRecord* flat = at(true, 1, 1);
      b.link(root, {flat});
      run.tree(root, root);
      std::vector<Stroke> s = run.trace().strokes;
      if (style == TreeStyle::swoopogram) {
        ASSERT_EQ(s.size(), 3u);
        expect_stroke(s[2], false, root->x * 100, root->y * 100, "move only");
        continue;
      }
      ASSERT_GT(s.size(), 3u);
      for (std::size_t i = 3; i < s.size(); ++i) {
        double depth = horizontal ? s[i].x : s[i].y;
        EXPECT_NEAR(depth, 100, near) << "stroke " << i;
      }
      expect_stroke(s.back(), true, flat->x * 100, flat->y * 100, "child");
    }
  }
}

TEST(PlotTree, ZeroStemStillMovesAndDraws) {
  PsRun run;
  auto& ctx = run.ctx;
  ctx.geometry.stem_base = 1.0;
  TreeBuilder b(ctx.tree);
  NodeRecord* root = b.interior(2, 1);
  b.link(root, {b.tip(1, 3)});
  run.tree(root, root);
  std::vector<Stroke> s = run.trace().strokes;
  ASSERT_EQ(s.size(), 4u);
  expect_stroke(s[0], false, 200, 100, "stem start");
  expect_stroke(s[1], true, 200, 100, "stem end");
}

TEST(PlotTree, OneTipTreeDrawsTheStemOnly) {
  for (TreeStyle style : all_styles) {
    SCOPED_TRACE(style_name(style));
    PsRun run;
    auto& ctx = run.ctx;
    ctx.settings.style = style;
    ctx.geometry.stem_base = 0.5;
    TreeBuilder b(ctx.tree);
    NodeRecord* root = b.tip(2, 3);
    run.tree(root, root);
    expect_path(run.trace().strokes, {{false, 200, 50}, {true, 200, 300}});
  }
}

// Depths along a swoop from Q must move steadily towards P and end at it;
// each case puts the turn at or past the child (r >= 1).
TEST(PlotTree, SwoopogramWithTurnPastTheChildStaysFiniteAndMonotone) {
  struct Case {
    const char* what;
    double child_depth;  // cm; Q is at depth 3, the sibling at 0
  };
  const Case cases[] = {
      {"child nearer the root, r about 10", 2.9},
      {"r about 1", 2.0001},
  };
  for (bool horizontal : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (horizontal ? " horizontal" : " vertical"));
      std::vector<Stroke> s = swoop_over_two_tips(horizontal, 3, {1, 0.0}, {3.5, c.child_depth});
      for (const Stroke& each : s) {
        ASSERT_TRUE(std::isfinite(each.x) && std::isfinite(each.y));
      }
      ASSERT_EQ(s.size(), 2u + 41 + 41);
      double q = 300;
      double p = c.child_depth * 100;
      double direction = p > q ? 1 : -1;
      double previous = q;
      for (std::size_t i = 44; i < s.size(); ++i) {
        double depth = horizontal ? s[i].x : s[i].y;
        ASSERT_TRUE(std::isfinite(depth));
        EXPECT_GE((depth - previous) * direction, -near) << "stroke " << i << " runs backwards";
        previous = depth;
      }
      EXPECT_NEAR(previous, p, std::fabs(p - q) * 0.001 + near);
      double tip_axis_end = horizontal ? s.back().y : s.back().x;
      EXPECT_NEAR(tip_axis_end, 350, near);
    }
  }
}

// A sibling nearer the root than the parent puts the turn behind Q, r < 0:
// the swoop is drawn by its formula, first back past Q, then on to P. Q at
// depth 300 and tip-axis 300, P at 600 and 350, the sibling at depth 100:
// r = (100 - 300) * 0.3333 / (600 - 300) = -0.2222. Worked by hand:
// t = 1/40: u = (0.025 + 0.2222) / 1.2222, s = r + 1.2222 * (1.000001 -
// sqrt(1.000001 - u^2)) = -0.19694, depth 240.918, tip axis 301.25;
// t = 1/2: depth 304.200, tip axis 325; t = 1: u = 1, s = -0.2222 + 1.2222 *
// 0.999001 = 0.998779, depth 599.634, tip axis 350.
TEST(PlotTree, SwoopogramWithTurnBehindTheParentRunsBackFirst) {
  for (bool horizontal : {false, true}) {
    SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
    std::vector<Stroke> s = swoop_over_two_tips(horizontal, 3, {1, 1.0}, {3.5, 6.0});
    ASSERT_EQ(s.size(), 2u + 41 + 41);
    const std::size_t first = 2 + 41 + 1;  // after the move to Q
    struct Point {
      std::size_t index;
      double depth;
      double tip_axis;
    };
    for (const Point& want : {Point{first, 240.918, 301.25}, Point{first + 19, 304.200, 325.0},
                              Point{first + 39, 599.634, 350.0}}) {
      const Stroke& got = s[want.index];
      EXPECT_TRUE(got.down);
      EXPECT_NEAR(horizontal ? got.x : got.y, want.depth, 0.001) << "stroke " << want.index;
      EXPECT_NEAR(horizontal ? got.y : got.x, want.tip_axis, 0.001) << "stroke " << want.index;
    }
  }
}

// Counts what reaches the pen without keeping it: moves, lines, and the
// point where each branch ended.
struct CountingPen final : treeplot::Pen {
  void plot(treeplot::PenAction action, double x, double y) override {
    if (action == treeplot::PenAction::pen_up) {
      if (lines > 0) ends.push_back({x_end, y_end});
      ++moves;
    } else {
      ++lines;
    }
    x_end = x;
    y_end = y;
  }
  void change_pen(treeplot::PenChoice) override {}
  long moves = 0, lines = 0;
  double x_end = 0, y_end = 0;
  std::vector<std::pair<double, double>> ends;  // the last point before each move
};

// root - n1 - n2 - ... each interior node with a tip and the next interior
// node: 100,000 levels.
TEST(PlotTree, HundredThousandLevelLadderDrawsEveryBranch) {
  const int depth = 100000;
  PsRun run;
  auto& ctx = run.ctx;
  ctx.geometry.x_scale = 0.5;
  ctx.geometry.y_scale = 0.5;
  TreeBuilder b(ctx.tree);
  NodeRecord* head = b.interior(0, 0);
  NodeRecord* root = head;
  for (int i = 1; i <= depth; ++i) {
    NodeRecord* next = b.interior(0, i);
    NodeRecord* tip = b.tip(1, i);
    b.link(head, {tip, next});
    head = next;
  }
  b.link(head, {b.tip(0, depth + 1)});
  run.tree(root, root);
  std::vector<Stroke> s = run.trace().strokes;
  ASSERT_EQ(s.size(), 2u + 2u * (2 * depth + 1));
  // Each node's tip is drawn before the rung below it; the deepest tip last.
  expect_stroke(s[2], false, 0, 0, "first branch from the root");
  expect_stroke(s[3], true, 0.5, 0.5, "root's tip");
  expect_stroke(s[s.size() - 1], true, 0, (depth + 1) * 0.5, "deepest tip");

  // The same tree in the 41-point styles: a stem, then per branch a move and
  // 40 lines, ending at the child's tip-axis position.
  for (TreeStyle style : {TreeStyle::curvogram, TreeStyle::swoopogram}) {
    ctx.settings.style = style;
    CountingPen pen;
    treeplot::plot_tree(ctx.tree, ctx.settings, ctx.geometry, pen, root, root);
    EXPECT_EQ(pen.moves, 1 + (2L * depth + 1));
    EXPECT_EQ(pen.lines, 1 + 40L * (2 * depth + 1));
    EXPECT_EQ(pen.x_end, 0.0) << "deepest tip";
  }
}

// One parent with 100,000 children in the swoopogram: the sibling minimum is
// found once for the parent, not once per child.
TEST(PlotTree, SwoopogramWithHundredThousandSiblingsCompletes) {
  PsRun run;
  auto& ctx = run.ctx;
  ctx.settings.style = TreeStyle::swoopogram;
  ctx.geometry.x_scale = 1.0;
  ctx.geometry.y_scale = 1.0;
  TreeBuilder b(ctx.tree);
  NodeRecord* root = b.interior(0, 0);
  std::vector<NodeRecord*> tips;
  const int count = 100000;
  for (int i = 0; i < count; ++i) tips.push_back(b.tip(i, 1 + i % 7));
  b.link(root, tips);
  CountingPen pen;
  treeplot::plot_tree(ctx.tree, ctx.settings, ctx.geometry, pen, root, root);
  pen.ends.push_back({pen.x_end, pen.y_end});
  // The stem (a move and a line of no length, as the stem base is at the
  // root), then a move to the root and 40 lines for every child.
  EXPECT_EQ(pen.moves, 1 + count);
  EXPECT_EQ(pen.lines, 1 + 40L * count);
  ASSERT_EQ(pen.ends.size(), static_cast<std::size_t>(count) + 1);
  // Every swoop ends over its own tip, within 0.1% of the tip's depth (the
  // curve stops at s = 0.999 of the span, not at 1).
  for (int i = 0; i < count; ++i) {
    const auto& end = pen.ends[static_cast<std::size_t>(i) + 1];
    ASSERT_EQ(end.first, i) << i;
    ASSERT_NEAR(end.second, 1 + i % 7, 0.001 * (1 + i % 7)) << i;
  }
}

}  // namespace

namespace {

struct Expected {
  bool down;
  double x, y;
};

void expect_path(const std::vector<Stroke>& got, const std::vector<Expected>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    expect_stroke(got[i], want[i].down, want[i].x, want[i].y, "stroke " + std::to_string(i));
  }
}

constexpr bool U = false;
constexpr bool D = true;

// (A,(B,C)) growing vertically, mapped by x' = (x + 0.5) * 2 and
// y' = (y - 0.25) * 4: the root (3, 1) lands on (7, 3), A (1, 3) on (3, 11),
// N (5, 2) on (11, 7), B (4, 4) on (9, 15), C (6, 3) on (13, 11); the stem
// base 0.25 on y' = 0. Every point worked by hand.
TEST(PlotTree, WholeTreeWorkedByHandGrowingVertically) {
  struct Case {
    TreeStyle style;
    std::vector<Expected> path;
  };
  const Case cases[] = {
      {TreeStyle::cladogram,
       {{U, 7, 0}, {D, 7, 3}, {U, 7, 3}, {D, 3, 11}, {U, 7, 3}, {D, 11, 7},
        {U, 11, 7}, {D, 9, 15}, {U, 11, 7}, {D, 13, 11}}},
      // The corner stands at the child's tip-axis place, the parent's depth.
      {TreeStyle::phenogram,
       {{U, 7, 0}, {D, 7, 3}, {U, 7, 3}, {D, 3, 3}, {D, 3, 11}, {U, 7, 3}, {D, 11, 3},
        {D, 11, 7}, {U, 11, 7}, {D, 9, 7}, {D, 9, 15}, {U, 11, 7}, {D, 13, 7}, {D, 13, 11}}},
      // The bend a third of the way down: (2 * 3 + 11) / 3 = 17/3 and so on.
      {TreeStyle::eurogram,
       {{U, 7, 0}, {D, 7, 3}, {U, 7, 3}, {D, 3, 17.0 / 3}, {D, 3, 11}, {U, 7, 3},
        {D, 11, 13.0 / 3}, {D, 11, 7}, {U, 11, 7}, {D, 9, 29.0 / 3}, {D, 9, 15}, {U, 11, 7},
        {D, 13, 25.0 / 3}, {D, 13, 11}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    PsRun run(c.style, false);
    auto& ctx = run.ctx;
    ctx.geometry.x_scale = 2.0;
    ctx.geometry.y_scale = 4.0;
    ctx.geometry.x_offset = 0.5;
    ctx.geometry.y_offset = -0.25;
    ctx.geometry.stem_base = 0.25;
    TreeBuilder b(ctx.tree);
    NodeRecord* root = b.interior(3, 1);
    NodeRecord* a = b.tip(1, 3);
    NodeRecord* n = b.interior(5, 2);
    NodeRecord* tip_b = b.tip(4, 4);
    NodeRecord* tip_c = b.tip(6, 3);
    b.link(root, {a, n});
    b.link(n, {tip_b, tip_c});
    run.tree(root, root);
    expect_path(run.trace().strokes, c.path);
  }
}

// The same shape growing horizontally, one device unit per cm: depth along
// x. The root (1, 3), A (3, 1), N (2, 5), B (4, 4), C (3, 6); the stem runs
// from the stem base x = 0.25.
TEST(PlotTree, WholeTreeWorkedByHandGrowingHorizontally) {
  struct Case {
    TreeStyle style;
    std::vector<Expected> path;
  };
  const Case cases[] = {
      {TreeStyle::cladogram,
       {{U, 0.25, 3}, {D, 1, 3}, {U, 1, 3}, {D, 3, 1}, {U, 1, 3}, {D, 2, 5},
        {U, 2, 5}, {D, 4, 4}, {U, 2, 5}, {D, 3, 6}}},
      // The corner at the parent's depth and the child's place on the tip axis.
      {TreeStyle::phenogram,
       {{U, 0.25, 3}, {D, 1, 3}, {U, 1, 3}, {D, 1, 1}, {D, 3, 1}, {U, 1, 3}, {D, 1, 5},
        {D, 2, 5}, {U, 2, 5}, {D, 2, 4}, {D, 4, 4}, {U, 2, 5}, {D, 2, 6}, {D, 3, 6}}},
      // The bend a third of the way along the depth: (2 * 1 + 3) / 3 = 5/3 ...
      {TreeStyle::eurogram,
       {{U, 0.25, 3}, {D, 1, 3}, {U, 1, 3}, {D, 5.0 / 3, 1}, {D, 3, 1}, {U, 1, 3},
        {D, 4.0 / 3, 5}, {D, 2, 5}, {U, 2, 5}, {D, 8.0 / 3, 4}, {D, 4, 4}, {U, 2, 5},
        {D, 7.0 / 3, 6}, {D, 3, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    PsRun run(c.style, true);
    auto& ctx = run.ctx;
    ctx.geometry.x_scale = 1.0;
    ctx.geometry.y_scale = 1.0;
    ctx.geometry.stem_base = 0.25;
    TreeBuilder b(ctx.tree);
    NodeRecord* root = b.interior(1, 3);
    NodeRecord* a = b.tip(3, 1);
    NodeRecord* n = b.interior(2, 5);
    NodeRecord* tip_b = b.tip(4, 4);
    NodeRecord* tip_c = b.tip(3, 6);
    b.link(root, {a, n});
    b.link(n, {tip_b, tip_c});
    run.tree(root, root);
    expect_path(run.trace().strokes, c.path);
  }
}

// draw_picture: the branches, then the labels with the label pen around them.
TEST(DrawPicture, BranchesThenLabels) {
  PsRun run;
  auto& ctx = run.ctx;
  TreeBuilder b(ctx.tree);
  NodeRecord* root = b.interior(1, 1);
  b.link(root, {b.tip(1, 2, "A")});
  ctx.font = testkit::font_from_text(testkit::shipped_font());
  ctx.geometry.char_height = 0.1;
  ctx.geometry.scale = 1.0;
  treeplot::draw_picture(ctx.tree, ctx.settings, ctx.geometry, ctx.font, run.pen);
  const std::string seq = run.pen.sequence();
  // Stem and branch (two strokes each), the switch, A's strokes, the switch back.
  ASSERT_EQ(seq.substr(0, 14), "S S S S label ");
  EXPECT_EQ(seq.substr(seq.size() - 5), " tree");
  EXPECT_GT(run.pen.strokes.size(), 4u);
}

}  // namespace
