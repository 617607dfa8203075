// The page for a tree of many tips: worked by hand on measures set by hand,
// then whole trees of the benchmark's sizes laid out on the page it gives,
// whose labels must come out at the asked height without touching.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devices/settings.h"
#include "layout/coordinates.h"
#include "layout/fitting.h"
#include "layout/geometry.h"
#include "layout/page_size.h"
#include "layout/settings.h"
#include "testkit.h"

namespace {

using treeplot::DrawingSettings;
using treeplot::page_for_tips;
using treeplot::PageFit;
using treeplot::PlotGeometry;

// 101 tips, three character heights apart (ch = 1/300 of the tip axis),
// labels at 90 degrees: half a character beyond each end tip, five
// character heights deep (1/60).
PlotGeometry hundred_and_one_tips() {
  PlotGeometry g;
  g.char_height = 1.0 / 300.0;
  g.tip_spacing = 1.0 / 100.0;
  g.first_tip_overhang = 0.5 / 300.0;
  g.last_tip_overhang = 0.5 / 300.0;
  g.label_depth_extent = 5.0 / 300.0;
  return g;
}

DrawingSettings one_cm_margins(bool horizontal) {
  DrawingSettings s;
  s.grows_horizontally = horizontal;
  s.label_angle = 90.0;
  s.horizontal_margin = 1.0;
  s.vertical_margin = 1.0;
  s.stem_fraction = 0.05;
  s.depth_to_breadth = 0.5;
  return s;
}

// Labels 0.3 cm high need a scale of 0.3 / (1/300) = 90 cm a tree unit.
// The tip axis: (100 x 1/100 + 1/300) x 0.95 = 0.9531667 units, 85.785 cm,
// 87.785 with the margins. The depth: 90 x (0.5 + 1/60) = 46.5 cm against
// 18 cm of room, so the tree's depth becomes 18/90 - 1/60 = 0.1833333.
TEST(PageForTips, HorizontalTreeGetsATallPageAndANarrowerShape) {
  const PageFit fit =
      page_for_tips(101, one_cm_margins(true), hundred_and_one_tips(), 20.0, 25.0, 0.3);
  EXPECT_NEAR(fit.paper_height, 87.785, 1e-9);
  EXPECT_DOUBLE_EQ(fit.paper_width, 20.0);
  EXPECT_NEAR(fit.depth_to_breadth, 0.1833333333, 1e-9);
}

// The same tree growing upwards: the width grows, the height keeps its
// 25 cm and the depth 23/90 - 1/60 = 0.2388889.
TEST(PageForTips, VerticalTreeGetsAWidePage) {
  const PageFit fit =
      page_for_tips(101, one_cm_margins(false), hundred_and_one_tips(), 20.0, 25.0, 0.3);
  EXPECT_NEAR(fit.paper_width, 87.785, 1e-9);
  EXPECT_DOUBLE_EQ(fit.paper_height, 25.0);
  EXPECT_NEAR(fit.depth_to_breadth, 0.2388888889, 1e-9);
}

// Labels 75 character heights long (0.25 units, 22.5 cm at 90 cm a unit)
// do not fit in 18 cm: the tree keeps as much depth as its labels, and the
// width becomes 90 x (0.25 + 0.25) + 2 = 47 cm.
TEST(PageForTips, LabelsWiderThanThePageWidenIt) {
  PlotGeometry g = hundred_and_one_tips();
  g.label_depth_extent = 0.25;
  const PageFit fit = page_for_tips(101, one_cm_margins(true), g, 20.0, 25.0, 0.3);
  EXPECT_NEAR(fit.paper_width, 47.0, 1e-9);
  EXPECT_NEAR(fit.depth_to_breadth, 0.25, 1e-12);
  EXPECT_NEAR(fit.paper_height, 87.785, 1e-9);
}

// A page with room to spare is left as it is: 0.3 cm labels on 101 tips
// need 87.785 cm, and a 100 cm page (98 of room) holds them; the depth
// needs 46.5 of 48 cm.
TEST(PageForTips, PageWithRoomIsUnchanged) {
  const PageFit fit =
      page_for_tips(101, one_cm_margins(true), hundred_and_one_tips(), 50.0, 100.0, 0.3);
  EXPECT_DOUBLE_EQ(fit.paper_width, 50.0);
  EXPECT_DOUBLE_EQ(fit.paper_height, 100.0);
  EXPECT_DOUBLE_EQ(fit.depth_to_breadth, 0.5);
}

TEST(PageForTips, FixedScaleOneTipAndUnusableMeasuresKeepThePage) {
  DrawingSettings fixed = one_cm_margins(true);
  fixed.auto_scale = false;
  PlotGeometry no_height = hundred_and_one_tips();
  no_height.char_height = 0.0;
  struct Case {
    int tips;
    DrawingSettings settings;
    PlotGeometry geometry;
    double char_height;
  } cases[] = {
      {101, fixed, hundred_and_one_tips(), 0.3},
      {1, one_cm_margins(true), hundred_and_one_tips(), 0.3},
      {101, one_cm_margins(true), no_height, 0.3},
      {101, one_cm_margins(true), hundred_and_one_tips(), -1.0},
  };
  for (const Case& c : cases) {
    const PageFit fit = page_for_tips(c.tips, c.settings, c.geometry, 20.0, 25.0, c.char_height);
    EXPECT_DOUBLE_EQ(fit.paper_width, 20.0);
    EXPECT_DOUBLE_EQ(fit.paper_height, 25.0);
    EXPECT_DOUBLE_EQ(fit.depth_to_breadth, 0.5);
  }
}

// A tree of `tips` tips t1..tN, neighbours joined level by level.
std::string balanced_tree(int tips) {
  std::vector<std::string> level;
  for (int i = 1; i <= tips; ++i) level.push_back("t" + std::to_string(i) + ":1");
  while (level.size() > 1) {
    std::vector<std::string> next;
    for (std::size_t i = 0; i + 1 < level.size(); i += 2) {
      next.push_back("(" + level[i] + "," + level[i + 1] + "):1");
    }
    if (level.size() % 2 == 1) next.push_back(level.back());
    level.swap(next);
  }
  return level.front().substr(0, level.front().rfind(':')) + ";\n";
}

// The benchmark's trees, on a letter page to start with, grow horizontally
// with labels beside their tips: laid out on the fitted page, every label is
// 0.25 cm high, neighbours stand three heights apart (less the stem's
// share), and the tree with
// its labels stays inside the margins.
TEST(PageForTips, LargeTreesComeOutLegibleOnTheirPage) {
  const treeplot::StrokeFont font = testkit::font_from_text(testkit::shipped_font());
  for (int tips : {916, 10000}) {
    SCOPED_TRACE(tips);
    treeplot::Tree tree;
    testkit::read_tree_text(tree, balanced_tree(tips));
    ASSERT_EQ(tree.tip_count, tips);
    DrawingSettings s = one_cm_margins(true);
    s.depth_to_breadth = 10.0 / 19.0;
    s.use_lengths = true;
    PlotGeometry g;
    treeplot::compute_coordinates(tree, s, treeplot::label_measure(font), g);
    const PageFit fit = page_for_tips(tree.tip_count, s, g, 21.59, 27.94);
    s.depth_to_breadth = fit.depth_to_breadth;
    treeplot::DeviceSettings page;
    page.paper_width = fit.paper_width;
    page.paper_height = fit.paper_height;
    treeplot::compute_coordinates(tree, s, treeplot::label_measure(font), g);
    treeplot::rescale_tree(tree, s, treeplot::paper_of(page), g);

    EXPECT_NEAR(g.char_height * g.scale, 0.25, 1e-9);
    EXPECT_DOUBLE_EQ(fit.paper_width, 21.59);
    // 0.25 x 3 cm a tip: about 0.75 cm x (tips - 1) with the margins.
    EXPECT_GT(fit.paper_height, 0.75 * 0.95 * (tips - 1));
    std::vector<double> tip_y;
    double deepest = 0.0;
    for (const treeplot::NodeRecord* p : tree.nodes) {
      EXPECT_GE(p->y, 1.0 - 1e-6);
      EXPECT_LE(p->y, fit.paper_height - 1.0 + 1e-6);
      EXPECT_GE(p->x, 1.0 - 1e-6);
      deepest = std::max(deepest, p->x);
      if (p->tip) tip_y.push_back(p->y);
    }
    std::sort(tip_y.begin(), tip_y.end());
    double closest = fit.paper_height;
    for (std::size_t i = 1; i < tip_y.size(); ++i) closest = std::min(closest, tip_y[i] - tip_y[i - 1]);
    // Three heights, less the stem's 5 % that the tip axis gives up: 0.7125 cm.
    EXPECT_NEAR(closest, 0.7125, 1e-6) << "labels closer than three of their heights";
    EXPECT_LE(deepest + g.label_depth_extent * g.scale, fit.paper_width - 1.0 + 1e-6);
  }
}

}  // namespace
