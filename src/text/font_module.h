// The cairo module's entry point for text: a new Pango measurer, owned by
// the caller; null when Pango cannot give a font map.
#pragma once

#include "base/module.h"
#include "text/measure.h"

extern "C" TREEPLOT_MODULE_ENTRY treeplot::text::TextMeasurer* treeplot_make_text_measurer();

namespace treeplot::text {
using MakeTextMeasurer = decltype(&treeplot_make_text_measurer);
}  // namespace treeplot::text
