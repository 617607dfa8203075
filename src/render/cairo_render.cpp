/*
 * Checks that a figure can be written in the chosen format, then hands it to a drawing function
 * looked up by name in a module loaded at run time. The limits check returns its complaint as
 * text, empty when there is none, and the renderer turns any complaint into a RunStop before it
 * touches the module or the sink.
 */
#include "render/cairo_render.h"

#include <cmath>
#include <cstdio>

#include "base/module.h"
#include "base/stop.h"
#include "render/cairo_entry.h"

namespace treeplot::render {
namespace {

std::string whole(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", std::ceil(v));
  return buf;
}

}  // namespace

double largest_page_side(CairoFormat format, const CairoOptions& options) {
  // Inverts the points-to-pixels conversion: at 150 dpi, 32767 * 72 / 150 gives 15728.16 points.
  if (format == CairoFormat::png) return png_largest_side_px * 72.0 / options.dpi;
  return pdf_largest_side_pt;
}

std::string cairo_limits_problem(const figure::Figure& figure, CairoFormat format,
                                 const CairoOptions& options) {
  if (figure.pages.empty()) return "\nThe figure has no page to draw.\n";
  if (format != CairoFormat::png) return {};
  // Negating the in-range test also refuses a NaN, which fails both comparisons.
  if (!(options.dpi >= smallest_dpi && options.dpi <= largest_dpi)) {
    return "\n--dpi " + whole(options.dpi) + " is out of range: a PNG is drawn at " +
           whole(smallest_dpi) + " to " + whole(largest_dpi) + " dots per inch.\n";
  }
  // A PNG is one picture with the pages stacked, so the widest page sets its width and the heights
  // add up.
  double width = 0, height = 0;
  for (const figure::Page& p : figure.pages) {
    width = std::fmax(width, p.width);
    height += p.height;
  }
  if (png_pixels(width, options.dpi) > png_largest_side_px ||
      png_pixels(height, options.dpi) > png_largest_side_px) {
    // Rounded down so the longer side still fits: 20000 points gives 117.96, hence 117.
    const double fit_dpi = std::floor(png_largest_side_px * 72.0 / std::fmax(width, height));
    std::string message =
        "\nA PNG of this tree would be " + std::to_string(png_pixels(width, options.dpi)) + " x " +
        std::to_string(png_pixels(height, options.dpi)) + " pixels at " + whole(options.dpi) +
        " dpi; a PNG holds at most " + std::to_string(png_largest_side_px) +
        " pixels a side, and its names would not be legible smaller. ";
    // A fitting dpi under the accepted minimum is not suggested, since the range check above would
    // refuse it.
    if (fit_dpi >= smallest_dpi) {
      message += "Draw it at --dpi " + whole(fit_dpi) + " or less, ";
    }
    message +=
        "as PDF or SVG (which hold any number of tips), or with --labels none for the "
        "tree's shape alone.\n";
    return message;
  }
  return {};
}

void render_cairo(const figure::Figure& figure, CairoFormat format, Sink& sink,
                  const CairoOptions& options) {
  const std::string problem = cairo_limits_problem(figure, format, options);
  if (!problem.empty()) throw RunStop(problem, bad_input_status);
  // The same library the devices and the measurer load.
  static const LoadedModule module = LoadedModule::open("treeplot_cairo.so", module_folders());
  std::string error;
  void* entry = module.symbol("treeplot_render_cairo_figure", error);
  if (entry == nullptr) {
    throw RunStop(
        "\nThe figure cannot be drawn: the module treeplot_cairo cannot be loaded: " + error + "\n",
        device_failure_status);
  }
  // The compiler cannot check this cast, so the module's function must keep exactly the
  // RenderCairoFigure signature.
  reinterpret_cast<RenderCairoFigure>(entry)(figure, format, sink, options);
}

}  // namespace treeplot::render
