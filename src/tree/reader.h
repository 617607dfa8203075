// Reads the parenthesised tree text of the tree file into the tree model.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace treeplot {

class ByteSource;
struct Tree;

// The most text a reader takes for one tree (with the blanks and comments
// before it): input that goes on past it without ending the tree stops the
// run with a message, so endless input neither hangs the run nor exhausts
// its memory. The strict reader holds whole names, so its limit bounds its
// memory; the classic reader keeps 30 characters of a name and holds
// nothing else of the text, so its larger limit only bounds the time.
constexpr std::uint64_t tree_text_limit = std::uint64_t{1} << 30;     // 1 GiB
constexpr std::uint64_t classic_text_limit = std::uint64_t{1} << 32;  // 4 GiB

// Reads one tree from `stream`. A text that ends before the tree is
// complete stops the run with a message naming `file_name`.
// Nothing after the tree's line is taken from the stream; the tree must end
// within `limit` bytes (the rest of its line is then read to the limit).
void read_tree(Tree& tree, std::FILE* stream, const std::string& file_name);
void read_tree(Tree& tree, ByteSource& source, const std::string& file_name,
               std::uint64_t limit = classic_text_limit);

// The classic reader's fold of a tip name's character into the codes the
// stroke font can draw: code 255 is an apostrophe and the upper half of the
// code table folds down into printable codes. The strict reader folds with
// it too, so both readers hand the drawing the same names. The '_' step is
// not part of it: the classic reader reads every '_' as a blank, the strict
// reader only an unquoted one.
char fold_name_char(unsigned char c);

}  // namespace treeplot
