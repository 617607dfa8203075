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

// The message a layout stops with when values still find no room.
std::string supports_without_room(std::size_t left_out, std::size_t asked, const char* layout);

// How many values the view has to draw (interior nodes but the root, over
// --support-min).
std::size_t supports_asked(const figure::TreeView& v, const figure::FigureSettings& settings);

// How far apart a turned layout spreads its tips, one try after another,
// when values find no room.
constexpr double support_spreads[] = {1, 1.25, 1.5, 2, 2.5, 3};

}  // namespace treeplot::layouts::detail
