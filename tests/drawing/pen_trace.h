// Drawing tests draw through a pen that records every call, and build
// small trees and glyphs by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/sink.h"
#include "devices/catalogue.h"
#include "devices/device.h"
#include "devices/plotter.h"
#include "drawing/branches.h"
#include "drawing/labels.h"
#include "pen_recorder.h"
#include "run/context.h"
#include "testkit.h"
#include "tree/tree.h"

namespace pen_trace {

using Stroke = testkit::PenRecorder::Stroke;

struct Trace {
  std::vector<Stroke> strokes;
  int pen_changes = 0;
};

// The recorder keeps the exact values; the worked examples give them to
// two decimals.
constexpr double near = 0.006;

inline void expect_stroke(const Stroke& s, bool down, double x, double y,
                          const std::string& where) {
  EXPECT_EQ(s.down, down) << where;
  EXPECT_NEAR(s.x, x, near) << where;
  EXPECT_NEAR(s.y, y, near) << where;
}

// Stroke value of a glyph in the font store: draw (or move) to grid point
// (x, y), `last` marks the glyph's end.
inline int16_t stroke(bool draw, int x, int y, bool last = false) {
  int c = (x + 10) * 100 + (y + 35) + (last ? 10000 : 0);
  return static_cast<int16_t>(draw ? c : -c);
}

// A run's records with 1 cm = 100 device units on both axes and no shift,
// drawn through a recording pen.
struct PsRun : testkit::ScriptedRun {
  PsRun() {
    ctx.device.kind = treeplot::PlotterKind::postscript;
    ctx.device.x_units_per_cm = 100.0;
    ctx.device.y_units_per_cm = 100.0;
    ctx.geometry.x_scale = 100.0;
    ctx.geometry.y_scale = 100.0;
  }
  // The same, drawing in `style` and growing as `horizontal` says.
  PsRun(treeplot::TreeStyle style, bool horizontal) : PsRun() {
    ctx.settings.style = style;
    ctx.settings.grows_horizontally = horizontal;
  }
  void tree(const treeplot::NodeRecord* node, const treeplot::NodeRecord* parent) {
    treeplot::plot_tree(ctx.tree, ctx.settings, ctx.geometry, pen, node, parent);
  }
  void labels(const std::string& font_name) {
    ctx.settings.font_name = font_name;
    treeplot::plot_labels(ctx.tree, ctx.settings, ctx.geometry, ctx.font, pen);
  }
  Trace trace() const { return Trace{pen.strokes, pen.pen_changes()}; }

  // What the PostScript device writes for a drawing, with these line widths.
  std::string postscript(const std::function<void(treeplot::Pen&)>& draw,
                         treeplot::PenWidths widths = {}) {
    treeplot::StringSink sink;
    auto device = treeplot::make_device(
        treeplot::PlotterKind::postscript,
        treeplot::DeviceContext{sink, console, ctx.device, ctx.geometry, widths});
    treeplot::DevicePen device_pen(*device, widths, false);
    draw(device_pen);
    return sink.bytes();
  }

  testkit::PenRecorder pen;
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
    tree.set_name(n, name);
    if (tree.nodes.empty()) tree.root = n;
    tree.nodes.push_back(n);
    if (tip) ++tree.tip_count;
    return n;
  }
  treeplot::NodeRecord* tip(double x, double y, const char* name = "T") {
    return node(true, x, y, name);
  }
  treeplot::NodeRecord* interior(double x, double y) { return node(false, x, y); }

  // Makes head's child list, in the given order.
  void link(treeplot::NodeRecord* head, const std::vector<treeplot::NodeRecord*>& children) {
    testkit::link_children(tree, head, children);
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
