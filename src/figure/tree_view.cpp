#include "figure/tree_view.h"

#include <utility>

#include "tree/tree.h"

namespace treeplot::figure {

TreeView view_of(const Tree& tree, std::string_view support_key) {
  TreeView v;
  const std::size_t n = tree.nodes.size();
  v.parent.reserve(n);
  v.tip.reserve(n);
  v.length.reserve(n);
  v.name.reserve(n);
  v.support.reserve(n);
  // Parents from the preorder alone: a node's parent is the nearest
  // interior node before it that still has children to meet. (No map from
  // records to ids: for a million tips it would cost more than the view.)
  std::vector<NodeId> parent(n, no_node);
  std::vector<std::pair<NodeId, int>> open;  // interior node, children not yet met
  for (std::size_t i = 0; i < n; ++i) {
    const NodeRecord* p = tree.nodes[i];
    if (!open.empty()) {
      parent[i] = open.back().first;
      if (--open.back().second == 0) open.pop_back();
    }
    if (!p->tip) {
      int children = 0;
      for_each_child(p, [&](const NodeRecord*) { ++children; });
      if (children > 0) open.emplace_back(static_cast<NodeId>(i), children);
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    const NodeRecord* p = tree.nodes[i];
    const bool has_length = i != 0 && p->length_given;
    std::string_view support;
    if (!p->tip) {
      if (support_key.empty()) {
        support = tree.name(p);
      } else if (const auto value = tree.annotations(p).find(support_key)) {
        support = *value;
      }
    }
    v.add(parent[i], p->tip, p->tip ? tree.name(p) : std::string_view(),
          has_length ? p->length : NAN, support);
  }
  return v;
}

}  // namespace treeplot::figure
