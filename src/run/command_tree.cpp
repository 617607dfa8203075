// The tree operations of the command line, applied to the tree read before
// anything is drawn.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/files.h"
#include "base/stop.h"
#include "run/command_line.h"
#include "run/command_parts.h"
#include "tree/newick_writer.h"
#include "tree/operations.h"
#include "tree/tree.h"

namespace treeplot {

namespace {

// Compares device and inode, not spelling, so "./a.tre", "a.tre" and a link to it all match. A
// path that stat can't read counts as different.
bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

// Changes the tree in place, in a fixed order: rerooting comes before ladderizing, which depends
// on where the root is, and the Newick file gets the result of all of it.
void apply_tree_options(const CommandLineOptions& o, Tree& tree) {
  try {
    if (!o.root_outgroup.empty()) root_on_outgroup(tree, o.root_outgroup);
  } catch (const TreeOperationError& e) {
    throw UsageError(std::string("--root-outgroup: ") + e.what());
  }
  try {
    if (o.root_midpoint) root_at_midpoint(tree);
  } catch (const TreeOperationError& e) {
    throw UsageError(std::string("--root-midpoint: ") + e.what());
  }
  // Any value other than "up" sorts down.
  if (!o.ladderize.empty()) ladderize(tree, o.ladderize == "up" ? Ladder::up : Ladder::down);
  if (o.write_newick.empty()) return;
  // The tree file, the font file and the plot file are never written over.
  for (const std::string& input : {o.tree_file, o.font_file, o.output}) {
    // Must come before the fopen below, whose "w" mode empties an existing file at once.
    if (!input.empty() && input != "-" && same_file(o.write_newick, input))
      throw UsageError("--write-newick: " + o.write_newick + " is a file this run reads or writes");
  }
  const std::string text = newick_text(tree);
  std::FILE* f = std::fopen(o.write_newick.c_str(), "w");
  if (f == nullptr)
    throw RunStop("can't write " + o.write_newick + ": " + system_reason(errno) + "\n", 1);
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Kept now because fclose may change errno.
  const int reason = errno;
  // fclose runs even after a short write, and its flush can be the first to fail, on a full disk
  // for example; errno is then its own.
  if (std::fclose(f) != 0 || !written) {
    throw RunStop(
        "can't write " + o.write_newick + ": " + system_reason(written ? errno : reason) + "\n", 1);
  }
}

}  // namespace treeplot
