// Tree operations applied before drawing: ladderizing, rooting on an
// outgroup, midpoint rooting. Each one rebuilds the tree (records, preorder
// table, counts) and keeps every name, label, length and annotation.
//
// Labels and annotations of an interior node describe the branch above it
// (a support value belongs to the split that branch makes). When the root
// moves, the branches on the path from the old root to the new one turn
// round, and each label goes with its branch to the node now below it. The
// old root's own label is dropped (it is no branch's), and an old root left
// with one child is taken out, its two branches joined into one.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace treeplot {

struct Tree;

// A request the tree cannot meet: a name not in the tree, an outgroup of
// every tip, midpoint rooting without branch lengths. what() is one line
// for the user, without the option's name.
struct TreeOperationError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class Ladder {
  up,    // at every node, the child with fewer tips first
  down,  // the child with fewer tips last
};

// Orders the children of every node by their tip counts; ties keep the
// file's order.
void ladderize(Tree& tree, Ladder direction);

// Roots the tree on the branch above the smallest clade holding every tip
// named (each name standing for every tip of that name; a '_' in a name
// given also matches a blank, as an unquoted name is read). When that clade is
// the whole tree (the names straddle the root), the root goes on the branch
// above the largest clade holding none of them, so they fall together on
// the other side. The root goes halfway along that branch; a tree already
// rooted there is left as it is.
void root_on_outgroup(Tree& tree, const std::vector<std::string>& names);

// Roots the tree at the middle of its longest path between two tips (by
// branch length; the first such pair in file order).
void root_at_midpoint(Tree& tree);

}  // namespace treeplot
