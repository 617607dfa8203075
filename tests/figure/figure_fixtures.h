// Trees for the figure tests: random trees of any size, with or without
// lengths and support values, built straight into a tree view.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "figure/tree_view.h"
#include "testkit.h"
#include "tree/newick.h"
#include "tree/tree.h"

namespace figure_fixtures {

// A tree and the names its view points into.
struct TreeHolder {
  std::vector<std::string> names;  // by node id; reserved up front so views stay put
  std::vector<std::string> supports;
  treeplot::figure::TreeView view;
};

// A random rooted tree of `tips` tips from the test kit, each interior
// node with 2 children (3 now and then), unique names of 2 to 40 characters ("t7 "
// and up to most_extra - 1 letters, blanks and "_-."), branch lengths from
// 0 to 2 when `lengths`, support values 0 to 100 on the interior nodes
// below the root when `support`. The kit's Newick is read by the program's
// strict reader and viewed as the figure views any tree.
inline TreeHolder random_tree(int tips, uint32_t seed, bool lengths, bool support,
                              int most_extra = 38) {
  testkit::RandomTreeShape shape;
  shape.min_tips = shape.max_tips = tips;
  shape.max_children = 3;
  shape.extra_child_percent = 14;  // a third child now and then
  shape.name_stems = {"t"};
  shape.first_number = 1;
  shape.name_tail = most_extra;
  shape.quoted_names = true;
  shape.lengths = lengths;
  shape.longest_length = 2;
  if (support) {
    shape.interior_label_percent = 100;
    for (int value = 0; value <= 100; ++value)
      shape.interior_label_texts.push_back(std::to_string(value));
    shape.label_root = false;
  }
  testkit::Rng rng(seed);
  std::istringstream text(testkit::random_newick(rng, shape));
  treeplot::Tree tree;
  treeplot::read_newick(tree, text, "random.nwk");
  const treeplot::figure::TreeView read = treeplot::figure::view_of(tree);
  // The holder keeps its own copies of the texts, so the tree may go.
  TreeHolder h;
  h.names.reserve(read.size());
  h.supports.reserve(read.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    h.names.emplace_back(read.name[i]);
    h.supports.emplace_back(read.support[i]);
    h.view.add(read.parent[i], read.tip[i], h.names.back(), read.length[i], h.supports.back());
  }
  return h;
}

// The tree in Newick, every name quoted (a quote doubled), lengths with
// nine significant digits, support values as interior labels.
inline std::string newick_text(const TreeHolder& h) {
  const auto& v = h.view;
  const std::size_t n = v.size();
  std::vector<std::vector<std::size_t>> kids(n);
  for (std::size_t i = 1; i < n; ++i) kids[static_cast<std::size_t>(v.parent[i])].push_back(i);
  std::string out;
  const auto quoted = [&](const std::string& name) {
    out += '\'';
    for (char c : name) {
      if (c == '\'') out += '\'';
      out += c;
    }
    out += '\'';
  };
  // An explicit stack: (node, next child to write).
  std::vector<std::pair<std::size_t, std::size_t>> stack{{0, 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (!kids[node].empty() && next < kids[node].size()) {
      out += next == 0 ? "(" : ",";
      stack.emplace_back(kids[node][next++], 0);
      continue;
    }
    if (!kids[node].empty()) {
      out += ")";
      if (!h.supports[node].empty()) out += h.supports[node];
    } else {
      quoted(h.names[node]);
    }
    if (!std::isnan(v.length[node])) {
      char text[40];
      std::snprintf(text, sizeof text, ":%.9g", v.length[node]);
      out += text;
    }
    stack.pop_back();
  }
  return out + ";\n";
}

}  // namespace figure_fixtures
