// Shapes and boundaries of the tree reader: the child lists of the small
// trees, and the name-length cut at 30 characters.
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "testkit.h"
#include "tree/reader.h"
#include "tree/tree.h"

namespace {

using testkit::read_tree_text;
using treeplot::NodeRecord;
using treeplot::Tree;

int child_count(const NodeRecord* p) {
  int k = 0;
  treeplot::for_each_child(p, [&](const NodeRecord*) { ++k; });
  return k;
}

TEST(ReaderShapes, ShapesOfSmallTrees) {
  struct Case {
    const char* text;
    int node_count;
    int tip_count;
    int root_children;  // -1: the root is a tip
    bool lengths_present;
  };
  const Case cases[] = {
      {"(A:0.1,B:0.2,(C:0.3,D:0.4):0.5);\n", 6, 4, 3, true},
      {"(A);\n", 2, 1, 1, false},  // A, not the root, lacks its length
      {"(A:1);\n", 2, 1, 1, true},
      {"A:1;\n", 1, 1, -1, true},
      {"((A,B),C);\n", 5, 3, 2, false},
      {"(A:1,B:2):3;\n", 3, 2, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Tree t;
    read_tree_text(t, c.text);
    EXPECT_EQ(static_cast<int>(t.nodes.size()), c.node_count);
    EXPECT_EQ(t.tip_count, c.tip_count);
    EXPECT_EQ(t.root->subtree_tips, c.tip_count);
    EXPECT_EQ(t.root->next_sibling, nullptr);
    if (c.root_children < 0) {
      EXPECT_TRUE(t.root->tip);
      EXPECT_EQ(t.root->first_child, nullptr);
    } else {
      EXPECT_FALSE(t.root->tip);
      EXPECT_EQ(child_count(t.root), c.root_children);
    }
    EXPECT_EQ(t.lengths_present, c.lengths_present);
    // Every node but the root is the child of exactly one node; tips have none.
    std::unordered_map<const NodeRecord*, int> parents;
    for (const NodeRecord* n : t.nodes) {
      if (n->tip) {
        EXPECT_EQ(n->first_child, nullptr);
      }
      for_each_child(n, [&](const NodeRecord* q) { ++parents[q]; });
    }
    EXPECT_EQ(parents.size(), t.nodes.size() - 1);
    EXPECT_EQ(parents.count(t.root), 0u);
    for (const auto& [child, count] : parents) EXPECT_EQ(count, 1);
  }
}

TEST(ReaderShapes, InteriorAndRootLengthsAreKept) {
  Tree t;
  read_tree_text(t, "(A:0.1,B:0.2,(C:0.3,D:0.4):0.5):3;\n");
  EXPECT_DOUBLE_EQ(t.root->length, 3.0);
  ASSERT_FALSE(t.nodes[3]->tip);
  EXPECT_DOUBLE_EQ(t.nodes[3]->length, 0.5);
  EXPECT_DOUBLE_EQ(t.nodes[5]->length, 0.4);
}

// Up to 30 characters are kept; the rest are read and dropped.
TEST(ReaderShapes, NameLengthBoundary) {
  for (int n : {1, 29, 30, 31, 35}) {
    SCOPED_TRACE(n);
    std::string name;
    for (int i = 0; i < n; ++i) name += static_cast<char>('a' + i % 26);
    Tree t;
    read_tree_text(t, "(" + name + ":2,B:1);\n");
    const NodeRecord* a = t.nodes[1];
    const int kept = n < 30 ? n : 30;
    EXPECT_EQ(a->name_length, kept);
    EXPECT_EQ(t.name(a), name.substr(0, kept));
    EXPECT_DOUBLE_EQ(a->length, 2.0);
    EXPECT_EQ(t.name(t.nodes[2]), "B");
  }
}

}  // namespace
