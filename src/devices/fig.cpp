// FIG 2.0 drawing: every line is a two-point polyline with a filled circle
// at each end (round caps and joins), y pointing down from the top.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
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
      char* const line = out.room(1024);
      char* end = nullptr;
      if (on_page(w + 1) && on_page(x0) && on_page(y0) && on_page(x1) && on_page(y1) &&
          on_page(r)) {
        end = put_page_record(line, w + 1, x0, y0, x1, y1, r);
      } else {
        end = put_text(line, "2 1 0 ");
        end = put_columns(end, {w + 1});
        end = put_text(end, " 0 0 0 0 0.000 0 0\n");
        end = put_columns(end, {x0, y0, x1, y1});
        end = put_text(end, " 9999 9999\n");
        end = put_circle(end, x0, y0, r);
        end = put_circle(end, x1, y1, r);
      }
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

  // Every number on or near the page takes exactly its five characters,
  // so the record of a line on the page has one layout: its text with the
  // fifteen columns written over it at their places. (Same bytes as the
  // general path below; a line is two hundred bytes, and building it piece
  // by piece was most of the time of a FIG run.)
  static bool on_page(long v) { return v >= -999 && v <= 9999; }

  // "%5ld" of v in [-999, 9999]: five characters into `out`.
  static void put_column(char* out, long v) {
    char text[8];
    std::memcpy(text, "        ", 8);
    const bool negative = v < 0;
    char* p =
        numbers_detail::put_short_digits(text + 5, static_cast<std::uint32_t>(negative ? -v : v));
    if (negative) p[-1] = '-';
    std::memcpy(out, text, 5);
  }

  static char* put_page_record(char* out, long thickness, long x0, long y0, long x1, long y1,
                               long r) {
    // The three records with blanks where the columns go: the polyline's
    // thickness, its two points, and the circles' centre, radii and
    // centre again with its y repeated.
    // clang-format off
    static constexpr char layout[] =
        "2 1 0 " "     " " 0 0 0 0 0.000 0 0\n"
        "                    " " 9999 9999\n"
        "1 3 0  1 0 0 0 21 0.00 1 0.0 " "               " " " "     " " " "               " " 349\n"
        "1 3 0  1 0 0 0 21 0.00 1 0.0 " "               " " " "     " " " "               " " 349\n";
    // clang-format on
    constexpr std::size_t size = sizeof layout - 1;
    static_assert(size == 30 + 31 + 71 + 71);
    constexpr std::size_t points = 30, first = 30 + 31 + 29, second = first + 71;
    std::memcpy(out, layout, size);
    char xs[8], ys[8], rs[8];
    put_column(xs, x0);
    put_column(ys, y0);
    put_column(rs, r);
    put_column(out + 6, thickness);
    std::memcpy(out + points, xs, 5);
    std::memcpy(out + points + 5, ys, 5);
    std::memcpy(out + first, xs, 5);
    std::memcpy(out + first + 5, ys, 5);
    std::memcpy(out + first + 10, rs, 5);
    std::memcpy(out + first + 16, rs, 5);
    std::memcpy(out + first + 22, xs, 5);
    std::memcpy(out + first + 27, ys, 5);
    std::memcpy(out + first + 32, ys, 5);
    put_column(xs, x1);
    put_column(ys, y1);
    std::memcpy(out + points + 10, xs, 5);
    std::memcpy(out + points + 15, ys, 5);
    std::memcpy(out + second, xs, 5);
    std::memcpy(out + second + 5, ys, 5);
    std::memcpy(out + second + 10, rs, 5);
    std::memcpy(out + second + 16, rs, 5);
    std::memcpy(out + second + 22, xs, 5);
    std::memcpy(out + second + 27, ys, 5);
    std::memcpy(out + second + 32, ys, 5);
    return out + size;
  }

  int32_t last_x_ = 0;  // the previous point, made whole
  int32_t last_y_ = 0;
};

}  // namespace

std::unique_ptr<Device> make_fig_device(const DeviceContext& context) {
  return std::make_unique<FigDevice>(context);
}

}  // namespace treeplot
