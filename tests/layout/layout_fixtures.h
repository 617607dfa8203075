// Small trees, a hand-made glyph chain and giant trees for the layout tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "layout/coordinates.h"
#include "testkit.h"
#include "tree/reader.h"

namespace layout_test {

struct Glyph {
  char code;
  int height;
  int width;
};

// A chain of one-stroke glyphs laid out as the font store holds them: link
// before the code slot, then code, height, width, and an end-marked stroke.
inline void fill_font(treeplot::StrokeFont& font, const std::vector<Glyph>& glyphs) {
  std::fill(font.store.begin(), font.store.end(), 0);
  int g = 1;
  for (std::size_t j = 0; j < glyphs.size(); ++j) {
    font.store[g] = static_cast<int16_t>(static_cast<unsigned char>(glyphs[j].code));
    font.store[g + 1] = static_cast<int16_t>(glyphs[j].height);
    font.store[g + 2] = static_cast<int16_t>(glyphs[j].width);
    font.store[g + 3] = 11035;
    const int next = g + 5;
    font.store[g - 1] = static_cast<int16_t>(j + 1 < glyphs.size() ? next : 0);
    g = next;
  }
}

// Nominal height 20 (the first glyph): 'A' to 'D' are half a character
// height wide, 'M' two, 'W' eight. Other letters have no glyph (width 0).
inline void fill_test_font(treeplot::StrokeFont& font) {
  fill_font(font, {{'A', 20, 10}, {'B', 20, 10}, {'C', 20, 10}, {'D', 20, 10},
                   {'M', 20, 40}, {'W', 20, 160}, {' ', 20, 10}});
}

// A run context holding a tree read from text, the test font and the
// start-up drawing settings.
struct LayoutRun : testkit::ScriptedRun {
  explicit LayoutRun(const std::string& tree_text) {
    testkit::read_tree_text(ctx.tree, tree_text + "\n");
    fill_test_font(ctx.font);
    ctx.settings.use_lengths = ctx.tree.lengths_present;
  }

  // The tip with this name (names here are unique).
  treeplot::NodeRecord& tip(const std::string& name) {
    for (treeplot::NodeRecord* p : ctx.tree.nodes) {
      if (p->tip && ctx.tree.name(p) == name) return *p;
    }
    throw std::runtime_error("no tip " + name);
  }
  treeplot::NodeRecord& node(int index) { return *ctx.tree.nodes.at(index); }

  // Runs place_node from the root with a tip position that starts at `start`.
  void place(double tip_spacing, double start = 0.0) {
    ctx.geometry.max_depth = 0.0;
    ctx.geometry.tip_spacing = tip_spacing;
    double position = start;
    treeplot::place_node(ctx.settings, ctx.geometry, ctx.tree.root, ctx.tree.root, 0.0, position);
  }
};

// Every coordinate and layout measure is a finite number.
inline ::testing::AssertionResult all_finite(const treeplot::RunContext& ctx) {
  const treeplot::PlotGeometry& g = ctx.geometry;
  const double measures[] = {g.max_depth,          g.tip_spacing,        g.char_height,
                             g.label_depth_extent, g.first_tip_overhang, g.last_tip_overhang,
                             g.scale,              g.stem_base};
  for (double v : measures) {
    if (!std::isfinite(v)) return ::testing::AssertionFailure() << "layout measure " << v;
  }
  for (int j = 0; j < static_cast<int>(ctx.tree.nodes.size()); ++j) {
    const treeplot::NodeRecord* p = ctx.tree.nodes[j];
    if (!std::isfinite(p->x) || !std::isfinite(p->y)) {
      return ::testing::AssertionFailure() << "node " << j << " at (" << p->x << ", " << p->y << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// Makes `children` the child list of `head`, in order, and counts head's tips.
inline void link_children(treeplot::Tree& tree, treeplot::NodeRecord* head,
                          const std::vector<treeplot::NodeRecord*>& children) {
  testkit::link_children(tree, head, children);
  head->subtree_tips = 0;
  for (treeplot::NodeRecord* child : children) head->subtree_tips += child->subtree_tips;
}

inline treeplot::NodeRecord* make_tip(treeplot::Tree& tree, double length) {
  treeplot::NodeRecord* t = tree.pool.make();
  t->tip = true;
  t->subtree_tips = 1;
  tree.set_name(t, "A");
  t->length = length;
  ++tree.tip_count;
  return t;
}

// A ladder nested `levels` deep: (((A,B),C),D)... when `left_deep`, else
// (A,(B,(C,...))). Every branch has length 1; the node table is in preorder.
inline void build_ladder(treeplot::Tree& tree, int levels, bool left_deep) {
  std::vector<treeplot::NodeRecord*> heads(levels);
  for (auto& h : heads) {
    h = tree.pool.make();
    h->length = 1.0;
  }
  std::vector<treeplot::NodeRecord*> side(levels);  // the tip beside each head's inner child
  for (auto& t : side) t = make_tip(tree, 1.0);
  treeplot::NodeRecord* bottom = make_tip(tree, 1.0);
  // Subtree tip counts must be known bottom-up, so the lists are linked from
  // the innermost head outwards.
  for (int i = levels - 1; i >= 0; --i) {
    treeplot::NodeRecord* inner = i + 1 < levels ? heads[i + 1] : bottom;
    if (left_deep) {
      link_children(tree, heads[i], {inner, side[i]});
    } else {
      link_children(tree, heads[i], {side[i], inner});
    }
  }
  tree.root = heads[0];
  heads[0]->next_sibling = nullptr;
  tree.nodes.clear();
  if (left_deep) {
    for (auto* h : heads) tree.nodes.push_back(h);
    tree.nodes.push_back(bottom);
    for (int i = levels - 1; i >= 0; --i) tree.nodes.push_back(side[i]);
  } else {
    for (int i = 0; i < levels; ++i) {
      tree.nodes.push_back(heads[i]);
      tree.nodes.push_back(side[i]);
    }
    tree.nodes.push_back(bottom);
  }
  tree.lengths_present = true;
}

}  // namespace layout_test
