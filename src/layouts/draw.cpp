/*
 * Hands a drawing to one of three layout routines chosen by options.kind, passing the other
 * arguments on unchanged and returning the figure that routine makes.
 */
#include "layouts/draw.h"

#include "layouts/rectangular_extras.h"

namespace treeplot::layouts {

figure::Figure draw_figure(const figure::TreeView& tree, const figure::FigureSettings& settings,
                           const LayoutOptions& options, const Decorations& decorations,
                           text::TextMeasurer& measurer, std::vector<std::string>& warnings) {
  switch (options.kind) {
    case LayoutKind::rectangular:
      return detail::rectangular_with_extras(tree, settings, options, decorations, measurer,
                                             warnings);
    case LayoutKind::circular:
      return detail::circular_figure(tree, settings, options, decorations, measurer, warnings);
    case LayoutKind::unrooted:
      return detail::unrooted_figure(tree, settings, options, decorations, measurer, warnings);
  }
  // Reached only if kind holds none of the three enumerators; with no default label, a compiler
  // can warn when a new LayoutKind lacks its case.
  return {};
}

}  // namespace treeplot::layouts
