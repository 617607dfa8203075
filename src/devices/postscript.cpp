// PostScript printer: an EPSF 2.0 page of moveto/lineto paths in points,
// stroked at every move, and labels in the printer's own fonts.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "base/numbers.h"
#include "base/sink.h"
#include "devices/device.h"

namespace treeplot {
namespace {

// One "%8.2f" number: eight characters on the page, more for numbers far
// off it. A point line holds two of them and its operator.
constexpr std::size_t point_room = 2 * number_buffer_size + 32;

// "%8.2f" of v at `out`; returns the end.
char* put_field(char* out, double v) { return write_fixed(out, out + number_buffer_size, v, 8, 2); }

// "%8.2f" of v after another field or a word. A number of eight characters
// or more (y at -1000 points or 10000, a fixed scale running far off the
// page) fills its field and would run into what stands before it, making
// one token the printer cannot read: only then a blank is put before it.
// Nearly every number is on or near the page and keeps its leading blank.
inline __attribute__((always_inline)) char* put_separate_field(char* out, double v) {
  char* end = put_field(out, v);
  if (out[0] != ' ') {
    std::memmove(out + 1, out, static_cast<std::size_t>(end - out));
    out[0] = ' ';
    ++end;
  }
  return end;
}

char* put_text(char* out, const char* text, std::size_t length) {
  std::memcpy(out, text, length);
  return out + length;
}

template <std::size_t N>
char* put_text(char* out, const char (&text)[N]) {
  return put_text(out, text, N - 1);
}

// "%f": six decimals, no padding.
char* put_plain(char* out, double v) { return write_fixed(out, out + number_buffer_size, v, 0, 6); }

// A side of the page in whole points, rounded up; a hair over a whole
// number (the letter page's 612.0000000019) is that number.
int32_t page_points(double cm, double points_per_cm) {
  return static_cast<int32_t>(std::ceil(cm * points_per_cm - 1e-6));
}

class PostscriptDevice final : public Device, private PrinterText {
 public:
  using Device::Device;

  void start(int32_t) override {
    Sink& out = sink();
    out.write("%!PS-Adobe-2.0 EPSF-2.0\n");
    out.write("%%Creator: Arbora\n");
    out.write("%%Title:  arbora.ps\n%%Pages: 1\n");
    // The whole page, whatever the drawing covers: US letter (0 0 612 792)
    // unless the command line set another page, in whole points around it.
    char box[64];
    char* box_end = put_text(box, "%%BoundingBox: 0 0 ");
    box_end = put_number(box_end, page_points(settings().paper_width, settings().x_units_per_cm));
    box_end = put_text(box_end, " ");
    box_end = put_number(box_end, page_points(settings().paper_height, settings().y_units_per_cm));
    box_end = put_text(box_end, "\n");
    out.write(box, static_cast<std::size_t>(box_end - box));
    out.write("%%EndComments\n%%EndProlog\n%%Page: 1 1\n\n");
    out.write(" 1 setlinecap \n 1 setlinejoin  \n");
    char line[point_room];
    char* end = put_field(line, widths().tree_line_width);
    end = put_text(end, " setlinewidth newpath \n");
    out.write(line, static_cast<std::size_t>(end - line));
  }

  // Coordinates go out as they are, not made whole; one write per line.
  void pen(PenAction action, double x, double y) override {
    switch (action) {
      case PenAction::pen_down:
        // After a pen change has stroked the path there is no current point,
        // and the printer refuses a lineto (a glyph whose first stroke is a
        // draw). A plotter would draw from where its pen stands: so here.
        if (!path_has_point_) write_point("", last_x_, last_y_, " moveto\n");
        write_point("", x, y, " lineto\n");
        break;
      // Every move strokes the path drawn so far and starts a new one.
      case PenAction::pen_up: write_point("stroke ", x, y, " moveto\n"); break;
    }
    path_has_point_ = true;
    last_x_ = x;
    last_y_ = y;
  }

  void pen_run(const double* xs, const double* ys, const bool* draws, std::size_t n) override {
    pen_each(*this, xs, ys, draws, n);
  }

  // The two texts differ in their blanks; the printer does not mind.
  void pen_changed(PenChoice which) override {
    char line[point_room];
    char* end = line;
    switch (which) {
      case PenChoice::tree_pen:
        end = put_text(end, "stroke ");
        end = put_field(end, widths().tree_line_width);
        end = put_text(end, " setlinewidth \n 1 setlinecap 1 setlinejoin \n");
        break;
      case PenChoice::label_pen:
        end = put_text(end, " stroke");
        end = put_separate_field(end, widths().label_line_width);
        end = put_text(end, " setlinewidth \n1 setlinecap 1 setlinejoin \n");
        break;
    }
    sink().write(line, static_cast<std::size_t>(end - line));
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
    // The whole label, built here and written at once.
    std::string& out = label_;
    out.clear();
    char numbers[3 * number_buffer_size + 8];
    out += "gsave\n/";
    out += font_name.c_str();  // as "%s" writes it: up to a NUL
    out += " findfont ";
    char* end = put_plain(numbers, size);
    out.append(numbers, static_cast<std::size_t>(end - numbers));
    out += " scalefont setfont\n";
    end = put_plain(numbers, x);
    *end++ = ' ';
    end = put_plain(end, y);
    end = put_text(end, " translate ");
    end = put_plain(end, -angle);
    out.append(numbers, static_cast<std::size_t>(end - numbers));
    out += " rotate\n0 0 moveto\n";
    // Inside a PostScript string, \ ( and ) must be escaped.
    out += '(';
    for (int i = 0; i < count; ++i) {
      const char c = text[i];
      if (c == '\\' || c == '(' || c == ')') out += '\\';
      out += c;
    }
    out += ") show\ngrestore\n";
    sink().write(out);
  }

  // [prefix]x y[suffix]: "%8.2f%8.2f" with a blank before a y that fills its
  // field.
  template <std::size_t P, std::size_t S>
  void write_point(const char (&prefix)[P], double x, double y, const char (&suffix)[S]) {
    // Written straight into the sink's buffer.
    char* end = put_text(sink().room(point_room), prefix);
    end = put_field(end, x);
    end = put_separate_field(end, y);
    end = put_text(end, suffix);
    sink().commit(end);
  }

  bool path_has_point_ = false;  // the current path has a current point
  double last_x_ = 0.0;          // the previous point, as it was given
  double last_y_ = 0.0;
  std::string label_;  // the text of one label, kept for its capacity
};

}  // namespace

std::unique_ptr<Device> make_postscript_device(const DeviceContext& context) {
  return std::make_unique<PostscriptDevice>(context);
}

}  // namespace treeplot
