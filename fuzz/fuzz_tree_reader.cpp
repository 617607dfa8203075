// libFuzzer target: any bytes as a tree file. The reader must end in a
// tree whose records hang together, or in an orderly stop; a crash, a
// sanitizer report, a hang or a broken ring is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "memory_stream.h"
#include "base/stop.h"
#include "tree/reader.h"
#include "tree/tree.h"

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

// Every record the reader made: counts, names, rings and back links.
void check_tree(const treeplot::Tree& tree) {
  require(tree.root != nullptr);
  require(!tree.nodes.empty());
  require(tree.nodes.front() == tree.root);
  require(tree.root->back == nullptr);
  int tips = 0;
  for (const treeplot::NodeRecord* p : tree.nodes) {
    if (p->tip) {
      ++tips;
      require(p->subtree_tips == 1);
      require(p->name_length >= 1 && p->name_length <= treeplot::max_name_length);
      continue;
    }
    require(p->name_length == 0);  // the classic reader keeps no labels
    int sum = 0;
    std::size_t children = 0;
    for (const treeplot::NodeRecord* q = p->ring_next; q != p; q = q->ring_next) {
      require(q != nullptr && !q->tip);
      require(q->back != nullptr && q->back->back == q);
      sum += q->back->subtree_tips;
      require(++children <= tree.nodes.size());
    }
    require(children >= 1);
    require(sum == p->subtree_tips);
  }
  require(tips == tree.tip_count);
  require(tree.root->subtree_tips == tips);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<char> bytes;
  std::FILE* f = fuzzing::open_input(bytes, data, size);
  if (f == nullptr) return 0;
  treeplot::Tree tree;
  try {
    treeplot::read_tree(tree, f, "treefile");
    check_tree(tree);
  } catch (const treeplot::RunStop& stop) {
    require(stop.status != 0 && !stop.message.empty());
  }
  std::fclose(f);
  return 0;
}
