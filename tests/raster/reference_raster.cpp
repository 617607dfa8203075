/*
 * Turns a list of pen calls into the bytes a raster printer or image file receives, one horizontal
 * strip of page rows at a time, from the top down. For each strip, render clears the row buffers
 * and replays the whole drawing through plot, raster_line, pen_dot and set_dot, which keep just
 * the dots that fall in the strip; dump_strip then encodes the buffers for the device. Raster
 * carries the shared state: buffers, strip bounds, pen position and output. Buffers and distance
 * table must be ready before drawing starts, and the start and end sequences bracket the strips.
 */
#include "reference_raster.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace reference_raster {
namespace {

// These kinds keep one buffer per dot row with eight columns to a byte. The others keep one byte
// per column, its bits being rows of a print pass.
bool line_layout(Kind k) { return k == Kind::pcx || k == Kind::laserjet || k == Kind::xbitmap; }

int32_t digit_count(int32_t v) { return v < 10 ? 1 : (v < 100 ? 2 : 3); }

// "%*d": the number in a field at least `width` wide.
std::string field(int32_t width, long v) {
  // The width is a minimum, so a longer number is still written in full: field(3, 1200) gives
  // "1200".
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*ld", static_cast<int>(width), v);
  return buf;
}

// Page rows count upwards, strip rows downwards: strip row d is page row top_row - d. Strip rows
// run from 0 to h, one more than the strip is high; the last is a spare row that is drawn into but
// not sent.
struct Raster {
  Page page;
  double total = 0.0;  // page rows, as a real number
  std::vector<std::vector<uint8_t>> rows;
  int32_t h = 0;
  int32_t dump_rows = 0;
  int32_t top_row = 0;
  int32_t bottom_row = 0;
  // While this is true the dot-matrix kinds send just a line end. It starts out false, so the
  // blank head sent before the first strip still carries a graphics command for zero columns.
  bool empty = false;
  // The size shown in the progress table. Only dump_strip adds to it, and the start sequence and
  // the line ends of the dot-matrix passes are left out, so it differs from out.size().
  int32_t bytes_written = 0;
  double pen_x = 0.0, pen_y = 0.0;
  int32_t distance[51][51] = {};
  bool line_started = false, line_passed = false;
  double line_width = 0.0;
  std::string out;
  std::string console;
  long long dots = 0;

  void put(uint8_t b) { out.push_back(static_cast<char>(b)); }
  void put(const std::string& s) { out += s; }

  // Distance from the pen's centre, rounded to whole dots: (1, 1) is 1.41 and gives 1, (2, 2) is
  // 2.83 and gives 3. The offsets are table indexes, hence the absolute values first.
  int32_t dist(int32_t i, int32_t j) const {
    i = std::abs(i);
    j = std::abs(j);
    if (i <= 50 && j <= 50) return distance[i][j];
    // beyond the table: the same formula
    return static_cast<int32_t>(std::floor(std::sqrt(static_cast<double>(i * i + j * j)) + 0.5));
  }

  // d == h is let through for the spare row. The count in `dots` goes up on each accepted call, so
  // a dot set twice counts twice.
  void set_dot(int32_t c, int32_t y) {
    int32_t d = top_row - y;
    if (d < 0 || d > h || c < 1 || c > page.raster_width) return;
    empty = false;
    ++dots;
    std::size_t col = static_cast<std::size_t>(c - 1);
    switch (page.kind) {
      case Kind::epson:
      case Kind::okidata:
        // The top row is the high bit: d = 0 sets 0x80, d = 7 sets 0x01. The spare row, d = 8, has
        // no bit here, yet it has already cleared `empty`.
        if (d <= 7) rows[0][col] |= static_cast<uint8_t>(1u << (7 - d));
        break;
      case Kind::prowriter:
        if (d <= 7) rows[0][col] |= static_cast<uint8_t>(1u << d);
        break;
      case Kind::toshiba:
        // Six rows share a byte, top row in bit 5: d = 7 goes to buffer 1, bit 5 - 1 = 4, which is
        // 0x10.
        rows[static_cast<std::size_t>(d / 6)][col] |= static_cast<uint8_t>(1u << (5 - d % 6));
        break;
      case Kind::pcx:
      case Kind::laserjet:
        rows[static_cast<std::size_t>(d)][col / 8] |= static_cast<uint8_t>(0x80u >> (col % 8));
        break;
      case Kind::xbitmap:
        rows[static_cast<std::size_t>(d)][col / 8] |= static_cast<uint8_t>(1u << (col % 8));
        break;
    }
  }

