// Support values on the turned layouts (circular, unrooted): each drawn
// small beside its node, turned like the names, clear of every text, every
// line and every filled shape already on the page.
//
// A value's places are tried in order, first at the values' own size
// (0.8 of the names', never under the least size) and then at the least
// size: beside its own branch, ending short of the node, on either side of
// the line; then just beyond the node, on a line that runs between two of
// its children's wedges (where no branch of either child's clade lies);
// then a little further along each. A value that finds none of them clear
// is counted, not drawn: the layout then draws again with room spread
// (the tree larger beside its names) or stops with a message. Never
// dropped unsaid.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "figure/model.h"
#include "figure/settings.h"
#include "figure/tree_view.h"
#include "layouts/geometry.h"
#include "text/measure.h"

namespace treeplot::layouts::detail {

// The circular drawing's values on page 0 of `fig`, whose nodes
// (fig.nodes) are placed round `centre`; `angle` is each node's angle.
// Returns how many values found no place (and are not drawn).
std::size_t circular_supports(figure::Figure& fig, const figure::TreeView& v,
                              const figure::FigureSettings& settings, double name_size,
                              text::TextMeasurer& measurer, figure::Point centre,
                              const std::vector<double>& angle);

// The unrooted drawing's values on page 0 of `fig`, placed as `u` says.
std::size_t unrooted_supports(figure::Figure& fig, const figure::TreeView& v,
                              const figure::FigureSettings& settings, double name_size,
                              text::TextMeasurer& measurer, const Unrooted& u);

// A turned layout with every support value drawn: `draw` makes the drawing
// with its tips `spacing` times as far apart as they need (1 first), says
// how many values found no room, and adds its warnings to `said`. Where
// some found none the tips go further apart, up to three times; where a
// drawing so spread no longer fits its page, or values still find no
// room, the run stops with a message naming the layout (RunStop).
using SpreadDrawing = std::function<figure::Figure(double spacing, std::size_t& left_out,
                                                   std::vector<std::string>& said)>;
figure::Figure with_room_for_supports(const SpreadDrawing& draw, const figure::TreeView& tree,
                                      const figure::FigureSettings& settings, const char* layout,
                                      std::vector<std::string>& warnings);

}  // namespace treeplot::layouts::detail
