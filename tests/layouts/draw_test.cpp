// The drawings of every layout, checked on the figure model: the turned
// names' promises on random trees, no crossing branches, and each
// decoration on the shapes and texts of its nodes.
#include "layouts/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "base/stop.h"
#include "figure/figure_fixtures.h"
#include "figure/legibility.h"
#include "figure/rectangular.h"
#include "layouts/check.h"
#include "layouts/geometry.h"

namespace treeplot::layouts {
namespace {

using figure::Colour;
using figure::Figure;
using figure::FigureSettings;
using figure::NodeId;
using figure_fixtures::random_tree;

Figure draw(const figure::TreeView& v, const FigureSettings& s, const LayoutOptions& o,
            const Decorations& d = Decorations{}) {
  text::FixedMeasurer m;
  std::vector<std::string> warnings;
  return draw_figure(v, s, o, d, m, warnings);
}

std::set<std::string> texts_of(const Figure& f, figure::TextRole role) {
  std::set<std::string> out;
  for (const auto& p : f.pages)
    for (const auto& t : p.texts)
      if (t.role == role) out.insert(std::string(p.text_of(t)));
  return out;
}

TEST(CircularFigure, RandomTreesUpTo10000TipsKeepTheTurnedNamesPromises) {
  const int sizes[] = {2, 3, 4, 9, 40, 300, 2000, 10000};
  uint32_t seed = 11;
  for (int tips : sizes) {
    for (const double open : {0.0, 90.0}) {
      ++seed;
      const auto h = random_tree(tips, seed, seed % 2 == 0, false);
      FigureSettings s;
      LayoutOptions o;
      o.kind = LayoutKind::circular;
      o.open_angle = open;
      o.align_names = tips == 40;
      const Figure f = draw(h.view, s, o);
      const auto problems = turned_legibility_problems(f, s.min_font_size);
      EXPECT_TRUE(problems.empty()) << tips << " tips: " << problems.front();
      EXPECT_EQ(texts_of(f, figure::TextRole::name).size(), static_cast<std::size_t>(tips));
    }
  }
}

TEST(CircularFigure, AFixedPageShrinksTheDrawingOrStopsNamingThePageItNeeds) {
  const auto h = random_tree(60, 5, true, false);
  FigureSettings s;
  s.page_width = figure::a4_width;
  s.page_height = figure::a4_height;
  LayoutOptions o;
  o.kind = LayoutKind::circular;
  const Figure f = draw(h.view, s, o);
  ASSERT_EQ(f.pages.size(), 1u);
  EXPECT_DOUBLE_EQ(f.pages[0].width, figure::a4_width);
  EXPECT_TRUE(turned_legibility_problems(f, s.min_font_size).empty());
  // The names shrank, not under the least size.
  EXPECT_LT(f.fonts[0].size_pt, 10);
  const auto big = random_tree(3000, 6, true, false);
  try {
    draw(big.view, s, o);
    FAIL() << "3000 tips on A4";
  } catch (const RunStop& e) {
    EXPECT_NE(e.message.find("drawn circular it needs a page"), std::string::npos) << e.message;
    EXPECT_EQ(e.message.find('\n'), e.message.size() - 1);
  }
}

TEST(UnrootedFigure, RandomTreesKeepTheTurnedNamesPromisesAndNoBranchesCross) {
  const int sizes[] = {2, 3, 5, 17, 120, 1000, 10000};
  uint32_t seed = 31;
  for (int tips : sizes) {
    const auto h = random_tree(tips, seed++, tips % 2 == 1, false);
    FigureSettings s;
    LayoutOptions o;
    o.kind = LayoutKind::unrooted;
    const Figure f = draw(h.view, s, o);
    const auto problems = turned_legibility_problems(f, s.min_font_size);
    EXPECT_TRUE(problems.empty()) << tips << " tips: " << problems.front();
    std::vector<figure::Segment> branches;
    for (const auto& seg : f.pages[0].segments)
      if (f.strokes[seg.stroke].width == s.line_width) branches.push_back(seg);  // not leaders
    EXPECT_EQ(branches.size(), h.view.size() - 1);
    if (tips <= 1000) {
      EXPECT_EQ(crossing_segments(f.pages[0].segments), 0u) << tips;
    }
    EXPECT_EQ(texts_of(f, figure::TextRole::name).size(), static_cast<std::size_t>(tips));
  }
}

TEST(UnrootedFigure, RefusesWhatItDoesNotDraw) {
  const auto h = random_tree(10, 2, true, false);
  LayoutOptions o;
  o.kind = LayoutKind::unrooted;
  o.axis = AxisKind::time;
  o.time_origin = 2020;  // a ruler of durations has no dates
  EXPECT_THROW(draw(h.view, FigureSettings{}, o), std::invalid_argument);
  o.time_origin.reset();
  EXPECT_NO_THROW(draw(h.view, FigureSettings{}, o));
  FigureSettings no_lengths;
  no_lengths.lengths = figure::Lengths::no;
  EXPECT_THROW(draw(h.view, no_lengths, o), std::invalid_argument);
  o.axis = AxisKind::none;
  o.align_names = true;
  EXPECT_THROW(draw(h.view, FigureSettings{}, o), std::invalid_argument);
}

// ((A:1,B:2):1,(C:1,D:1):2,E:4): 0 root; 1 (AB); 2 A; 3 B; 4 (CD); 5 C; 6 D; 7 E
struct Five {
  std::vector<std::string> names{"", "", "A", "B", "", "C", "D", "E"};
  figure::TreeView view;
  Five() {
    view.add(figure::no_node, false);
    view.add(0, false, {}, 1);
    view.add(1, true, names[2], 1);
    view.add(1, true, names[3], 2);
    view.add(0, false, {}, 2);
    view.add(4, true, names[5], 1);
    view.add(4, true, names[6], 1);
    view.add(0, true, names[7], 4);
  }
  Decorations resolve(const DecorationRequest& r) {
    return resolve_decorations(view, r, [](NodeId, std::string_view) { return std::nullopt; });
  }
};

const Colour red{255, 0, 0, 255};

TEST(Decorated, ACladeColourIsOnItsBranchesAndNamesAndNowhereElse) {
  for (const LayoutKind kind :
       {LayoutKind::rectangular, LayoutKind::circular, LayoutKind::unrooted}) {
    Five t;
    DecorationRequest r;
    r.clade_colours.push_back(CladeSpec{{"A", "B"}, "red"});
    LayoutOptions o;
    o.kind = kind;
    const Figure f = draw(t.view, FigureSettings{}, o, t.resolve(r));
    const auto& page = f.pages[0];
    std::size_t red_lines = 0;
    for (const auto& seg : page.segments) {
      if (f.strokes[seg.stroke].width != 1) continue;  // a leader, in a tint
      const bool is_red = f.strokes[seg.stroke].colour == red;
      const bool in_clade = seg.node >= 1 && seg.node <= 3;
      EXPECT_EQ(is_red, in_clade) << static_cast<int>(kind) << " segment of node " << seg.node;
      red_lines += is_red;
    }
    EXPECT_GE(red_lines, 3u);
    for (const auto& t2 : page.texts) {
      const std::string name(page.text_of(t2));
      EXPECT_EQ(t2.colour == red, name == "A" || name == "B") << name;
    }
  }
}

TEST(Decorated, CollapsedCladeIsOneTriangleWithItsText) {
  for (const LayoutKind kind :
       {LayoutKind::rectangular, LayoutKind::circular, LayoutKind::unrooted}) {
    Five t;
    DecorationRequest r;
    r.collapse.push_back(CladeSpec{{"C", "D"}, "Two tips"});
    r.clade_colours.push_back(CladeSpec{{"C", "D"}, "#ff0000"});
    LayoutOptions o;
    o.kind = kind;
    const Figure f = draw(t.view, FigureSettings{}, o, t.resolve(r));
    EXPECT_EQ(texts_of(f, figure::TextRole::name),
              (std::set<std::string>{"A", "B", "E", "Two tips"}));
    const auto& page = f.pages[0];
    ASSERT_EQ(page.polygons.size(), 1u);
    EXPECT_EQ(page.polygons[0].count, 3u);
    EXPECT_EQ(page.polygons[0].fill.r, 255);
    EXPECT_LT(page.polygons[0].fill.a, 255);
    if (kind == LayoutKind::rectangular) {
      EXPECT_TRUE(figure::legibility_problems(f, 6).empty())
          << figure::legibility_problems(f, 6).front();
      // With lengths the triangle reaches from the clade's node (depth 2)
      // to its deepest tip (depth 3): a third of the way from the root to
      // E's tip (depth 4) is a quarter of the tree's depth further.
      const auto& g = f.nodes;
      const double x0 = g[0].position.x, x5 = g[5].position.x;  // E is node 5 once C, D go
      const double k = (x5 - x0) / 4;
      const figure::Point* p = &page.points[page.polygons[0].first];
      EXPECT_NEAR(p[0].x, x0 + 2 * k, 1e-9);
      EXPECT_NEAR(p[1].x, x0 + 3 * k, 1e-9);
    } else {
      EXPECT_TRUE(turned_legibility_problems(f, 6).empty());
    }
  }
}

TEST(Decorated, AlignedNamesLineUpWithDottedLeadersFromTheirTips) {
  for (const LayoutKind kind : {LayoutKind::rectangular, LayoutKind::circular}) {
    Five t;
    LayoutOptions o;
    o.kind = kind;
    o.align_names = true;
    const Figure f = draw(t.view, FigureSettings{}, o);
    const auto& page = f.pages[0];
    std::size_t dotted = 0;
    for (const auto& seg : page.segments)
      if (f.strokes[seg.stroke].dash == figure::Dash::dotted) ++dotted;
    // A (depth 2), B (3), C and D (3) are short of E (4).
    EXPECT_EQ(dotted, 4u);
    if (kind == LayoutKind::rectangular) {
      for (const auto& text : page.texts) {
        if (text.role == figure::TextRole::name) {
          EXPECT_NEAR(text.box.left, page.texts[0].box.left, 1e-9);
        }
      }
      EXPECT_TRUE(figure::legibility_problems(f, 6).empty());
      // A's branch ends at its own depth: half of E's.
      const double x0 = f.nodes[0].position.x;
      for (const auto& seg : page.segments) {
        if (seg.node == 2 && f.strokes[seg.stroke].dash == figure::Dash::solid) {
          EXPECT_NEAR(seg.b.x - x0, (f.nodes[7].position.x - x0) / 2, 1e-9);
        }
      }
    } else {
      // Every name's inner end at one radius.
      std::set<long> radii;
      const double cx = f.nodes[0].position.x, cy = f.nodes[0].position.y;
      for (const auto& text : page.texts)
        radii.insert(std::lround(std::hypot(text.anchor.x - cx, text.anchor.y - cy) * 1e3));
      EXPECT_EQ(radii.size(), 1u);
      EXPECT_TRUE(turned_legibility_problems(f, 6).empty());
    }
  }
}

TEST(Decorated, CladeLabelsStandBesideTheirNamesNestedOutwards) {
  for (const LayoutKind kind : {LayoutKind::rectangular, LayoutKind::circular}) {
    Five t;
    DecorationRequest r;
    r.clade_labels.push_back(CladeSpec{{"A", "D"}, "Outer"});
    r.clade_labels.push_back(CladeSpec{{"A", "B"}, "Inner"});
    LayoutOptions o;
    o.kind = kind;
    const Figure f = draw(t.view, FigureSettings{}, o, t.resolve(r));
    EXPECT_EQ(texts_of(f, figure::TextRole::label), (std::set<std::string>{"Outer", "Inner"}));
    if (kind == LayoutKind::rectangular) {
      const auto problems = figure::legibility_problems(f, 6);
      EXPECT_TRUE(problems.empty()) << problems.front();
      double inner = 0, outer = 0, names = 0;
      for (const auto& text : f.pages[0].texts) {
        const std::string s(f.pages[0].text_of(text));
        if (s == "Inner") inner = text.box.left;
        if (s == "Outer") outer = text.box.left;
        if (s == "A" || s == "B") names = std::max(names, text.box.right);
      }
      EXPECT_GT(inner, names);
      EXPECT_GT(outer, inner);
    } else {
      const auto problems = turned_legibility_problems(f, 6);
      EXPECT_TRUE(problems.empty()) << problems.front();
    }
  }
}

TEST(Decorated, TheTimeAxisHasRoundTicksBeforeTheYoungestTipOrInYears) {
  Five t;
  LayoutOptions o;
  o.axis = AxisKind::time;
  Figure f = draw(t.view, FigureSettings{}, o);
  // Depth 4: times 0 to 4 before the youngest tip (E).
  std::set<std::string> want{"0", "1", "2", "3", "4"};
  EXPECT_EQ(texts_of(f, figure::TextRole::scale), want);
  EXPECT_TRUE(figure::legibility_problems(f, 6).empty());
  // "0" stands under E's tip, "4" under the root.
  for (const auto& text : f.pages[0].texts) {
    const std::string s(f.pages[0].text_of(text));
    if (s == "0") {
      EXPECT_NEAR(text.anchor.x, f.nodes[7].position.x, 1e-9);
    }
    if (s == "4") {
      EXPECT_NEAR(text.anchor.x, f.nodes[0].position.x, 1e-9);
    }
  }
  o.time_origin = 2020;
  f = draw(t.view, FigureSettings{}, o);
  EXPECT_EQ(texts_of(f, figure::TextRole::scale),
            (std::set<std::string>{"2016", "2017", "2018", "2019", "2020"}));
  o.axis = AxisKind::length;
  o.time_origin.reset();
  f = draw(t.view, FigureSettings{}, o);
  for (const auto& text : f.pages[0].texts) {
    if (f.pages[0].text_of(text) == "0") {
      EXPECT_NEAR(text.anchor.x, f.nodes[0].position.x, 1e-9);
    }
  }
}

TEST(Decorated, NodeBarsSpanTheirIntervalOfHeights) {
  Five t;
  DecorationRequest r;
  r.node_bars = "height_95%_HPD";
  // The (AB) node lies at depth 1, height 3 below the root's 4; its
  // interval 2.5 to 3.5 in heights spans depths 0.5 to 1.5.
  const auto d = resolve_decorations(
      t.view, r, [](NodeId v, std::string_view) -> std::optional<std::string_view> {
        if (v == 1) return std::string_view("{2.5,3.5}");
        return std::nullopt;
      });
  LayoutOptions o;
  o.axis = AxisKind::time;
  const Figure f = draw(t.view, FigureSettings{}, o, d);
  ASSERT_EQ(f.pages[0].polygons.size(), 1u);
  const auto& poly = f.pages[0].polygons[0];
  EXPECT_EQ(poly.node, 1);
  EXPECT_LT(poly.fill.a, 255);
  const double x0 = f.nodes[0].position.x, k = (f.nodes[7].position.x - x0) / 4;
  double lo = INFINITY, hi = -INFINITY;
  for (uint32_t i = 0; i < poly.count; ++i) {
    lo = std::min(lo, f.pages[0].points[poly.first + i].x);
    hi = std::max(hi, f.pages[0].points[poly.first + i].x);
  }
  EXPECT_NEAR(lo, x0 + 0.5 * k, 1e-9);
  EXPECT_NEAR(hi, x0 + 1.5 * k, 1e-9);
}

TEST(Decorated, CircularNodeBarsRunAlongTheirNodesRadius) {
  Five t;
  DecorationRequest r;
  r.node_bars = "height_95%_HPD";
  const auto d = resolve_decorations(
      t.view, r, [](NodeId v, std::string_view) -> std::optional<std::string_view> {
        if (v == 1) return std::string_view("{2.5,3.5}");
        return std::nullopt;
      });
  LayoutOptions o;
  o.kind = LayoutKind::circular;
  const Figure f = draw(t.view, FigureSettings{}, o, d);
  ASSERT_EQ(f.pages[0].polygons.size(), 1u);
  // Node (AB) at depth 1 of the deepest 4 (E): its heights 2.5 to 3.5 are
  // radii 0.5 to 1.5 of the depth unit, which (AB) itself is at.
  const auto& g = f.nodes;
  const double cx = g[0].position.x, cy = g[0].position.y;
  const double unit = std::hypot(g[1].position.x - cx, g[1].position.y - cy);
  const auto& poly = f.pages[0].polygons[0];
  double lo = INFINITY, hi = -INFINITY;
  for (uint32_t i = 0; i < poly.count; ++i) {
    const auto& p = f.pages[0].points[poly.first + i];
    // Each corner's distance along the node's radius.
    const double along =
        ((p.x - cx) * (g[1].position.x - cx) + (p.y - cy) * (g[1].position.y - cy)) / unit;
    lo = std::min(lo, along);
    hi = std::max(hi, along);
  }
  EXPECT_NEAR(lo, 0.5 * unit, 1e-9);
  EXPECT_NEAR(hi, 1.5 * unit, 1e-9);
}

TEST(Decorated, ALegendNamesEachValueInItsColour) {
  Five t;
  DecorationRequest r;
  r.color_by = "host";
  const auto d = resolve_decorations(
      t.view, r, [](NodeId v, std::string_view) -> std::optional<std::string_view> {
        if (v == 2 || v == 3) return std::string_view("bat");
        if (v == 5 || v == 6 || v == 7) return std::string_view("human");
        return std::nullopt;
      });
  ASSERT_EQ(d.legend.size(), 2u);
  // A and B alike: their parent takes their colour; the root's children
  // differ, so the root stays black.
  EXPECT_EQ(d.colour[1], d.legend[0].colour);
  EXPECT_EQ(d.colour[4], d.legend[1].colour);
  EXPECT_EQ(d.colour[0].a, 0);
  for (const LayoutKind kind :
       {LayoutKind::rectangular, LayoutKind::circular, LayoutKind::unrooted}) {
    LayoutOptions o;
    o.kind = kind;
    const Figure f = draw(t.view, FigureSettings{}, o, d);
    EXPECT_EQ(texts_of(f, figure::TextRole::label),
              (std::set<std::string>{"host", "bat", "human"}));
    std::size_t swatches = 0;
    for (const auto& p : f.pages[0].polygons)
      swatches += p.fill == d.legend[0].colour || p.fill == d.legend[1].colour;
    EXPECT_EQ(swatches, 2u);
    const auto problems = kind == LayoutKind::rectangular ? figure::legibility_problems(f, 6)
                                                          : turned_legibility_problems(f, 6);
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
}

// Every decoration at once on random trees, on the automatic page and on
// A4 (where the tree goes on over pages): the figure's promises hold.
TEST(Decorated, EverythingAtOnceOnRandomTreesKeepsTheFiguresPromises) {
  uint32_t seed = 70;
  for (const int tips : {6, 60, 600, 3000}) {
    for (const bool a4 : {false, true}) {
      for (const LayoutKind kind : {LayoutKind::rectangular, LayoutKind::circular}) {
        if (a4 && kind == LayoutKind::circular && tips > 60) continue;  // too many for A4
        SCOPED_TRACE(std::to_string(tips) + (a4 ? " tips on A4 " : " tips ") +
                     (kind == LayoutKind::circular ? "circular" : "rectangular"));
        const auto h = random_tree(tips, ++seed, true, false);
        // Clades of neighbouring tips: the first two, the next three.
        std::vector<std::string> t;
        for (std::size_t i = 0; i < h.view.size(); ++i)
          if (h.view.tip[i]) t.push_back(h.names[i]);
        DecorationRequest r;
        r.clade_labels.push_back(CladeSpec{{t[0], t[1]}, "First pair"});
        r.clade_colours.push_back(CladeSpec{{t[0], t[1]}, "firebrick"});
        r.collapse.push_back(CladeSpec{{t[t.size() - 1], t[t.size() - 2]}, "Collapsed"});
        r.node_bars = "bars";
        const auto d = resolve_decorations(
            h.view, r, [](NodeId v, std::string_view) -> std::optional<std::string_view> {
              if (v % 3 == 0) return std::string_view("{0.2,0.9}");
              return std::nullopt;
            });
        FigureSettings s;
        if (a4) {
          s.page_width = figure::a4_width;
          s.page_height = figure::a4_height;
          s.many_pages = true;
        }
        LayoutOptions o;
        o.kind = kind;
        o.align_names = true;
        if (kind == LayoutKind::rectangular) o.axis = AxisKind::time;
        Figure f;
        try {
          f = draw(h.view, s, o, d);
        } catch (const std::invalid_argument& e) {
          // The collapsed clade may hold the labelled one on a small tree.
          EXPECT_NE(std::string(e.what()).find("inside the collapsed clade"), std::string::npos)
              << e.what();
          continue;
        }
        const auto problems = kind == LayoutKind::rectangular
                                  ? figure::legibility_problems(f, s.min_font_size)
                                  : turned_legibility_problems(f, s.min_font_size);
        EXPECT_TRUE(problems.empty()) << problems.front();
        EXPECT_EQ(texts_of(f, figure::TextRole::label).count("First pair"), 1u);
        if (a4) {
          for (const auto& p : f.pages) {
            EXPECT_NEAR(p.width, figure::a4_width, 1e-6);
            EXPECT_NEAR(p.height, figure::a4_height, 1e-6);
          }
        }
      }
    }
  }
}

TEST(Decorated, BadValuesEndWithOneLineNamingTheOption) {
  Five t;
  struct Case {
    DecorationRequest request;
    std::string message;
  };
  std::vector<Case> cases(6);
  cases[0].request.clade_colours.push_back(CladeSpec{{"A", "Homo"}, "red"});
  cases[0].message = "--color-clade: 'Homo' is not a name in the tree";
  cases[1].request.clade_colours.push_back(CladeSpec{{"A", "B"}, "reddish"});
  cases[1].message =
      "--color-clade: 'reddish' is no colour (accepted: #rrggbb, #rgb or a CSS name such as "
      "steelblue)";
  cases[2].request.color_by = "host";
  cases[2].message = "--color-by: no node of the tree has the annotation 'host'";
  cases[3].request.collapse.push_back(CladeSpec{{"A", "E"}, "all"});
  cases[3].message =
      "--collapse: the clade of 'A,...' is the whole tree, which leaves nothing to draw";
  cases[4].request.node_bars = "height_95%_HPD";
  cases[4].message = "--node-bars: no node of the tree has the annotation 'height_95%_HPD'";
  cases[5].request.tip_colours.push_back(NamedColour{"Z", red});
  cases[5].request.tip_colours_file = "tips.tsv";
  cases[5].message = "--color-tips: tips.tsv: 'Z' is not a name in the tree";
  for (const Case& c : cases) {
    try {
      t.resolve(c.request);
      ADD_FAILURE() << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

// The axis's rings: the grey polygons that belong to no node (node bars,
// triangles and legend swatches are coloured, or belong to a node).
std::vector<const figure::Polygon*> rings_of(const Figure& f) {
  std::vector<const figure::Polygon*> out;
  for (const auto& p : f.pages[0].polygons)
    if (p.node == figure::no_node && p.fill.a == 255 && p.fill.r == p.fill.g &&
        p.fill.g == p.fill.b && p.fill.r > 128)
      out.push_back(&p);
  return out;
}

// Each ring's radius (the middle of its band) from the centre c, rounded
// to a thousandth of `unit`, merged over the pieces a ring is broken into.
std::set<long> ring_radii(const Figure& f, figure::Point c, double unit) {
  std::set<long> out;
  for (const figure::Polygon* p : rings_of(f)) {
    double lo = INFINITY, hi = -INFINITY;
    for (uint32_t i = 0; i < p->count; ++i) {
      const auto& q = f.pages[0].points[p->first + i];
      const double r = std::hypot(q.x - c.x, q.y - c.y);
      lo = std::min(lo, r);
      hi = std::max(hi, r);
    }
    EXPECT_LT(hi - lo, 2.0);  // a thin band
    out.insert(std::lround((lo + hi) / 2 / unit * 1000));
  }
  return out;
}

std::map<std::string, figure::Point> scale_anchors(const Figure& f) {
  std::map<std::string, figure::Point> out;
  for (const auto& t : f.pages[0].texts)
    if (t.role == figure::TextRole::scale) out[std::string(f.pages[0].text_of(t))] = t.anchor;
  return out;
}

// The figure with each ring's outline added as hair-lines, so the turned
// names' check also holds the rings off every name.
Figure with_ring_outlines(Figure f) {
  figure::Stroke hair;
  hair.width = 0.01;
  const figure::StrokeId id = f.stroke(hair);
  auto& page = f.pages[0];
  std::vector<figure::Segment> added;
  for (const figure::Polygon* p : rings_of(f))
    for (uint32_t i = 0; i < p->count; ++i)
      added.push_back(figure::Segment{page.points[p->first + i],
                                      page.points[p->first + (i + 1) % p->count], id,
                                      figure::no_node});
  page.segments.insert(page.segments.end(), added.begin(), added.end());
  return f;
}

// Five's depths: (AB) 1, A 2, B 3, (CD) 2, C and D 3, E 4. Rings at round
// values 1 to 4 of the depth (0 is the root itself, no ring), at radii of
// 1 to 4 times the root-to-(AB) distance.
TEST(CircularAxis, RingsStandAtRoundDepthsWithTheirValuesOnARulerWithoutAGap) {
  Five t;
  LayoutOptions o;
  o.kind = LayoutKind::circular;
  o.axis = AxisKind::length;
  const Figure f = draw(t.view, FigureSettings{}, o);
  const figure::Point c = f.nodes[0].position;
  const double unit = std::hypot(f.nodes[1].position.x - c.x, f.nodes[1].position.y - c.y);
  EXPECT_EQ(ring_radii(f, c, unit), (std::set<long>{1000, 2000, 3000, 4000}));
  // The ruler under the circle: value v under the right-hand end of ring v.
  const auto anchors = scale_anchors(f);
  ASSERT_EQ(anchors.size(), 5u);
  for (const char* v : {"0", "1", "2", "3", "4"}) {
    ASSERT_EQ(anchors.count(v), 1u) << v;
    EXPECT_NEAR(anchors.at(v).x, c.x + std::atof(v) * unit, 1e-9) << v;
    EXPECT_GT(anchors.at(v).y, c.y + 4 * unit) << v;  // below the whole circle
  }
  const auto problems = turned_legibility_problems(with_ring_outlines(f), 6);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(CircularAxis, InAFanTheRingsLabelsStandInTheGapBesideTheirRings) {
  Five t;
  LayoutOptions o;
  o.kind = LayoutKind::circular;
  o.open_angle = 180;
  o.axis = AxisKind::time;
  o.time_origin = 2020;  // E, the youngest tip, in 2020; the root in 2016
  const Figure f = draw(t.view, FigureSettings{}, o);
  const figure::Point c = f.nodes[0].position;
  const double unit = std::hypot(f.nodes[1].position.x - c.x, f.nodes[1].position.y - c.y);
  EXPECT_EQ(ring_radii(f, c, unit), (std::set<long>{1000, 2000, 3000, 4000}));
  // Rings run on through the gap to their labels, and cross no label.
  std::size_t in_gap = 0;
  for (const figure::Polygon* p : rings_of(f))
    for (uint32_t i = 0; i < p->count; ++i) in_gap += f.pages[0].points[p->first + i].x > c.x + 1;
  EXPECT_GT(in_gap, 0u);
  // Year y's label on the gap's middle line, just beyond ring y - 2016.
  const auto anchors = scale_anchors(f);
  EXPECT_EQ(anchors.count("2016"), 0u);  // the root: no ring
  const double size = f.fonts[0].size_pt;
  for (const char* year : {"2017", "2018", "2019", "2020"}) {
    ASSERT_EQ(anchors.count(year), 1u) << year;
    const double ring = c.x + (std::atof(year) - 2016) * unit;
    EXPECT_NEAR(anchors.at(year).y, c.y, 1e-9) << year;
    EXPECT_GT(anchors.at(year).x, ring) << year;
    EXPECT_LT(anchors.at(year).x, ring + size) << year;
  }
  // The labels as names, so the check holds the rings' outlines off them.
  Figure as_names = with_ring_outlines(f);
  for (auto& text : as_names.pages[0].texts) text.role = figure::TextRole::name;
  const auto problems = turned_legibility_problems(as_names, 6);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

// The turned layouts with an axis and node bars on random trees: every
// promise of the turned names, rings kept off the names, each axis label
// once, and the unrooted branches still uncrossed.
TEST(TurnedAxes, RandomTreesUpTo10000TipsKeepTheirPromisesWithAxesAndBars) {
  uint32_t seed = 200;
  for (const int tips : {3, 12, 150, 1500, 10000}) {
    for (const auto& [kind, open] :
         std::vector<std::pair<LayoutKind, double>>{{LayoutKind::circular, 0.0},
                                                    {LayoutKind::circular, 40.0},
                                                    {LayoutKind::circular, 120.0},
                                                    {LayoutKind::circular, 250.0},
                                                    {LayoutKind::unrooted, 0.0}}) {
      SCOPED_TRACE(std::to_string(tips) + " tips, " +
                   (kind == LayoutKind::circular ? "circular open " + std::to_string(open)
                                                 : std::string("unrooted")));
      const auto h = random_tree(tips, ++seed, true, false);
      DecorationRequest r;
      r.node_bars = "bars";
      const auto d = resolve_decorations(
          h.view, r, [](NodeId v, std::string_view) -> std::optional<std::string_view> {
            if (v % 4 == 0) return std::string_view("{0.1,0.6}");
            return std::nullopt;
          });
      LayoutOptions o;
      o.kind = kind;
      o.open_angle = open;
      o.axis = seed % 2 == 0 ? AxisKind::time : AxisKind::length;
      const Figure f = draw(h.view, FigureSettings{}, o, d);
      // The axis's labels checked as names are: off every line and ring.
      Figure checked = with_ring_outlines(f);
      for (auto& text : checked.pages[0].texts)
        if (text.role == figure::TextRole::scale) text.role = figure::TextRole::name;
      const auto problems = turned_legibility_problems(checked, 6);
      EXPECT_TRUE(problems.empty()) << problems.front();
      std::size_t labels = 0;
      std::set<std::string> distinct;
      for (const auto& t : f.pages[0].texts) {
        if (t.role != figure::TextRole::scale) continue;
        ++labels;
        distinct.insert(std::string(f.pages[0].text_of(t)));
      }
      EXPECT_GE(labels, 2u);
      EXPECT_EQ(distinct.size(), labels);
      if (kind == LayoutKind::circular) {
        EXPECT_GE(rings_of(f).size(), 1u);
        // A wide gap holds the values, on its middle line through the root.
        if (open >= 120) {
          for (const auto& [label, at] : scale_anchors(f))
            EXPECT_NEAR(at.y, f.nodes[0].position.y, 1e-6) << label;
        }
      } else if (tips <= 1500) {
        std::vector<figure::Segment> branches;
        for (const auto& seg : f.pages[0].segments)
          if (seg.node != figure::no_node) branches.push_back(seg);
        EXPECT_EQ(crossing_segments(branches), 0u);
      }
    }
  }
}

// A star of three short branches beside long names leaves the unrooted
// ruler (half the tree's width) too short for two numbers apart at a large
// font: the ruler grows until they fit, and never stands without them.
TEST(UnrootedAxis, AShortRulerGrowsUntilItsNumbersFit) {
  const std::string names[] = {"t1 RCQKEOL_OsHEAzXFCfdaCIOcvVzDNQzcu",
                               "t2 lNHR-IKJBILLihvNRd C-kdKGbPNUU", "t3 _d"};
  figure::TreeView v;
  const NodeId root = v.add(figure::no_node, false);
  v.add(root, true, names[0], 0.93);
  v.add(root, true, names[1], 0.76);
  v.add(root, true, names[2], 0.79);
  for (const double size : {10.0, 14.0, 18.0, 24.0}) {
    SCOPED_TRACE(std::to_string(size) + " pt");
    FigureSettings s;
    s.font.size_pt = size;
    LayoutOptions o;
    o.kind = LayoutKind::unrooted;
    o.axis = AxisKind::length;
    const Figure f = draw(v, s, o);
    const std::set<std::string> numbers = texts_of(f, figure::TextRole::scale);
    EXPECT_GE(numbers.size(), 2u);
    EXPECT_EQ(numbers.count("0") + numbers.count("0.0"), 1u);
    EXPECT_TRUE(turned_legibility_problems(f, 6).empty());
  }
}

// Five unrooted, a bar on (AB): its height is 3 (depth 1 of the deepest
// 4); the interval 2.5 to 3.5 runs half a unit beyond the node, away from
// the root, and half a unit back along its branch towards the root.
TEST(UnrootedNodeBars, ABarRunsAlongTheBranchAboveItsNode) {
  Five t;
  DecorationRequest r;
  r.node_bars = "height_95%_HPD";
  const auto d = resolve_decorations(
      t.view, r, [](NodeId v, std::string_view) -> std::optional<std::string_view> {
        if (v == 1) return std::string_view("{2.5,3.5}");
        return std::nullopt;
      });
  LayoutOptions o;
  o.kind = LayoutKind::unrooted;
  const Figure f = draw(t.view, FigureSettings{}, o, d);
  const auto& page = f.pages[0];
  ASSERT_EQ(page.polygons.size(), 1u);
  const auto& poly = page.polygons[0];
  EXPECT_EQ(poly.node, 1);
  EXPECT_LT(poly.fill.a, 255);
  ASSERT_EQ(poly.count, 4u);
  const figure::Point p0 = f.nodes[0].position, p1 = f.nodes[1].position;
  const double unit = std::hypot(p1.x - p0.x, p1.y - p0.y);  // branch length 1
  const figure::Point e{(p1.x - p0.x) / unit, (p1.y - p0.y) / unit};
  const figure::Point* q = &page.points[poly.first];
  // The ends' middles: the younger beyond the node, the older half-way up.
  const figure::Point young{(q[0].x + q[3].x) / 2, (q[0].y + q[3].y) / 2};
  const figure::Point old{(q[1].x + q[2].x) / 2, (q[1].y + q[2].y) / 2};
  EXPECT_NEAR(young.x, p1.x + 0.5 * unit * e.x, 1e-9);
  EXPECT_NEAR(young.y, p1.y + 0.5 * unit * e.y, 1e-9);
  EXPECT_NEAR(old.x, (p0.x + p1.x) / 2, 1e-9);
  EXPECT_NEAR(old.y, (p0.y + p1.y) / 2, 1e-9);
  EXPECT_TRUE(turned_legibility_problems(f, 6).empty());
}

// The unrooted ruler: round lengths from the left margin, one unit of
// branch length as long as a branch of length 1; under time it measures
// durations and says so.
TEST(UnrootedAxis, ARulerUnderTheTreeMeasuresBranchLengths) {
  for (const AxisKind axis : {AxisKind::length, AxisKind::time}) {
    Five t;
    LayoutOptions o;
    o.kind = LayoutKind::unrooted;
    o.axis = axis;
    const Figure f = draw(t.view, FigureSettings{}, o);
    const figure::Point p0 = f.nodes[0].position, p1 = f.nodes[1].position;
    const double unit = std::hypot(p1.x - p0.x, p1.y - p0.y);
    auto anchors = scale_anchors(f);
    EXPECT_EQ(anchors.count("duration"), axis == AxisKind::time ? 1u : 0u);
    anchors.erase("duration");
    ASSERT_GE(anchors.size(), 2u);
    // Zero at the left end, at the margin (its label may carry decimals).
    double zero = INFINITY;
    for (const auto& [label, at] : anchors) {
      if (std::atof(label.c_str()) == 0) zero = at.x;
    }
    EXPECT_NEAR(zero, FigureSettings{}.margin, 1e-9);
    double lowest = 0;
    for (const auto& text : f.pages[0].texts)
      if (text.role == figure::TextRole::name) lowest = std::max(lowest, text.box.bottom);
    for (const auto& [label, at] : anchors) {
      EXPECT_NEAR(at.x - zero, std::atof(label.c_str()) * unit, 1e-9) << label;
      EXPECT_GT(at.y, lowest) << label;
    }
    EXPECT_TRUE(turned_legibility_problems(f, 6).empty());
  }
}

// A page too small at the least font size names the page the tree needs,
// and that page holds it: names at the least size, the tree drawn smaller
// than in its own proportion to them where that is what fits.
TEST(TurnedPages, ThePageNamedForATreeTooLargeHoldsIt) {
  for (const LayoutKind kind : {LayoutKind::circular, LayoutKind::unrooted}) {
    for (const AxisKind axis : {AxisKind::none, AxisKind::length}) {
      SCOPED_TRACE(std::string(kind == LayoutKind::circular ? "circular" : "unrooted") +
                   (axis == AxisKind::none ? "" : " with an axis"));
      const auto h = random_tree(40, 9, true, false);
      LayoutOptions o;
      o.kind = kind;
      o.axis = axis;
      FigureSettings s;
      s.page_width = s.page_height = 100;  // points: far too small
      std::string message;
      try {
        draw(h.view, s, o);
        FAIL() << "40 tips on a page of 100 points";
      } catch (const RunStop& e) {
        message = e.message;
      }
      const std::size_t at = message.find("needs a page ");
      ASSERT_NE(at, std::string::npos) << message;
      double w_cm = 0, h_cm = 0;
      ASSERT_EQ(std::sscanf(message.c_str() + at, "needs a page %lf x %lf cm", &w_cm, &h_cm), 2)
          << message;
      s.page_width = w_cm / 2.54 * 72;
      s.page_height = h_cm / 2.54 * 72;
      const Figure f = draw(h.view, s, o);
      // At about the least size (the page named is rounded up).
      EXPECT_GE(f.fonts[0].size_pt, s.min_font_size - 1e-9);
      EXPECT_LT(f.fonts[0].size_pt, s.min_font_size * 1.05);
      const auto problems = turned_legibility_problems(f, s.min_font_size);
      EXPECT_TRUE(problems.empty()) << problems.front();
      // Half of that page again is too small.
      s.page_width = *s.page_width / 2;
      EXPECT_THROW(draw(h.view, s, o), RunStop);
    }
  }
}

// An unrooted clade label: an arc centred on the place the clade's branch
// grows from, beyond every name of the clade, inside the clade's wedge, and
// its text beyond the arc.
TEST(UnrootedCladeLabels, AnArcBeyondTheCladesNamesInsideItsWedge) {
  Five t;
  DecorationRequest r;
  r.clade_labels.push_back(CladeSpec{{"C", "D"}, "Pair"});
  LayoutOptions o;
  o.kind = LayoutKind::unrooted;
  const Figure f = draw(t.view, FigureSettings{}, o, t.resolve(r));
  const auto& page = f.pages[0];
  ASSERT_EQ(page.arcs.size(), 1u);
  const figure::Arc& arc = page.arcs[0];
  // (CD) is node 4, its branch from the root (node 0).
  const figure::Point apex = f.nodes[0].position, cd = f.nodes[4].position;
  EXPECT_NEAR(arc.centre.x, apex.x, 1e-9);
  EXPECT_NEAR(arc.centre.y, apex.y, 1e-9);
  const figure::Text* label = nullptr;
  for (const auto& text : page.texts) {
    const std::string name(page.text_of(text));
    if (name == "Pair") label = &text;
    if (name != "C" && name != "D") continue;
    for (const auto& q : text_corners(text))
      EXPECT_LT(std::hypot(q.x - apex.x, q.y - apex.y), arc.radius) << name;
  }
  ASSERT_NE(label, nullptr);
  for (const auto& q : text_corners(*label))
    EXPECT_GT(std::hypot(q.x - apex.x, q.y - apex.y), arc.radius);
  // The arc's middle lies on the side of (CD), not of A, B or E.
  const double middle = -(arc.start + arc.end) / 2;  // the page's angles run clockwise
  const figure::Point m{apex.x + std::cos(middle), apex.y - std::sin(middle)};
  EXPECT_GT((m.x - apex.x) * (cd.x - apex.x) + (m.y - apex.y) * (cd.y - apex.y), 0);
  const auto problems = turned_legibility_problems(f, 6);
  EXPECT_TRUE(problems.empty()) << problems.front();

  // A clade that holds the drawing's centre (four of the five tips) has no
  // wedge of its own: refused with one line naming it.
  DecorationRequest big;
  big.clade_labels.push_back(CladeSpec{{"A", "D"}, "Most"});
  try {
    draw(t.view, FigureSettings{}, o, t.resolve(big));
    ADD_FAILURE() << "a label round the centre";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()).rfind("--clade-label: the clade 'Most' holds the centre", 0),
              0u)
        << e.what();
  }
}

// Nested and neighbouring clade labels on random unrooted trees keep every
// promise of the turned names, clear of each other.
TEST(UnrootedCladeLabels, RandomTreesWithNestedLabelsKeepThePromises) {
  uint32_t seed = 400;
  std::size_t drawn = 0;
  for (const int tips : {5, 30, 300, 3000}) {
    SCOPED_TRACE(std::to_string(tips) + " tips");
    ++seed;
    const auto h = random_tree(tips, seed, seed % 2 == 0, true);
    // Clades of at most a third of the tips (none holds the centre): a
    // small one, the one above it, and one elsewhere; each named by its
    // first and last tip.
    const auto& view = h.view;
    const std::size_t n = view.size();
    std::vector<std::size_t> span(n, 1), tip_count(n, 0);
    for (std::size_t i = n; i-- > 0;) {
      if (view.tip[i]) tip_count[i] = 1;
      if (i == 0) break;
      span[static_cast<std::size_t>(view.parent[i])] += span[i];
      tip_count[static_cast<std::size_t>(view.parent[i])] += tip_count[i];
    }
    const std::size_t most = std::max<std::size_t>(2, tip_count[0] / 3);
    const auto names_of = [&](std::size_t x) {
      std::vector<std::string> ends;
      for (std::size_t i = x; i < x + span[x]; ++i)
        if (view.tip[i]) ends.push_back(h.names[i]);
      return std::vector<std::string>{ends.front(), ends.back()};
    };
    std::vector<std::size_t> small;
    for (std::size_t i = 1; i < n; ++i)
      if (!view.tip[i] && tip_count[i] <= most) small.push_back(i);
    ASSERT_GE(small.size(), 2u);
    const std::size_t a = small.back(), b = small.front();
    DecorationRequest r;
    r.clade_labels.push_back(CladeSpec{names_of(a), "First pair"});
    const auto up = static_cast<std::size_t>(view.parent[a]);
    r.clade_labels.push_back(CladeSpec{names_of(tip_count[up] <= most ? up : a), "First three"});
    r.clade_labels.push_back(CladeSpec{names_of(b), "Last pair"});
    r.clade_colours.push_back(CladeSpec{names_of(a), "seagreen"});
    const auto d = resolve_decorations(
        h.view, r, [](NodeId, std::string_view) { return std::optional<std::string_view>(); });
    LayoutOptions o;
    o.kind = LayoutKind::unrooted;
    Figure f;
    try {
      FigureSettings s;
      s.support = true;  // the labels stand clear of the support values too
      f = draw(h.view, s, o, d);
    } catch (const std::invalid_argument& e) {
      // On a small tree one of these clades may hold the centre.
      EXPECT_NE(std::string(e.what()).find("holds the centre"), std::string::npos) << e.what();
      continue;
    }
    Figure checked = f;
    for (auto& text : checked.pages[0].texts)
      if (text.role == figure::TextRole::support) text.role = figure::TextRole::name;
    const auto problems = turned_legibility_problems(checked, 6);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(texts_of(f, figure::TextRole::label),
              (std::set<std::string>{"First pair", "First three", "Last pair"}));
    ++drawn;
  }
  EXPECT_GE(drawn, 3u);
}

// Five with support values on (AB), 90, and (CD), 75.
struct FiveWithSupport {
  std::vector<std::string> names{"", "", "A", "B", "", "C", "D", "E"};
  figure::TreeView view;
  FiveWithSupport() {
    view.add(figure::no_node, false);
    view.add(0, false, {}, 1, "90");
    view.add(1, true, names[2], 1);
    view.add(1, true, names[3], 2);
    view.add(0, false, {}, 2, "75");
    view.add(4, true, names[5], 1);
    view.add(4, true, names[6], 1);
    view.add(0, true, names[7], 4);
  }
};

// Each support value's text, by its node.
std::map<NodeId, const figure::Text*> supports_of(const Figure& f) {
  std::map<NodeId, const figure::Text*> out;
  for (const auto& t : f.pages[0].texts)
    if (t.role == figure::TextRole::support) out[t.node] = &t;
  return out;
}

// The figure's promises with the support values held off every line as
// the names are.
std::vector<std::string> problems_with_supports_as_names(Figure f) {
  for (auto& t : f.pages[0].texts)
    if (t.role == figure::TextRole::support) t.role = figure::TextRole::name;
  return turned_legibility_problems(f, 6);
}

// A value stands beside the branch above its node: between the node and
// the node's parent along the branch, off the branch's line, nearer the
// node than the parent.
TEST(TurnedSupport, EachValueStandsBesideTheBranchAboveItsNode) {
  for (const LayoutKind kind : {LayoutKind::circular, LayoutKind::unrooted}) {
    SCOPED_TRACE(kind == LayoutKind::circular ? "circular" : "unrooted");
    FiveWithSupport t;
    FigureSettings s;
    s.support = true;
    LayoutOptions o;
    o.kind = kind;
    std::vector<std::string> warnings;
    text::FixedMeasurer m;
    const Figure f = draw_figure(t.view, s, o, Decorations{}, m, warnings);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    const auto values = supports_of(f);
    ASSERT_EQ(values.size(), 2u);
    for (const auto& [node, text] : values) {
      ASSERT_TRUE(node == 1 || node == 4) << node;
      EXPECT_EQ(f.pages[0].text_of(*text), node == 1 ? "90" : "75");
      // Node and parent (the root) as drawn: in the circular layout the
      // branch runs out from the root's point along the node's angle.
      const figure::Point p = f.nodes[0].position,
                          q = f.nodes[static_cast<std::size_t>(node)].position;
      figure::Point from = p;
      if (kind == LayoutKind::circular) from = f.nodes[static_cast<std::size_t>(node)].branch_start;
      const double len = std::hypot(q.x - from.x, q.y - from.y);
      const figure::Point dir{(q.x - from.x) / len, (q.y - from.y) / len};
      const double along = (text->anchor.x - from.x) * dir.x + (text->anchor.y - from.y) * dir.y;
      const double across =
          std::fabs((text->anchor.x - from.x) * dir.y - (text->anchor.y - from.y) * dir.x);
      EXPECT_GT(along, len / 2) << node;
      EXPECT_LT(along, len) << node;
      const double h = text->extent.ascent + text->extent.descent;
      EXPECT_GE(across, h / 2 + s.line_width / 2) << node;  // clear of the branch's line
      EXPECT_LT(across, 2 * h) << node;                     // and beside it
      // Turned along the branch (never upside down).
      const double a = text->angle * pi / 180;
      EXPECT_NEAR(std::fabs(std::cos(a) * dir.x - std::sin(a) * dir.y), 1.0, 1e-9) << node;
    }
    const auto problems = problems_with_supports_as_names(f);
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
}

// On random trees every value is drawn, and keeps the promises.
TEST(TurnedSupport, RandomTreesKeepThePromisesAndDrawEveryValue) {
  uint32_t seed = 500;
  std::size_t drawn_circular = 0, drawn_unrooted = 0;
  for (const int tips : {4, 40, 400, 3000}) {
    for (const LayoutKind kind : {LayoutKind::circular, LayoutKind::unrooted}) {
      SCOPED_TRACE(std::to_string(tips) +
                   (kind == LayoutKind::circular ? " circular" : " unrooted"));
      const auto h = random_tree(tips, ++seed, true, true);
      FigureSettings s;
      s.support = true;
      LayoutOptions o;
      o.kind = kind;
      o.axis = AxisKind::length;
      std::vector<std::string> warnings;
      text::FixedMeasurer m;
      const Figure f = draw_figure(h.view, s, o, Decorations{}, m, warnings);
      const auto problems = problems_with_supports_as_names(f);
      EXPECT_TRUE(problems.empty()) << problems.front();
      std::size_t asked = 0;
      for (std::size_t i = 1; i < h.view.size(); ++i)
        asked += !h.view.tip[i] && !figure::support_text(h.view.support[i], {}).empty();
      const std::size_t drawn = supports_of(f).size();
      (kind == LayoutKind::circular ? drawn_circular : drawn_unrooted) += drawn;
      EXPECT_EQ(drawn, asked);
      EXPECT_TRUE(warnings.empty()) << warnings.front();
    }
  }
  EXPECT_GT(drawn_circular, 100u);
  EXPECT_GT(drawn_unrooted, 100u);
}

}  // namespace
}  // namespace treeplot::layouts
