// The cairo module's entry point for figures: writes `figure` as `format`
// into `sink`. Limits are checked by the caller (render_cairo) first.
#pragma once

#include "base/module.h"
#include "render/cairo_render.h"

extern "C" TREEPLOT_MODULE_ENTRY void treeplot_render_cairo_figure(
    const treeplot::figure::Figure& figure, treeplot::render::CairoFormat format,
    treeplot::Sink& sink, const treeplot::render::CairoOptions& options);

namespace treeplot::render {
using RenderCairoFigure = decltype(&treeplot_render_cairo_figure);
}  // namespace treeplot::render
