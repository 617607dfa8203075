// The rectangular figure: the tree grows to the right with right-angled
// branches, tips one to a row, names level beside their tips, support values
// above (or below) their branches, or, where a branch is too short for its
// value, right of its node between two of its children's rows; a scale bar
// under the tree.
//
// A layout is a function of this shape: the tree's view, the settings and
// the measurer in, the figure out (its pages, shapes, texts and the nodes'
// geometry), with any warnings for the user appended. Another layout
// (circular, unrooted; src/layouts/) has the same shape and may reuse the
// pieces declared here.
//
// What the figure guarantees, and tests/figure checks on every output:
// every name at least min_font_size; no two texts (names, support values,
// the scale bar's label) overlapping; every text inside its page; no name
// over a branch; every support value asked for drawn (the rows spread apart
// until each finds room). When the page cannot hold the tree so, the run
// stops with a message naming the page it needs (RunStop, status 1), or, on
// a format of many pages, the tree goes on over further pages.
#pragma once

#include <string>
#include <vector>

#include "figure/model.h"
#include "figure/settings.h"
#include "figure/tree_view.h"
#include "text/measure.h"

namespace treeplot::figure {

using Layout = Figure (*)(const TreeView& tree, const FigureSettings& settings,
                          text::TextMeasurer& measurer, std::vector<std::string>& warnings);

Figure rectangular_figure(const TreeView& tree, const FigureSettings& settings,
                          text::TextMeasurer& measurer, std::vector<std::string>& warnings);

// The pieces a layout shares.

// Each node's distance from the root in the figure's depth units: the summed
// branch lengths when `use_lengths` (a negative length counts as 0, so no
// branch runs backwards over a name), else the tips aligned at the root's
// height and each interior node one step left of its farthest child (its
// height one more than its highest child's).
std::vector<double> node_depths(const TreeView& tree, bool use_lengths);

// A round length for a scale bar near `about`: 1, 2 or 5 times a power of ten.
double round_scale_length(double about);

// The scale bar's label: the length in the fewest digits that give it back.
std::string scale_label(double length);

// A support text as it is drawn, or empty when it is not drawn: a number
// below `min` is left out, and so is anything but a number when a minimum
// is given. A number below 1.5 (a posterior, a proportion) is drawn with at
// most two decimals, a larger one (a bootstrap count) whole or with one.
std::string support_text(std::string_view text, const std::optional<double>& min);

}  // namespace treeplot::figure
