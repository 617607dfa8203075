// The strict reader of Newick and NEXUS tree files. It builds the same tree
// model as the classic reader (rings, preorder table, counts, lengths flag),
// but refuses a malformed file with its line and column instead of reading
// it by fixed rules.
#pragma once

#include <cstdio>
#include <iosfwd>
#include <string>
#include <vector>

namespace treeplot {

struct Tree;

struct NewickOptions {
  // Which tree of the file to take, counted from 1 across the whole file
  // (across every TREES block of a NEXUS file).
  int tree_number = 1;
};

// What the reader learns that the tree model has no field for.
struct NewickExtras {
  // One entry per entry of Tree::nodes, in the same order: the label written
  // after an interior node's ')' (a support value such as 95, or a clade
  // name), quotes undone and, when unquoted, '_' read as a blank; not cut and
  // not folded like tip names. Empty for tips and for unlabelled nodes.
  std::vector<std::string> labels;
  std::string tree_name;  // name given in the NEXUS TREE command; empty in a plain file
  int tree_count = 0;     // trees in the file, all of which were checked
};

// Reads tree options.tree_number of the file into `tree`, which is replaced
// only when the whole file is valid. A malformed file, or a tree number
// beyond the last tree, stops the run (RunStop, status 1) with
// "\nThe tree file <file_name> is not a valid tree: line L, column C: <what>.\n".
// The stream is read to its end.
NewickExtras read_newick(Tree& tree, std::FILE* stream, const std::string& file_name,
                         const NewickOptions& options = NewickOptions());
NewickExtras read_newick(Tree& tree, std::istream& stream, const std::string& file_name,
                         const NewickOptions& options = NewickOptions());
// The same on the whole text of a file, held in memory.
NewickExtras read_newick_text(Tree& tree, const std::string& text, const std::string& file_name,
                              const NewickOptions& options = NewickOptions());

}  // namespace treeplot
