// Tip labels: each name is set from its tip at the label angle, glyph by
// glyph through the pen, or as PostScript text in a printer font.
#include "drawing/labels.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/angles.h"
#include "drawing/font.h"
#include "drawing/pen.h"
#include "layout/geometry.h"
#include "layout/settings.h"
#include "tree/tree.h"

namespace treeplot {

void draw_glyph(const StrokeFont& font, Pen& pen, int glyph, TextTransform& t) {
  const std::vector<int16_t>& store = font.store;
  const std::size_t g = static_cast<std::size_t>(glyph);
  if (glyph < 1 || g + 3 >= store.size()) return;
  // A glyph of height 0 has no size to scale to; drawing it would send
  // infinities to the pen.
  if (store[g + 1] == 0) return;
  const double k = t.text_height / store[g + 1];
  const double cos_theta = t.cos_theta;
  const double sin_theta = t.sin_theta;
  const double x_factor = t.x_factor;
  const double origin_x = t.origin_x;
  const double origin_y = t.origin_y;
  double px = origin_x;
  double py = origin_y;
  // The points are worked out a run at a time and then handed to the pen:
  // without a pen call between them, the decoding and the products of one
  // point overlap with the next one's. The end mark bounds the strokes;
  // the store's end bounds a glyph that lost it.
  constexpr std::size_t run = 32;
  double xs[run];
  double ys[run];
  bool draws[run];
  std::size_t i = g + 3;
  bool ended = false;
  while (!ended && i < store.size()) {
    std::size_t n = 0;
    while (n < run && i < store.size()) {
      const StrokePoint stroke = decode_stroke(store[i++]);
      const double sx = stroke.x * k;
      const double sy = stroke.y * k;
      xs[n] = (sx * cos_theta + sy * sin_theta) * x_factor + origin_x;
      ys[n] = origin_y - sx * sin_theta + sy * cos_theta;
      draws[n] = stroke.draw;
      ++n;
      if (stroke.last) {
        ended = true;
        break;
      }
    }
    pen.plot_run(xs, ys, draws, n);
    px = xs[n - 1];
    py = ys[n - 1];
  }
  // The next glyph starts at this one's last point: the advance is in the strokes.
  t.origin_x = px;
  t.origin_y = py;
}

void plot_text(const StrokeFont& font, Pen& pen, const char* text, int count, double text_height,
               double x_factor, double x, double y, double angle, const std::string& font_name) {
  double theta = radians(angle);
  if (font_name != "Hershey") {
    // Only a device with fonts of its own sets these; other devices draw nothing.
    if (PrinterText* printer = pen.printer_text()) {
      // The printer's size in points, from the text height in device units.
      const double size = text_height / nominal_height(font) * 1.2 * x_factor / 2.54 * 72.0;
      printer->show(text, count, size, x, y, angle, font_name);
    }
    return;
  }
  TextTransform t;
  t.text_height = text_height;
  t.x_factor = x_factor;
  t.sin_theta = std::sin(theta);
  t.cos_theta = std::cos(theta);
  t.origin_x = x;
  t.origin_y = y;
  for (int i = 0; i < count; ++i) {
    draw_glyph(font, pen, find_glyph(font, static_cast<unsigned char>(text[i])), t);
  }
}

void plot_labels(const Tree& tree, const DrawingSettings& settings, const PlotGeometry& g,
                 const StrokeFont& font, Pen& pen) {
  // Device units per cm across over those upwards: the device's aspect.
  double aspect = g.x_scale / g.y_scale;
  const bool single_pen = pen.single_pen();
  if (!single_pen) pen.change_pen(PenChoice::label_pen);
  double label_angle = settings.label_angle;
  double a = radians(label_angle);
  // Offset of the text's start from its tip, in cm, as for vertical growth:
  // dx along the tip axis, dy along the depth axis.
  double h = g.char_height * g.scale;
  double dx = -0.7071 * h * std::cos(a + 0.78539816325);
  double dy = (1 - 0.7071 * std::sin(a + 0.78539816325)) * h;
  for (const NodeRecord* p : tree.nodes) {
    if (!p->tip) continue;
    if (settings.grows_horizontally) {
      // The offset turns with the tree.
      plot_text(font, pen, tree.name(p).data(), p->name_length, h * g.y_scale, aspect,
                (p->x + dy + g.x_offset) * g.x_scale, (p->y - dx + g.y_offset) * g.y_scale,
                90.0 - label_angle, settings.font_name);
    } else {
      plot_text(font, pen, tree.name(p).data(), p->name_length, h * g.x_scale / aspect, aspect,
                (p->x + dx + g.x_offset) * g.x_scale, (p->y + dy + g.y_offset) * g.y_scale,
                -label_angle, settings.font_name);
    }
  }
  if (!single_pen) pen.change_pen(PenChoice::tree_pen);
}

}  // namespace treeplot
