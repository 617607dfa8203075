// The tree as a figure layout reads it: flat arrays in preorder (root 0),
// whatever reader built the tree. A layout never walks the reader's records,
// so a layout needs nothing but this view (and a view is cheap to make in a
// test by hand).
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "figure/model.h"

namespace treeplot {
struct Tree;
}

namespace treeplot::figure {

struct TreeView {
  // parent[i] < i for every node but the root (preorder), whose parent is no_node.
  std::vector<NodeId> parent;
  std::vector<bool> tip;
  // The branch to the parent, in the file's units; NaN where the file gives none.
  std::vector<double> length;
  // A tip's name, UTF-8 as read; views into storage that outlives the view.
  std::vector<std::string_view> name;
  // The text a node's support value is read from (an interior node's label,
  // or the annotation asked for); empty where there is none.
  std::vector<std::string_view> support;

  std::size_t size() const { return parent.size(); }
  // Every branch but the root's has a length.
  bool lengths_present() const {
    for (std::size_t i = 1; i < length.size(); ++i)
      if (std::isnan(length[i])) return false;
    return length.size() > 1;
  }
  // Appends a node (the root first, then preorder) and returns its id.
  NodeId add(NodeId parent_id, bool is_tip, std::string_view node_name = {},
             double branch_length = NAN, std::string_view support_text = {}) {
    parent.push_back(parent_id);
    tip.push_back(is_tip);
    length.push_back(branch_length);
    name.push_back(node_name);
    support.push_back(support_text);
    return static_cast<NodeId>(parent.size() - 1);
  }
};

// The view of a tree read by either reader: names and lengths from its
// records; support texts from the interior nodes' labels, or, when
// `support_key` is given, from each node's annotation of that key (BEAST's
// "posterior"). The tree must outlive the view.
TreeView view_of(const Tree& tree, std::string_view support_key = {});

}  // namespace treeplot::figure
