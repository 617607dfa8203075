// The in-memory tree: tip, head and ring records linked into rings, and the
// preorder node table. The reader builds it once; layout writes x and y.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace treeplot {

constexpr int max_name_length = 30;

// One record type for three roles: a tip, the head of an interior node, or
// the ring record that links an interior node to one of its children.
struct NodeRecord {
  NodeRecord* ring_next = nullptr;  // next record round an interior node's ring
  NodeRecord* back = nullptr;       // across the branch (parent's ring record, or the child)
  bool tip = false;
  char name[max_name_length] = {};  // not zero-terminated; see name_length
  int32_t name_length = 0;
  int32_t subtree_tips = 0;
  double x = 0.0;
  double y = 0.0;
  double length = 0.0;
};

// Records are handed out from fixed-size blocks so their addresses stay put
// while the tree grows, and all of them go away together at the end of the run.
class NodePool {
 public:
  NodeRecord* make();

 private:
  static constexpr std::size_t block_size = 4096;
  std::vector<std::unique_ptr<NodeRecord[]>> blocks_;
  std::size_t used_in_last_ = block_size;
};

struct Tree {
  NodeRecord* root = nullptr;
  std::vector<NodeRecord*> nodes;  // tips and heads, preorder, root first
  int32_t tip_count = 0;
  bool lengths_present = false;
  NodePool pool;
};

// Calls f(child) for every child of an interior node p, in file order.
template <typename F>
void for_each_child(const NodeRecord* p, F&& f) {
  for (const NodeRecord* q = p->ring_next; q != p; q = q->ring_next) f(q->back);
}

}  // namespace treeplot
