// The parts of the command-line run, one file each: the options made into
// the device's and the drawing's records (command_records.cpp), the page
// fitted to the tree (command_page.cpp), the tree and the font read
// (command_inputs.cpp) and the plot file (command_output.cpp); the run
// itself is command_run.cpp.
#pragma once

#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/files.h"
#include "base/plot_file.h"
#include "devices/catalogue.h"
#include "tree/newick.h"

namespace treeplot {

struct CommandLineOptions;
struct RunContext;
struct StrokeFont;
struct Tree;

// The console of a command-line run: what is printed on it goes nowhere
// (or to `out`), and it holds no answers. Nothing of the run asks a question
// on it; one that did would end the run with the console's end-of-input
// message, never go on with an answer nobody gave.
class SilentConsole {
 public:
  SilentConsole() : SilentConsole(nowhere_) {}
  explicit SilentConsole(std::ostream& out) : console_(no_answers_, out) {}
  SilentConsole(const SilentConsole&) = delete;
  SilentConsole& operator=(const SilentConsole&) = delete;
  Console& console() { return console_; }

 private:
  class NullBuffer final : public std::streambuf {
   protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  };
  NullBuffer discard_;
  std::ostream nowhere_{&discard_};
  std::istringstream no_answers_;
  Console console_;
};

// A bad option value that only the device or the tree shows: one line,
// usage_status.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---- command_records.cpp: options to records ----------------------------

// The device the options name (by --device or the output's extension), or
// the table's first.
const DeviceRow& chosen_device(const CommandLineOptions& options, const DeviceTable& devices);

// The name a screen's PNG picture is made from: the plot file's, or
// "treeplot" beside the current folder when the plot goes to standard output.
std::string picture_base(const CommandLineOptions& options);

// The device's record from its options, as its questions would fill it, and
// its surface settled from the record; --page where the row's surface rule
// takes a page.
void settle_device(const CommandLineOptions& options, RunContext& ctx, const DeviceTable& devices);

// The drawing settings as the menu would leave them after the user's answers.
void settle_settings(const CommandLineOptions& options, RunContext& ctx);

// ---- command_page.cpp: the page fitted to the tree -------------------------

// A tree of many tips on a page that grows: the page grows until the labels
// are legible, unless --page or a fixed scale sets the size.
void fit_page_to_tips(const CommandLineOptions& options, RunContext& ctx);

// ---- command_inputs.cpp: the tree and the font -------------------------------

// A FILE* closed at the end of its scope.
struct ClosingStream {
  std::FILE* f;
  ~ClosingStream() {
    if (f != nullptr) std::fclose(f);
  }
};

// The tree by the chosen reader, from its file or standard input.
NewickExtras read_the_tree(const CommandLineOptions& options, std::istream& in, Tree& tree);

// ---- command_tree.cpp: the tree operations ----------------------------------

// Roots and ladderizes the tree as the options ask, then writes it to
// --write-newick's file. A request the tree cannot meet is a UsageError.
void apply_tree_options(const CommandLineOptions& options, Tree& tree);

// The font from --fontfile, else fontfile here, else an installed one.
void load_the_font(const CommandLineOptions& options, const std::vector<std::string>& installed,
                   StrokeFont& font);

// ---- command_output.cpp: the plot file --------------------------------------

// Why `name` cannot be written, as the system says it.
std::string write_failure(const std::string& name);

// The plot file of one run: the named file, written to a temporary file
// beside it and moved into place when the run has ended well, or a
// temporary file copied to standard output at the end. A run that stops
// leaves an earlier plot file as it was, and no new one.
class OutputFile {
 public:
  OutputFile(const std::string& name, const std::vector<GuardedInput>& inputs, RunFiles& files);
  // No plot file, for a device that draws on a screen and not into a file:
  // nothing is made, a file of the plot file's name is not touched, and the
  // plot's stream (which the device writes nothing into) discards.
  explicit OutputFile(RunFiles& files);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();
  // The run has ended well: a temporary file is copied to standard output.
  void finish(std::ostream& out);

 private:
  RunFiles& files_;
  int read_back_ = -1;  // the plot's nameless file for standard output, or -1
};

}  // namespace treeplot