  // Stamps a disc of radius r. The box s ... e is lopsided: width 3 gives r = 2, s = -1, e = 4.
  // Mirroring each offset into four quadrants fills the side that s does not reach, and the
  // distance test drops what lies beyond r.
  void pen_dot(int32_t x, int32_t y, int32_t w) {
    double half = w / 2.0;
    int32_t r = static_cast<int32_t>(std::floor(half + 0.5));
    int32_t s = static_cast<int32_t>(std::floor(0.5 - half));
    int32_t e = w - s;
    // The test uses the box, not the radius. With width 3 a centre two rows above the strip
    // already counts as outside, as s is only -1.
    if (y + e < bottom_row || y + s > top_row) {
      if (line_started) line_passed = true;
      return;
    }
    line_started = true;
    for (int32_t i = s; i <= e; ++i)
      for (int32_t j = s; j <= e; ++j)
        if (dist(i, j) <= r) {
          set_dot(x + i, y + j);
          set_dot(x + i, y - j);
          set_dot(x - i, y + j);
          set_dot(x - i, y - j);
        }
  }

  // Midpoint line walk, one disc per step along the longer axis. The ends are ordered so that x
  // never decreases, which leaves four cases by the sign and steepness of dy. Equal ends fall in
  // the first case and stamp one disc.
  void raster_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w) {
    line_started = false;
    line_passed = false;
    int32_t ax, ay, bx, by;
    if (x2 > x1) {
      ax = x1, ay = y1, bx = x2, by = y2;
    } else {
      ax = x2, ay = y2, bx = x1, by = y1;
    }
    int32_t dx = bx - ax, dy = by - ay;
    // y moves in one direction along a line, so once the pen has been in the strip and left it, it
    // cannot come back and the rest of the walk can be dropped.
    auto done = [&] { return line_started && line_passed; };
    if (dy >= 0 && dy <= dx) {
      // e starts at minus half the long side and steps y when it turns positive. From (1,1) to
      // (7,4) it starts at -3, goes to 0, then to 3, so y rises after x = 2 and e returns to -3.
      int32_t e = -(dx / 2), y = ay;
      for (int32_t x = ax; x <= bx; ++x) {
        if (done()) return;
        pen_dot(x, y, w);
        e += dy;
        if (e > 0) ++y, e -= dx;
      }
    } else if (dy > dx) {
      int32_t e = -(dy / 2), x = ax;
      for (int32_t y = ay; y <= by; ++y) {
        if (done()) return;
        pen_dot(x, y, w);
        e += dx;
        if (e > 0) ++x, e -= dy;
      }
    } else if (-dy > dx) {
      // dy is negative here, so dy / 2 is already the negative start value, and adding dy below
      // takes the full long side off again.
      int32_t e = dy / 2, x = ax;
      for (int32_t y = ay; y >= by; --y) {
        if (done()) return;
        pen_dot(x, y, w);
        e += dx;
        if (e > 0) ++x, e += dy;
      }
    } else {
      int32_t e = -(dx / 2), y = ay;
      for (int32_t x = ax; x <= bx; ++x) {
        if (done()) return;
        pen_dot(x, y, w);
        e -= dy;
        if (e > 0) --y, e -= dx;
      }
    }
  }

