// libFuzzer target: any bytes as a tree file. The reader must end in a
// tree whose records hang together, or in an orderly stop; a crash, a
// sanitizer report, a hang or a broken ring is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/stop.h"
#include "memory_stream.h"
#include "tree/reader.h"
#include "tree/tree.h"
#include "tree_checks.h"

namespace {

using fuzzing::require;

// Every record the reader made: counts, names, rings and back links.
void check_tree(const treeplot::Tree& tree) {
  fuzzing::check_links(
      tree,
      [](const treeplot::NodeRecord* p) {
        require(p->name_length >= 1 && p->name_length <= treeplot::max_name_length);
      },
      // The classic reader keeps no labels.
      [](const treeplot::NodeRecord* p) { require(p->name_length == 0); });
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
