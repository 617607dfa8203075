// libFuzzer target: the strict Newick and NEXUS reader with a tree number.
// The first byte picks the tree (1 to 4), the rest is the file. The reader
// must end in an orderly stop or in a tree whose records hang together;
// that tree, written as Newick and read again, must write the same text;
// and the stream of every tree must go through the file to its end. The
// stream cuts each tree's text out and parses it apart: up to its first
// fault, each of its trees must be the tree the reader of that one tree
// reads, and the reader of the faulty tree must refuse it. A crash, a
// sanitizer report, a hang, a broken ring or a disagreement is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "base/stop.h"
#include "tree/newick.h"
#include "tree/newick_writer.h"
#include "tree/tree.h"
#include "tree_checks.h"

namespace {

using fuzzing::require;

void check_tree(const treeplot::Tree& tree) {
  fuzzing::check_links(
      tree, [&](const treeplot::NodeRecord* p) { require(!tree.name(p).empty()); },
      [](const treeplot::NodeRecord*) {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  treeplot::NewickOptions options;
  options.tree_number = 1 + data[0] % 4;
  options.limit = 1 << 20;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  treeplot::Tree tree;
  bool read = false;
  try {
    treeplot::read_newick_text(tree, text, "treefile", options);
    read = true;
  } catch (const treeplot::RunStop& stop) {
    require(stop.status != 0 && !stop.message.empty());
  }
  if (read) {
    check_tree(tree);
    const std::string written = treeplot::newick_text(tree);
    treeplot::Tree again;
    try {
      treeplot::read_newick_text(again, written, "written");
    } catch (const treeplot::RunStop&) {
      std::abort();  // the writer wrote what the reader refuses
    }
    check_tree(again);
    require(again.tip_count == tree.tip_count);
    require(treeplot::newick_text(again) == written);
  }

  // Every tree of the file, past its faults.
  std::istringstream in(text);
  treeplot::TreeStream trees(in, "treefile", 1 << 20);
  treeplot::Tree each;
  bool faulted = false;
  for (int calls = 0;; ++calls) {
    require(calls <= static_cast<int>(text.size()) + 2);  // each call takes at least a byte
    const treeplot::TreeStream::Result r = trees.next(each);
    if (r == treeplot::TreeStream::Result::end) break;
    if (r == treeplot::TreeStream::Result::tree) check_tree(each);
    if (r == treeplot::TreeStream::Result::fault) require(!trees.fault().message.empty());
    // A few trees are enough; a fault outside every tree belongs to none.
    if (faulted || trees.number() > 4) continue;
    if (r == treeplot::TreeStream::Result::fault && trees.fault().tree_number == 0) break;
    treeplot::NewickOptions one;
    one.tree_number = trees.number();
    one.limit = 1 << 20;
    treeplot::Tree alone;
    bool alone_read = true;
    try {
      treeplot::read_newick_text(alone, text, "treefile", one);
    } catch (const treeplot::RunStop&) {
      alone_read = false;
    }
    if (r == treeplot::TreeStream::Result::fault) {
      faulted = true;
      require(!alone_read);
      continue;
    }
    require(alone_read);
    require(treeplot::newick_text(alone) == treeplot::newick_text(each));
  }
  return 0;
}
