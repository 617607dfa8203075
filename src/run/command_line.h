// The command line: `treeplot [OPTIONS] [TREEFILE]`. Every setting of the
// settings menu has an option, and every device's row brings its own;
// values are checked as the menu and the device's questions check them.
// The options that depend on the device (margins, the printer font, the
// page, the device's own options) are checked once the device is known, by
// the command-line run.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/catalogue.h"
#include "layout/settings.h"
#include "run/layout_options.h"
#include "scene/scene.h"

namespace treeplot {

// Status of a usage error: a bad option or value.
constexpr int usage_status = 2;

struct CommandLineOptions {
  std::string tree_file = "treefile";  // "-": standard input
  std::string output = "plotfile";     // "-": standard output
  bool output_given = false;
  std::string device;     // a row name of the device table; empty: from the output's extension
  std::string font_file;  // empty: fontfile here, then the installed one
  std::string reader = "newick";   // the strict reader, or "classic"
  std::optional<int> tree_number;  // newick only, from 1
  bool support = false;            // newick only
  std::string support_key;         // --support KEY: an annotation; empty: the node labels
  bool print_settings = false;
  // Tree operations, applied before drawing (see tree/operations.h).
  std::string ladderize;                   // "up", "down", or empty
  std::vector<std::string> root_outgroup;  // tip names; empty: not given
  bool root_midpoint = false;
  std::string write_newick;  // the tree as drawn, to this file; empty: not

  // Many trees of the file in one run (see batch/batch_run.h).
  bool all_trees = false;
  std::string trees;  // --trees RANGES as given; empty: not given
  int jobs = 0;       // -j: threads; 0: the cores the process may use

  // The look: "figure" (a rectangular tree growing to the right, level names
  // in a real font, a scale bar) or "classic" (the dialogue's defaults).
  std::string look = "figure";
  std::optional<std::string> font_family;
  std::optional<double> font_size;  // points
  bool italic = false;
  std::optional<double> min_font_size;  // points
  bool names = true;                    // --labels none: false
  std::optional<double> support_min;
  std::optional<std::string> scale_bar;  // "off", "auto" or a length
  std::optional<double> dpi;             // a figure's PNG: pixels per inch
  LayoutArguments layout_args;           // --layout, the colours, clades, axis (figure look)

  std::optional<bool> grows_horizontally;
  std::optional<TreeStyle> style;
  std::optional<bool> use_lengths;
  std::optional<double> label_angle;  // degrees, 0 to 90
  std::optional<double> horizontal_margin;
  std::optional<double> vertical_margin;
  std::optional<double> cm_per_unit_length;  // a fixed scale; unset: automatic
  std::optional<double> depth_to_breadth;
  std::optional<double> stem_fraction;
  std::optional<double> char_height;  // character height over tip spacing, as the menu asks
  std::optional<NodePositioning> node_positioning;
  std::optional<std::string> font_name;  // printer font, or "Hershey"

  // The devices' own options as given (flag, text), in the order of the
  // device table; each is read into the chosen device's record once the
  // device is known.
  std::vector<std::pair<std::string, std::string>> device_options;
  std::string preview = "none";                   // a preview screen's row name, or none
  std::optional<std::pair<double, double>> page;  // width and height in cm
};

struct ParsedCommandLine {
  bool run = false;  // false: end now with `status`, after printing the texts
  int status = 0;
  std::string output;  // for standard output (--help, --version)
  std::string error;   // one line for standard error
  CommandLineOptions options;
  // Every option the reader knows, each as its names ("-o", "--output"),
  // in the order --help lists them: what the help and the man page are
  // checked against.
  std::vector<std::vector<std::string>> option_names;
};

// Reads the arguments (argv[0] is the program's name), with the devices
// and device options of `devices`. Never prints.
ParsedCommandLine parse_command_line(int argc, const char* const* argv,
                                     const DeviceTable& devices = device_table());

// The device for an output file's extension, by the table's extensions;
// empty when the extension names none.
std::string device_for_extension(const std::string& file_name,
                                 const DeviceTable& devices = device_table());

}  // namespace treeplot
