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

  // A run of points on or near the page goes into the sink's buffer in one
  // stretch: every number of it is eight characters (nine for a y of
  // -1000 or below, with its blank), so the room for the whole run is
  // known before its first line.
  void pen_run(const double* xs, const double* ys, const bool* draws, std::size_t n) override {
    while (n > 0) {
      const std::size_t m = n < run_points ? n : run_points;
      // The first point's moveto from where the pen stands is on the page too.
      const bool from_last = draws[0] && !path_has_point_;
      if (on_page(xs, ys, m) && (!from_last || on_page(&last_x_, &last_y_, 1))) {
        write_run(xs, ys, draws, m);
      } else {
        pen_each(*this, xs, ys, draws, m);
      }
      xs += m;
      ys += m;
      draws += m;
      n -= m;
    }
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
    // The whole label, built in place and written at once: in the sink's
    // buffer when it fits there (nearly every label), else in label_.
    // Every label of a plot has the same font, size and angle: the text
    // before its position and the text after it are made once, and again
    // only when one of them changes.
    if (!same_label_style(font_name, size, angle)) start_label_style(font_name, size, angle);
    const std::size_t bound = 64 + label_head_.size() + label_turn_.size() +
                              2 * number_buffer_size +
                              2 * static_cast<std::size_t>(count > 0 ? count : 0);
    const bool in_sink = bound <= Sink::room_limit;
    if (!in_sink) label_.resize(bound);
    char* const start = in_sink ? sink().room(bound) : label_.data();
    char* out = put_text(start, label_head_.data(), label_head_.size());
    out = put_plain(out, x);
    *out++ = ' ';
    out = put_plain(out, y);
    out = put_text(out, label_turn_.data(), label_turn_.size());
    // Inside a PostScript string, \ ( and ) must be escaped.
    for (int i = 0; i < count; ++i) {
      const char c = text[i];
      if (c == '\\' || c == '(' || c == ')') *out++ = '\\';
      *out++ = c;
    }
    out = put_text(out, ") show\ngrestore\n");
    if (in_sink) {
      sink().commit(out);
    } else {
      sink().write(start, static_cast<std::size_t>(out - start));
    }
  }

  bool same_label_style(const std::string& font_name, double size, double angle) const {
    return styled_ && std::memcmp(&size, &label_size_, sizeof size) == 0 &&
           std::memcmp(&angle, &label_angle_, sizeof angle) == 0 && font_name == label_font_;
  }

  // "gsave\n/FONT findfont SIZE scalefont setfont\n" and
  // " translate ANGLE rotate\n0 0 moveto\n(", as every label writes them.
  void start_label_style(const std::string& font_name, double size, double angle) {
    styled_ = true;
    label_font_ = font_name;
    label_size_ = size;
    label_angle_ = angle;
    const char* const font = font_name.c_str();  // as "%s" writes it: up to a NUL
    char number[number_buffer_size];
    label_head_ = "gsave\n/";
    label_head_.append(font, std::strlen(font));
    label_head_ += " findfont ";
    label_head_.append(number, static_cast<std::size_t>(put_plain(number, size) - number));
    label_head_ += " scalefont setfont\n";
    label_turn_ = " translate ";
    label_turn_.append(number, static_cast<std::size_t>(put_plain(number, -angle) - number));
    label_turn_ += " rotate\n0 0 moveto\n(";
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

  // The longest line of a point on the page: "stroke ", x, a blank and y
  // of nine characters, " moveto\n".
  static constexpr std::size_t page_line = 7 + 8 + 9 + 8;
  static constexpr std::size_t run_points = 64;
  static_assert((run_points + 1) * page_line <= Sink::room_limit);

  // Every coordinate is one that write_short_page_field takes in range
  // (NaN is not).
  static bool on_page(const double* xs, const double* ys, std::size_t n) {
    // Without an early exit, so the compiler can compare several at once.
    bool all = true;
    for (std::size_t i = 0; i < n; ++i) {
      all &= std::fabs(xs[i]) < 9999.99;
      all &= std::fabs(ys[i]) < 9999.99;
    }
    return all;
  }

  // The lines pen() writes for each point, in one piece of the buffer.
  void write_run(const double* xs, const double* ys, const bool* draws, std::size_t n) {
    char* const start = sink().room((n + 1) * page_line);
    char* out = start;
    if (draws[0] && !path_has_point_) {
      // The first point's moveto, as in pen(): from where the pen stands.
      out = put_page_point(out, last_x_, last_y_);
      out = put_word(out, " moveto\n");
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (draws[i]) {
        out = put_page_point(out, xs[i], ys[i]);
        out = put_word(out, " lineto\n");
      } else {
        out = put_word(out, "stroke  ", 7);
        out = put_page_point(out, xs[i], ys[i]);
        out = put_word(out, " moveto\n");
      }
    }
    sink().commit(out);
    path_has_point_ = true;
    last_x_ = xs[n - 1];
    last_y_ = ys[n - 1];
  }

  // x and y of a point on the page, as write_point writes them.
  static char* put_page_point(char* out, double x, double y) {
    out = put_field(out, x);
    return put_separate_field(out, y);
  }

  // The first `length` of eight characters, stored as one word.
  static char* put_word(char* out, const char (&eight)[9], std::size_t length = 8) {
    std::memcpy(out, eight, 8);
    return out + length;
  }

  bool path_has_point_ = false;  // the current path has a current point
  double last_x_ = 0.0;          // the previous point, as it was given
  double last_y_ = 0.0;
  std::string label_;       // a label too long for the sink's room, kept for its capacity
  bool styled_ = false;     // label_head_ and label_turn_ are made
  std::string label_font_;  // the font, size and angle they were made for
  double label_size_ = 0.0;
  double label_angle_ = 0.0;
  std::string label_head_;
  std::string label_turn_;
};

}  // namespace

std::unique_ptr<Device> make_postscript_device(const DeviceContext& context) {
  return std::make_unique<PostscriptDevice>(context);
}

}  // namespace treeplot
