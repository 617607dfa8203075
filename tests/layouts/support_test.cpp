// Support values on the circular and unrooted drawings, checked on the
// figure model: every value asked for drawn once, at its node, clear of
// every text and line (the turned checker), and, on small trees worked by
// hand, beside its own branch or between its children.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "base/stop.h"
#include "figure/figure_fixtures.h"
#include "figure/rectangular.h"
#include "layouts/check.h"
#include "layouts/draw.h"
#include "layouts/geometry.h"

namespace treeplot::layouts {
namespace {

using figure::Figure;
using figure::FigureSettings;
using figure::NodeId;
using figure::Point;
using figure_fixtures::random_tree;

Figure draw(const figure::TreeView& v, const FigureSettings& s, const LayoutOptions& o) {
  text::FixedMeasurer m;
  std::vector<std::string> warnings;
  Figure f = draw_figure(v, s, o, Decorations{}, m, warnings);
  for (const std::string& w : warnings) ADD_FAILURE() << "warned: " << w;
  return f;
}

// The support texts of the figure, by node; each node's list of texts.
std::map<NodeId, std::vector<std::string>> values_by_node(const Figure& f) {
  std::map<NodeId, std::vector<std::string>> out;
  for (const auto& p : f.pages)
    for (const auto& t : p.texts)
      if (t.role == figure::TextRole::support) out[t.node].emplace_back(p.text_of(t));
  return out;
}

// Every interior node but the root whose value passes the threshold has
// its value once, and no other node has one.
void expect_every_value_once(const figure::TreeView& v, const FigureSettings& s, const Figure& f,
                             const std::string& what) {
  auto drawn = values_by_node(f);
  std::size_t asked = 0;
  for (std::size_t i = 1; i < v.size(); ++i) {
    if (v.tip[i]) continue;
    const std::string want = figure::support_text(v.support[i], s.support_min);
    if (want.empty()) continue;
    ++asked;
    const auto found = drawn.find(static_cast<NodeId>(i));
    if (found == drawn.end()) {
      ADD_FAILURE() << what << ": node " << i << " has no value (" << want << ")";
      continue;
    }
    EXPECT_EQ(found->second, std::vector<std::string>{want}) << what << ": node " << i;
    drawn.erase(found);
  }
  EXPECT_TRUE(drawn.empty()) << what << ": a value on node " << drawn.begin()->first
                             << ", which has none to draw";
  EXPECT_GT(asked, 0u) << what;
}

TEST(TurnedSupportValues, RandomTreesFrom3To2000TipsDrawEveryValueClearOfEverything) {
  uint32_t seed = 300;
  for (const int tips : {3, 4, 9, 40, 300, 2000}) {
    for (const int layout : {0, 1, 2}) {
      ++seed;
      const bool lengths = seed % 2 == 0;
      const auto h = random_tree(tips, seed, lengths, true, tips > 300 ? 12 : 38);
      FigureSettings s;
      s.support = true;
      if (seed % 3 == 0) s.support_min = 50;
      LayoutOptions o;
      o.kind = layout == 2 ? LayoutKind::unrooted : LayoutKind::circular;
      o.open_angle = layout == 1 ? 120 : 0;
      const std::string what = std::to_string(tips) + " tips, " +
                               (layout == 2   ? "unrooted"
                                : layout == 1 ? "fan"
                                              : "circle") +
                               (lengths ? " with lengths" : "");
      const Figure f = draw(h.view, s, o);
      if (tips > 3) expect_every_value_once(h.view, s, f, what);
      const auto problems = turned_legibility_problems(f, s.min_font_size);
      EXPECT_TRUE(problems.empty()) << what << ": " << problems.front();
      for (const auto& t : f.pages[0].texts) {
        if (t.role != figure::TextRole::support) continue;
        EXPECT_GE(f.fonts[t.font].size_pt, s.min_font_size - 1e-9) << what;
      }
    }
  }
}

// The distance of p from the line through a and b, and how far along it
// from a towards b p's foot lies.
struct Across {
  double off, along;
};
Across across(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  return {std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / len,
          ((p.x - a.x) * dx + (p.y - a.y) * dy) / len};
}

Point middle_of(const figure::Text& t) {
  const auto c = text_corners(t);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

// ((A:1,B:1)90:1,C:2); the fixed measurer's em of 0.6 across, 0.8 up and
// 0.2 down; names at 10 pt, so the value "90" at 8 pt: 9.6 pt long, 8 pt
// tall. Drawn beside its branch, a value's middle line runs half its
// height, half the line and a tenth of its size (4 + 0.5 + 0.8 = 5.3 pt)
// off the branch, and its end stands 0.2 em and half the line (1.6 + 0.5
// = 2.1 pt) short of the node: its middle 2.1 + 4.8 = 6.9 pt short.
figure::TreeView three_tips(double ab_length) {
  figure::TreeView v;
  const NodeId root = v.add(figure::no_node, false);
  const NodeId ab = v.add(root, false, {}, ab_length, "90");
  v.add(ab, true, "A", 1);
  v.add(ab, true, "B", 1);
  v.add(root, true, "C", 2);
  return v;
}

TEST(TurnedSupportValues, OnTheCircleAValueLiesBesideItsBranchEndingShortOfItsNode) {
  const figure::TreeView v = three_tips(1);
  FigureSettings s;
  s.support = true;
  LayoutOptions o;
  o.kind = LayoutKind::circular;
  const Figure f = draw(v, s, o);
  // Tips at 60, 180 and 300 degrees; A and B's node half-way, at 120, on a
  // branch from the centre (the root's own place, the arc's radius 0).
  const Point centre = f.nodes[0].position, node = f.nodes[1].position;
  EXPECT_NEAR(std::atan2(-(node.y - centre.y), node.x - centre.x) * 180 / pi, 120, 1e-9);
  const auto& texts = f.pages[0].texts;
  const auto value = std::find_if(texts.begin(), texts.end(), [](const figure::Text& t) {
    return t.role == figure::TextRole::support;
  });
  ASSERT_NE(value, texts.end());
  EXPECT_EQ(f.pages[0].text_of(*value), "90");
  EXPECT_EQ(value->node, 1);
  EXPECT_DOUBLE_EQ(f.fonts[value->font].size_pt, 8);
  // Turned like a name at 120 degrees: read the other way, at -60.
  EXPECT_NEAR(value->angle, -60, 1e-9);
  const Across a = across(middle_of(*value), centre, node);
  const double r = std::hypot(node.x - centre.x, node.y - centre.y);
  EXPECT_NEAR(a.off, 5.3, 1e-9);
  EXPECT_NEAR(a.along, r - 6.9, 1e-9);
}

TEST(TurnedSupportValues, OnTheCircleAValueWithNoBranchToLieBesideGoesBetweenTheChildren) {
  // AB's branch has no length: its node is the centre, so the value goes
  // beyond it on the line half-way between A (60) and B (180): out from
  // the centre at 120 degrees, its middle on that line. Its inner corners,
  // 4 pt either side of the line at d from the centre, keep 1.3 pt (half
  // the line and a tenth of 8 pt) from A's and B's branches 60 degrees
  // away once d sin 60 - 4 cos 60 >= 1.3, d >= 3.81; starting 2.1 pt out
  // and sliding by half its height, it starts at 2.1 + 4 = 6.1, its middle
  // 6.1 + 4.8 = 10.9 pt out.
  const figure::TreeView v = three_tips(0);
  FigureSettings s;
  s.support = true;
  LayoutOptions o;
  o.kind = LayoutKind::circular;
  const Figure f = draw(v, s, o);
  const Point centre = f.nodes[0].position;
  const auto& texts = f.pages[0].texts;
  const auto value = std::find_if(texts.begin(), texts.end(), [](const figure::Text& t) {
    return t.role == figure::TextRole::support;
  });
  ASSERT_NE(value, texts.end());
  EXPECT_NEAR(value->angle, -60, 1e-9);
  const Point dir{std::cos(120 * pi / 180), -std::sin(120 * pi / 180)};
  const Across a = across(middle_of(*value), centre, {centre.x + dir.x, centre.y + dir.y});
  EXPECT_NEAR(a.off, 0, 1e-9);
  EXPECT_NEAR(a.along, 10.9, 1e-9);
  EXPECT_TRUE(turned_legibility_problems(f, s.min_font_size).empty());
}

TEST(TurnedSupportValues, UnrootedAValueLiesBesideItsBranchEndingShortOfItsNode) {
  // Unrooted, A and B's node is the drawing's centre (each of its three
  // sides holds one tip): the branch to the root grows from it towards the
  // root, and the value lies beside that branch, ending short of its own
  // node, at the far end of the branch from the root.
  const figure::TreeView v = three_tips(1);
  FigureSettings s;
  s.support = true;
  LayoutOptions o;
  o.kind = LayoutKind::unrooted;
  const Figure f = draw(v, s, o);
  const Point root = f.nodes[0].position, node = f.nodes[1].position;
  const auto& texts = f.pages[0].texts;
  const auto value = std::find_if(texts.begin(), texts.end(), [](const figure::Text& t) {
    return t.role == figure::TextRole::support;
  });
  ASSERT_NE(value, texts.end());
  EXPECT_EQ(value->node, 1);
  // Along the branch: its angle the branch's, or the branch's turned a
  // half-turn.
  const double branch = std::atan2(-(node.y - root.y), node.x - root.x) * 180 / pi;
  EXPECT_NEAR(std::remainder(value->angle - branch, 180.0), 0, 1e-9);
  const Across a = across(middle_of(*value), root, node);
  EXPECT_NEAR(a.off, 5.3, 1e-9);
  EXPECT_NEAR(a.along, std::hypot(node.x - root.x, node.y - root.y) - 6.9, 1e-9);
}

TEST(TurnedSupportValues, BesideBranchesOrBetweenChildrenATextNeverCoversAnother) {
  // A caterpillar of short branches: the values crowd near the tips, and
  // still none covers a name, a line or another value.
  figure::TreeView v;
  std::vector<std::string> labels;
  labels.reserve(64);
  std::vector<std::string> names;
  names.reserve(64);
  NodeId at = v.add(figure::no_node, false);
  for (int i = 0; i < 30; ++i) {
    labels.push_back(std::to_string(50 + i));
    names.push_back("tip" + std::to_string(i));
    v.add(at, true, names.back(), 0.3);
    at = v.add(at, false, {}, 0.01, labels.back());
  }
  names.push_back("last");
  v.add(at, true, names.back(), 0.3);
  names.push_back("other");
  v.add(at, true, names.back(), 0.3);
  for (const LayoutKind kind : {LayoutKind::circular, LayoutKind::unrooted}) {
    FigureSettings s;
    s.support = true;
    LayoutOptions o;
    o.kind = kind;
    const Figure f = draw(v, s, o);
    expect_every_value_once(v, s, f, kind == LayoutKind::circular ? "circle" : "unrooted");
    const auto problems = turned_legibility_problems(f, s.min_font_size);
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
}

// On a fixed page the tips cannot go further apart than the page holds:
// a tree whose names fit A4, but not with room for all its values, stops
// with one line naming the layout and what would give them room (never a
// drawing with values left out), and on a larger page draws every value.
TEST(TurnedSupportValues, OnAFixedPageValuesWithoutRoomStopTheRunWithOneLine) {
  const auto h = random_tree(150, 1, true, true, 10);
  for (const LayoutKind kind : {LayoutKind::circular, LayoutKind::unrooted}) {
    const std::string layout = kind == LayoutKind::circular ? "circular" : "unrooted";
    SCOPED_TRACE(layout);
    FigureSettings s;
    s.page_width = figure::a4_width;
    s.page_height = figure::a4_height;
    LayoutOptions o;
    o.kind = kind;
    EXPECT_NO_THROW(draw(h.view, s, o));
    s.support = true;
    try {
      draw(h.view, s, o);
      ADD_FAILURE() << "drawn";
    } catch (const RunStop& e) {
      // Every interior node below the root has a value to place.
      std::size_t values = 0;
      for (std::size_t i = 1; i < h.view.size(); ++i)
        values += !h.view.tip[i] && !figure::support_text(h.view.support[i], s.support_min).empty();
      EXPECT_NE(e.message.find(" of " + std::to_string(values) +
                               " support values find no room beside their nodes clear of "
                               "the names and branches of the " +
                               layout + " drawing"),
                std::string::npos)
          << e.message;
      EXPECT_NE(e.message.find("--support-min"), std::string::npos) << e.message;
      EXPECT_EQ(e.message.find('\n'), e.message.size() - 1) << e.message;
      EXPECT_EQ(e.status, bad_input_status);
    }
    // On A3 they find room.
    s.page_width = 841.8898;
    s.page_height = 1190.5512;
    const Figure f = draw(h.view, s, o);
    expect_every_value_once(h.view, s, f, layout + " on A3");
    const auto problems = turned_legibility_problems(f, s.min_font_size);
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
}

}  // namespace
}  // namespace treeplot::layouts
