// PostScript printer: an EPSF 2.0 page of moveto/lineto paths in points,
// stroked at every move, and labels in the printer's own fonts.
#include <cmath>
#include <cstdio>
#include <memory>

#include "base/sink.h"
#include "devices/device.h"

namespace treeplot {
namespace {

// "%8.2f%8.2f": a number of eight characters or more (y at -1000 points or
// 10000, a fixed scale running far off the page) fills its field, and the
// two would run together into one token the printer cannot read. Only then
// is a blank put between them. Nearly every point is on or near the page,
// where y keeps its leading blank and the plain format is written as it is.
bool y_keeps_its_blank(double y) { return y > -999.99 && y < 9999.99; }

class PostscriptDevice final : public Device, private PrinterText {
 public:
  using Device::Device;

  void start(int32_t) override {
    Sink& out = sink();
    out.write("%!PS-Adobe-2.0 EPSF-2.0\n");
    out.write("%%Creator: Arbora\n");
    out.write("%%Title:  arbora.ps\n%%Pages: 1\n");
    // The whole US letter page, whatever the drawing covers.
    out.write("%%BoundingBox: 0 0 612 792\n");
    out.write("%%EndComments\n%%EndProlog\n%%Page: 1 1\n\n");
    out.write(" 1 setlinecap \n 1 setlinejoin  \n");
    out.print("%8.2f setlinewidth newpath \n", widths().tree_line_width);
  }

  // Coordinates go out as they are, not made whole.
  void pen(PenAction action, double x, double y) override {
    Sink& out = sink();
    switch (action) {
      case PenAction::pen_down:
        // After a pen change has stroked the path there is no current point,
        // and the printer refuses a lineto (a glyph whose first stroke is a
        // draw). A plotter would draw from where its pen stands: so here.
        if (!path_has_point_) print_point(last_x_, last_y_, "moveto");
        if (y_keeps_its_blank(y)) {
          out.print("%8.2f%8.2f lineto\n", x, y);
        } else {
          print_point(x, y, "lineto");
        }
        break;
      // Every move strokes the path drawn so far and starts a new one.
      case PenAction::pen_up:
        if (y_keeps_its_blank(y)) {
          out.print("stroke %8.2f%8.2f moveto\n", x, y);
        } else {
          out.write("stroke ");
          print_point(x, y, "moveto");
        }
        break;
    }
    path_has_point_ = true;
    last_x_ = x;
    last_y_ = y;
  }

  // The two texts differ in their blanks; the printer does not mind.
  void pen_changed(PenChoice which) override {
    switch (which) {
      case PenChoice::tree_pen:
        sink().print("stroke %8.2f setlinewidth \n", widths().tree_line_width);
        sink().write(" 1 setlinecap 1 setlinejoin \n");
        break;
      case PenChoice::label_pen:
        sink().print(" stroke%8.2f setlinewidth \n", widths().label_line_width);
        sink().write("1 setlinecap 1 setlinejoin \n");
        break;
    }
    path_has_point_ = false;  // the stroke has emptied the path
  }

  void finish() override { sink().write("stroke showpage \n\n"); }

  PrinterText* printer_text() override { return this; }

 private:
  // The printer sets the text itself: size in points, turned about its start.
  void show(const char* text, int count, double size, double x, double y, double angle,
            const std::string& font_name) override {
    // A size that "%f" writes as 0 (a fixed scale of 0, a vanishing character
    // height) makes the printer's font matrix singular and show fails, losing
    // the rest of the page. Such a label could not be seen anyway.
    if (!(std::fabs(size) >= 0.0000005)) return;
    Sink& out = sink();
    out.write("gsave\n");
    out.print("/%s findfont %f scalefont setfont\n", font_name.c_str(), size);
    out.print("%f %f translate %f rotate\n", x, y, -angle);
    out.write("0 0 moveto\n");
    // Inside a PostScript string, \ ( and ) must be escaped.
    out.put('(');
    for (int i = 0; i < count; ++i) {
      const char c = text[i];
      if (c == '\\' || c == '(' || c == ')') out.put('\\');
      out.put(c);
    }
    out.write(") show\n");
    out.write("grestore\n");
  }

  void print_point(double x, double y, const char* op) {
    char second[64];
    std::snprintf(second, sizeof second, "%8.2f", y);
    sink().print("%8.2f%s%s %s\n", x, second[0] == ' ' ? "" : " ", second, op);
  }

  bool path_has_point_ = false;  // the current path has a current point
  double last_x_ = 0.0;          // the previous point, as it was given
  double last_y_ = 0.0;
};

}  // namespace

std::unique_ptr<Device> make_postscript_device(const DeviceContext& context) {
  return std::make_unique<PostscriptDevice>(context);
}

}  // namespace treeplot
