// The rectangular figure: positions worked by hand on small trees, and the
// legibility promises on random trees of every size.
#include "figure/rectangular.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/stop.h"
#include "figure/legibility.h"
#include "figure_fixtures.h"

namespace treeplot::figure {
namespace {

using figure_fixtures::random_tree;

// ((A:1,B:3):1,C:1); in preorder: root, (A,B), A, B, C.
TreeView small_tree(bool lengths) {
  TreeView v;
  const double l = lengths ? 1 : NAN;
  const NodeId root = v.add(no_node, false);
  const NodeId ab = v.add(root, false, {}, l, "87");
  v.add(ab, true, "A", l);
  v.add(ab, true, "B", lengths ? 3 : NAN);
  v.add(root, true, "C", l);
  return v;
}

Figure draw(const TreeView& v, const FigureSettings& s = FigureSettings()) {
  text::FixedMeasurer m;
  std::vector<std::string> warnings;
  return rectangular_figure(v, s, m, warnings);
}

TEST(RectangularFigure, DepthsWithoutLengthsAlignTheTips) {
  // ((A,B),(C,(D,E))): (D,E) is one step left of its tips, (C,(D,E)) one
  // step left of (D,E), the root one step left of that; (A,B) one step left
  // of its tips, so two steps right of the root.
  TreeView v;
  const NodeId root = v.add(no_node, false);
  const NodeId ab = v.add(root, false);
  v.add(ab, true, "A");
  v.add(ab, true, "B");
  const NodeId cde = v.add(root, false);
  v.add(cde, true, "C");
  const NodeId de = v.add(cde, false);
  v.add(de, true, "D");
  v.add(de, true, "E");
  const std::vector<double> d = node_depths(v, false);
  const std::vector<double> expected{0, 2, 3, 3, 1, 3, 2, 3, 3};
  EXPECT_EQ(d, expected);
}

TEST(RectangularFigure, NegativeLengthsDoNotRunBackwards) {
  TreeView v;
  const NodeId root = v.add(no_node, false);
  const NodeId a = v.add(root, false, {}, 2);
  v.add(a, true, "x", -1);
  v.add(a, true, "y", 1);
  EXPECT_EQ(node_depths(v, true), (std::vector<double>{0, 2, 2, 3}));
}

TEST(RectangularFigure, SmallTreeGeometry) {
  FigureSettings s;
  s.support = true;
  const Figure f = draw(small_tree(true), s);
  ASSERT_EQ(f.pages.size(), 1u);
  const Page& p = f.pages[0];
  EXPECT_DOUBLE_EQ(p.width, a4_width);
  // Root at the left margin; the tips in file order down the page; the
  // interior node half-way between its children.
  const auto& n = f.nodes;
  EXPECT_DOUBLE_EQ(n[0].position.x, s.margin);
  EXPECT_LT(n[2].position.y, n[3].position.y);
  EXPECT_LT(n[3].position.y, n[4].position.y);
  EXPECT_DOUBLE_EQ(n[1].position.y, (n[2].position.y + n[3].position.y) / 2);
  EXPECT_DOUBLE_EQ(n[0].position.y, (n[1].position.y + n[4].position.y) / 2);
  // Depths 0, 1, 2, 4, 1 in one scale.
  const double k = n[1].position.x - n[0].position.x;
  EXPECT_GT(k, 0);
  EXPECT_NEAR(n[2].position.x - n[0].position.x, 2 * k, 1e-9);
  EXPECT_NEAR(n[3].position.x - n[0].position.x, 4 * k, 1e-9);
  EXPECT_NEAR(n[4].position.x - n[0].position.x, k, 1e-9);
  // Branches: four horizontal ones, two connectors, and the scale bar.
  EXPECT_EQ(p.segments.size(), 7u);
  // Names level, left-aligned just right of their tips, centred on them.
  std::map<std::string, const Text*> by_text;
  for (const Text& t : p.texts) by_text[std::string(p.text_of(t))] = &t;
  ASSERT_EQ(by_text.count("B"), 1u);
  const Text& b = *by_text["B"];
  EXPECT_EQ(b.node, 3);
  EXPECT_GT(b.box.left, n[3].position.x);
  EXPECT_LT(b.box.left, n[3].position.x + s.font.size_pt);
  EXPECT_NEAR((b.box.top + b.box.bottom) / 2, n[3].position.y, 1e-9);
  // The support value of (A,B) ends left of its node, above its branch.
  ASSERT_EQ(by_text.count("87"), 1u);
  const Text& sup = *by_text["87"];
  EXPECT_EQ(sup.role, TextRole::support);
  EXPECT_LT(sup.box.right, n[1].position.x);
  EXPECT_LT(sup.box.bottom, n[1].position.y);
  // The scale bar: 4 deep, so a bar of about 4/5 rounds to 1, labelled "1".
  ASSERT_EQ(by_text.count("1"), 1u);
  EXPECT_EQ(by_text["1"]->role, TextRole::scale);
  const Segment& bar = p.segments.back();
  EXPECT_NEAR(bar.b.x - bar.a.x, k, 1e-9);
  EXPECT_GT(bar.a.y, n[4].position.y);
  EXPECT_TRUE(legibility_problems(f, s.min_font_size).empty());
}

TEST(RectangularFigure, NoScaleBarWithoutLengthsOrWhenOff) {
  EXPECT_EQ(draw(small_tree(false)).pages[0].segments.size(), 6u);
  FigureSettings off;
  off.scale_bar = ScaleBar::off;
  EXPECT_EQ(draw(small_tree(true), off).pages[0].segments.size(), 6u);
  FigureSettings fixed;
  fixed.scale_bar = ScaleBar::fixed;
  fixed.scale_bar_length = 0.5;
  const Figure f = draw(small_tree(true), fixed);
  const Page& p = f.pages[0];
  const double k = f.nodes[1].position.x - f.nodes[0].position.x;
  EXPECT_NEAR(p.segments.back().b.x - p.segments.back().a.x, 0.5 * k, 1e-9);
  fixed.scale_bar_length = 50;
  EXPECT_THROW(draw(small_tree(true), fixed), RunStop);
}

TEST(RectangularFigure, RoundScaleLengths) {
  const std::pair<double, double> cases[] = {{0.8, 1},     {0.0123, 0.01}, {0.034, 0.02},
                                             {0.04, 0.05}, {7.9, 10},      {260, 200}};
  for (const auto& [about, round] : cases) {
    EXPECT_DOUBLE_EQ(round_scale_length(about), round) << about;
  }
  EXPECT_EQ(scale_label(0.05), "0.05");
  EXPECT_EQ(scale_label(200), "200");
  EXPECT_EQ(scale_label(2e-7), "2e-07");
}

TEST(RectangularFigure, SupportThreshold) {
  EXPECT_EQ(support_text("95", std::nullopt), "95");
  EXPECT_EQ(support_text("clade X", std::nullopt), "clade X");
  EXPECT_EQ(support_text("95", 70.0), "95");
  EXPECT_EQ(support_text("0.93", 0.95), "");
  EXPECT_EQ(support_text("clade X", 0.5), "");
  EXPECT_EQ(support_text("", std::nullopt), "");
  EXPECT_EQ(support_text("0.9987376925018935", std::nullopt), "1");
  EXPECT_EQ(support_text("0.8712", std::nullopt), "0.87");
  EXPECT_EQ(support_text("0.5", std::nullopt), "0.5");
  EXPECT_EQ(support_text("100", std::nullopt), "100");
  EXPECT_EQ(support_text("72.25", std::nullopt), "72.2");
}

// Every name exactly once, as a level name text.
void expect_every_name(const figure_fixtures::TreeHolder& h, const Figure& f) {
  std::map<std::string, int> seen;
  for (const Page& p : f.pages)
    for (const Text& t : p.texts)
      if (t.role == TextRole::name) ++seen[std::string(p.text_of(t))];
  std::size_t tips = 0;
  for (std::size_t i = 0; i < h.view.size(); ++i) {
    if (!h.view.tip[i]) continue;
    ++tips;
    EXPECT_EQ(seen[h.names[i]], 1) << h.names[i];
  }
  EXPECT_EQ(seen.size(), tips);
}

// Every support value exactly once, beside its own node, as the tree
// gives it (the fixtures' values are whole numbers, drawn as they stand).
void expect_every_support(const figure_fixtures::TreeHolder& h, const Figure& f) {
  std::map<NodeId, std::vector<std::string>> drawn;
  for (const Page& p : f.pages)
    for (const Text& t : p.texts)
      if (t.role == TextRole::support) drawn[t.node].emplace_back(p.text_of(t));
  std::size_t expected = 0;
  for (std::size_t i = 1; i < h.view.size(); ++i) {
    if (h.view.tip[i] || h.supports[i].empty()) continue;
    ++expected;
    EXPECT_EQ(drawn[static_cast<NodeId>(i)], std::vector<std::string>{h.supports[i]}) << i;
  }
  std::size_t count = 0;
  for (const auto& [node, texts] : drawn) count += texts.size();
  EXPECT_EQ(count, expected);
}

TEST(RectangularFigure, RandomTreesAreLegibleOnTheAutomaticPage) {
  const int sizes[] = {3, 4, 7, 23, 100, 916, 3000, 10000};
  uint32_t seed = 1;
  for (int tips : sizes) {
    for (const bool lengths : {false, true}) {
      const auto h = random_tree(tips, seed++, lengths, true);
      FigureSettings s;
      s.support = true;
      s.many_pages = true;
      s.max_page_side = 14400;
      std::vector<std::string> warnings;
      text::FixedMeasurer m;
      const Figure f = rectangular_figure(h.view, s, m, warnings);
      const auto problems = legibility_problems(f, s.min_font_size);
      EXPECT_TRUE(problems.empty()) << tips << " tips: " << problems.front();
      expect_every_name(h, f);
      expect_every_support(h, f);
      for (const Page& p : f.pages) {
        EXPECT_DOUBLE_EQ(p.width, a4_width) << tips;
        EXPECT_LE(p.height, 14400) << tips;
      }
    }
  }
}

TEST(RectangularFigure, OnA4TheFontShrinksThenTheTreeGoesOnOverPages) {
  const int sizes[] = {3, 50, 100, 300, 2000};
  uint32_t seed = 100;
  std::size_t last_pages = 0;
  for (int tips : sizes) {
    const auto h = random_tree(tips, seed++, true, true);
    FigureSettings s;
    s.page_width = a4_width;
    s.page_height = a4_height;
    s.support = true;
    s.many_pages = true;
    std::vector<std::string> warnings;
    text::FixedMeasurer m;
    const Figure f = rectangular_figure(h.view, s, m, warnings);
    EXPECT_TRUE(legibility_problems(f, s.min_font_size).empty()) << tips;
    expect_every_name(h, f);
    expect_every_support(h, f);
    for (const Page& p : f.pages) {
      EXPECT_DOUBLE_EQ(p.width, a4_width);
      EXPECT_DOUBLE_EQ(p.height, a4_height);
      EXPECT_FALSE(p.texts.empty());
    }
    // Past the least size, more pages; never fewer for more tips.
    EXPECT_GE(f.pages.size(), last_pages);
    last_pages = f.pages.size();
    const double size = f.fonts[f.pages[0].texts[0].font].size_pt;
    if (f.pages.size() > 1) {
      EXPECT_DOUBLE_EQ(size, s.min_font_size) << tips;
    }
  }
  EXPECT_GT(last_pages, 1u);
}

// ((A:1,B:1)95:0,C:1): the value's branch has no length, so nothing fits
// between its parent's line and its node. It goes right of the node, in
// the gap between A's row and B's, short of A's and B's names.
TEST(RectangularFigure, AValueWithoutRoomOnItsBranchGoesBetweenTheChildren) {
  TreeView v;
  const NodeId root = v.add(no_node, false);
  const NodeId ab = v.add(root, false, {}, 0, "95");
  const NodeId a = v.add(ab, true, "A", 1);
  const NodeId b = v.add(ab, true, "B", 1);
  v.add(root, true, "C", 1);
  FigureSettings s;
  s.support = true;
  const Figure f = draw(v, s);
  const Page& p = f.pages[0];
  const Text* value = nullptr;
  const Text* name_a = nullptr;
  for (const Text& t : p.texts) {
    if (t.role == TextRole::support) value = &t;
    if (t.node == a && t.role == TextRole::name) name_a = &t;
  }
  ASSERT_NE(value, nullptr);
  ASSERT_NE(name_a, nullptr);
  EXPECT_EQ(p.text_of(*value), "95");
  EXPECT_EQ(value->node, ab);
  const Point node = f.nodes[ab].position;
  EXPECT_GT(value->box.left, node.x);
  EXPECT_LT(value->box.right, name_a->box.left);
  EXPECT_NEAR((value->box.top + value->box.bottom) / 2,
              (f.nodes[a].position.y + f.nodes[b].position.y) / 2, 1e-9);
  EXPECT_TRUE(legibility_problems(f, s.min_font_size).empty());
}

// Forty cherries (Ai:0,Bi:0)95:0 beside C:1: every cherry, its tips and
// their names start at the root's line, so a value has room only between
// its two names, and only when the rows stand further apart than names
// alone need. The rows spread until every value fits there.
TEST(RectangularFigure, TheRowsSpreadUntilEveryValueFits) {
  TreeView v;
  std::vector<std::string> names;
  names.reserve(80);
  const NodeId root = v.add(no_node, false);
  std::vector<NodeId> cherries;
  for (int i = 0; i < 40; ++i) {
    const NodeId c = v.add(root, false, {}, 0, "95");
    cherries.push_back(c);
    names.push_back("A" + std::to_string(i));
    v.add(c, true, names.back(), 0);
    names.push_back("B" + std::to_string(i));
    v.add(c, true, names.back(), 0);
  }
  v.add(root, true, "C", 1);
  FigureSettings with;
  with.support = true;
  const Figure spread = draw(v, with);
  const Figure plain = draw(v);
  ASSERT_EQ(spread.pages.size(), 1u);
  const auto row_pitch = [](const Figure& f) {
    return f.nodes[3].position.y - f.nodes[2].position.y;  // A0 to B0
  };
  EXPECT_GT(row_pitch(spread), row_pitch(plain));
  EXPECT_GT(spread.pages[0].height, plain.pages[0].height);
  int values = 0;
  for (const Text& t : spread.pages[0].texts) {
    if (t.role != TextRole::support) continue;
    ++values;
    const NodeId c = t.node;
    EXPECT_NEAR((t.box.top + t.box.bottom) / 2,
                (spread.nodes[c + 1].position.y + spread.nodes[c + 2].position.y) / 2, 1e-9);
  }
  EXPECT_EQ(values, 40);
  const auto problems = legibility_problems(spread, with.min_font_size);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

// A ladder of 300 tips, ((((x0,x1)v,x2)v,x3)v ...,out): the rungs a
// hundredth long or (every third) of no length, the tips short, all at
// the left of a tree whose depth is `out`'s five. The values without room
// on their rungs go between the rungs' rows, and on A4 pages some of those
// gaps fall where a page ends, above its scale bar. Every value is drawn,
// once, on pages that keep every promise.
TEST(RectangularFigure, ALadderOverA4PagesDrawsEveryValue) {
  figure_fixtures::TreeHolder h;
  const int tips = 300;
  h.names.reserve(2 * tips + 1);
  h.supports.reserve(2 * tips + 1);
  // In preorder: the root, the rungs from the top down, the tips from x0
  // (x0 and x1 the lowest rung's, each later tip the next rung's up), then
  // the root's other child.
  std::vector<NodeId> rung(tips);
  h.names.emplace_back();
  h.supports.emplace_back();
  const NodeId root = h.view.add(no_node, false);
  NodeId parent = root;
  for (int i = tips - 1; i >= 1; --i) {
    h.names.emplace_back();
    h.supports.push_back(std::to_string((i * 37) % 101));
    rung[i] = h.view.add(parent, false, {}, i % 3 == 0 ? 0 : 0.01, h.supports.back());
    parent = rung[i];
  }
  for (int i = 0; i < tips; ++i) {
    h.names.push_back("x" + std::to_string(i));
    h.supports.emplace_back();
    h.view.add(rung[std::max(i, 1)], true, h.names.back(), (i * 7 % 10) / 10.0);
  }
  h.names.emplace_back("out");
  h.supports.emplace_back();
  h.view.add(root, true, h.names.back(), 5);
  FigureSettings s;
  s.page_width = a4_width;
  s.page_height = a4_height;
  s.support = true;
  s.many_pages = true;
  const Figure f = draw(h.view, s);
  EXPECT_GT(f.pages.size(), 2u);
  const auto problems = legibility_problems(f, s.min_font_size);
  EXPECT_TRUE(problems.empty()) << problems.front();
  expect_every_support(h, f);
}

// A value on a node of one child with no length has no gap beside it and
// no branch to sit on: the run stops and says so, drawing nothing.
TEST(RectangularFigure, AValueThatCannotBePlacedStopsTheRun) {
  TreeView v;
  const NodeId root = v.add(no_node, false);
  const NodeId one = v.add(root, false, {}, 0, "95");
  v.add(one, true, "A", 1);
  v.add(root, true, "B", 1);
  FigureSettings s;
  s.support = true;
  try {
    draw(v, s);
    FAIL() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.status, 1);
    EXPECT_NE(stop.message.find("1 of 1 support values find no room"), std::string::npos)
        << stop.message;
  }
  s.support_min = 96;  // below the threshold: nothing to place
  EXPECT_NO_THROW(draw(v, s));
}

TEST(RectangularFigure, OnePageFormatStopsNamingThePageItNeeds) {
  const auto h = random_tree(2000, 7, true, false);
  FigureSettings s;
  s.page_width = a4_width;
  s.page_height = a4_height;
  text::FixedMeasurer m;
  std::vector<std::string> warnings;
  try {
    rectangular_figure(h.view, s, m, warnings);
    FAIL() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_NE(stop.message.find("needs a page 21.0 x"), std::string::npos) << stop.message;
    EXPECT_EQ(stop.status, 1);
  }
  // The format's largest side on the automatic page: the same stop.
  FigureSettings auto_page;
  auto_page.max_page_side = 2000;
  auto_page.format_name = "PNG at 150 dpi";
  try {
    rectangular_figure(h.view, auto_page, m, warnings);
    FAIL() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_NE(stop.message.find("PNG at 150 dpi holds at most"), std::string::npos) << stop.message;
  }
  // Without names the shape fits any page.
  auto_page.names = false;
  const Figure shape = rectangular_figure(h.view, auto_page, m, warnings);
  EXPECT_LE(shape.pages[0].height, 2000);
  EXPECT_TRUE(shape.pages[0].texts.empty() || shape.pages[0].texts[0].role == TextRole::scale);
}

TEST(RectangularFigure, LongNamesShrinkTheFontThenWidenTheAutomaticPage) {
  figure_fixtures::TreeHolder h;
  h.names = {"", std::string(60, 'x'), std::string(400, 'y')};
  const NodeId root = h.view.add(no_node, false);
  h.view.add(root, true, h.names[1], 1);
  h.view.add(root, true, h.names[2], 1);
  const Figure f = draw(h.view);
  EXPECT_DOUBLE_EQ(f.fonts[f.pages[0].texts[0].font].size_pt, 6);
  EXPECT_GT(f.pages[0].width, a4_width);
  EXPECT_TRUE(legibility_problems(f, 6).empty());
  FigureSettings fixed;
  fixed.page_width = a4_width;
  fixed.page_height = a4_height;
  EXPECT_THROW(draw(h.view, fixed), RunStop);
}

}  // namespace
}  // namespace treeplot::figure
