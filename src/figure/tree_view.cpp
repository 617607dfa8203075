#include "figure/tree_view.h"

#include <unordered_map>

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
