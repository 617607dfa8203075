// The checks every tree-reader fuzz target makes on the tree a reader
// built: its records hang together (preorder table, child lists and tip
// counts). Each target adds what its reader promises of names.
#pragma once

#include <cstddef>
#include <cstdlib>

#include "tree/tree.h"

namespace fuzzing {

inline void require(bool holds) {
  if (!holds) std::abort();
}

// Calls tip_check(p) for every tip and interior_check(p) for every
// interior node, after the checks of its child list.
template <typename TipCheck, typename InteriorCheck>
void check_links(const treeplot::Tree& tree, TipCheck&& tip_check, InteriorCheck&& interior_check) {
  require(tree.root != nullptr);
  require(!tree.nodes.empty());
  require(tree.nodes.front() == tree.root);
  require(tree.root->next_sibling == nullptr);
  int tips = 0;
  for (const treeplot::NodeRecord* p : tree.nodes) {
    if (p->tip) {
      ++tips;
      require(p->subtree_tips == 1);
      require(p->first_child == nullptr);
      tip_check(p);
      continue;
    }
    interior_check(p);
    int sum = 0;
    std::size_t children = 0;
    for (const treeplot::NodeRecord* q = p->first_child; q != nullptr; q = q->next_sibling) {
      sum += q->subtree_tips;
      require(++children <= tree.nodes.size());
    }
    require(children >= 1);
    require(sum == p->subtree_tips);
  }
  require(tips == tree.tip_count);
  require(tree.root->subtree_tips == tips);
}

}  // namespace fuzzing
