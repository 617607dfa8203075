/*
 * Turns a clade option's text into names and a value, then finds the node in a preorder tree that
 * those names share. The constructor derives depths, clade sizes and a name index from the parent
 * array. clade() looks each name up through find() and folds the matching nodes together with
 * common_ancestor().
 */
#include "layouts/clades.h"

#include <stdexcept>

namespace treeplot::layouts {

using figure::NodeId;

namespace {

std::string blanks_for_underscores(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c == '_') c = ' ';
  return s;
}

}  // namespace

CladeSpec parse_clade_spec(std::string_view text, std::string_view option) {
  const std::string opt(option);
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) {
    throw std::invalid_argument(
        opt + ": '" + std::string(text) +
        "' has no '='; accepted: NAME,NAME=" + (option == "--color-clade" ? "COLOUR" : "TEXT"));
  }
  CladeSpec wanted;
  wanted.value = std::string(text.substr(eq + 1));
  std::string_view names = text.substr(0, eq);
  if (names.empty())
    throw std::invalid_argument(opt + ": no name before the '=' of '" + std::string(text) + "'");
  // For "A,B" the first pass takes A and leaves "B"; the second finds no comma, takes the rest and
  // stops. "A," leaves an empty rest, which throws.
  for (;;) {
    const std::size_t comma = names.find(',');
    const std::string_view one = names.substr(0, comma);
    if (one.empty()) {
      throw std::invalid_argument(opt + ": an empty name in '" + std::string(text) + "'");
    }
    wanted.names.emplace_back(one);
    if (comma == std::string_view::npos) break;
    names.remove_prefix(comma + 1);
  }
  if (wanted.value.empty()) {
    throw std::invalid_argument(opt + ": nothing after the '=' of '" + std::string(text) + "'");
  }
  return wanted;
}

// Keeps a reference to `parent`, so that vector must outlive the finder.
CladeFinder::CladeFinder(const std::vector<NodeId>& parent,
                         const std::vector<std::string_view>& names)
    : parent_(parent), level_(parent.size(), 0), size_(parent.size(), 1) {
  const std::size_t n = parent.size();
  for (std::size_t i = 1; i < n; ++i) level_[i] = level_[static_cast<std::size_t>(parent[i])] + 1;
  // Children come after their parent, so going backwards each size is complete before it is added:
  // parents {-,0,1,1,0} give sizes {5,3,1,1,1}.
  for (std::size_t i = n; i-- > 1;) size_[static_cast<std::size_t>(parent[i])] += size_[i];
  by_name_.reserve(n);
  for (std::size_t i = 0; i < n && i < names.size(); ++i)
    if (!names[i].empty())
      by_name_[blanks_for_underscores(names[i])].push_back(static_cast<NodeId>(i));
}

const std::vector<NodeId>* CladeFinder::find(std::string_view name) const {
  const auto found = by_name_.find(blanks_for_underscores(name));
  return found == by_name_.end() ? nullptr : &found->second;
}

// Lifts the deeper node, or `a` on a tie, until both meet, at the root at the latest.
NodeId CladeFinder::common_ancestor(NodeId a, NodeId b) const {
  while (a != b) {
    if (level_[static_cast<std::size_t>(a)] < level_[static_cast<std::size_t>(b)]) {
      b = parent_[static_cast<std::size_t>(b)];
    } else {
      a = parent_[static_cast<std::size_t>(a)];
    }
  }
  return a;
}

NodeId CladeFinder::clade(const std::vector<std::string>& names, std::string_view option) const {
  NodeId mrca = figure::no_node;
  for (const std::string& name : names) {
    const auto* nodes = find(name);
    if (nodes == nullptr) {
      throw std::invalid_argument(std::string(option) + ": '" + name +
                                  "' is not a name in the tree");
    }
    // A name carried by several nodes brings them all in, which can widen the clade.
    for (NodeId v : *nodes) mrca = mrca == figure::no_node ? v : common_ancestor(mrca, v);
  }
  return mrca;
}

}  // namespace treeplot::layouts
