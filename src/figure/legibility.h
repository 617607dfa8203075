// The figure's promises, checked on the model: what the tests hold every
// layout to, and what a renderer's output is compared against.
#pragma once

#include <string>
#include <vector>

#include "figure/model.h"

namespace treeplot::figure {

// Every problem found, one line each; empty when the figure keeps its
// promises: every name at least `min_font_size` points and level; every
// text inside its page; no two texts' boxes intersecting; no name's or
// support value's box over a line (a segment, with its width). Touching
// boxes are allowed.
std::vector<std::string> legibility_problems(const Figure& figure, double min_font_size,
                                             std::size_t most = 20);

}  // namespace treeplot::figure
