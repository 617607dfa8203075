// Storage of the node records.
#include "tree/tree.h"

#include <new>

#include "base/files.h"

namespace treeplot {

// Growth adds a whole new block and leaves earlier records in place, so the readers' pointers into
// them stay valid.
NodeRecord* NodePool::make() {
  if (used_in_last_ == block_size) {
    NodeRecord* block = new (std::nothrow) NodeRecord[block_size];
    if (block == nullptr) memory_error();
    blocks_.emplace_back(block);
    used_in_last_ = 0;
  }
  return &blocks_.back()[used_in_last_++];
}

}  // namespace treeplot
