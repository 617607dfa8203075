// Reads the parenthesised tree text of the tree file into the tree model.
#pragma once

#include <cstdio>
#include <string>

namespace treeplot {

struct Tree;

// Reads one tree from `stream`. A text that ends before the tree is
// complete stops the run with a message naming `file_name`.
void read_tree(Tree& tree, std::FILE* stream, const std::string& file_name);

}  // namespace treeplot
