// Random trees for the layouts' property tests: a parent table in preorder
// with branch lengths, from the test kit's generator read by the program's
// strict reader, so every shape from a caterpillar to a balanced tree turns
// up.
#pragma once

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "figure/model.h"
#include "figure/tree_view.h"
#include "testkit.h"
#include "tree/newick.h"
#include "tree/tree.h"

namespace treeplot::layouts::testing {

struct RandomTree {
  std::vector<figure::NodeId> parent;
  std::vector<double> length;      // NaN at the root
  std::vector<std::string> names;  // tips' names, empty for interior nodes
};

// `tips` tips, named t1, t2, ... in preorder; an interior node has 2
// children, or with chance `multi` 3. Lengths: exponential
// (mean 1), one in twenty zero and three in a hundred a hundred times
// longer, so the layouts meet uneven trees.
inline RandomTree random_tree(std::size_t tips, unsigned seed, double multi = 0.1) {
  testkit::RandomTreeShape shape;
  shape.min_tips = shape.max_tips = static_cast<int>(tips);
  shape.max_children = 3;
  shape.extra_child_percent = static_cast<int>(std::lround(multi * 100));
  shape.name_stems = {"t"};
  shape.first_number = 1;
  // A hundred lengths, each as likely: 5 zero, 92 exponential quantiles, 3
  // long ones.
  for (int k = 0; k < 5; ++k) shape.length_texts.push_back(":0");
  for (int k = 0; k < 92; ++k)
    shape.length_texts.push_back(testkit::fmt(":%.9g", -std::log(1 - (k + 0.5) / 92)));
  for (const char* text : {":12.5", ":137", ":410"}) shape.length_texts.push_back(text);
  testkit::Rng rng(seed);
  std::istringstream text(testkit::random_newick(rng, shape));
  Tree tree;
  read_newick(tree, text, "random.nwk");
  const figure::TreeView read = figure::view_of(tree);
  RandomTree t;
  for (std::size_t i = 0; i < read.size(); ++i) {
    t.parent.push_back(read.parent[i]);
    t.length.push_back(read.length[i]);
    t.names.emplace_back(read.tip[i] ? read.name[i] : std::string_view());
  }
  return t;
}

}  // namespace treeplot::layouts::testing
