// The geometry of the circular and unrooted layouts, as pure functions of
// the tree's shape: a parent per node in preorder (root 0, parent[i] < i)
// and each node's depth or branch length. Angles are in radians,
// counterclockwise as seen on the page (y grows downwards on the page, so
// a point at angle a and radius r from a centre c is at
// c + r (cos a, -sin a)).
#pragma once

#include <vector>

#include "figure/model.h"

namespace treeplot::layouts {

constexpr double pi = 3.14159265358979323846;

// Children of each node, in preorder (file) order, from a parent table.
std::vector<std::vector<figure::NodeId>> children_of(const std::vector<figure::NodeId>& parent);

struct Polar {
  double angle = 0;
  double radius = 0;  // in depth units
};

// The circular layout: the tips spread over the circle in preorder, the
// gap of `open_angle` (radians, 0 to just under 2 pi) centred on the
// right-hand side. With no gap, tip i of n is at (i + 1/2) 2 pi / n; with a
// gap g, tips run evenly from g/2 to 2 pi - g/2, the first and the last on
// the fan's edges. An interior node lies half-way between the angles of
// its first and last child, at its depth.
std::vector<Polar> circular_positions(const std::vector<figure::NodeId>& parent,
                                      const std::vector<double>& depth, double open_angle);

// The angle between neighbouring tips of the circular layout.
double circular_step(std::size_t tips, double open_angle);

// The unrooted (equal-angle) layout. Branch lengths (negative or NaN count
// as 0 and 1: see below) in the file's units; the positions come out in the
// same units with the drawing's centre at (0, 0), y upwards. The drawing
// is grown from a tip-centroid node (one whose every side holds at most
// half of the tips), so no side's wedge is wider than a half-turn: each
// subtree then stays inside its own convex wedge, and no two branches
// cross. Each node's wedge is shared among its sides in proportion to
// their tips, in preorder order.
struct Unrooted {
  std::vector<figure::Point> position;  // by node, y upwards
  std::vector<double> direction;        // the angle of the node's branch, away from the centre
  std::vector<double> wedge;            // the width of the node's wedge (a tip's: 2 pi / tips)
  // The node each node's branch grows from in the drawing (its parent in
  // the tree, or a child where the drawing's centre lies below it); the
  // centre's is no_node.
  std::vector<figure::NodeId> from;
  figure::NodeId centre = 0;
};
// `length`: NaN (no length in the file) draws as 1, a negative length as 0.
Unrooted unrooted_positions(const std::vector<figure::NodeId>& parent,
                            const std::vector<double>& length);

// How a name at `angle` (radians, the direction its text runs from its
// node) is turned so that it never reads upside down: `degrees` is the
// text's angle (counterclockwise as seen, -90 to 90), and `flipped` says
// the text was turned a half-turn, so it is anchored at its end (aligned
// right) to still run outwards from the node.
struct NameTurn {
  double degrees = 0;
  bool flipped = false;
};
NameTurn name_turn(double angle);

}  // namespace treeplot::layouts
