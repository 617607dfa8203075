#include "figure/tree_view.h"

#include <unordered_map>

#include "tree/tree.h"

namespace treeplot::figure {

TreeView view_of(const Tree& tree, const std::vector<std::string>& labels) {
  TreeView v;
  const std::size_t n = tree.nodes.size();
  v.parent.reserve(n);
  v.tip.reserve(n);
  v.length.reserve(n);
  v.name.reserve(n);
  v.support.reserve(n);
  // A child's record is reached from its parent's ring; the table is in
  // preorder, so a node's parent has been given its id before the node.
  std::unordered_map<const NodeRecord*, NodeId> id;
  id.reserve(n);
  for (std::size_t i = 0; i < n; ++i) id.emplace(tree.nodes[i], static_cast<NodeId>(i));
  std::vector<NodeId> parent(n, no_node);
  for (std::size_t i = 0; i < n; ++i) {
    const NodeRecord* p = tree.nodes[i];
    if (p->tip) continue;
    for_each_child(p, [&](const NodeRecord* c) {
      const auto found = id.find(c);
      if (found != id.end()) parent[static_cast<std::size_t>(found->second)] = static_cast<NodeId>(i);
    });
  }
  for (std::size_t i = 0; i < n; ++i) {
    const NodeRecord* p = tree.nodes[i];
    const bool has_length = tree.lengths_present && i != 0;
    // An interior node's text in the tree is its label (the strict reader's
    // support value or clade name), used when no labels are handed in.
    const std::string_view label = i < labels.size() ? std::string_view(labels[i])
                                   : p->tip          ? std::string_view()
                                                     : tree.name(p);
    v.add(parent[i], p->tip, p->tip ? tree.name(p) : std::string_view(),
          has_length ? p->length : NAN, label);
  }
  return v;
}

}  // namespace treeplot::figure
