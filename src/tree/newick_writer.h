// Writes a tree as Newick text that the strict reader reads back to the
// same tree: whole names (quoted when they must be), interior labels,
// lengths to the last bit, and annotations, each where it stands.
#pragma once

#include <ostream>
#include <string>

namespace treeplot {

struct Tree;

// One line: the tree, ';' and a line end. Lengths are written where the
// file gave them, as the shortest text that reads back to the same double;
// annotations as `[&key=value,...]` after the name or label, or
// `[&&NHX:key=value:...]` after the length when they were NHX.
std::string newick_text(const Tree& tree);
void write_newick(const Tree& tree, std::ostream& out);

}  // namespace treeplot
