#include "render/format.h"

#include "render/cairo_render.h"

namespace treeplot::render {

namespace {
CairoOptions cairo_options(const RenderOptions& o) {
  CairoOptions c;
  c.dpi = o.dpi;
  if (o.memory_budget != 0) c.memory_budget = o.memory_budget;
  return c;
}
}  // namespace

void render_pdf_figure(const figure::Figure& figure, const RenderOptions& options, Sink& sink) {
  render_cairo(figure, CairoFormat::pdf, sink, cairo_options(options));
}
void render_postscript_figure(const figure::Figure& figure, const RenderOptions& options,
                              Sink& sink) {
  render_cairo(figure, CairoFormat::postscript, sink, cairo_options(options));
}
void render_png_figure(const figure::Figure& figure, const RenderOptions& options, Sink& sink) {
  render_cairo(figure, CairoFormat::png, sink, cairo_options(options));
}

// SVG: one page of any size. PDF and PostScript: pages of at most the PDF
// reference's 14,400 points a side, as many as the tree needs. PNG: one
// picture of at most 32,767 pixels a side at its dpi.
FigureFormat svg_format() { return FigureFormat{render_svg, "SVG"}; }
FigureFormat pdf_format() {
  return FigureFormat{render_pdf_figure, "PDF", true, pdf_largest_side_pt};
}
FigureFormat postscript_format() {
  return FigureFormat{render_postscript_figure, "PostScript", true, pdf_largest_side_pt};
}
FigureFormat png_format() {
  return FigureFormat{render_png_figure, "PNG", false, INFINITY, png_largest_side_px};
}

}  // namespace treeplot::render
