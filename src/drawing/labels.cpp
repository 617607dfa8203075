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

namespace {

// The strokes of every glyph at one text height, aspect and angle, worked
// out once for all the labels that share them (every tip name of a plot):
// the parts of each point that do not depend on where its glyph starts.
// A point is then what draw_glyph makes of it, in the same order of
// operations, so every coordinate is the same double:
//   x = (sx cos + sy sin) x_factor + origin_x
//   y = (origin_y - sx sin) + sy cos
class LabelText {
 public:
  LabelText(const StrokeFont& font, Pen& pen, const std::string& font_name)
      : font_(font), pen_(pen), font_name_(font_name), stroke_font_(font_name == "Hershey") {}

  // As plot_text.
  void plot(const char* text, int count, double text_height, double x_factor, double x, double y,
            double angle) {
    if (!stroke_font_) {
      plot_text(font_, pen_, text, count, text_height, x_factor, x, y, angle, font_name_);
      return;
    }
    if (!same_text_style(text_height, x_factor, angle))
      start_text_style(text_height, x_factor, angle);
    double origin_x = x;
    double origin_y = y;
    for (int i = 0; i < count; ++i) {
      draw(static_cast<unsigned char>(text[i]), origin_x, origin_y);
    }
  }

 private:
  struct Offsets {
    double across;  // (sx cos + sy sin) x_factor
    double down;    // sx sin
    double up;      // sy cos
    bool draw;
  };
  struct Glyph {
    bool known = false;     // worked out for this style
    bool drawable = false;  // draw_glyph would draw it
    std::size_t first = 0;  // its points in points_
    std::size_t count = 0;
  };

  bool same_text_style(double text_height, double x_factor, double angle) const {
    return styled_ && text_height_ == text_height && x_factor_ == x_factor && angle_ == angle;
  }

  void start_text_style(double text_height, double x_factor, double angle) {
    styled_ = true;
    text_height_ = text_height;
    x_factor_ = x_factor;
    angle_ = angle;
    const double theta = radians(angle);
    sin_theta_ = std::sin(theta);
    cos_theta_ = std::cos(theta);
    for (Glyph& g : glyphs_) g = Glyph{};
    points_.clear();
  }

  // The glyph draw_glyph draws for c, its points as draw_glyph works them out.
  void work_out(unsigned char c) {
    Glyph& glyph = glyphs_[c];
    glyph.known = true;
    const std::vector<int16_t>& store = font_.store;
    const int slot = find_glyph(font_, c);
    const std::size_t g = static_cast<std::size_t>(slot);
    if (slot < 1 || g + 3 >= store.size() || store[g + 1] == 0) return;
    glyph.drawable = true;
    glyph.first = points_.size();
    const double k = text_height_ / store[g + 1];
    for (std::size_t i = g + 3; i < store.size(); ++i) {
      const StrokePoint stroke = decode_stroke(store[i]);
      const double sx = stroke.x * k;
      const double sy = stroke.y * k;
      points_.push_back(Offsets{(sx * cos_theta_ + sy * sin_theta_) * x_factor_, sx * sin_theta_,
                                sy * cos_theta_, stroke.draw});
      if (stroke.last) break;
    }
    glyph.count = points_.size() - glyph.first;
  }

  void draw(unsigned char c, double& origin_x, double& origin_y) {
    if (!glyphs_[c].known) work_out(c);
    const Glyph& glyph = glyphs_[c];
    if (!glyph.drawable) return;
    const Offsets* p = points_.data() + glyph.first;
    std::size_t left = glyph.count;
    // In runs, as draw_glyph hands them to the pen.
    constexpr std::size_t run = 32;
    double xs[run];
    double ys[run];
    bool draws[run];
    while (left > 0) {
      const std::size_t n = left < run ? left : run;
      for (std::size_t j = 0; j < n; ++j) {
        xs[j] = p[j].across + origin_x;
        ys[j] = origin_y - p[j].down + p[j].up;
        draws[j] = p[j].draw;
      }
      pen_.plot_run(xs, ys, draws, n);
      p += n;
      left -= n;
      if (left == 0) {
        // The next glyph starts at this one's last point.
        origin_x = xs[n - 1];
        origin_y = ys[n - 1];
      }
    }
  }

  const StrokeFont& font_;
  Pen& pen_;
  const std::string& font_name_;
  const bool stroke_font_;
  bool styled_ = false;
  double text_height_ = 0.0;
  double x_factor_ = 0.0;
  double angle_ = 0.0;
  double sin_theta_ = 0.0;
  double cos_theta_ = 1.0;
  Glyph glyphs_[256];
  std::vector<Offsets> points_;
};

}  // namespace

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
  LabelText labels(font, pen, settings.font_name);
  for (const NodeRecord* p : tree.nodes) {
    if (!p->tip) continue;
    if (settings.grows_horizontally) {
      // The offset turns with the tree.
      labels.plot(tree.name(p).data(), p->name_length, h * g.y_scale, aspect,
                  (p->x + dy + g.x_offset) * g.x_scale, (p->y - dx + g.y_offset) * g.y_scale,
                  90.0 - label_angle);
    } else {
      labels.plot(tree.name(p).data(), p->name_length, h * g.x_scale / aspect, aspect,
                  (p->x + dx + g.x_offset) * g.x_scale, (p->y + dy + g.y_offset) * g.y_scale,
                  -label_angle);
    }
  }
  if (!single_pen) pen.change_pen(PenChoice::tree_pen);
}

}  // namespace treeplot
