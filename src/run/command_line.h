// The command line: `treeplot [OPTIONS] [TREEFILE]`. Every setting of the
// settings menu and every device question has an option; values are checked
// as the menu checks them. The options that depend on the device (margins,
// the printer font, the page) are checked once the device is known, by the
// command-line run.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "layout/settings.h"

namespace treeplot {

// Status of a usage error: a bad option or value.
constexpr int usage_status = 2;

struct CommandLineOptions {
  std::string tree_file = "treefile";  // "-": standard input
  std::string output = "plotfile";     // "-": standard output
  bool output_given = false;
  std::string device;     // a row name of the device table; empty: from the output's extension
  std::string font_file;  // empty: fontfile here, then the installed one
  std::string reader = "classic";  // or "newick"
  std::optional<int> tree_number;  // newick only, from 1
  bool support = false;            // newick only
  bool print_settings = false;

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

  std::optional<int> laserjet_dpi;                      // 75, 150 or 300
  std::optional<int> pcx_choice;                        // the menu's 1, 2 or 3
  std::optional<std::pair<double, double>> xbitmap_size;  // pixels
  std::optional<int> scene_tree_color;                  // 1 ... 7
  std::optional<int> scene_names_color;
  std::optional<int> scene_background;
  std::optional<std::pair<long, long>> scene_size;  // pixels
  std::string preview = "none";                     // a preview screen's row name, or none
  std::optional<std::pair<double, double>> page;    // width and height in cm
};

struct ParsedCommandLine {
  bool run = false;    // false: end now with `status`, after printing the texts
  int status = 0;
  std::string output;  // for standard output (--help, --version)
  std::string error;   // one line for standard error
  CommandLineOptions options;
};

// Reads the arguments (argv[0] is the program's name). Never prints.
ParsedCommandLine parse_command_line(int argc, const char* const* argv);

// The device for an output file's extension (".ps" -> "postscript", ...);
// empty when the extension names none.
std::string device_for_extension(const std::string& file_name);

// The names of the scene colours, in table order (1 ... 7).
const std::vector<std::string>& scene_color_names();

}  // namespace treeplot
