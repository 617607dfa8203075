// Random trees for the layouts' property tests: a parent table in preorder
// with branch lengths, grown by splitting random tips, so every shape from
// a caterpillar to a balanced tree turns up.
#pragma once

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "figure/model.h"

namespace treeplot::layouts::testing {

struct RandomTree {
  std::vector<figure::NodeId> parent;
  std::vector<double> length;      // NaN at the root
  std::vector<std::string> names;  // tips' names, empty for interior nodes
};

// `tips` tips; each step splits a random tip into 2 (or, with chance
// `multi`, 3) children. Lengths: exponential, a few zero, a few a hundred
// times longer, so the layouts meet uneven trees.
inline RandomTree random_tree(std::size_t tips, unsigned seed, double multi = 0.1) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  // Grown as child lists, then numbered in preorder.
  std::vector<std::vector<std::size_t>> kids(1);
  std::vector<std::size_t> leaves{0};
  std::size_t count = 1;
  while (count < tips) {
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, leaves.size() - 1)(rng);
    const std::size_t leaf = leaves[at];
    const std::size_t arity = (unit(rng) < multi && count + 2 <= tips) ? 3 : 2;
    leaves[at] = leaves.back();
    leaves.pop_back();
    for (std::size_t k = 0; k < arity; ++k) {
      kids[leaf].push_back(kids.size());
      leaves.push_back(kids.size());
      kids.emplace_back();
    }
    count += arity - 1;
  }
  RandomTree t;
  std::vector<std::pair<std::size_t, figure::NodeId>> stack{{0, figure::no_node}};
  std::size_t tip_number = 0;
  while (!stack.empty()) {
    const auto [node, parent] = stack.back();
    stack.pop_back();
    const auto id = static_cast<figure::NodeId>(t.parent.size());
    t.parent.push_back(parent);
    const double r = unit(rng);
    double l = -std::log(1 - unit(rng));
    if (r < 0.05) l = 0;
    if (r > 0.97) l *= 100;
    t.length.push_back(parent == figure::no_node ? NAN : l);
    t.names.push_back(kids[node].empty() ? "t" + std::to_string(++tip_number) : std::string());
    for (std::size_t k = kids[node].size(); k-- > 0;) stack.push_back({kids[node][k], id});
  }
  return t;
}

}  // namespace treeplot::layouts::testing
