// The SVG writer of the figure model, written by hand: a figure of a
// million tips is a few hundred megabytes of plain numbers and names, and a
// general drawing library's float formatting and document tree would cost
// many times the writing itself.
//
// One user unit is one point. Each text is its own <text> element holding
// the name's characters as UTF-8, unchanged but for the XML escapes (& < >)
// and for bytes that are not UTF-8 or are control characters XML refuses,
// which become U+FFFD; spaces are kept as they are. Segments of one stroke
// go into shared <path> elements of at most a few thousand pieces each (a
// parser's limit on one attribute is never reached). Pages after the first
// are stacked below it, as SVG has one page.
#pragma once

#include "base/sink.h"
#include "figure/model.h"

namespace treeplot::render {

void write_svg(const figure::Figure& figure, Sink& sink);

}  // namespace treeplot::render
