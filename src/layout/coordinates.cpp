// Node coordinates in tree units. Tips are lined up along the tip axis in
// file order; interior nodes are placed from their children by the chosen
// rule, then everything is normalised for the fitting step.
//
// The placement walks the tree with an explicit stack: a tree may be nested
// far deeper than the call stack could follow.
#include "layout/coordinates.h"

#include <cmath>
#include <vector>

#include "base/angles.h"
#include "layout/geometry.h"
#include "layout/settings.h"
#include "tree/tree.h"

namespace treeplot {

namespace {

// One interior node whose children are being placed.
struct PlaceFrame {
  NodeRecord* node;
  double depth;            // d of the node
  NodeRecord* next;        // the next child to place; null when all are placed
  NodeRecord* last_child;  // the child placed most recently
  double tips = 0.0;       // W: tips below the children placed so far
  double tips_x = 0.0;     // WX: the same, each weighted by its child's x
  double innermost = 0.0;  // i: child x closest to 0.5 so far
};

class Placer {
 public:
  Placer(const DrawingSettings& settings, PlotGeometry& geometry, const NodeRecord* root,
         double& tip_position)
      : settings_(settings), geometry_(geometry), root_(root), tip_position_(tip_position) {}

  void place_subtree(NodeRecord* node, double parent_depth);

 private:
  // Gives a tip its position, or opens a frame for an interior node.
  void enter(NodeRecord* node, double parent_depth);
  void add_child(PlaceFrame& frame, NodeRecord* child);
  void finish(const PlaceFrame& frame);

