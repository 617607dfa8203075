// Reads the parenthesised tree text of the tree file into the tree model.
#pragma once

#include <cstdio>
#include <string>

namespace treeplot {

struct Tree;

// Reads one tree from `stream`. A text that ends before the tree is
// complete stops the run with a message naming `file_name`.
void read_tree(Tree& tree, std::FILE* stream, const std::string& file_name);

// The classic reader's fold of a tip name's character into the codes the
// stroke font can draw: code 255 is an apostrophe and the upper half of the
// code table folds down into printable codes. The strict reader folds with
// it too, so both readers hand the drawing the same names. The '_' step is
// not part of it: the classic reader reads every '_' as a blank, the strict
// reader only an unquoted one.
char fold_name_char(unsigned char c);

}  // namespace treeplot