  void plot(bool down, double x, double y) {
    if (down) {
      int32_t x2 = static_cast<int32_t>(std::floor(x + 0.5));
      int32_t y2 = static_cast<int32_t>(std::floor(y + 0.5));
      int32_t x1 = static_cast<int32_t>(std::floor(pen_x + 0.5));
      int32_t y1 = static_cast<int32_t>(std::floor(pen_y + 0.5));
      if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
      }
      int32_t w = static_cast<int32_t>(std::floor(line_width + 0.5));
      // A cheap rejection before the walk. The disc's radius is w / 2 rounded, which is never more
      // than w for w >= 0, so no dot of the strip's own rows is lost.
      bool below = y2 + w < bottom_row && y1 + w < bottom_row;
      bool above = y2 - w > top_row && y1 - w > top_row;
      if (!below && !above) raster_line(x1, y1, x2, y2, w);
    }
    // The unrounded point is kept, so rounding errors do not build up over a chain of relative
    // positions.
    pen_x = x;
    pen_y = y;
  }

  // Columns to send for the dot-matrix printers: up to the last non-blank.
  int32_t trimmed(int32_t rows_out) const {
    // n is a count, not an index: a last mark at index 4 gives 5, and blank rows give 0.
    int32_t n = 0;
    for (int32_t r = 0; r < rows_out; ++r)
      for (int32_t i = 0; i < page.raster_width; ++i)
        if (rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)] != 0 && i + 1 > n)
          n = i + 1;
    return n;
  }

  void four_digits(char command, int32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\x1b%c%04ld", command, static_cast<long>(n));
    put(buf);
  }

  // Pops the saved cursor, moves right from it and pushes the new place, so the printing in
  // between does not shift the next move. The fixed text is 15 bytes: 5 + 4 + 1 + 5.
  void move_right(int32_t step, int32_t v) {
    int32_t m = step * v;
    put("\x1b&f1S\x1b*p+" + field(digit_count(m), m) + "X\x1b&f0S");
    bytes_written += digit_count(m) + 15;
  }

  // Encodes the first rows_out buffers, counting from buffer 0, so other rows must be brought to
  // the front first. rows_span is the height in dot rows and matters only to the laserjet case.
  void dump_strip(int32_t rows_out, int32_t rows_span) {
    const int32_t w = page.raster_width;
    switch (page.kind) {
      case Kind::epson: {
        if (!empty) {
          int32_t n = trimmed(rows_out);
          put("\x1bL");
          // Low byte first: 300 columns go out as 44, 1.
          put(static_cast<uint8_t>(n % 256));
          put(static_cast<uint8_t>(n / 256));
          for (int32_t i = 0; i < n; ++i) put(rows[0][static_cast<std::size_t>(i)]);
          bytes_written += n + 4;
        }
        put("\n\r");
        break;
      }
      case Kind::okidata: {
        if (!empty) {
          int32_t n = trimmed(rows_out);
          put("\x1b%1");
          // High part first, in base 128: 300 columns go out as 2, 44.
          put(static_cast<uint8_t>(n / 128));
          put(static_cast<uint8_t>(n % 128));
          for (int32_t i = 0; i < n; ++i) put(rows[0][static_cast<std::size_t>(i)]);
          bytes_written += n + 5;
        }
        put("\n\r");
        break;
      }
      case Kind::prowriter: {
        if (!empty) {
          int32_t n = trimmed(rows_out);
          four_digits('S', n);
          for (int32_t i = 0; i < n; ++i) put(rows[0][static_cast<std::size_t>(i)]);
          bytes_written += n + 6;
        }
        put("\n\r");
        break;
      }
      case Kind::toshiba: {
        if (!empty) {
          int32_t n = trimmed(rows_out);
          // Lifts the six-bit values 0 ... 63 to 0x40 ... 0x7F. This has to follow trimmed(),
          // since afterwards no byte is zero and nothing could be trimmed.
          for (std::size_t r = 0; r < 4; ++r)
            for (int32_t i = 0; i < n; ++i) rows[r][static_cast<std::size_t>(i)] += 0x40;
          four_digits(';', n);
          for (int32_t i = 0; i < n; ++i)
            for (std::size_t r = 0; r < 4; ++r) put(rows[r][static_cast<std::size_t>(i)]);
          bytes_written += 4 * n + 6;
        }
        put("\n\r");
        break;
      }
      case Kind::pcx: {
        const int32_t W = w / 8;
        for (int32_t r = 0; r < rows_out; ++r) {
          const std::vector<uint8_t>& b = rows[static_cast<std::size_t>(r)];
          auto at = [&](int32_t i) { return b[static_cast<std::size_t>(i)]; };
          int32_t i = 0;
          while (i < W) {
            // k counts the equal neighbours after byte i, at most 63, so a run's last byte is left
            // for the next round. Three blank bytes become C2 FF, then C1 FF. Bytes are inverted
            // on output, and runs stop at the row's end.
            int32_t k = 0;
            while (k < 63 && i + k + 1 < W && at(i + k) == at(i + k + 1)) ++k;
            if (k > 0) {
              put(static_cast<uint8_t>(0xC0 + k));
              put(static_cast<uint8_t>(255 - at(i)));
              i += k;
              bytes_written += 2;
            } else {
              int v = 255 - at(i);
              // A byte of 0xC0 or more would be read as a run count, so it goes out as a run of
              // one.
              if (v >= 0xC0) {
                put(0xC1);
                bytes_written += 1;
              }
              put(static_cast<uint8_t>(v));
              i += 1;
              bytes_written += 1;
            }
          }
        }
        break;
      }
      case Kind::laserjet: {
        const int32_t W = w / 8;
        // Cursor moves are in 1/300 inch whatever the raster resolution: at 75 dpi one dot is 4
        // units.
        const int32_t step = 300 / page.laserjet_dpi;
        auto blank = [&](int32_t pos) {
          for (int32_t r = 0; r < rows_span; ++r)
            if (rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(pos - 1)] != 0)
              return false;
          return true;
        };
        bool all_blank = true;
        for (int32_t pos = 1; pos <= W && all_blank; ++pos) all_blank = blank(pos);
        const int32_t m = step * rows_span;
        if (!all_blank) {
          int32_t prev = 0, pos = 1;
          while (pos < W) {
            int32_t s = pos;
            while (s < W && blank(s)) ++s;
            // Skips the blank byte columns since the last run. With prev = 5 and s = 8, columns 6
            // and 7 are blank, so the move is 8 * 2 = 16 dots.
            move_right(step, 8 * (s - prev - 1));
            int32_t e = s;
            while (e < W && !blank(e)) ++e;
            e -= 1;
            put("\x1b*r1A");
            int32_t c = e - s + 1;
            for (int32_t r = 0; r < rows_out; ++r) {
              put("\x1b*b" + field(digit_count(c), c) + "W");
              for (int32_t p = s; p <= e; ++p)
                put(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(p - 1)]);
              bytes_written += digit_count(c) + c + 4;
            }
            put("\x1b*rB");
            move_right(step, 8 * c);
            bytes_written += 9;
            prev = e;
            pos = e + 1;
          }
        }
        // Back to the left edge and down by the whole band, also when nothing was printed, so the
        // next band starts in the right place.
        put("\x1b&f1S\x1b*p0X\x1b*p+" + field(digit_count(m), m) + "Y\x1b&f0S");
        bytes_written += digit_count(m) + 20;
        break;
      }
      case Kind::xbitmap: {
        const int32_t W = (w - 1) / 8 + 1;
        int32_t counter = 0;
        for (int32_t r = 0; r < rows_out; ++r)
          for (int32_t b = 0; b < W; ++b) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "0x%02x,",
                          rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(b)]);
            put(buf);
            bytes_written += 5;
            ++counter;
            // The counter starts anew on each call, so line breaks follow the bands rather than
            // the whole image.
            if (counter % 15 == 0) {
              put("\n");
              bytes_written += 1;
            }
          }
        put("\n");
        break;
      }
    }
  }

  void start_sequence() {
    char buf[128];
    switch (page.kind) {
      // The literal is split because a hex escape takes in every hex digit after it; unsplit, the
      // 3 would become part of the escape.
      case Kind::epson: put("\x1b" "3\x18"); break;
      case Kind::okidata: put("\x1b%9\x10"); break;
      case Kind::prowriter: put("\x1bT16"); break;
      case Kind::toshiba: put("\x1b\x1aI\n\r\n\r\x1bL06\n\r"); break;
      case Kind::pcx: {
        const int32_t w = page.raster_width;
        // Rounded exactly as render rounds the total for this kind; the two must stay alike or the
        // header names a different number of rows than is sent.
        const int32_t H =
            static_cast<int32_t>(std::floor(page.y_units_per_cm * page.paper_height + 0.5));
        std::string hd(128, '\0');
        hd[0] = 0x0A;
        hd[1] = 0x03;
        hd[2] = 0x01;
        hd[3] = 0x01;
        // Header words are stored low byte first.
        auto word = [&](std::size_t at, int32_t v) {
          hd[at] = static_cast<char>(v & 0xFF);
          hd[at + 1] = static_cast<char>((v >> 8) & 0xFF);
        };
        word(8, w - 1);
        word(10, H - 1);
        word(12, w);
        word(14, H);
        hd[65] = 1;
        hd[66] = static_cast<char>((w / 8) % 256);
        put(hd);
        break;
      }
      case Kind::laserjet:
        if (page.laserjet_dpi == 150 || page.laserjet_dpi == 300) {
          std::snprintf(buf, sizeof buf, "\x1b*t%3ldR", static_cast<long>(page.laserjet_dpi));
          put(buf);
        } else if (page.laserjet_dpi == 75) {
          put("\x1b*t75R");
        }
        break;
      case Kind::xbitmap:
        std::snprintf(buf, sizeof buf, "#define treeplot_width %5ld\n",
                      static_cast<long>(page.x_units_per_cm * page.paper_width));
        put(buf);
        std::snprintf(buf, sizeof buf, "#define treeplot_height %5ld\n",
                      static_cast<long>(page.y_units_per_cm * page.paper_height));
        put(buf);
        put("static char treeplot_bits[] = {\n");
        break;
    }
  }

  void end_sequence() {
    switch (page.kind) {
      case Kind::epson: put("\x1b" "3$"); break;
      case Kind::okidata: break;
      case Kind::prowriter: put("\x1b" "A"); break;
      case Kind::toshiba: put("\x1b\x1aI\n\r"); break;
      case Kind::pcx: break;
      case Kind::laserjet: put("\x1b*rB\f"); break;
      case Kind::xbitmap: put("}\n"); break;
    }
  }
};

}  // namespace