  const DrawingSettings& settings_;
  PlotGeometry& geometry_;
  const NodeRecord* root_;
  double& tip_position_;  // x of the next tip
  std::vector<PlaceFrame> stack_;
};

void Placer::place_subtree(NodeRecord* node, double parent_depth) {
  enter(node, parent_depth);
  while (!stack_.empty()) {
    PlaceFrame& top = stack_.back();
    if (top.next != nullptr) {
      NodeRecord* child = top.next;
      top.next = child->next_sibling;
      // An interior child pushes its own frame (and may move the stack, so
      // `top` is not used again); a tip is placed at once.
      enter(child, top.depth);
      if (child->tip) add_child(stack_.back(), child);
      continue;
    }
    finish(top);
    NodeRecord* done = top.node;
    stack_.pop_back();
    if (!stack_.empty()) add_child(stack_.back(), done);
  }
}

void Placer::enter(NodeRecord* node, double parent_depth) {
  double d = 1.0;
  if (node == root_) {
    d = 0.0;
  } else if (settings_.use_lengths) {
    d = parent_depth + node->length;
  }
  // A running maximum: it grows as nodes are entered, before their children.
  if (d > geometry_.max_depth) geometry_.max_depth = d;

  if (node->tip) {
    node->x = tip_position_;
    node->y = settings_.use_lengths ? d : 1.0;
    tip_position_ += geometry_.tip_spacing;
    return;
  }
  stack_.push_back(PlaceFrame{node, d, node->first_child, nullptr});
}

void Placer::add_child(PlaceFrame& frame, NodeRecord* child) {
  frame.tips += child->subtree_tips;
  frame.tips_x += child->subtree_tips * child->x;
  // Strictly closer only: on a tie the earlier child stays.
  if (std::fabs(child->x - 0.5) < std::fabs(frame.innermost - 0.5)) frame.innermost = child->x;
  frame.last_child = child;
}

void Placer::finish(const PlaceFrame& frame) {
  NodeRecord* node = frame.node;
  const NodeRecord* f = node->first_child;
  const NodeRecord* l = frame.last_child;
  const double d = frame.depth;
  // G weighs the depth axis against the tip axis; it uses the depth reached
  // so far in the walk, not the final one.
  const double g = (1.0 - settings_.stem_fraction) * 2.0 * settings_.depth_to_breadth *
                   geometry_.max_depth;

  double x = 0.0;
  switch (settings_.node_positioning) {
    case NodePositioning::weighted: {
      const double e_f = f->y - d;
      const double e_l = l->y - d;
      const double s = e_f + e_l;
      // Leans towards the child on the shorter branch; with no depth below
      // the node to weigh by, it falls back to the midpoint.
      x = s > 0.0 ? (e_l * f->x + e_f * l->x) / s : (f->x + l->x) * 0.5;
      break;
    }
    case NodePositioning::intermediate:
      x = (f->x + l->x) * 0.5;
      break;
    case NodePositioning::centered:
      x = frame.tips_x / frame.tips;
      break;
    case NodePositioning::inner:
      x = frame.innermost;
      break;
    case NodePositioning::v_shaped: {
      // G is 0 while no length has been met (or with a depth/breadth of 0);
      // the offset is then taken at unit weight instead of dividing by it.
      const double divisor = g == 0.0 ? 1.0 : g;
      x = ((f->y - l->y) / divisor + f->x + l->x) * 0.5;
      break;
    }
  }
  node->x = x;

  if (settings_.use_lengths) {
    node->y = d;
  } else if (settings_.node_positioning != NodePositioning::inner) {
    // The smaller root of (f.y - y)(l.y - y) = (x - f.x)(l.x - x) G^2: the
    // branches to the outer children meet at a right angle on G-weighted
    // axes. A node placed outside its children's span has no real root; the
    // discriminant is then held at 0, which puts the node at the middle depth.
    const double sum = f->y + l->y;
    double disc = sum * sum - 4.0 * (f->y * l->y - (l->x - x) * (g * g) * (x - f->x));
    if (disc < 0.0) disc = 0.0;
    node->y = (sum - std::sqrt(disc)) * 0.5;
  } else {
    double y = 0.0;
    double other = 0.0;
    if (std::fabs(l->x - 0.5) < std::fabs(f->x - 0.5)) {
      y = f->y + f->x - l->x;
      other = l->y;
    } else {
      y = l->y + f->x - l->x;
      other = f->y;
    }
    if (other - y < 0.00001) y = y - std::fabs(f->x - l->x);
    node->y = y;
  }
}

}  // namespace

void place_node(const DrawingSettings& settings, PlotGeometry& geometry, const NodeRecord* root,
                NodeRecord* node, double parent_depth, double& tip_position) {
  Placer placer(settings, geometry, root, tip_position);
  placer.place_subtree(node, parent_depth);
}

void compute_coordinates(Tree& tree, const DrawingSettings& s, const LabelMeasure& measure,
                         PlotGeometry& geo) {
  if (tree.nodes.empty() || tree.root == nullptr) return;  // nothing has been read

  for (NodeRecord* p : tree.nodes) p->x = 0.0;
  for (NodeRecord* p : tree.nodes) p->y = 0.0;
  geo.max_depth = 0.0;

  // Label measures, in font units first.
  double first_width = 0.0;
  const NodeRecord* first = tree.nodes[0];
  // An interior node's text is its label, never drawn as a name.
  if (first->tip && first->name_length > 0) first_width = measure.width(tree.name(first).data(), 1);
  double max_width = 0.0;
  double last_width = 0.0;
  for (const NodeRecord* p : tree.nodes) {
    if (!p->tip) continue;
    const double w = measure.width(tree.name(p).data(), p->name_length);
    if (w > max_width) max_width = w;
    last_width = w;
  }

  // Widths become character heights. A font whose first glyph has no height
  // gives no such unit; its widths are then taken as they stand.
  double a0 = measure.character_height;
  if (a0 == 0.0) a0 = 1.0;
  const double a = radians(s.label_angle);
  max_width /= a0;
  last_width /= a0;
  first_width /= a0;

  const double k = s.tip_space_over_char_height;
  const int tips = tree.tip_count;
  geo.char_height = tips > 1 ? 1.0 / ((tips - 1) * k) : 1.0 / k;
  if (a < 0.5235987755) {
    // Labels near the tip axis: neighbouring tips must make room for the widest.
    geo.tip_spacing = ((max_width - 0.5) * std::cos(a) + k) * geo.char_height;
  } else if (tips > 1) {
    geo.tip_spacing = 1.0 / (tips - 1);
  } else {
    geo.tip_spacing = 1.0;
  }
  geo.label_depth_extent =
      ((max_width - 0.5) * std::sin(a) + 1.0 + 0.5 * std::cos(a)) * geo.char_height;
  geo.last_tip_overhang = ((last_width - 0.5) * std::cos(a) + 0.5 * std::sin(a)) * geo.char_height;
  geo.first_tip_overhang = (0.5 * first_width * std::cos(a) + 0.5 * std::sin(a)) * geo.char_height;

  double tip_position = 0.0;
  place_node(s, geo, tree.root, tree.root, 0.0, tip_position);

  const double r = tree.root->y;
  const double span = usable_depth_span(geo.max_depth, r);
  if (s.auto_scale) {
    // The root comes to stem_fraction of the depth, the deepest node to the
    // full depth_to_breadth; the room below the root is the stem.
    for (NodeRecord* p : tree.nodes) {
      p->x = (1.0 - s.stem_fraction) * p->x;
      p->y = (p->y - r) * ((1.0 - s.stem_fraction) * s.depth_to_breadth) / span +
             s.stem_fraction * s.depth_to_breadth;
    }
  } else {
    // Depths stay in branch-length units; the tip axis is stretched instead.
    const double ratio = usable_depth_to_breadth(s.depth_to_breadth);
    const double stem = (s.stem_fraction / (1.0 - s.stem_fraction)) * span;
    for (NodeRecord* p : tree.nodes) {
      p->x = span * p->x / ratio;
      p->y = p->y + stem;
    }
  }
}

}  // namespace treeplot
