// The root's stem and every branch of the fitted tree, in the five styles,
// as pen moves and draws in device units. The walk keeps its own stack, so
// a tree nested 100,000 levels deep costs heap, not call stack.
#include "drawing/branches.h"

#include <cmath>
#include <vector>

#include "drawing/pen.h"
#include "layout/geometry.h"
#include "layout/settings.h"
#include "tree/tree.h"

namespace treeplot {
namespace {

// Lines per curved branch, and the same count as the real the curve
// parameter t = i / segments is divided by.
constexpr int curve_segments = 40;
constexpr double segments = curve_segments;

struct Point {
  double x;
  double y;
};

// Everything a branch needs that does not change during the walk.
struct BranchFrame {
  const PlotGeometry& geometry;
  Pen& pen;
  TreeStyle style;
  bool horizontal;

  Point device_point(const NodeRecord* p) const {
    const PlotGeometry& g = geometry;
    return {(p->x + g.x_offset) * g.x_scale, (p->y + g.y_offset) * g.y_scale};
  }

  void move_to(Point p) const { pen.plot(PenAction::pen_up, p.x, p.y); }
  void draw_to(Point p) const { pen.plot(PenAction::pen_down, p.x, p.y); }

  // Depth-axis coordinate of a device point.
  double depth(Point p) const { return horizontal ? p.x : p.y; }
};

// One interior node whose children are still being drawn.
struct Pending {
  const NodeRecord* head;
  const NodeRecord* next;  // the next child to draw; null when all are drawn
  double swoop_turn;       // device depth of the shallowest child (swoopogram only)
};

// The shallowest child's depth, mapped to the device. Computed once per
// parent, so a node with many children stays linear.
double shallowest_child_depth(const BranchFrame& f, const NodeRecord* parent) {
  const PlotGeometry& g = f.geometry;
  bool first = true;
  double m = 0.0;
  for_each_child(parent, [&](const NodeRecord* child) {
    double d = f.horizontal ? child->x : child->y;
    if (first || d < m) m = d;
    first = false;
  });
  return f.horizontal ? (m + g.x_offset) * g.x_scale : (m + g.y_offset) * g.y_scale;
}

// A point of a curve that leaves Q along one axis and reaches P along the
// other: t runs evenly along the tip axis, s is the fraction of the depth span.
Point curve_point(const BranchFrame& f, Point q, Point p, double t, double s) {
  if (f.horizontal) return {q.x + (p.x - q.x) * s, (1.0 - t) * q.y + t * p.y};
  return {(1.0 - t) * q.x + t * p.x, q.y + (p.y - q.y) * s};
}

void draw_swoop(const BranchFrame& f, Point q, Point p, double turn_depth) {
  double qd = f.depth(q);
  double pd = f.depth(p);
  if (std::fabs(qd - pd) < 0.00001) return;
  double r = (turn_depth - qd) * 0.3333 / (pd - qd);
  // A child nearer the root than its parent can put the turn at or past the
  // child, r >= 1: the last segment divides by 1 - r = 0, or the swoop
  // overshoots P. Such a branch turns just before P instead. (A sibling
  // nearer the root than the parent gives r < 0: the swoop first runs back
  // past Q and then on to P, finite, and drawn so.)
  if (!(r < 1.0)) r = 0.9999;
  for (int i = 1; i <= curve_segments; ++i) {
    double t = i / segments;
    double s;
    if (t < r) {
      double u = t / r;
      s = r * std::sqrt(1.0 - (1.0 - u) * (1.0 - u));
    } else {
      double u = (t - r) / (1.0 - r);
      // 1.000001 keeps the root's argument positive at u = 1.
      s = r + (1.0 - r) * (1.000001 - std::sqrt(1.000001 - u * u));
    }
    f.draw_to(curve_point(f, q, p, t, s));
  }
}

// The branch from parent q to child p, starting with the move to Q.
void draw_branch(const BranchFrame& f, const NodeRecord* p, const NodeRecord* q,
                 double turn_depth) {
  Point pp = f.device_point(p);
  Point qq = f.device_point(q);
  f.move_to(qq);
  switch (f.style) {
    case TreeStyle::cladogram:
      f.draw_to(pp);
      break;
    case TreeStyle::phenogram:
      f.draw_to(f.horizontal ? Point{qq.x, pp.y} : Point{pp.x, qq.y});
      f.draw_to(pp);
      break;
    case TreeStyle::curvogram:
      for (int i = 1; i <= curve_segments; ++i) {
        double t = i / segments;
        double s = 1.0 - std::sqrt(1.0 - t * t);
        f.draw_to(curve_point(f, qq, pp, t, s));
      }
      break;
    case TreeStyle::eurogram:
      f.draw_to(f.horizontal ? Point{(2.0 * qq.x + pp.x) / 3.0, pp.y}
                             : Point{pp.x, (2.0 * qq.y + pp.y) / 3.0});
      f.draw_to(pp);
      break;
    case TreeStyle::swoopogram:
      draw_swoop(f, qq, pp, turn_depth);
      break;
  }
}

void draw_stem(const BranchFrame& f, const NodeRecord* root) {
  const PlotGeometry& g = f.geometry;
  Point p = f.device_point(root);
  Point s = f.horizontal ? Point{(g.stem_base + g.x_offset) * g.x_scale, p.y}
                         : Point{p.x, (g.stem_base + g.y_offset) * g.y_scale};
  f.move_to(s);
  f.draw_to(p);
}

}  // namespace

void plot_tree(const Tree& tree, const DrawingSettings& settings, const PlotGeometry& geometry,
               Pen& pen, const NodeRecord* node, const NodeRecord* parent) {
  BranchFrame f{geometry, pen, settings.style, settings.grows_horizontally};
  bool swoop = f.style == TreeStyle::swoopogram;

  if (node == tree.root || node == parent) {
    draw_stem(f, node);
  } else {
    // A subtree below a given parent: its own branch first.
    double turn = swoop ? shallowest_child_depth(f, parent) : 0.0;
    draw_branch(f, node, parent, turn);
  }
  if (node->tip) return;

  // Each node's branch is drawn before its subtree, children in file order.
  std::vector<Pending> stack;
  stack.push_back({node, node->first_child, swoop ? shallowest_child_depth(f, node) : 0.0});
  while (!stack.empty()) {
    Pending& top = stack.back();
    if (top.next == nullptr) {
      stack.pop_back();
      continue;
    }
    const NodeRecord* child = top.next;
    const NodeRecord* head = top.head;
    top.next = child->next_sibling;
    draw_branch(f, child, head, top.swoop_turn);
    if (!child->tip) {
      stack.push_back({child, child->first_child, swoop ? shallowest_child_depth(f, child) : 0.0});
    }
  }
}

}  // namespace treeplot
