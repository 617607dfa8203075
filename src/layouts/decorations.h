// What the colour and clade options ask of a drawing, resolved against the
// tree before any layout runs: a colour per node, the clades to label or
// collapse, an interval per node for the node bars, and the legend. A
// name not in the tree, a colour that is no colour, an annotation no node
// has: each stops here with one line (std::invalid_argument), before
// anything is drawn.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figure/model.h"
#include "figure/tree_view.h"
#include "layouts/clades.h"
#include "layouts/colour.h"

namespace treeplot::layouts {

struct DecorationRequest {
  std::vector<NamedColour> tip_colours;  // --color-tips FILE, read
  std::string tip_colours_file;          // for the messages
  std::vector<CladeSpec> clade_colours;  // --color-clade, in order given
  std::string color_by;                  // --color-by KEY
  std::vector<CladeSpec> clade_labels;   // --clade-label
  std::vector<CladeSpec> collapse;       // --collapse
  std::string node_bars;                 // --node-bars KEY
};

// A node's annotation `key` as the file wrote it, or nullopt.
using AnnotationLookup =
    std::function<std::optional<std::string_view>(figure::NodeId node, std::string_view key)>;

struct CladeMark {
  figure::NodeId node;
  std::string text;
};

struct LegendEntry {
  std::string text;
  figure::Colour colour;
};

struct Interval {
  double lo = 0, hi = 0;
  bool present = false;
};

struct Decorations {
  // By node: the colour of the node's branch (and of its connector to its
  // children, and of its name); alpha 0 means the figure's own colour.
  // Empty when nothing is coloured.
  std::vector<figure::Colour> colour;
  std::vector<CladeMark> labels;
  std::vector<CladeMark> collapsed;  // outermost clades only, in preorder
  std::vector<Interval> bars;        // by node; empty when none asked
  std::string legend_title;
  std::vector<LegendEntry> legend;  // --color-by with values that are not colours
  bool any() const {
    return !colour.empty() || !labels.empty() || !collapsed.empty() || !bars.empty();
  }
};

// Throws std::invalid_argument with a one-line message naming the option.
Decorations resolve_decorations(const figure::TreeView& tree, const DecorationRequest& request,
                                const AnnotationLookup& annotation);

// "{1.2,3.4}" or "1.2,3.4" (blanks allowed) as two numbers, the smaller
// first; nullopt for anything else.
std::optional<Interval> parse_interval(std::string_view text);

// The tree with each collapsed clade cut down to one tip, named by its text.
struct CollapsedTree {
  figure::TreeView view;
  std::vector<figure::NodeId> original;  // by node of `view`: its node in the full tree
  // By node of `view`: for a collapsed clade's tip, how far its deepest tip
  // lay below it (in branch length, or in steps for a tree drawn without
  // lengths) and how many tips it held; 0 for every other node.
  std::vector<double> extra_depth;
  std::vector<double> extra_steps;
  std::vector<int32_t> hidden_tips;
};
// `collapsed` must be disjoint clades (as resolve_decorations gives them).
CollapsedTree collapse_clades(const figure::TreeView& tree,
                              const std::vector<CladeMark>& collapsed);

}  // namespace treeplot::layouts
