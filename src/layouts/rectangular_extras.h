/*
 * Declares three functions that each turn a tree view, with its settings, layout options and
 * decorations, into a finished figure returned by value. They take the same parameters in the same
 * order, so choosing a layout comes down to choosing which one to call.
 */
#pragma once

#include <string>
#include <vector>

#include "figure/model.h"
#include "figure/settings.h"
#include "figure/tree_view.h"
#include "layouts/decorations.h"
#include "layouts/draw.h"
#include "text/measure.h"

namespace treeplot::layouts::detail {

// The tree, settings, options and decorations are read through const references, while the
// measurer and the warnings list are open to change, so a caller that reuses either across calls
// carries its state along.
figure::Figure rectangular_with_extras(const figure::TreeView& tree,
                                       const figure::FigureSettings& settings,
                                       const LayoutOptions& options, const Decorations& d,
                                       text::TextMeasurer& measurer,
                                       std::vector<std::string>& warnings);

figure::Figure circular_figure(const figure::TreeView& tree, const figure::FigureSettings& settings,
                               const LayoutOptions& options, const Decorations& d,
                               text::TextMeasurer& measurer, std::vector<std::string>& warnings);

figure::Figure unrooted_figure(const figure::TreeView& tree, const figure::FigureSettings& settings,
                               const LayoutOptions& options, const Decorations& d,
                               text::TextMeasurer& measurer, std::vector<std::string>& warnings);

}  // namespace treeplot::layouts::detail
