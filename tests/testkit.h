// Helpers shared by the tests: a console fed from a string, a scratch
// folder to run in, file reading, and running outside programs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "drawing/font.h"
#include "base/console.h"
#include "run/context.h"
#include "tree/tree.h"

namespace testkit {

// A console whose answers come from a string and whose output is kept.
struct ScriptedConsole {
  explicit ScriptedConsole(const std::string& answers = "") : in(answers), console(in, out) {}
  std::string text() const { return out.str(); }
  std::istringstream in;
  std::ostringstream out;
  treeplot::Console console;
};

// A run context over a scripted console.
struct ScriptedRun : ScriptedConsole {
  explicit ScriptedRun(const std::string& answers = "")
      : ScriptedConsole(answers), ctx(console, "treeplot") {}
  treeplot::RunContext ctx;
};

// Makes a fresh empty folder and works in it for the object's lifetime.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::string previous_;
};

// printf into a string, for building expected texts; up to 511 bytes.
std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));

// How many times `part` occurs in `text`, overlaps included.
std::size_t count_of(const std::string& text, const std::string& part);

// The lines of `text`, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

// A small fixed-seed generator of our own (splitmix64), so that generated
// cases are the same on every standard library. Each test owns its own.
struct Rng {
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed) {}
  uint64_t next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
};

// The test kit's one generator of random trees, as Newick text ending in
// ";\n". Tips get names in file order, branches their lengths, and
// neighbouring subtrees are joined in groups until one remains, so any depth
// of nesting is built without recursion. Its hostile settings make the
// bytes a reader must take in its stride (for the differential tests, whose
// two sides must agree on them): names of any bytes, lengths in odd texts,
// blanks and line ends between the parts.
struct RandomTreeShape {
  int min_tips = 2;
  int max_tips = 8;
  int max_children = 3;      // an interior node joins 2 .. max_children subtrees
  bool lengths = true;       // branches carry lengths (see length_percent)
  bool named = true;         // false: the tips have no names
  int longest_name = 1;      // 1: "A", "B", ... in tip order; more: 1 .. that many random capitals
  int suffix_percent = 0;    // the chance that a name has "xy" added
  // Under 100: the chance a node joins more than two subtrees (then 3 ..
  // max_children); mostly binary trees with a multifurcation now and then.
  int extra_child_percent = 100;
  // Not empty: each name is one of these stems, drawn at random, followed
  // by the tip's number in file order ("Bo0", "A1", ...), counted from
  // first_number (a stem "" and 1: "1", "2", ... for a TRANSLATE table).
  std::vector<std::string> name_stems;
  int first_number = 0;
  // More than 0: each name is the tip's number in file order written in
  // that many lowercase letters, the first letter counting fastest ("aaa",
  // "baa", ...): unique names without a digit, beside digit-only values.
  int letter_number_names = 0;
  // More than 0: a blank and 0 .. name_tail - 1 characters of letters,
  // blanks and "_-." follow each name, its trailing blanks cut ("t7 Ab_c").
  int name_tail = 0;
  // Each name in single quotes (a quote doubled), so that its blanks and
  // underscores read as they are.
  bool quoted_names = false;
  // Names of hostile bytes: 1 to 12 characters, now and then 31 to 35 (more
  // than a name keeps); bytes above 127; blanks, tabs, brackets, quotes,
  // backslashes, semicolons and parentheses; line breaks inside a name.
  bool hostile_names = false;
  // Lengths drawn from, each as likely; empty: ":%.2f" of 0.01 to 3.00.
  std::vector<std::string> length_texts;
  // More than 0: each length drawn evenly from 0 to this, written with nine
  // significant digits (in place of length_texts).
  double longest_length = 0;
  // Lengths in the texts a file may hold: whole numbers, ".5", "0.05" to
  // "1.44", and the odd " 0.3\t" and "1.2.5".
  bool hostile_lengths = false;
  int length_percent = 100;        // the chance a branch carries its length (with lengths)
  int root_length_percent = 0;     // the chance the root carries one too (with lengths)
  int spaced_comma_percent = 0;    // the chance a comma is followed by a blank or a line end
  int interior_label_percent = 0;  // the chance an interior node is labelled "n0" .. "n8"
  int lone_group_percent = 0;      // the chance a subtree is wrapped in a group of its own
  // Not empty: the interior labels are drawn from these (support values
  // such as "1" .. "9") instead of "n0" .. "n8".
  std::vector<std::string> interior_label_texts;
  bool label_root = true;  // false: the root is never labelled (it has no branch)
};
std::string random_newick(Rng& rng, const RandomTreeShape& shape);

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);

// A FILE* over the given text, for the readers.
std::FILE* text_stream(const std::string& text);

// Reads a tree, or a font, from the given text under the given file name;
// the stream is closed whether the reading ends or stops the run.
void read_tree_text(treeplot::Tree& tree, const std::string& text,
                    const std::string& file_name = "treefile");
treeplot::StrokeFont font_from_text(const std::string& text,
                                    const std::string& file_name = "fontfile");

// Makes `children`, in the given order, the child list of head.
void link_children(treeplot::Tree& tree, treeplot::NodeRecord* head,
                   const std::vector<treeplot::NodeRecord*>& children);

// Whole contents of a FILE* opened for update (e.g. std::tmpfile()).
std::string stream_bytes(std::FILE* f);

// Root of the source tree and of the build tree.
std::string source_dir();
std::string binary_dir();

// The font file shipped in data/, its bytes, and a copy of it named
// "fontfile" in `folder`.
std::string shipped_font_path();
std::string shipped_font();
void copy_shipped_font(const std::string& folder = ".");

// Runs a shell command; returns its exit status and fills `output` with
// what it printed on standard output and standard error.
int run_command(const std::string& command, std::string* output = nullptr);

// True when `program` can be run from the PATH.
bool have_program(const std::string& program);

}  // namespace testkit
