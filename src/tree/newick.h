// The strict reader of Newick and NEXUS tree files. It builds the same tree
// model as the classic reader (child lists, preorder table, counts, lengths flag),
// but refuses a malformed file with its line and column instead of reading
// it by fixed rules.
//
// What it reads, beyond the classic reader:
// - whole names, as UTF-8 or any other bytes, unchanged; an unquoted '_' is
//   a blank, a quoted name keeps its underscores ('' is one quote);
// - the label after an interior node's ')' (a support value or a clade
//   name), kept as that node's name (Tree::name; support_value reads it);
// - annotations `[&key=value,...]` (BEAST, FigTree; values may be braced,
//   "{1.2,3.4}", or quoted) and `[&&NHX:key=value:...]`, written after a
//   node's name, label or length, kept as that node's annotations
//   (Tree::annotations); every other comment is skipped, and comments nest
//   ("[a [b] ]");
// - NEXUS files (recognised by their #NEXUS line): every TREES block, its
//   TRANSLATE table, and tips written as taxon numbers of the TAXA block.
//
// Memory is bounded by the largest tree, not by the file: the text is read
// as a stream, one tree at a time, and the reader stops after the tree it
// was asked for. No tree may take more than tree_text_limit bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <memory>
#include <string>

#include "tree/reader.h"

namespace treeplot {

class ByteSource;
struct Tree;

struct NewickOptions {
  // Which tree of the file to take, counted from 1 across the whole file
  // (across every TREES block of a NEXUS file).
  int tree_number = 1;
  // The most text one tree may take (see tree_text_limit).
  std::uint64_t limit = tree_text_limit;
};

// What the reader learns that the tree model has no field for.
struct NewickExtras {
  std::string tree_name;  // name given in the NEXUS TREE command; empty in a plain file
  int tree_number = 0;    // the tree's number in the file, from 1
};

// Reads tree options.tree_number of the file into `tree`, which is replaced
// only when that tree is valid. The trees before it are read and checked
// too; nothing after its ';' is read. A malformed tree, or a tree number
// beyond the last tree, stops the run (RunStop, status 1) with
// "\nThe tree file <file_name> is not a valid tree: line L, column C: <what>.\n".
NewickExtras read_newick(Tree& tree, std::FILE* stream, const std::string& file_name,
                         const NewickOptions& options = NewickOptions());
NewickExtras read_newick(Tree& tree, std::istream& stream, const std::string& file_name,
                         const NewickOptions& options = NewickOptions());
NewickExtras read_newick(Tree& tree, ByteSource& source, const std::string& file_name,
                         const NewickOptions& options = NewickOptions());
// The same on text held in memory.
NewickExtras read_newick_text(Tree& tree, const std::string& text, const std::string& file_name,
                              const NewickOptions& options = NewickOptions());

// A fault found while reading a tree file.
struct TreeFault {
  int tree_number = 0;  // the tree it lies in, from 1; 0 when it lies outside every tree
  long line = 0;        // where, counted from 1; columns count UTF-8 characters
  long column = 0;
  std::string what;  // "expected ',' or ')' after a name"
  // True when the reader can go on to the next tree: the fault lay inside
  // one tree, and the reader has skipped to that tree's ';'.
  bool resumable = false;
  // One line for the user: "tree N of the tree file F is not valid: line
  // L, column C: what." (or the file's own message for a fault outside
  // every tree, a failed read, or text past the limit).
  std::string message;
};

// One tree's text as a file holds it, cut out by TreeStream::next_text
// and parsed by parse_tree_text, on any thread: the text from the tree's
// first byte to its ';', where it starts in the file, and the tables of
// the NEXUS block it lies in (shared, never changed).
struct TreeText {
  struct Context;
  int number = 0;    // the tree's number in the file, from 1
  std::string name;  // its NEXUS name, or empty
  std::string text;  // from its first byte to its ';'
  long line = 1;     // where the text starts, as faults count
  long column = 1;
  std::shared_ptr<const Context> context;
};

// Parses a tree's text into `tree` (replaced whole); false with `fault`
// filled (resumable: the stream has gone on past the tree already) when
// the tree is not valid for a reason the cutting does not see: a tip that
// is not in the TRANSLATE table, a length beyond a double.
bool parse_tree_text(const TreeText& text, Tree& tree, TreeFault& fault);

// Every tree of a Newick or NEXUS file, one at a time:
//
//   TreeStream trees(file, "trees.nex");
//   Tree tree;
//   for (;;) {
//     const TreeStream::Result r = trees.next(tree);
//     if (r == TreeStream::Result::end) break;
//     if (r == TreeStream::Result::fault) {
//       report(trees.fault().message);  // trees.number() is the faulty tree's number
//       continue;                       // next() goes on at the tree after it, if it can
//     }
//     draw(tree, trees.number(), trees.name());
//   }
//
// Memory is bounded by the largest tree (and a NEXUS file's TRANSLATE
// table and taxon labels), not by the file. A fault the grammar shows is
// read past from where it lies, as the reader of one tree would have
// stopped there; a tree whose grammar holds but that cannot be built is
// read past at its ';'. The stream reads from a FILE*
// or an istream that stays open while it is used.
class TreeStream {
 public:
  enum class Result { tree, fault, end };

  TreeStream(std::FILE* stream, const std::string& file_name,
             std::uint64_t limit = tree_text_limit);
  TreeStream(std::istream& stream, const std::string& file_name,
             std::uint64_t limit = tree_text_limit);
  ~TreeStream();
  TreeStream(const TreeStream&) = delete;
  TreeStream& operator=(const TreeStream&) = delete;

  // tree: the next tree is in `tree` (replaced whole). fault: fault()
  // says what and where; `tree` is untouched; when the fault is not
  // resumable every later call gives end. end: no tree is left.
  Result next(Tree& tree);
  // The same, the tree's text cut out but not parsed: the reading checks
  // the grammar and finds the tree's end, and parse_tree_text (on another
  // thread, say) builds the tree, or finds what else is wrong with it.
  Result next_text(TreeText& text);
  int number() const { return number_; }             // of the tree just read, from 1
  const std::string& name() const { return name_; }  // its NEXUS name, or empty
  const TreeFault& fault() const { return fault_; }

 private:
  struct Reading;
  std::string file_name_;
  std::unique_ptr<ByteSource> source_;
  std::unique_ptr<Reading> reading_;
  std::shared_ptr<const TreeText::Context> context_;  // of the trees last cut out
  int number_ = 0;
  std::string name_;
  TreeFault fault_;
  bool finished_ = false;
};

}  // namespace treeplot
