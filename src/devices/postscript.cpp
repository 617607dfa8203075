// PostScript printer: an EPSF 2.0 page of moveto/lineto paths in points,
// stroked at every move. Labels in a printer font are written by the label
// drawing itself; everything here is the pen path.
#include <cstdio>

#include "devices/device.h"
#include "run/context.h"

namespace treeplot {
namespace {

// "%8.2f%8.2f": a number of eight characters or more (y at -1000 points or
// 10000, a fixed scale running far off the page) fills its field, and the
// two would run together into one token the printer cannot read. Only then
// is a blank put between them. Nearly every point is on or near the page,
// where y keeps its leading blank and the plain format is written as it is.
bool y_keeps_its_blank(double y) { return y > -999.99 && y < 9999.99; }

void print_point(RunContext& ctx, double x, double y, const char* op) {
  char second[64];
  std::snprintf(second, sizeof second, "%8.2f", y);
  plot_print(ctx, "%8.2f%s%s %s\n", x, second[0] == ' ' ? "" : " ", second, op);
}

class PostscriptDevice final : public Device {
 public:
  void parameters(RunContext&) override {}  // one fixed page, nothing to ask

  void start_plot(RunContext& ctx, int32_t) override {
    plot_print(ctx, "%%!PS-Adobe-2.0 EPSF-2.0\n");
    plot_print(ctx, "%%%%Creator: Arbora\n");
    plot_print(ctx, "%%%%Title:  arbora.ps\n%%%%Pages: 1\n");
    // The whole US letter page, whatever the drawing covers.
    plot_print(ctx, "%%%%BoundingBox: 0 0 612 792\n");
    plot_print(ctx, "%%%%EndComments\n%%%%EndProlog\n%%%%Page: 1 1\n\n");
    plot_print(ctx, " 1 setlinecap \n 1 setlinejoin  \n");
    plot_print(ctx, "%8.2f setlinewidth newpath \n", ctx.pen.tree_line_width);
    ctx.pen.path_has_point = false;
  }

  // Coordinates go out as they are, not made whole.
  void pen(RunContext& ctx, PenAction action, double x, double y) override {
    PenState& p = ctx.pen;
    switch (action) {
      case PenAction::pen_down:
        // After a pen change has stroked the path there is no current point,
        // and the printer refuses a lineto (a glyph whose first stroke is a
        // draw). A plotter would draw from where its pen stands: so here.
        if (!p.path_has_point) print_point(ctx, p.last_user_x, p.last_user_y, "moveto");
        if (y_keeps_its_blank(y)) {
          plot_print(ctx, "%8.2f%8.2f lineto\n", x, y);
        } else {
          print_point(ctx, x, y, "lineto");
        }
        break;
      // Every move strokes the path drawn so far and starts a new one.
      case PenAction::pen_up:
        if (y_keeps_its_blank(y)) {
          plot_print(ctx, "stroke %8.2f%8.2f moveto\n", x, y);
        } else {
          plot_print(ctx, "stroke ");
          print_point(ctx, x, y, "moveto");
        }
        break;
    }
    p.path_has_point = true;
    p.last_user_x = x;
    p.last_user_y = y;
  }

  // The two texts differ in their blanks; the printer does not mind.
  void pen_changed(RunContext& ctx, PenChoice which) override {
    switch (which) {
      case PenChoice::tree_pen:
        plot_print(ctx, "stroke %8.2f setlinewidth \n", ctx.pen.tree_line_width);
        plot_print(ctx, " 1 setlinecap 1 setlinejoin \n");
        break;
      case PenChoice::label_pen:
        plot_print(ctx, " stroke%8.2f setlinewidth \n", ctx.pen.label_line_width);
        plot_print(ctx, "1 setlinecap 1 setlinejoin \n");
        break;
    }
    ctx.pen.path_has_point = false;  // the stroke has emptied the path
  }

  void end_plot(RunContext& ctx) override { plot_print(ctx, "stroke showpage \n\n"); }
};

}  // namespace

Device& postscript_device() {
  static PostscriptDevice device;
  return device;
}

}  // namespace treeplot
