// Node positions in tree units (x along the tip axis, y from the root) for
// every placement rule, and the label measures the fitting needs.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>

namespace treeplot {

struct DrawingSettings;
struct NodeRecord;
struct PlotGeometry;
struct Tree;

// How the layout measures a label, handed in by the stage that owns the font:
// the width of the first `count` characters of a text, and the height of one
// character, in the same units (a height of 0 is taken as 1).
struct LabelMeasure {
  std::function<double(const char* text, int count)> width;
  double character_height = 1.0;
};

// Recomputes every node's x and y and the label measures of `geometry`.
void compute_coordinates(Tree& tree, const DrawingSettings& settings, const LabelMeasure& measure,
                         PlotGeometry& geometry);

// Places the subtree of `node` (a tip or head record) before normalisation:
// tips at `tip_position` onwards, one tip_spacing apart, interior nodes by
// the positioning rule. Raises geometry.max_depth as nodes are entered. The
// root is recognised as `root` and gets depth 0. Walks the subtree with an
// explicit stack, so any depth of nesting is safe.
void place_node(const DrawingSettings& settings, PlotGeometry& geometry, const NodeRecord* root,
                NodeRecord* node, double parent_depth, double& tip_position);

// The depth span (deepest node less the root's depth) that the normalisation
// and the fixed-scale label rescale work with. A span of zero (all branch
// lengths 0, a lone group over one tip) would divide by zero or fold the tip
// axis into a point, so it is drawn as a span of one unit. So is a span that
// is zero but for rounding: the inner rule can bring a root to depth 1 over
// a lone group, one bit off, and a span of 1e-16 would blow the drawing up
// to 1e18 centimetres.
inline double usable_depth_span(double deepest, double root) {
  const double span = deepest - root;
  const double magnitude = std::max(std::fabs(deepest), std::fabs(root));
  return std::fabs(span) <= 1e-12 * magnitude ? 1.0 : span;
}

// Depth over breadth as the fixed-scale tip-axis stretch divides by it: the
// menu accepts 0, which is taken as the start-up value.
inline double usable_depth_to_breadth(double ratio) {
  return ratio == 0.0 ? 10.0 / 19.0 : ratio;
}

}  // namespace treeplot
