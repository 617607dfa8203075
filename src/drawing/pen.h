// What the drawing code draws through: a pen that moves or draws to a point
// in device units (y upwards) and switches between the branch and the label
// line width. The plot, each raster strip, the preview and the tests' call
// recorder are all pens.
#pragma once

#include <cstddef>
#include <string>

namespace treeplot {

enum class PenAction { pen_up = 0, pen_down = 1 };
enum class PenChoice { tree_pen = 0, label_pen = 1 };

// Text set by the device in a font of its own (a PostScript printer's).
class PrinterText {
 public:
  virtual ~PrinterText() = default;
  // `count` characters of `text` in `font_name` at `size` points, starting
  // at device point (x, y), turned by `angle` degrees (positive turns
  // clockwise).
  virtual void show(const char* text, int count, double size, double x, double y, double angle,
                    const std::string& font_name) = 0;
};

class Pen {
 public:
  virtual ~Pen() = default;
  virtual void plot(PenAction action, double x, double y) = 0;
  // A run of points, in order: the same as plot() for each, point i drawn
  // to when draws[i] and moved to otherwise. One call for a glyph's points,
  // so that a pen may hand them on without a call per point.
  virtual void plot_run(const double* xs, const double* ys, const bool* draws, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      plot(draws[i] ? PenAction::pen_down : PenAction::pen_up, xs[i], ys[i]);
    }
  }
  virtual void change_pen(PenChoice which) = 0;
  // A pen with one line width only: the labels are drawn with the tree's.
  virtual bool single_pen() const { return false; }
  // The printer-font text operation, where the device has fonts; else null,
  // and labels asked for in a printer font are not drawn.
  virtual PrinterText* printer_text() { return nullptr; }
};

}  // namespace treeplot
