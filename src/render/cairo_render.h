// The figure written as PDF, PostScript or PNG, through cairo with the
// names set in Pango (the cairo module, loaded on the first call, so a run
// that draws no figure loads neither). The same Pango code measured the
// names for the layout, so each is drawn in exactly the room it was given.
//
// PDF and PostScript embed the subset of each font the names use, and each
// name is shown as text with its characters, so it can be searched, copied
// and edited. A page of the figure larger than 14,400 points on a side (the
// largest a PDF reader must open) is written as several pages: cut between
// rows of names where it can be, else as the tiles of a poster, which
// overlap by more than the largest text, so that each text is drawn once,
// whole, on the tile that holds its centre, and each shape on every tile it
// meets (and on no other). PostScript is cut the same way. No date or other
// varying field is written: the same figure gives the same bytes.
//
// PNG is drawn at `dpi` in strips of rows, so its memory stays a few
// megabytes whatever its height; no line is thinner than one pixel.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/sink.h"
#include "figure/model.h"

namespace treeplot::render {

enum class CairoFormat : uint8_t { pdf, postscript, png };

struct CairoOptions {
  double dpi = 150;  // PNG: pixels per inch of the page
  // PNG: rows drawn at a time; 0 chooses as many as memory_budget holds
  // (at most 4096). (A test draws in small strips to check that they join
  // without a seam.)
  uint32_t strip_rows = 0;
  // PNG: the bytes of the band of 32-bit pixels drawn at a time, as the
  // device's row gives them; a budget less than one row stops the run.
  std::size_t memory_budget = std::size_t{8} << 20;
};

// The largest page side a PDF reader must open (the PDF reference's
// limit, in units of 1/72 inch), and the widest and tallest PNG: cairo's
// image limit, and beyond it many viewers refuse the picture.
constexpr double pdf_largest_side_pt = 14400;
constexpr int png_largest_side_px = 32767;
// The --dpi accepted.
constexpr double smallest_dpi = 10, largest_dpi = 2400;

// The pixels a PNG gives `points` at `dpi`: rounded up, but for a part of
// a pixel too small to see (a page made exactly the largest side, in
// points, comes back as that many pixels).
inline uint32_t png_pixels(double points, double dpi) {
  const double px = std::ceil(points * dpi / 72 - 0.01);
  if (!(px >= 1)) return 1;
  return px >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(px);
}

// The largest page side, in points, that `format` takes whole (the PNG's
// at options.dpi). A layout that keeps its pages within it gets them back
// as they are; a PDF or PostScript page beyond it is cut into several.
double largest_page_side(CairoFormat format, const CairoOptions& options);

// Why `figure` cannot be written as `format` (a PNG page of more pixels a
// side than a PNG holds), as the run's message; empty when it can.
std::string cairo_limits_problem(const figure::Figure& figure, CairoFormat format,
                                 const CairoOptions& options);

// Writes `figure` into `sink`. Throws RunStop before anything is written
// when cairo_limits_problem says why it cannot be, and when the cairo
// module cannot be loaded; a write error of the sink passes through.
void render_cairo(const figure::Figure& figure, CairoFormat format, Sink& sink,
                  const CairoOptions& options);

inline void render_pdf(const figure::Figure& f, Sink& sink, const CairoOptions& o = {}) {
  render_cairo(f, CairoFormat::pdf, sink, o);
}
inline void render_postscript(const figure::Figure& f, Sink& sink, const CairoOptions& o = {}) {
  render_cairo(f, CairoFormat::postscript, sink, o);
}
inline void render_png(const figure::Figure& f, Sink& sink, const CairoOptions& o = {}) {
  render_cairo(f, CairoFormat::png, sink, o);
}

}  // namespace treeplot::render
