// Tip labels: each name is set from its tip at the label angle, glyph by
// glyph through the pen, or as PostScript text in a printer font.
#include "drawing/labels.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "devices/device.h"
#include "devices/pen.h"
#include "drawing/font.h"
#include "run/context.h"

namespace treeplot {
namespace {

// Degrees to radians: multiplied by 3.141592653 first, then divided by 180.
// Folding the two into one factor changes the last bit for angles such as 45.
double radians(double degrees) { return degrees * 3.141592653 / 180.0; }
constexpr int stroke_end_mark = 10000;

// The printer sets the text itself: size in points, turned about its start.
void show_in_printer_font(RunContext& ctx, const char* text, int count, double text_height,
                          double x_factor, double x, double y, double angle,
                          const std::string& font_name) {
  std::FILE* out = ctx.files.plot_file;
  double size = text_height / nominal_height(ctx.font) * 1.2 * x_factor / 2.54 * 72.0;
  // A size that "%f" writes as 0 (a fixed scale of 0, a vanishing character
  // height) makes the printer's font matrix singular and show fails, losing
  // the rest of the page. Such a label could not be seen anyway.
  if (!(std::fabs(size) >= 0.0000005)) return;
  plot_print(ctx, "gsave\n");
  plot_print(ctx, "/%s findfont %f scalefont setfont\n", font_name.c_str(), size);
  plot_print(ctx, "%f %f translate %f rotate\n", x, y, -angle);
  plot_print(ctx, "0 0 moveto\n");
  // Inside a PostScript string, \ ( and ) must be escaped.
  std::fputc('(', out);
  for (int i = 0; i < count; ++i) {
    char c = text[i];
    if (c == '\\' || c == '(' || c == ')') std::fputc('\\', out);
    std::fputc(c, out);
  }
  std::fputs(") show\n", out);
  plot_print(ctx, "grestore\n");
}

}  // namespace

void draw_glyph(RunContext& ctx, int glyph, TextTransform& t) {
  const std::vector<int16_t>& store = ctx.font.store;
  const std::size_t g = static_cast<std::size_t>(glyph);
  if (glyph < 1 || g + 3 >= store.size()) return;
  // A glyph of height 0 has no size to scale to; drawing it would send
  // infinities to the pen.
  if (store[g + 1] == 0) return;
  double k = t.text_height / store[g + 1];
  double px = t.origin_x;
  double py = t.origin_y;
  // The end mark bounds the strokes; the store's end bounds a glyph that lost it.
  for (std::size_t i = g + 3; i < store.size(); ++i) {
    int v = store[i];
    int c = std::abs(v) % 10000;
    double sx = (c / 100 - 10) * k;
    double sy = (c % 100 - 35) * k;
    px = (sx * t.cos_theta + sy * t.sin_theta) * t.x_factor + t.origin_x;
    py = t.origin_y - sx * t.sin_theta + sy * t.cos_theta;
    plot(ctx, v > 0 ? PenAction::pen_down : PenAction::pen_up, px, py);
    if (std::abs(v) >= stroke_end_mark) break;
  }
  // The next glyph starts at this one's last point: the advance is in the strokes.
  t.origin_x = px;
  t.origin_y = py;
}

void plot_text(RunContext& ctx, const char* text, int count, double text_height, double x_factor,
               double x, double y, double angle, const std::string& font_name) {
  double theta = radians(angle);
  if (!ctx.device.previewing && font_name != "Hershey") {
    // Only a PostScript printer has fonts of its own; other devices draw nothing.
    if (ctx.device.kind == PlotterKind::postscript) {
      show_in_printer_font(ctx, text, count, text_height, x_factor, x, y, angle, font_name);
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
    draw_glyph(ctx, find_glyph(ctx.font, static_cast<unsigned char>(text[i])), t);
  }
}

void plot_labels(RunContext& ctx, const std::string& font_name) {
  const DeviceSettings& device = ctx.device;
  const PlotGeometry& g = ctx.geometry;
  double aspect = device.x_units_per_cm / device.y_units_per_cm;
  if (!device.single_pen) change_pen(ctx, PenChoice::label_pen);
  double label_angle = ctx.settings.label_angle;
  double a = radians(label_angle);
  // Offset of the text's start from its tip, in cm, as for vertical growth:
  // dx along the tip axis, dy along the depth axis.
  double h = g.char_height * g.scale;
  double dx = -0.7071 * h * std::cos(a + 0.78539816325);
  double dy = (1 - 0.7071 * std::sin(a + 0.78539816325)) * h;
  std::size_t count = static_cast<std::size_t>(ctx.tree.node_count > 0 ? ctx.tree.node_count : 0);
  if (count > ctx.tree.nodes.size()) count = ctx.tree.nodes.size();
  for (std::size_t i = 0; i < count; ++i) {
    const NodeRecord* p = ctx.tree.nodes[i];
    if (!p->tip) continue;
    if (ctx.settings.grows_horizontally) {
      // The offset turns with the tree.
      plot_text(ctx, p->name, p->name_length, h * g.y_scale, aspect,
                (p->x + dy + g.x_offset) * g.x_scale, (p->y - dx + g.y_offset) * g.y_scale,
                90.0 - label_angle, font_name);
    } else {
      plot_text(ctx, p->name, p->name_length, h * g.x_scale / aspect, aspect,
                (p->x + dx + g.x_offset) * g.x_scale, (p->y + dy + g.y_offset) * g.y_scale,
                -label_angle, font_name);
    }
  }
  if (!device.single_pen) change_pen(ctx, PenChoice::tree_pen);
}

}  // namespace treeplot
