// The figure in any layout, with its decorations: the one call the command
// line makes. The rectangular layout is the figure engine's own
// (figure/rectangular.h), given the tree with collapsed clades cut down and
// with room kept at the right and below, then decorated; the circular and
// unrooted layouts are drawn here whole.
//
// What every layout keeps, as the rectangular one does (the tests hold each
// to it with layouts/check.h on turned texts): every name at least the
// least font size, no two texts overlapping, no name over a line, nothing
// outside its page. A page too small stops the run with the page it needs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "figure/model.h"
#include "figure/settings.h"
#include "figure/tree_view.h"
#include "layouts/decorations.h"
#include "text/measure.h"

namespace treeplot::layouts {

enum class LayoutKind { rectangular, circular, unrooted };
enum class AxisKind { none, length, time };

struct LayoutOptions {
  LayoutKind kind = LayoutKind::rectangular;
  double open_angle = 0;  // degrees, circular only: 0 to 359
  bool align_names = false;
  AxisKind axis = AxisKind::none;
  std::optional<double> time_origin;  // the youngest tip's year, for AxisKind::time
};

// Throws std::invalid_argument (a one-line message naming the option) for
// a combination the layout does not draw, RunStop for a page too small.
figure::Figure draw_figure(const figure::TreeView& tree, const figure::FigureSettings& settings,
                           const LayoutOptions& options, const Decorations& decorations,
                           text::TextMeasurer& measurer, std::vector<std::string>& warnings);

}  // namespace treeplot::layouts