Output render(const Page& page, const std::vector<PenCall>& calls, double tree_line_width,
              double label_line_width, std::size_t max_buffers) {
  Raster R;
  R.page = page;
  R.total = page.y_units_per_cm * page.paper_height;
  // A page image holds as many rows as its header names (the PCX header
  // rounds the height, the X bitmap header truncates it); this only differs
  // from the real height's strips when memory cuts the page into several.
  if (page.kind == Kind::pcx) R.total = std::floor(R.total + 0.5);
  if (page.kind == Kind::xbitmap) R.total = std::trunc(R.total);

  // Strip set-up.
  int32_t row_bytes, wanted;
  if (line_layout(page.kind)) {
    row_bytes = page.raster_width / 8;
    wanted = static_cast<int32_t>(R.total);
  } else {
    row_bytes = page.raster_width;
    wanted = page.kind == Kind::toshiba ? 24 : 8;
    R.dump_rows = page.kind == Kind::toshiba ? 4 : 1;
  }
  // One buffer more than wanted, for the spare row. The extra byte per buffer holds the columns
  // after the last whole byte: width 17 gives 17 / 8 = 2, and column 17 lands in byte index 2.
  for (int32_t i = 0; i <= wanted; ++i) {
    if (R.rows.size() >= max_buffers || R.rows.size() >= 3500) break;
    R.rows.emplace_back(static_cast<std::size_t>(row_bytes) + 1, 0);
  }
  int32_t got = static_cast<int32_t>(R.rows.size()) - 1;
  if (line_layout(page.kind)) {
    // A line-layout strip is as high as memory allows: a page of 5000 rows with 3500 buffers gets
    // strips of 3499 rows.
    R.h = got;
    R.dump_rows = got;
  } else {
    R.h = wanted;
  }

  // The start of the plot: line widths, distance table, start sequence.
  R.line_width = tree_line_width;
  for (int32_t i = 0; i <= 50; ++i)
    for (int32_t j = 0; j <= 50; ++j)
      R.distance[i][j] =
          static_cast<int32_t>(std::floor(std::sqrt(static_cast<double>(i * i + j * j)) + 0.5));
  R.start_sequence();

  // Divides by the strip height, so a line layout needs a page of at least one row and max_buffers
  // of at least 2.
  const int32_t strip_count = static_cast<int32_t>(std::floor(R.total + 0.5)) / R.h;

  // The strips.
  int32_t leftover = static_cast<int32_t>(R.total - static_cast<double>(strip_count) * R.h);
  if (leftover < 0) leftover = 0;
  // The rows above the top strip go out first, from buffers still zero. A 100-row page in passes
  // of eight has 12 strips and 4 such rows, and its top strip starts at row 96.
  R.dump_strip(leftover, leftover);
  R.top_row = strip_count * R.h;
  R.bottom_row = R.top_row - R.h + 1;
  char buf[64];
  std::snprintf(buf, sizeof buf, " writing%3ld lines ...\n", static_cast<long>(strip_count));
  R.console += buf;
  R.console += "  Line     Output file size\n";
  R.console += "  ----     ------ ---- ----\n";
  for (int32_t k = 1; k <= strip_count; ++k) {
    for (int32_t r = 0; r <= R.h; ++r)
      for (uint8_t& b : R.rows[static_cast<std::size_t>(r)]) b = 0;
    R.empty = true;
    // Each replay must start from the same pen position. The line width is not reset, so a drawing
    // that changes it should begin by choosing its pen.
    R.pen_x = page.raster_width * 0.5;
    R.pen_y = 0.0;
    for (const PenCall& c : calls) {
      switch (c.what) {
        case PenCall::What::move: R.plot(false, c.x, c.y); break;
        case PenCall::What::draw: R.plot(true, c.x, c.y); break;
        case PenCall::What::tree_pen: R.line_width = tree_line_width; break;
        case PenCall::What::label_pen: R.line_width = label_line_width; break;
      }
    }
    // top_row is taken from the old bottom_row, so it must be set first: 96 and 89 become 88 and
    // 81.
    R.top_row = R.bottom_row - 1;
    R.bottom_row = R.bottom_row - R.h;
    if (line_layout(page.kind) && R.h > 20) {
      // Tall strips go out in bands of 20 rows, which lets the laserjet case skip blank columns
      // band by band. Swapping exchanges the vectors' storage and copies no row bytes.
      int32_t bands = R.h / 20;
      for (int32_t b = 0; b < bands; ++b) {
        // bring rows 20b … 20b+19 to the front of the table
        for (int32_t r = 0; r < 20; ++r)
          std::swap(R.rows[static_cast<std::size_t>(r)],
                    R.rows[static_cast<std::size_t>(20 * b + r)]);
        R.dump_strip(20, 20);
        for (int32_t r = 0; r < 20; ++r)
          std::swap(R.rows[static_cast<std::size_t>(r)],
                    R.rows[static_cast<std::size_t>(20 * b + r)]);
      }
      int32_t rest = R.h % 20;
      for (int32_t r = 0; r < rest; ++r)
        std::swap(R.rows[static_cast<std::size_t>(r)],
                  R.rows[static_cast<std::size_t>(20 * bands + r)]);
      R.dump_strip(rest, rest);
      for (int32_t r = 0; r < rest; ++r)
        std::swap(R.rows[static_cast<std::size_t>(r)],
                  R.rows[static_cast<std::size_t>(20 * bands + r)]);
    } else {
      R.dump_strip(R.dump_rows, R.h);
      // Only strips sent in one piece report progress, on every fifth strip; taller line-layout
      // strips leave just the table's heading.
      if (k % 5 == 0) {
        std::snprintf(buf, sizeof buf, "%5ld%16ld\n", static_cast<long>(k),
                      static_cast<long>(R.bytes_written));
        R.console += buf;
      }
    }
  }
  R.end_sequence();

  Output o;
  o.plot = std::move(R.out);
  o.console = std::move(R.console);
  o.strip_height = R.h;
  o.strip_count = strip_count;
  o.dots = R.dots;
  return o;
}

}  // namespace reference_raster
