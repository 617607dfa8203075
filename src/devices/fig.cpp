// FIG 2.0 drawing: every line is a two-point polyline with a filled circle
// at each end (round caps and joins), y pointing down from the top.
#include <cstring>
#include <initializer_list>
#include <cmath>
#include <memory>

#include "base/numbers.h"
#include "base/sink.h"
#include "devices/device.h"

namespace treeplot {
namespace {

// One "%5ld" column and its blank: a long has at most 20 characters.
constexpr std::size_t column_room = 21;

// Whole numbers in "%5ld" columns, side by side. A number of five characters
// or more (a fixed scale running metres off the page) fills its column and
// would run into the one before it, so that a reader takes the two for one;
// only then a blank is put between them.
char* put_columns(char* out, std::initializer_list<long> values) {
  bool first = true;
  for (long v : values) {
    if (v >= -999 && v <= 9999) {
      // Every number on or near the page: five characters with a leading
      // blank, written straight in.
      out = write_long(out, out + 5, v, 5);
    } else {
      char* end = write_long(out + 1, out + 1 + column_room, v, 5);
      if (out[1] == ' ' || first) {
        std::memmove(out, out + 1, static_cast<std::size_t>(end - (out + 1)));
        out = end - 1;
      } else {
        out[0] = ' ';
        out = end;
      }
    }
    first = false;
  }
  return out;
}

template <std::size_t N>
char* put_text(char* out, const char (&text)[N]) {
  std::memcpy(out, text, N - 1);
  return out + N - 1;
}

// FIG's y points down; 606 is close to the surface height, 605.1 units.
constexpr long page_top = 606;

class FigDevice final : public Device {
 public:
  using Device::Device;

  // 80 units per inch, origin at the upper left.
  void start(int32_t) override {
    sink().write("#FIG 2.0\n");
    sink().write("80 2\n");
  }

  void pen(PenAction action, double x, double y) override {
    const int32_t xi = device_round(x);
    const int32_t yi = device_round(y);
    if (action == PenAction::pen_down) {
      Sink& out = sink();
      // A negative width (from a negative character height) is drawn at its
      // size: a thickness or radius below 0 makes the file unreadable.
      const double line_width = std::fabs(widths().line_width);
      const long w = device_round(line_width);
      const long r = device_round(line_width * 0.5);
      const long x0 = last_x_, y0 = page_top - last_y_;
      const long x1 = xi, y1 = page_top - yi;
      // Polyline of thickness w + 1, its two points and the end marker;
      // filled circles of radius r at the start and at the end. One write.
      // 20 columns and the fixed words, with room to spare, written
      // straight into the sink's buffer.
      char* end = put_text(out.room(1024), "2 1 0 ");
      end = put_columns(end, {w + 1});
      end = put_text(end, " 0 0 0 0 0.000 0 0\n");
      end = put_columns(end, {x0, y0, x1, y1});
      end = put_text(end, " 9999 9999\n");
      end = put_circle(end, x0, y0, r);
      end = put_circle(end, x1, y1, r);
      out.commit(end);
    }
    last_x_ = xi;  // kept unflipped
    last_y_ = yi;
  }
  // line_width is read per line, and FIG has no trailer.

 private:
  static char* put_circle(char* out, long x, long y, long r) {
    out = put_text(out, "1 3 0  1 0 0 0 21 0.00 1 0.0 ");
    out = put_columns(out, {x, y, r});
    *out++ = ' ';
    out = put_columns(out, {r});
    *out++ = ' ';
    out = put_columns(out, {x, y, y});
    return put_text(out, " 349\n");
  }

  int32_t last_x_ = 0;  // the previous point, made whole
  int32_t last_y_ = 0;
};

}  // namespace

std::unique_ptr<Device> make_fig_device(const DeviceContext& context) {
  return std::make_unique<FigDevice>(context);
}

}  // namespace treeplot
