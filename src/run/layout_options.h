// The command line's options of the figure's layouts and decorations:
// --layout, --open-angle, --align-names, the colours, the clade labels and
// collapsed clades, the axis and the node bars. Read as text, checked when
// read (a bad word or number ends with one line naming the option), and
// settled against the tree before anything is drawn (a name not in the
// tree, a colour that is no colour, an annotation no node has: one line,
// status 2).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "figure/tree_view.h"
#include "layouts/decorations.h"
#include "layouts/draw.h"

namespace CLI {
class App;
}

namespace treeplot {

struct Tree;

struct LayoutArguments {
  std::string layout;  // empty: rectangular
  std::string open_angle;
  bool align_names = false;
  std::string color_tips;  // a file
  std::vector<std::string> color_clade;
  std::string color_by;
  std::vector<std::string> clade_label;
  std::vector<std::string> collapse;
  std::string axis;  // empty: none
  std::string time_origin;
  std::string node_bars;

  // Whether any of them asks for more than the plain rectangular figure.
  bool any() const {
    return !layout.empty() || !open_angle.empty() || align_names || !color_tips.empty() ||
           !color_clade.empty() || !color_by.empty() || !clade_label.empty() || !collapse.empty() ||
           !axis.empty() || !time_origin.empty() || !node_bars.empty();
  }
};

// Adds the options to the command line's reader, each with its check.
void add_layout_options(CLI::App& app, LayoutArguments& arguments);

// The layout and the decorations the arguments ask for on this tree (whose
// view is `view`). Throws RunStop (status 2) with one line.
void settle_layout(const LayoutArguments& arguments, const Tree& tree, const figure::TreeView& view,
                   layouts::LayoutOptions& options, layouts::Decorations& decorations);

}  // namespace treeplot
