// The command-line run: the same stages and the same plot as the dialogue,
// with every answer taken from the options. No prompt is shown and standard
// input is read only when the tree comes from it; the plot goes to the
// output file (or standard output), errors to standard error.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "base/files.h"
#include "devices/catalogue.h"
#include "preview/screen_choice.h"

namespace treeplot {

struct CommandLineOptions;
struct FigureOutput;
namespace text {
class TextMeasurer;
}
struct StrokeFont;
struct Tree;

struct CommandLineStreams {
  std::istream& in;   // read for a tree file "-", and for a screen's Enter at a terminal
  std::ostream& out;  // the plot for "-o -", the settings for --print-settings
  std::ostream& err;  // one line per error
  // Standard input is a terminal: a screen picture (--preview pcscreen, the
  // pcscreen device) then stays up until Enter is pressed. Otherwise, or
  // when the tree comes from standard input, nothing waits.
  bool in_is_terminal = false;
  // How the screens are chosen (TREEPLOT_SCREEN, a desktop); the terminal
  // picture is never used, as standard output may carry the plot.
  ScreenEnvironment screens = {};
  // The file behind standard input (unknown in a test that gives a stream):
  // a tree read from it is guarded like a named tree file, so "-o" can name
  // neither it nor /dev/stdin.
  FileIdentity in_file = {};
};

// Where an installed program finds its font when the current folder has
// none: beside the program (<bin>/../share/treeplot/fontfile, so an install
// into any prefix works), then the path the build was configured for.
std::vector<std::string> installed_font_candidates(const std::string& program_path);

// Runs the parsed options; returns the process status (0, 1 for input that
// cannot be used, 2 for a usage error, -1 when memory or the device failed).
// The devices come from `devices`.
// What a batch run has read once for all its trees: with it, the run draws
// `tree` (it takes the tree over) instead of reading one from the options'
// tree file, and labels with `font` (when not null) instead of reading the
// font file again.
struct GivenInputs {
  Tree* tree = nullptr;
  const StrokeFont* font = nullptr;
  // Not null: the tree's figure is laid out into it and no file is written
  // (a file of many trees, one or more pages each, written at the end).
  FigureOutput* figure = nullptr;
  // Not null: names are measured by it, not by a measurer made for the run.
  text::TextMeasurer* measurer = nullptr;
  // A plot file not yet there is made with no name and named when done
  // (RunFiles::nameless_new_file): a batch's many files into one folder.
  bool nameless_new_file = false;
};

int run_command_line(const CommandLineOptions& options, CommandLineStreams streams,
                     const std::string& program_name,
                     const std::vector<std::string>& installed_fonts,
                     const DeviceTable& devices = device_table(),
                     const GivenInputs& given = GivenInputs());

// Writes a figure of many trees (their pages one after another) into the
// options' output, as a run writes its plot file; returns the status.
int write_figure_file(const CommandLineOptions& options, const FigureOutput& figure,
                      CommandLineStreams streams, const std::string& program_name,
                      const DeviceTable& devices = device_table());

// Whether the options' device writes a figure of many pages into one file.
bool takes_many_trees_in_one_file(const CommandLineOptions& options,
                                  const DeviceTable& devices = device_table());

// What runs the parsed options: run_command_line, or a runner above this
// folder that draws many trees (the batch) and one tree through it.
using OptionsRunner = int (*)(const CommandLineOptions& options, CommandLineStreams streams,
                              const std::string& program_name,
                              const std::vector<std::string>& installed_fonts,
                              const DeviceTable& devices);

int command_line_main(int argc, const char* const* argv, CommandLineStreams streams,
                      const std::vector<std::string>& installed_fonts,
                      const DeviceTable& devices = device_table(), OptionsRunner runner = nullptr);

}  // namespace treeplot
