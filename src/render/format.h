// A file format that draws the figure model, as a device row names it: the
// writer, and the limits the figure's layout must keep to (the largest page
// side, whether the file holds more than one page).
#pragma once

#include <cmath>
#include <cstddef>
#include <string>

#include "base/sink.h"
#include "figure/model.h"

namespace treeplot {
struct Tree;
}

namespace treeplot::render {

struct RenderOptions {
  double dpi = 150;  // a raster format's pixels per inch of the page
  // A raster format's bytes of pixels held at once (the device row's
  // budget); 0: the format's own.
  std::size_t memory_budget = 0;
  // The tree drawn and the annotation its support values come from (empty:
  // the interior labels), for a format that carries the tree's data beside
  // the figure (the html page); null where there is none.
  const Tree* tree = nullptr;
  std::string support_key;
};

// Writes the whole figure to `sink`; throws RunStop when it cannot.
using Renderer = void (*)(const figure::Figure& figure, const RenderOptions& options, Sink& sink);

struct FigureFormat {
  Renderer render = nullptr;          // null: the device draws no figure of its own
  const char* name = "";              // for messages: "SVG", "PDF", "PNG"
  bool many_pages = false;            // the tree may go on over further pages
  double largest_side_pt = INFINITY;  // a page's largest side in points
  double largest_side_px = 0;         // a raster page's largest side in pixels; 0: none

  // The largest page side at `dpi`, in points.
  double largest_side(double dpi) const {
    double side = largest_side_pt;
    if (largest_side_px > 0 && dpi > 0) side = std::fmin(side, largest_side_px / dpi * 72);
    return side;
  }
};

// The writers as renderers: SVG by hand, the others through cairo.
void render_svg(const figure::Figure& figure, const RenderOptions& options, Sink& sink);
void render_pdf_figure(const figure::Figure& figure, const RenderOptions& options, Sink& sink);
void render_postscript_figure(const figure::Figure& figure, const RenderOptions& options,
                              Sink& sink);
void render_png_figure(const figure::Figure& figure, const RenderOptions& options, Sink& sink);

// The formats as device rows name them.
FigureFormat svg_format();
FigureFormat pdf_format();
FigureFormat postscript_format();
FigureFormat png_format();

}  // namespace treeplot::render
