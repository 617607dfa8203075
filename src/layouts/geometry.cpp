#include "layouts/geometry.h"

#include <algorithm>
#include <cmath>

namespace treeplot::layouts {

using figure::NodeId;

std::vector<std::vector<NodeId>> children_of(const std::vector<NodeId>& parent) {
  std::vector<std::vector<NodeId>> kids(parent.size());
  for (std::size_t i = 1; i < parent.size(); ++i)
    kids[static_cast<std::size_t>(parent[i])].push_back(static_cast<NodeId>(i));
  return kids;
}

double circular_step(std::size_t tips, double open_angle) {
  if (tips == 0) return 2 * pi;
  if (open_angle <= 0) return 2 * pi / static_cast<double>(tips);
  if (tips == 1) return 2 * pi - open_angle;
  return (2 * pi - open_angle) / static_cast<double>(tips - 1);
}

std::vector<Polar> circular_positions(const std::vector<NodeId>& parent,
                                      const std::vector<double>& depth, double open_angle) {
  const std::size_t n = parent.size();
  std::vector<Polar> pos(n);
  if (n == 0) return pos;
  std::vector<bool> has_child(n, false);
  for (std::size_t i = 1; i < n; ++i) has_child[static_cast<std::size_t>(parent[i])] = true;
  std::size_t tips = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (!has_child[i]) ++tips;
  const double step = circular_step(tips, open_angle);
  const double first = open_angle > 0 ? open_angle / 2 : step / 2;
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; ++i) {
    pos[i].radius = depth[i];
    if (!has_child[i]) pos[i].angle = first + static_cast<double>(k++) * step;
  }
  // Children come after their parent in preorder: walking backwards, a
  // node's children are all placed before it. The last child is met first.
  std::vector<double> first_angle(n, NAN), last_angle(n, NAN);
  for (std::size_t i = n; i-- > 0;) {
    if (has_child[i]) pos[i].angle = (first_angle[i] + last_angle[i]) / 2;
    if (i == 0) break;
    const auto p = static_cast<std::size_t>(parent[i]);
    if (std::isnan(last_angle[p])) last_angle[p] = pos[i].angle;
    first_angle[p] = pos[i].angle;
  }
  return pos;
}

Unrooted unrooted_positions(const std::vector<NodeId>& parent, const std::vector<double>& length) {
  const std::size_t n = parent.size();
  Unrooted u;
  u.position.assign(n, figure::Point{});
  u.direction.assign(n, 0.0);
  u.wedge.assign(n, 0.0);
  u.from.assign(n, figure::no_node);
  if (n == 0) return u;
  const auto kids = children_of(parent);
  std::vector<long long> tips(n, 0);
  for (std::size_t i = n; i-- > 0;) {
    if (kids[i].empty()) tips[i] = 1;
    if (i > 0) tips[static_cast<std::size_t>(parent[i])] += tips[i];
  }
  const long long total = tips[0];
  const auto branch = [&](std::size_t i) {
    const double l = length[i];
    if (std::isnan(l)) return 1.0;
    return l > 0 ? l : 0.0;
  };
  // The centroid: from the root, step into the child holding more than
  // half the tips while there is one. The side above a node stepped into
  // holds fewer than half.
  std::size_t c = 0;
  for (;;) {
    std::size_t heavy = n;
    for (NodeId k : kids[c])
      if (2 * tips[static_cast<std::size_t>(k)] > total) heavy = static_cast<std::size_t>(k);
    if (heavy == n) break;
    c = heavy;
  }
  u.centre = static_cast<NodeId>(c);

  // The drawing's tree: rooted at c, each node's sides are its children
  // and, for a node on the path from c up to the root, its parent.
  // Explicit stack, so a tree of any depth is safe.
  struct Visit {
    std::size_t node;
    std::size_t from;  // n for the centre
    double start;      // the wedge's first angle
    double width;
  };
  const auto side_tips = [&](std::size_t node, std::size_t from) -> long long {
    // The tips on `node`'s side of the branch node-from.
    if (from < n && static_cast<std::size_t>(parent[from]) == node) return total - tips[from];
    return tips[node];
  };
  std::vector<Visit> stack;
  stack.push_back(Visit{c, n, 0.0, 2 * pi});
  std::vector<std::size_t> sides;
  while (!stack.empty()) {
    const Visit v = stack.back();
    stack.pop_back();
    sides.clear();
    // The parent side first (where there is one and we did not come from
    // it), then the children: the order round the node in the file.
    const bool up_is_side = v.node != 0 && static_cast<std::size_t>(parent[v.node]) != v.from;
    if (up_is_side) sides.push_back(static_cast<std::size_t>(parent[v.node]));
    for (NodeId k : kids[v.node])
      if (static_cast<std::size_t>(k) != v.from) sides.push_back(static_cast<std::size_t>(k));
    long long here = 0;
    for (std::size_t s : sides) here += side_tips(s, v.node);
    if (here == 0) continue;
    double at = v.start;
    // Pushed in reverse so they are visited in order (the order matters
    // only for the table of visits, not the result).
    for (std::size_t s : sides) {
      const double w =
          v.width * static_cast<double>(side_tips(s, v.node)) / static_cast<double>(here);
      const double dir = at + w / 2;
      // The branch between v.node and s: s's own branch when s is a child,
      // v.node's when s is its parent.
      const double l =
          static_cast<std::size_t>(parent[v.node]) == s && v.node != 0 ? branch(v.node) : branch(s);
      const figure::Point p = u.position[v.node];
      u.position[s] = {p.x + l * std::cos(dir), p.y + l * std::sin(dir)};
      u.direction[s] = dir;
      u.wedge[s] = w;
      u.from[s] = static_cast<NodeId>(v.node);
      stack.push_back(Visit{s, v.node, at, w});
      at += w;
    }
  }
  u.wedge[c] = 2 * pi;
  return u;
}

NameTurn name_turn(double angle) {
  double d = std::remainder(angle * 180 / pi, 360.0);  // (-180, 180]
  NameTurn t;
  // Left of the vertical the text would read right to left: turned a
  // half-turn. Straight down (-90) reads like a book's spine and stays.
  if (d > 90 + 1e-9 || d < -90 - 1e-9) {
    d = std::remainder(d + 180, 360.0);
    t.flipped = true;
  }
  t.degrees = d;
  return t;
}

}  // namespace treeplot::layouts
