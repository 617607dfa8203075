// Clades named by their tips: "A,B=TEXT" on the command line means the
// smallest clade holding A and B (their most recent common ancestor), with
// TEXT for its label, colour or collapsed triangle.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "figure/model.h"

namespace treeplot::layouts {

// What one clade option asks for: the names and the text after '='.
struct CladeSpec {
  std::vector<std::string> names;
  std::string value;
};

// Splits "NAME,NAME...=VALUE" at its first '='. Throws std::invalid_argument
// with a one-line message naming `option` when there is no '=', no name, an
// empty name or an empty value.
CladeSpec parse_clade_spec(std::string_view text, std::string_view option);

// The tree's shape as the clade questions need it: a parent per node in
// preorder (root 0, parent[i] < i) and each node's name (a tip's name;
// an interior node's label may be given too, and is found as well).
class CladeFinder {
 public:
  CladeFinder(const std::vector<figure::NodeId>& parent,
              const std::vector<std::string_view>& names);

  // Every node named `name` (a name that appears twice gives both). An
  // underscore and a blank are the same here: a file's unquoted
  // Homo_sapiens is read as "Homo sapiens", and either spelling finds it.
  const std::vector<figure::NodeId>* find(std::string_view name) const;

  // The most recent common ancestor of the nodes named in `names`. Throws
  // std::invalid_argument naming the first name not in the tree.
  figure::NodeId clade(const std::vector<std::string>& names, std::string_view option) const;

  figure::NodeId common_ancestor(figure::NodeId a, figure::NodeId b) const;

  // Whether `node` lies in the clade of `ancestor` (a node is in its own).
  // Preorder numbers the clade of v as v, v+1, ... v + size(v) - 1.
  bool within(figure::NodeId node, figure::NodeId ancestor) const {
    return node >= ancestor && node < ancestor + size_[static_cast<std::size_t>(ancestor)];
  }
  // The number of nodes in the clade of v (v itself included).
  figure::NodeId clade_size(figure::NodeId v) const { return size_[static_cast<std::size_t>(v)]; }

 private:
  const std::vector<figure::NodeId>& parent_;
  std::vector<figure::NodeId> level_;  // edges from the root
  std::vector<figure::NodeId> size_;
  std::unordered_map<std::string, std::vector<figure::NodeId>> by_name_;
};

}  // namespace treeplot::layouts
