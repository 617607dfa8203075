// Trees for the figure tests: random trees of any size, with or without
// lengths and support values, built straight into a tree view.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "figure/tree_view.h"

namespace figure_fixtures {

// A tree and the names its view points into.
struct TreeHolder {
  std::vector<std::string> names;  // by node id; reserved up front so views stay put
  std::vector<std::string> supports;
  treeplot::figure::TreeView view;
};

// A random rooted tree of `tips` tips, each interior node with 2 or 3
// children (a third now and then), names of 3 to 40 characters, branch
// lengths from 0 to 2 when `lengths`, support values 0 to 100 on interior
// nodes when `support`.
inline TreeHolder random_tree(int tips, uint32_t seed, bool lengths, bool support,
                              int most_extra = 38) {
  std::mt19937 rng(seed);
  // Build the shape as a list of children per node, by splitting random tips.
  std::vector<std::vector<int>> children(1);
  std::vector<int> leaves{0};
  while (static_cast<int>(leaves.size()) < tips) {
    std::uniform_int_distribution<std::size_t> pick(0, leaves.size() - 1);
    const std::size_t k = pick(rng);
    const int leaf = leaves[k];
    const int ways = (rng() % 7 == 0 && static_cast<int>(leaves.size()) + 2 <= tips) ? 3 : 2;
    leaves.erase(leaves.begin() + static_cast<long>(k));
    for (int w = 0; w < ways; ++w) {
      children[static_cast<std::size_t>(leaf)].push_back(static_cast<int>(children.size()));
      leaves.push_back(static_cast<int>(children.size()));
      children.emplace_back();
    }
  }
  TreeHolder h;
  h.names.reserve(children.size());
  h.supports.reserve(children.size());
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ_-.";
  std::uniform_real_distribution<double> length(0, 2);
  int tip_number = 0;
  // Preorder walk.
  std::vector<std::pair<int, treeplot::figure::NodeId>> stack{{0, treeplot::figure::no_node}};
  while (!stack.empty()) {
    const auto [node, parent] = stack.back();
    stack.pop_back();
    const bool tip = children[static_cast<std::size_t>(node)].empty();
    std::string name, sup;
    if (tip) {
      // Unique: a number, then random letters.
      name = "t" + std::to_string(++tip_number) + " ";
      const int extra = static_cast<int>(rng() % static_cast<uint32_t>(most_extra));
      for (int i = 0; i < extra; ++i) name += letters[rng() % (sizeof letters - 1)];
      while (!name.empty() && name.back() == ' ') name.pop_back();
    } else if (support && parent != treeplot::figure::no_node) {
      sup = std::to_string(rng() % 101);
    }
    h.names.push_back(name);
    h.supports.push_back(sup);
    const auto id = h.view.add(parent, tip, h.names.back(),
                               lengths && parent != treeplot::figure::no_node ? length(rng) : NAN,
                               h.supports.back());
    const auto& c = children[static_cast<std::size_t>(node)];
    for (auto it = c.rbegin(); it != c.rend(); ++it) stack.emplace_back(*it, id);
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
