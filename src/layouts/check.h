// The figure's promises for drawings whose names are turned (circular,
// unrooted): checked on each text's own turned rectangle and each line's
// own width, not on the boxes round them, which would overlap for any two
// neighbouring names at an angle. What the tests hold these layouts to.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "figure/model.h"

namespace treeplot::layouts {

// A text's measured rectangle on the page, turned: corners in order round it.
std::array<figure::Point, 4> text_corners(const figure::Text& t);

// Every problem found, one line each; empty when the figure keeps its
// promises: every text at least `min_font_size` points; no text reads
// upside down (its baseline runs left to right, or straight up or down);
// every text inside its page; no two texts' rectangles overlapping; no
// name's or support value's rectangle over a line (a segment, polyline or
// arc, with its width). Touching is allowed.
std::vector<std::string> turned_legibility_problems(const figure::Figure& figure,
                                                    double min_font_size, std::size_t most = 20);

// The pairs of segments of a page that cross: meet at a point that is not
// an end both share. What the unrooted layout promises is zero.
std::size_t crossing_segments(const std::vector<figure::Segment>& segments);

}  // namespace treeplot::layouts
