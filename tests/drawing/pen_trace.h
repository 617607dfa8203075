// Drawing tests record what reached the pen by reading back the PostScript
// that the pen wrote, and build small trees and glyphs by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "devices/catalogue.h"
#include "run/context.h"
#include "testkit.h"
#include "tree/tree.h"

namespace pen_trace {

// One plot() call read back from the PostScript stream: a moveto is a
// pen_up, a lineto a pen_down.
struct Stroke {
  bool down;
  double x;
  double y;
};

struct Trace {
  std::vector<Stroke> strokes;
  std::vector<std::string> lines;  // every line of the plot file, in order
  int pen_changes = 0;             // setlinewidth lines
};

// The two coordinates are "%8.2f%8.2f": read them by column. A second value
// that fills its 8 columns has a blank put before it, so the two never run
// together; the columns after it move one place.
inline bool read_pair(const std::string& line, std::size_t at, const char* tail, double& x,
                      double& y) {
  std::size_t width = 16;
  if (line.size() == at + 17 + std::strlen(tail) && line[at + 8] == ' ' && line[at + 9] != ' ')
    width = 17;
  if (line.size() != at + width + std::strlen(tail) ||
      line.compare(at + width, std::string::npos, tail) != 0)
    return false;
  x = std::strtod(line.substr(at, 8).c_str(), nullptr);
  y = std::strtod(line.substr(at + width - 8, 8).c_str(), nullptr);
  return true;
}

inline Trace parse(const std::string& bytes) {
  Trace t;
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    t.lines.push_back(line);
    double x = 0, y = 0;
    if (line.compare(0, 7, "stroke ") == 0 && read_pair(line, 7, " moveto", x, y)) {
      t.strokes.push_back({false, x, y});
    } else if (read_pair(line, 0, " lineto", x, y)) {
      t.strokes.push_back({true, x, y});
    }
    if (line.find("setlinewidth") != std::string::npos) ++t.pen_changes;
  }
  return t;
}

// PostScript keeps two decimals.
constexpr double near = 0.006;

inline void expect_stroke(const Stroke& s, bool down, double x, double y,
                          const std::string& where) {
  EXPECT_EQ(s.down, down) << where;
  EXPECT_NEAR(s.x, x, near) << where;
  EXPECT_NEAR(s.y, y, near) << where;
}

// A value with two decimals, as the PostScript text writes it.
inline std::string fixed2(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// The coordinates of every moveto / lineto, as the text that was written.
inline std::vector<std::string> written_points(const std::string& bytes) {
  std::vector<std::string> out;
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    if (w.size() >= 3 && (w.back() == "moveto" || w.back() == "lineto"))
      out.push_back(w[w.size() - 3] + " " + w[w.size() - 2] + " " + w.back());
  }
  return out;
}

// Stroke value of a glyph in the font store: draw (or move) to grid point
// (x, y), `last` marks the glyph's end.
inline int16_t stroke(bool draw, int x, int y, bool last = false) {
  int c = (x + 10) * 100 + (y + 35) + (last ? 10000 : 0);
  return static_cast<int16_t>(draw ? c : -c);
}

// A run context whose device is the PostScript printer writing into a
// temporary file (RunFiles closes it), with 1 cm = 100 device units on both axes and no shift.
struct PsRun : testkit::ScriptedRun {
  PsRun() {
    ctx.device.kind = treeplot::PlotterKind::postscript;
    ctx.device.x_units_per_cm = 100.0;
    ctx.device.y_units_per_cm = 100.0;
    ctx.files.plot_file = std::tmpfile();
    ctx.geometry.x_scale = 100.0;
    ctx.geometry.y_scale = 100.0;
  }
  // The same, drawing in `style` and growing as `horizontal` says.
  PsRun(treeplot::TreeStyle style, bool horizontal) : PsRun() {
    ctx.settings.style = style;
    ctx.settings.grows_horizontally = horizontal;
  }
  std::string bytes() { return testkit::stream_bytes(ctx.files.plot_file); }
  Trace trace() { return parse(bytes()); }
};

// Builds a tree in preorder: nodes are entered in the table as they are made.
struct TreeBuilder {
  explicit TreeBuilder(treeplot::Tree& t) : tree(t) {}

  treeplot::NodeRecord* node(bool tip, double x, double y, const char* name = "") {
    treeplot::NodeRecord* n = tree.pool.make();
    n->tip = tip;
    n->x = x;
    n->y = y;
    n->subtree_tips = tip ? 1 : 0;
    n->name_length = static_cast<int32_t>(std::strlen(name));
    std::memcpy(n->name, name, static_cast<std::size_t>(n->name_length));
    if (tree.nodes.empty()) tree.root = n;
    tree.nodes.push_back(n);
    ++tree.node_count;
    if (tip) ++tree.tip_count;
    return n;
  }
  treeplot::NodeRecord* tip(double x, double y, const char* name = "T") {
    return node(true, x, y, name);
  }
  treeplot::NodeRecord* interior(double x, double y) { return node(false, x, y); }

  // Makes head's ring: one ring record per child, in the given order.
  void link(treeplot::NodeRecord* head, const std::vector<treeplot::NodeRecord*>& children) {
    testkit::link_ring(tree, head, children);
  }

  treeplot::Tree& tree;
};

// Makes nodes from (tip axis, depth) pairs, turned for horizontal growth.
struct Oriented {
  TreeBuilder& builder;
  bool horizontal;
  treeplot::NodeRecord* operator()(bool tip, double tip_axis, double depth) const {
    return horizontal ? builder.node(tip, depth, tip_axis) : builder.node(tip, tip_axis, depth);
  }
};

}  // namespace pen_trace
