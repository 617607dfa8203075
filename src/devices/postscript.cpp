// PostScript printer: an EPSF 2.0 page of moveto/lineto paths in points,
// stroked at every move. Labels in a printer font are written by the label
// drawing itself; everything here is the pen path.
#include "devices/device.h"
#include "run/context.h"

namespace treeplot {
namespace {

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
  }

  // Coordinates go out as they are, not made whole.
  void pen(RunContext& ctx, PenAction action, double x, double y) override {
    switch (action) {
      case PenAction::pen_down: plot_print(ctx, "%8.2f%8.2f lineto\n", x, y); break;
      // Every move strokes the path drawn so far and starts a new one.
      case PenAction::pen_up: plot_print(ctx, "stroke %8.2f%8.2f moveto\n", x, y); break;
    }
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
  }

  void end_plot(RunContext& ctx) override { plot_print(ctx, "stroke showpage \n\n"); }
};

}  // namespace

Device& postscript_device() {
  static PostscriptDevice device;
  return device;
}

}  // namespace treeplot
