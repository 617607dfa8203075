// The cairo module's figure renderers: PDF, PostScript and PNG.
#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/stop.h"
#include "render/cairo_entry.h"
#include "render/cairo_render.h"
#include "text/pango_text.h"

namespace treeplot::render {
namespace {

using figure::Box;
using figure::Colour;
using figure::Figure;
using figure::Page;
using figure::Point;

// cairo's stream callback into a Sink. A write error thrown by the sink
// cannot pass through cairo's C code: it is kept, cairo is told the write
// failed, and rethrow() raises it once cairo has returned.
//
// PostScript: cairo writes the time of the run as %%CreationDate, the one
// byte of the file that would differ between two runs; the line is written
// with the date of SOURCE_DATE_EPOCH when that is set, else left out (the
// comment is optional).
//
// PostScript: cairo embeds a face used for more than 255 glyphs, or for
// glyphs beyond its first subset's codes (Greek or Cyrillic beside Latin, a
// ligature), as several fonts that all carry the face's /FontName.
// Ghostscript's pdfwrite (ps2pdf) takes the second for the first it has
// already seen under that name and draws the first text set in it as a
// Type 3 font without its characters: the text is lost to search and copy.
// Each font after the first of a name is named apart (NAME-2, NAME-3, ...),
// in its resource comment and its /FontName alike.
class Stream {
 public:
  Stream(Sink& sink, bool filter_lines) : sink_(sink), filter_date_(filter_lines) {}

  static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<Stream*>(closure);
    if (self->failure_) return CAIRO_STATUS_WRITE_ERROR;
    try {
      self->take(reinterpret_cast<const char*>(data), length);
    } catch (...) {
      self->failure_ = std::current_exception();
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  }
  void finish() {
    if (!line_.empty() && !failure_) sink_.write(line_);
    line_.clear();
  }
  void rethrow() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  static constexpr std::string_view date_comment = "%%CreationDate:";
  static constexpr std::string_view font_resource = "%%BeginResource: font ";
  static constexpr std::string_view font_name = "/FontName /";
  static constexpr std::string_view held[] = {date_comment, font_resource, font_name};

  void take(const char* data, std::size_t length) {
    if (!filter_date_) {
      sink_.write(data, length);
      return;
    }
    // Lines pass whole or in pieces; a line that may be the date comment
    // is held until its end.
    std::size_t start = 0;
    for (std::size_t i = 0; i < length; ++i) {
      if (data[i] != '\n') continue;
      line_.append(data + start, i + 1 - start);
      start = i + 1;
      end_line();
    }
    line_.append(data + start, length - start);
    if (!may_be_held()) {
      sink_.write(line_);
      line_.clear();
      at_line_start_ = false;
    }
  }
  // Whether the line so far may begin as `start` does.
  bool may_begin(std::string_view start) const {
    if (!at_line_start_) return false;
    const std::size_t n = std::min(line_.size(), start.size());
    return line_.compare(0, n, start.substr(0, n)) == 0;
  }
  bool may_be_held() const {
    for (const std::string_view start : held) {
      if (may_begin(start)) return true;
    }
    return false;
  }
  // Whether the whole line begins with `start`, and goes on.
  bool begins(std::string_view start) const {
    return may_begin(start) && line_.size() > start.size();
  }
  // The line's word after `start`: up to a blank or the line's end.
  std::string word_after(std::string_view start) const {
    const std::size_t end = line_.find_first_of(" \r\n", start.size());
    return line_.substr(start.size(), end == std::string::npos ? end : end - start.size());
  }
  void end_line() {
    if (begins(font_resource)) {
      const std::string name = word_after(font_resource);
      const int count = ++fonts_named_[name];
      resource_name_ = name;
      resource_unique_ = count == 1 ? name : name + "-" + std::to_string(count);
      sink_.write(std::string(font_resource) + resource_unique_ +
                  line_.substr(font_resource.size() + name.size()));
    } else if (begins(font_name) && !resource_name_.empty() &&
               word_after(font_name) == resource_name_) {
      sink_.write(std::string(font_name) + resource_unique_ +
                  line_.substr(font_name.size() + resource_name_.size()));
      resource_name_.clear();
    } else if (begins(date_comment)) {
      const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
      if (epoch != nullptr && *epoch != '\0') {
        char* end = nullptr;
        const long long seconds = std::strtoll(epoch, &end, 10);
        if (end != nullptr && *end == '\0' && seconds >= 0) {
          const std::time_t t = static_cast<std::time_t>(seconds);
          std::tm tm{};
          gmtime_r(&t, &tm);
          char buf[64];
          std::strftime(buf, sizeof buf, "%%%%CreationDate: %a %b %e %H:%M:%S %Y\n", &tm);
          sink_.write(buf);
        }
      }
    } else {
      sink_.write(line_);
    }
    line_.clear();
    at_line_start_ = true;
  }

  Sink& sink_;
  bool filter_date_;
  bool at_line_start_ = true;
  std::string line_;
  std::map<std::string, int> fonts_named_;  // font resources met, by name
  std::string resource_name_;               // the font resource open, its /FontName not yet met
  std::string resource_unique_;             // and the name it is written under
  std::exception_ptr failure_;
};

void check(cairo_status_t status, const char* format) {
  if (status != CAIRO_STATUS_SUCCESS) {
    throw RunStop(std::string("\nThe ") + format +
                      " file cannot be drawn: " + cairo_status_to_string(status) + ".\n",
                  device_failure_status);
  }
}

void set_source(cairo_t* cr, const Colour& c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

// One axis of a grid of tiles over a page. Tile k shows the stretch
// window[k] of the page; the cores, from 0 to the page's length, share the
// page between the tiles without overlap: a text whose centre lies in core
// k, [cores[k], cores[k + 1]), is drawn on tile k alone. Where tiles are
// cut between rows of names (or a PNG into strips) each window is its
// core; tiles of a poster overlap by at least the largest text, so each
// text lies whole inside the tile that owns it.
struct Axis {
  std::vector<double> cores;                       // size tiles + 1
  std::vector<std::pair<double, double>> windows;  // size tiles

  static Axis whole(double length) { return Axis{{0, length}, {{0, length}}}; }
  static Axis of_cuts(const std::vector<double>& cuts) {
    Axis a;
    a.cores = cuts;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) a.windows.emplace_back(cuts[k], cuts[k + 1]);
    return a;
  }
  std::size_t tiles() const { return windows.size(); }
  // The tiles [first, last] whose windows meet [lo, hi]; first > last when none.
  std::pair<std::size_t, std::size_t> meeting(double lo, double hi) const {
    if (!(lo <= hi)) return {1, 0};  // no points, or not a number: nothing to draw
    // Windows rise at both ends from tile to tile.
    const auto first = std::partition_point(windows.begin(), windows.end(),
                                            [&](const auto& w) { return w.second < lo; });
    const auto last = std::partition_point(windows.begin(), windows.end(),
                                           [&](const auto& w) { return w.first <= hi; });
    if (first == windows.end() || last == windows.begin()) return {1, 0};
    return {static_cast<std::size_t>(first - windows.begin()),
            static_cast<std::size_t>(last - windows.begin()) - 1};
  }
  // The tile whose core holds v (the nearest one for a point off the page).
  std::size_t owner(double v) const {
    const auto it = std::upper_bound(cores.begin() + 1, cores.end() - 1, v);
    return static_cast<std::size_t>(it - (cores.begin() + 1));
  }
};

// How a tile takes its texts: every tile a text's box meets draws it (the
// strips of one PNG picture), or only the tile owning its centre (pages).
enum class TextsBy : uint8_t { box, centre };

// The shapes of a page that fall into each tile of a grid over it, in the
// order stored. Each list holds indices into the page's vector of that kind.
struct Tile {
  std::vector<uint32_t> polygons, segments, polylines, arcs, texts;
};

// The page box an arc's stroke centre line covers: its ends, and each
// quarter of the circle its sweep passes.
Box arc_box(const figure::Arc& a) {
  const double lo = std::fmin(a.start, a.end), hi = std::fmax(a.start, a.end);
  Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
  auto take = [&](double t) {
    const double x = a.centre.x + a.radius * std::cos(t), y = a.centre.y + a.radius * std::sin(t);
    b.left = std::fmin(b.left, x);
    b.right = std::fmax(b.right, x);
    b.top = std::fmin(b.top, y);
    b.bottom = std::fmax(b.bottom, y);
  };
  if (!(hi - lo < 2 * M_PI)) {
    return Box{a.centre.x - a.radius, a.centre.y - a.radius, a.centre.x + a.radius,
               a.centre.y + a.radius};
  }
  take(lo);
  take(hi);
  for (double q = std::ceil(lo / (M_PI / 2)) * (M_PI / 2); q < hi; q += M_PI / 2) take(q);
  return b;
}

class TileIndex {
 public:
  TileIndex(const Figure& figure, const Page& page, Axis xs, Axis ys, TextsBy texts_by)
      : xs_(std::move(xs)), ys_(std::move(ys)), tiles_(xs_.tiles() * ys_.tiles()) {
    auto half = [&](figure::StrokeId s) {
      return s < figure.strokes.size() ? figure.strokes[s].width : 0.0;
    };
    for (uint32_t i = 0; i < page.polygons.size(); ++i) {
      const auto& p = page.polygons[i];
      add(&Tile::polygons, i, points_box(page, p.first, p.count), half(p.stroke));
    }
    for (uint32_t i = 0; i < page.segments.size(); ++i) {
      const auto& s = page.segments[i];
      const Box b{std::fmin(s.a.x, s.b.x), std::fmin(s.a.y, s.b.y), std::fmax(s.a.x, s.b.x),
                  std::fmax(s.a.y, s.b.y)};
      if (s.a.x == s.b.x || s.a.y == s.b.y) {
        add(&Tile::segments, i, b, half(s.stroke));
      } else {
        add_slanted(i, s, half(s.stroke));
      }
    }
    for (uint32_t i = 0; i < page.polylines.size(); ++i) {
      const auto& p = page.polylines[i];
      add(&Tile::polylines, i, points_box(page, p.first, p.count), half(p.stroke));
    }
    for (uint32_t i = 0; i < page.arcs.size(); ++i) {
      add(&Tile::arcs, i, arc_box(page.arcs[i]), half(page.arcs[i].stroke));
    }
    for (uint32_t i = 0; i < page.texts.size(); ++i) {
      const Box& b = page.texts[i].box;
      if (texts_by == TextsBy::box) {
        add(&Tile::texts, i, b, 0);
      } else if (b.left <= b.right && b.top <= b.bottom) {
        const std::size_t x = xs_.owner((b.left + b.right) / 2);
        const std::size_t y = ys_.owner((b.top + b.bottom) / 2);
        tiles_[y * xs_.tiles() + x].texts.push_back(i);
      }
    }
  }
  const Axis& xs() const { return xs_; }
  const Axis& ys() const { return ys_; }
  const Tile& tile(std::size_t ix, std::size_t iy) const { return tiles_[iy * xs_.tiles() + ix]; }

 private:
  static Box points_box(const Page& page, uint32_t first, uint32_t count) {
    Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (uint32_t k = first; k < first + count && k < page.points.size(); ++k) {
      const Point& p = page.points[k];
      b.left = std::fmin(b.left, p.x);
      b.right = std::fmax(b.right, p.x);
      b.top = std::fmin(b.top, p.y);
      b.bottom = std::fmax(b.bottom, p.y);
    }
    return b;
  }
  // A slanted segment goes to the tiles its line crosses, not to every
  // tile of its box: a long leader of a poster crosses a few of the many
  // tiles its box covers. The window is grown as add() grows a box.
  void add_slanted(uint32_t i, const figure::Segment& s, double width) {
    const double grow = width + 1;
    const auto [x0, x1] =
        xs_.meeting(std::fmin(s.a.x, s.b.x) - grow, std::fmax(s.a.x, s.b.x) + grow);
    const auto [y0, y1] =
        ys_.meeting(std::fmin(s.a.y, s.b.y) - grow, std::fmax(s.a.y, s.b.y) + grow);
    for (std::size_t y = y0; y <= y1 && y0 <= y1; ++y) {
      for (std::size_t x = x0; x <= x1 && x0 <= x1; ++x) {
        const Box w{xs_.windows[x].first - grow, ys_.windows[y].first - grow,
                    xs_.windows[x].second + grow, ys_.windows[y].second + grow};
        if (crosses(s.a, s.b, w)) tiles_[y * xs_.tiles() + x].segments.push_back(i);
      }
    }
  }
  // Whether the segment from p to q meets the box (Liang and Barsky's
  // clipping of the segment's parameter to each side in turn).
  static bool crosses(Point p, Point q, const Box& b) {
    double t0 = 0, t1 = 1;
    const double d[2] = {q.x - p.x, q.y - p.y};
    const double lo[2] = {b.left - p.x, b.top - p.y}, hi[2] = {b.right - p.x, b.bottom - p.y};
    for (int k = 0; k < 2; ++k) {
      if (d[k] == 0) {
        if (lo[k] > 0 || hi[k] < 0) return false;
        continue;
      }
      double ta = lo[k] / d[k], tb = hi[k] / d[k];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::fmax(t0, ta);
      t1 = std::fmin(t1, tb);
      if (t0 > t1) return false;
    }
    return true;
  }
  void add(std::vector<uint32_t> Tile::*list, uint32_t i, const Box& b, double width) {
    // A line's ink reaches half its width beyond its ends and sides, and
    // antialiasing a pixel further: a pixel's worth of points at any dpi
    // up to the largest is under 1 pt.
    const double grow = width + 1;
    const auto [x0, x1] = xs_.meeting(b.left - grow, b.right + grow);
    const auto [y0, y1] = ys_.meeting(b.top - grow, b.bottom + grow);
    for (std::size_t y = y0; y <= y1 && y0 <= y1; ++y) {
      for (std::size_t x = x0; x <= x1 && x0 <= x1; ++x) {
        (tiles_[y * xs_.tiles() + x].*list).push_back(i);
      }
    }
  }

  Axis xs_, ys_;
  std::vector<Tile> tiles_;
};

// Draws the shapes of one tile of a page. Points map to the surface as
// p * scale + offset; on a raster surface a line is at least one pixel
// wide and a level or upright line lies on whole pixels, so it is drawn
// crisp rather than as two half-grey rows.
class Painter {
 public:
  Painter(cairo_t* cr, const Figure& figure, text::PangoText& text, bool raster)
      : cr_(cr), figure_(figure), text_(text), raster_(raster) {}

  // `window`, when given, is the stretch of the page the surface shows (a
  // poster's tile): a polygon filled without an outline is cut to it, so a
  // ring of the circular axis, one polygon as large as the circle, costs a
  // tile only the part of it the tile shows.
  void paint(const Page& page, const Tile* tile, double scale, Point offset,
             const Box* window = nullptr) {
    scale_ = scale;
    offset_ = offset;
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
    auto each = [&](const std::vector<uint32_t>* list, std::size_t count, auto&& f) {
      if (list == nullptr) {
        for (std::size_t i = 0; i < count; ++i) f(i);
      } else {
        for (uint32_t i : *list) f(i);
      }
    };
    each(tile ? &tile->polygons : nullptr, page.polygons.size(), [&](std::size_t i) {
      const auto& p = page.polygons[i];
      if (p.count == 0 || p.first + std::size_t{p.count} > page.points.size()) return;
      const Point* points = page.points.data() + p.first;
      std::size_t count = p.count;
      const bool outlined = p.stroke != figure::no_stroke && use_stroke(p.stroke);
      if (window != nullptr && !outlined) {
        clip_polygon(points, count, *window);
        if (clipped_.size() < 3) return;
        points = clipped_.data();
        count = clipped_.size();
      }
      cairo_new_path(cr_);
      for (std::size_t k = 0; k < count; ++k) {
        const Point q = map(points[k]);
        cairo_line_to(cr_, q.x, q.y);
      }
      cairo_close_path(cr_);
      set_source(cr_, p.fill);
      if (p.stroke != figure::no_stroke && use_stroke(p.stroke)) {
        cairo_fill_preserve(cr_);
        set_source(cr_, figure_.strokes[p.stroke].colour);
        cairo_stroke(cr_);
      } else {
        cairo_fill(cr_);
      }
      current_ = figure::no_stroke;
    });
    rows_.clear();
    join_arcs(page, tile);
    segments_phase_ = true;
    each(tile ? &tile->segments : nullptr, page.segments.size(), [&](std::size_t i) {
      const auto& s = page.segments[i];
      if (!joined_.empty() && joined_[i]) return;  // drawn with its arc
      const bool dotted =
          use_stroke(s.stroke) && figure_.strokes[s.stroke].dash == figure::Dash::dotted;
      if (dotted && s.a.y == s.b.y) {
        rows_.push_back(static_cast<uint32_t>(i));
        return;
      }
      if (!begin(s.stroke)) return;
      Point a = map(s.a), b = map(s.b);
      if (raster_) {
        if (s.a.y == s.b.y) a.y = b.y = snap(a.y);
        if (s.a.x == s.b.x) a.x = b.x = snap(a.x);
      }
      if (dotted) {
        // The dash pattern starts where the path does: at b, the name's end.
        const Point reach = figure::dotted_reach(a, b, line_width_);
        if (reach.x == b.x && reach.y == b.y) return;
        a = b;
        b = reach;
      }
      // A round-capped segment that starts where the last one ended (the
      // unrooted layout's branches in preorder: a node's branch, then its
      // first child's) continues the run: a round join there is the same
      // ink as the two round caps, and the move's two numbers are saved.
      if (!(dotted || !round_run_ || lines_ == 0 || a.x != pen_.x || a.y != pen_.y)) {
        cairo_line_to(cr_, b.x, b.y);
      } else {
        cairo_move_to(cr_, a.x, a.y);
        cairo_line_to(cr_, b.x, b.y);
      }
      pen_ = b;
      counted();
    });
    finish_path();
    segments_phase_ = false;
    dotted_rows(page);
    each(tile ? &tile->polylines : nullptr, page.polylines.size(), [&](std::size_t i) {
      const auto& p = page.polylines[i];
      if (p.count < 2 || p.first + std::size_t{p.count} > page.points.size()) return;
      if (!begin(p.stroke)) return;
      for (uint32_t k = 0; k < p.count; ++k) {
        const Point q = map(page.points[p.first + k]);
        if (k == 0) {
          cairo_move_to(cr_, q.x, q.y);
        } else {
          cairo_line_to(cr_, q.x, q.y);
        }
      }
      counted();
    });
    std::size_t nth_arc = 0;
    each(tile ? &tile->arcs : nullptr, page.arcs.size(), [&](std::size_t i) {
      const auto& a = page.arcs[i];
      const auto [before, after] =
          nth_arc < arc_ends_.size() ? arc_ends_[nth_arc] : std::pair<int64_t, int64_t>{-1, -1};
      ++nth_arc;
      if (!begin(a.stroke)) return;
      const Point c = map(a.centre);
      // A segment ending where the arc starts leads into it, one ending
      // where it ends leads out: one run of the path (cairo joins the
      // current point to the arc's start by a line).
      if (before >= 0) {
        const figure::Segment& s = page.segments[static_cast<std::size_t>(before)];
        const Point far = map(near(s.a, arc_point(a, a.start)) ? s.b : s.a);
        cairo_move_to(cr_, far.x, far.y);
      } else {
        cairo_new_sub_path(cr_);
      }
      if (a.end >= a.start) {
        cairo_arc(cr_, c.x, c.y, a.radius * scale_, a.start, a.end);
      } else {
        cairo_arc_negative(cr_, c.x, c.y, a.radius * scale_, a.start, a.end);
      }
      if (after >= 0) {
        const figure::Segment& s = page.segments[static_cast<std::size_t>(after)];
        const Point far = map(near(s.a, arc_point(a, a.end)) ? s.b : s.a);
        cairo_line_to(cr_, far.x, far.y);
      }
      counted();
    });
    finish_path();
    cairo_save(cr_);
    cairo_translate(cr_, offset_.x, offset_.y);
    cairo_scale(cr_, scale_, scale_);
    each(tile ? &tile->texts : nullptr, page.texts.size(), [&](std::size_t i) {
      const figure::Text& t = page.texts[i];
      if (t.font >= figure_.fonts.size() || t.colour.a == 0) return;
      Point o = figure::baseline_origin(t);
      if (!raster_) o = {eighths(o.x), eighths(o.y)};
      set_source(cr_, t.colour);
      text_.draw(cr_, page.text_of(t), figure_.fonts[t.font], o.x, o.y,
                 turn_of(t.angle, t.extent.width));
    });
    cairo_restore(cr_);
  }

 private:
  // Strokes gathered into one path before it is drawn: cairo keeps a
  // path's points until then, so this bounds its memory, and spares the
  // cost of a stroke per line.
  static constexpr int lines_per_stroke = 1000;

  Point map(Point p) const {
    const Point q{p.x * scale_ + offset_.x, p.y * scale_ + offset_.y};
    return raster_ ? q : Point{eighths(q.x), eighths(q.y)};
  }
  // A turned text's angle, to a step of a power of two of a degree that
  // moves its far end by at most an eighth of a point. cairo makes a font
  // (and loads every glyph from FreeType again) for each turn it is asked
  // for: a circle of 10,000 names asked for 10,000 of them, a third of a
  // circular PDF's time; at 6 pt a name of 30 pt turns in steps of 1/4
  // degree, about 700 fonts round the circle.
  static double turn_of(double degrees, double width) {
    if (degrees == 0 || !(width > 0.25)) return degrees;
    const double most = 0.25 / width * (180 / M_PI);  // a step whose half moves the end 1/8 pt
    const double step = std::exp2(std::floor(std::log2(most)));
    return std::round(degrees / step) * step;
  }
  // A vector page's coordinates to an eighth of a point (44 um, under a
  // dot of a 600 dpi printer). cairo keeps coordinates in 256ths and writes
  // each number with the digits it has: eighths take at most three, of
  // eight kinds, and the compression of those digits is a third of a PDF's
  // time.
  static double eighths(double v) { return std::round(v * 8) / 8; }
  // To the middle of a pixel for an odd width, to a pixel's edge for an
  // even one; the same for a strip of any offset (floor, not round, which
  // takes halves away from zero).
  double snap(double v) const {
    return std::fmod(pixel_width_, 2.0) == 1.0 ? std::floor(v) + 0.5 : std::floor(v + 0.5);
  }
  bool use_stroke(figure::StrokeId id) const {
    return id < figure_.strokes.size() && figure_.strokes[id].colour.a != 0 &&
           figure_.strokes[id].width > 0;
  }
  // Makes `id` the stroke of the path being gathered; false when it draws
  // nothing.
  bool begin(figure::StrokeId id) {
    if (id == current_) return true;
    finish_path();
    if (!use_stroke(id)) return false;
    current_ = id;
    const figure::Stroke& s = figure_.strokes[id];
    double w = s.width * scale_;
    if (raster_) {
      w = std::fmax(1.0, std::round(w));
      pixel_width_ = w;
    }
    cairo_set_line_width(cr_, w);
    set_source(cr_, s.colour);
    // Only segments join into runs; polylines keep their mitred corners.
    round_run_ =
        segments_phase_ && s.cap == figure::LineCap::round && s.dash == figure::Dash::solid;
    cairo_set_line_join(cr_, round_run_ ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    switch (s.cap) {
      case figure::LineCap::butt: cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT); break;
      case figure::LineCap::round: cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND); break;
      case figure::LineCap::square: cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE); break;
    }
    switch (s.dash) {
      case figure::Dash::solid: cairo_set_dash(cr_, nullptr, 0, 0); break;
      case figure::Dash::dashed: {
        const double d = std::fmax(3 * w, 1.5 * scale_);
        const double dashes[2] = {d, d};
        cairo_set_dash(cr_, dashes, 2, 0);
        break;
      }
      case figure::Dash::dotted: {
        const double dashes[2] = {w, w};
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
        cairo_set_dash(cr_, dashes, 2, 0);
        break;
      }
    }
    line_width_ = w;
    return true;
  }
  // The polygon cut to the box, into clipped_ (Sutherland and Hodgman: cut
  // by each side in turn). Inside the box it fills the same pixels, its
  // winding kept; along the box's sides it may leave edges of no area.
  void clip_polygon(const Point* points, std::size_t count, const Box& box) {
    clipped_.assign(points, points + count);
    for (int side = 0; side < 4 && !clipped_.empty(); ++side) {
      const auto inside = [&](const Point& q) {
        switch (side) {
          case 0: return q.x >= box.left;
          case 1: return q.x <= box.right;
          case 2: return q.y >= box.top;
          default: return q.y <= box.bottom;
        }
      };
      const auto cut = [&](const Point& a, const Point& b) {
        const double t = side < 2 ? ((side == 0 ? box.left : box.right) - a.x) / (b.x - a.x)
                                  : ((side == 2 ? box.top : box.bottom) - a.y) / (b.y - a.y);
        return Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      };
      clip_in_.swap(clipped_);
      clipped_.clear();
      for (std::size_t k = 0; k < clip_in_.size(); ++k) {
        const Point& a = clip_in_[k];
        const Point& b = clip_in_[(k + 1) % clip_in_.size()];
        const bool ia = inside(a), ib = inside(b);
        if (ia) clipped_.push_back(a);
        if (ia != ib) clipped_.push_back(cut(a, b));
      }
    }
  }
  static Point arc_point(const figure::Arc& a, double angle) {
    return {a.centre.x + a.radius * std::cos(angle), a.centre.y + a.radius * std::sin(angle)};
  }
  // Within a 64th of a point: the same place computed two ways.
  static bool near(Point p, Point q) {
    return std::fabs(p.x - q.x) <= 1.0 / 64 && std::fabs(p.y - q.y) <= 1.0 / 64;
  }
  // The circular layout's arc of a node joins the radial lines of its first
  // and last children where they leave it: drawn as one run, the three
  // take 12 numbers of a PDF instead of 16, and the arc's move. For each
  // arc of the tile, in order, the segment (of the same solid stroke) that
  // ends at its start and the one that ends at its end, or -1; joined_
  // marks the segments so taken, which the segments' pass leaves out.
  void join_arcs(const Page& page, const Tile* tile) {
    arc_ends_.clear();
    joined_.clear();
    if (page.arcs.empty() || page.segments.empty()) return;
    const auto key = [](Point p, figure::StrokeId stroke, int dx, int dy) {
      const auto x = static_cast<int64_t>(std::llround(p.x * 16)) + dx;
      const auto y = static_cast<int64_t>(std::llround(p.y * 16)) + dy;
      return (static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull) ^
             (static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full) ^ stroke;
    };
    const auto solid = [&](figure::StrokeId id) {
      return use_stroke(id) && figure_.strokes[id].dash == figure::Dash::solid;
    };
    std::unordered_multimap<uint64_t, uint32_t> ends;
    const auto add_segment = [&](std::size_t i) {
      const figure::Segment& s = page.segments[i];
      if (!solid(s.stroke)) return;
      ends.emplace(key(s.a, s.stroke, 0, 0), static_cast<uint32_t>(i));
      ends.emplace(key(s.b, s.stroke, 0, 0), static_cast<uint32_t>(i));
    };
    if (tile != nullptr) {
      for (uint32_t i : tile->segments) add_segment(i);
    } else {
      for (std::size_t i = 0; i < page.segments.size(); ++i) add_segment(i);
    }
    joined_.assign(page.segments.size(), 0);
    const auto take = [&](Point p, figure::StrokeId stroke) -> int64_t {
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          const auto [first, last] = ends.equal_range(key(p, stroke, dx, dy));
          for (auto it = first; it != last; ++it) {
            const figure::Segment& s = page.segments[it->second];
            if (joined_[it->second] || s.stroke != stroke || !(near(s.a, p) || near(s.b, p)))
              continue;
            joined_[it->second] = 1;
            return it->second;
          }
        }
      }
      return -1;
    };
    const auto add_arc = [&](std::size_t i) {
      const figure::Arc& a = page.arcs[i];
      if (!solid(a.stroke) || !(a.radius > 0)) {
        arc_ends_.emplace_back(-1, -1);
        return;
      }
      const int64_t before = take(arc_point(a, a.start), a.stroke);
      const int64_t after = take(arc_point(a, a.end), a.stroke);
      arc_ends_.emplace_back(before, after);
    };
    if (tile != nullptr) {
      for (uint32_t i : tile->arcs) add_arc(i);
    } else {
      for (std::size_t i = 0; i < page.arcs.size(); ++i) add_arc(i);
    }
  }
  // The level dotted segments (aligned names' leaders) of a page: each a
  // plain stroke whose colour comes from a pattern of upright stripes, one
  // line width wide and one apart, placed so that a stripe ends at the
  // segment's end b. The dots are the same as a dash pattern's, but cairo
  // stroked each dash of a dash pattern as a shape of its own (a PDF of
  // 10,000 aligned names took nine times as long as without them); a
  // plain stroke is one shape a leader. Leaders of one stroke whose ends
  // lie on one column of the stripes share one pattern.
  void dotted_rows(const Page& page) {
    if (rows_.empty()) return;
    struct Row {
      figure::StrokeId stroke;
      double phase, y, from, to;
    };
    std::vector<Row> rows;
    rows.reserve(rows_.size());
    for (uint32_t i : rows_) {
      const figure::Segment& s = page.segments[i];
      const double w = stroke_width(s.stroke);
      Point a = map(s.a), b = map(s.b);
      if (raster_) {
        a.y = b.y = snap(a.y);
        b.x = std::round(b.x);
      }
      const Point reach = figure::dotted_reach(a, b, w);
      if (reach.x == b.x) continue;
      // Where a stripe begins, within one period: a 64th of a point or pixel.
      const double phase =
          std::round(std::fmod(std::fmod(b.x - w, 2 * w) + 2 * w, 2 * w) * 64) / 64;
      rows.push_back(Row{s.stroke, phase, b.y, reach.x, b.x});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& p, const Row& q) {
      return p.stroke != q.stroke ? p.stroke < q.stroke : p.phase < q.phase;
    });
    for (std::size_t k = 0; k < rows.size();) {
      std::size_t end = k;
      while (end < rows.size() && rows[end].stroke == rows[k].stroke &&
             rows[end].phase == rows[k].phase) {
        ++end;
      }
      const figure::Stroke& look = figure_.strokes[rows[k].stroke];
      const double w = stroke_width(rows[k].stroke);
      cairo_pattern_t* stripes = stripes_of(look.colour, w);
      cairo_matrix_t m;
      cairo_matrix_init_translate(&m, -rows[k].phase, 0);
      cairo_pattern_set_matrix(stripes, &m);
      cairo_set_source(cr_, stripes);
      cairo_set_line_width(cr_, w);
      cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
      cairo_set_dash(cr_, nullptr, 0, 0);
      for (std::size_t r = k; r < end; ++r) {
        cairo_move_to(cr_, rows[r].to, rows[r].y);
        cairo_line_to(cr_, rows[r].from, rows[r].y);
        counted();
      }
      if (lines_ > 0) cairo_stroke(cr_);
      lines_ = 0;
      cairo_new_path(cr_);
      cairo_pattern_destroy(stripes);
      k = end;
    }
    current_ = figure::no_stroke;
  }
  // Upright stripes of `colour`, `w` wide and `w` apart, the first over
  // [0, w): on a raster page whole pixels of an image, on a vector page a
  // drawing (a PDF tiling pattern).
  cairo_pattern_t* stripes_of(const Colour& colour, double w) {
    cairo_surface_t* tile = nullptr;
    if (raster_) {
      const int px = static_cast<int>(w);
      tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2 * px, 1);
      cairo_t* t = cairo_create(tile);
      set_source(t, colour);
      cairo_rectangle(t, 0, 0, px, 1);
      cairo_fill(t);
      cairo_destroy(t);
    } else {
      // A tile 100 pt tall: much shorter, and Ghostscript drew nothing at
      // 300 dpi and poppler a seam through the dots; as tall as a page,
      // and poppler drew the dots as a grey line below 600 dpi (both
      // through its cairo and its own rasteriser).
      const double tall = 100;
      const cairo_rectangle_t extents{0, 0, 2 * w, tall};
      tile = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
      cairo_t* t = cairo_create(tile);
      set_source(t, colour);
      cairo_rectangle(t, 0, 0, w, tall);
      cairo_fill(t);
      cairo_destroy(t);
    }
    cairo_pattern_t* p = cairo_pattern_create_for_surface(tile);
    cairo_surface_destroy(tile);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    if (raster_) cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
    return p;
  }
  // A stroke's width on this surface (at least a pixel, whole pixels, on a
  // raster one).
  double stroke_width(figure::StrokeId id) const {
    const double w = figure_.strokes[id].width * scale_;
    return raster_ ? std::fmax(1.0, std::round(w)) : w;
  }
  void counted() {
    if (++lines_ >= lines_per_stroke) {
      cairo_stroke(cr_);
      lines_ = 0;
    }
  }
  void finish_path() {
    if (lines_ > 0) cairo_stroke(cr_);
    lines_ = 0;
    cairo_new_path(cr_);
    current_ = figure::no_stroke;
  }

  cairo_t* cr_;
  const Figure& figure_;
  text::PangoText& text_;
  bool raster_;
  double scale_ = 1;
  Point offset_;
  double pixel_width_ = 1;
  figure::StrokeId current_ = figure::no_stroke;
  int lines_ = 0;
  double line_width_ = 1;       // of the stroke begun, on the surface
  std::vector<uint32_t> rows_;  // the level dotted segments of the page being drawn
  std::vector<std::pair<int64_t, int64_t>> arc_ends_;  // see join_arcs
  std::vector<uint8_t> joined_;
  std::vector<Point> clipped_, clip_in_;  // see clip_polygon
  bool round_run_ = false;  // the stroke begun is solid with round caps: runs may join
  Point pen_;               // where the last segment drawn ended
  bool segments_phase_ = false;
};

// Cuts [0, length] into pieces of at most `largest`, each cut where no
// text spans it when there is such a place in the last fifth of a piece,
// so no name is split between two pages.
std::vector<double> cuts(double length, double largest,
                         std::vector<std::pair<double, double>> spans) {
  std::vector<double> result{0};
  if (!(length > largest)) {
    result.push_back(length);
    return result;
  }
  std::sort(spans.begin(), spans.end());
  // The union of the spans, as disjoint runs in order.
  std::vector<std::pair<double, double>> runs;
  for (const auto& s : spans) {
    if (!runs.empty() && s.first <= runs.back().second) {
      runs.back().second = std::fmax(runs.back().second, s.second);
    } else {
      runs.push_back(s);
    }
  }
  double start = 0;
  while (length - start > largest) {
    const double limit = start + largest;
    double cut = limit;
    // The run that holds `limit`, if any: cut before it if it begins in
    // the last fifth of the piece.
    const auto it = std::upper_bound(runs.begin(), runs.end(),
                                     std::make_pair(limit, static_cast<double>(INFINITY)));
    if (it != runs.begin()) {
      const auto& run = *(it - 1);
      if (run.second > limit && run.first > start + 0.8 * largest) cut = run.first;
    }
    result.push_back(cut);
    start = cut;
  }
  result.push_back(length);
  return result;
}

// An axis of `length` for pages of at most `largest`: one page when it
// fits; else cut between texts (`spans`, each text's stretch on the axis)
// when every cut can fall where no text is (rows of names); else poster
// tiles of equal cores, each window reaching half the largest text (and a
// point) past its core on either side, so every text lies whole on the
// tile holding its centre and the branches run on across the overlap.
Axis page_axis(double length, double largest, std::vector<std::pair<double, double>> spans) {
  if (!(length > largest)) return Axis::whole(length);
  double extent = 0;
  for (const auto& s : spans) extent = std::fmax(extent, s.second - s.first);
  const std::vector<double> cut = cuts(length, largest, spans);
  bool clean = true;
  for (std::size_t k = 1; k + 1 < cut.size() && clean; ++k) {
    for (const auto& s : spans) {
      if (s.first < cut[k] && cut[k] < s.second) {
        clean = false;
        break;
      }
    }
  }
  const double overlap = extent + 2;
  if (clean || !(overlap < largest / 2)) return Axis::of_cuts(cut);
  const double n = std::ceil(length / (largest - overlap));
  Axis a;
  for (double k = 0; k <= n; ++k) a.cores.push_back(k == n ? length : length * k / n);
  for (std::size_t k = 0; k + 1 < a.cores.size(); ++k) {
    a.windows.emplace_back(std::fmax(0.0, a.cores[k] - overlap / 2),
                           std::fmin(length, a.cores[k + 1] + overlap / 2));
  }
  return a;
}

void write_vector(const Figure& figure, CairoFormat format, Sink& sink) {
  const bool pdf = format == CairoFormat::pdf;
  const char* name = pdf ? "PDF" : "PostScript";
  Stream stream(sink, !pdf);
  text::PangoText text;
  // The first page's size; each page sets its own.
  const double w0 = std::fmin(figure.pages[0].width, pdf_largest_side_pt);
  const double h0 = std::fmin(figure.pages[0].height, pdf_largest_side_pt);
  cairo_surface_t* surface =
      pdf ? cairo_pdf_surface_create_for_stream(Stream::write, &stream, w0, h0)
          : cairo_ps_surface_create_for_stream(Stream::write, &stream, w0, h0);
  struct SurfaceOwner {
    cairo_surface_t* s;
    ~SurfaceOwner() { cairo_surface_destroy(s); }
  } surface_owner{surface};
  check(cairo_surface_status(surface), name);
  if (pdf) {
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "TREEPLOT");
    // An empty date leaves the date out: the same figure, the same bytes.
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "");
    if (!figure.title.empty()) {
      std::string title;
      text::make_valid_utf8(figure.title, title);
      cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    }
  }
  cairo_t* cr = cairo_create(surface);
  struct ContextOwner {
    cairo_t* c;
    ~ContextOwner() { cairo_destroy(c); }
  } cr_owner{cr};
  Painter painter(cr, figure, text, false);
  // PostScript has no largest page of its own, but is cut like the PDF, so
  // that ps2pdf makes a PDF every reader opens.
  const double largest = pdf_largest_side_pt;
  for (const Page& page : figure.pages) {
    std::vector<std::pair<double, double>> xspans, yspans;
    const bool too_wide = page.width > largest;
    const bool too_tall = page.height > largest;
    for (const figure::Text& t : page.texts) {
      if (too_wide) xspans.emplace_back(t.box.left, t.box.right);
      if (too_tall) yspans.emplace_back(t.box.top, t.box.bottom);
    }
    Axis xs = page_axis(page.width, largest, std::move(xspans));
    Axis ys = page_axis(page.height, largest, std::move(yspans));
    const bool whole = xs.tiles() == 1 && ys.tiles() == 1;
    const TileIndex index =
        whole ? TileIndex(figure, Page{}, Axis::whole(1), Axis::whole(1), TextsBy::centre)
              : TileIndex(figure, page, std::move(xs), std::move(ys), TextsBy::centre);
    const Axis& ax = whole ? Axis::whole(page.width) : index.xs();
    const Axis& ay = whole ? Axis::whole(page.height) : index.ys();
    for (std::size_t iy = 0; iy < ay.tiles(); ++iy) {
      for (std::size_t ix = 0; ix < ax.tiles(); ++ix) {
        const auto [x0, x1] = ax.windows[ix];
        const auto [y0, y1] = ay.windows[iy];
        if (pdf) {
          cairo_pdf_surface_set_size(surface, x1 - x0, y1 - y0);
        } else {
          cairo_ps_surface_set_size(surface, x1 - x0, y1 - y0);
        }
        if (figure.background.a != 0) {
          set_source(cr, figure.background);
          cairo_paint(cr);
        }
        // A point beyond the tile on every side: nothing cut is seen.
        const Box window{x0 - 2, y0 - 2, x1 + 2, y1 + 2};
        painter.paint(page, whole ? nullptr : &index.tile(ix, iy), 1.0, Point{-x0, -y0},
                      whole ? nullptr : &window);
        cairo_show_page(cr);
        check(cairo_status(cr), name);
      }
    }
  }
  cairo_surface_finish(surface);
  stream.finish();
  stream.rethrow();
  check(cairo_surface_status(surface), name);
}

// PNG, written here with zlib rather than through libpng: the picture is
// made strip by strip and its rows leave as they are made, and a write
// error of the sink (an exception) must not cross libpng's longjmp error
// handling. The format is a signature and four kinds of chunk.
class PngWriter {
 public:
  // The picture's samples: grey when every colour of the figure is a
  // grey (a third of the bytes to compress), else colour; with alpha when
  // the background is not opaque.
  enum class Samples : uint8_t { grey, rgb, rgba };

  PngWriter(Sink& sink, uint32_t width, uint32_t height, double dpi, Samples samples)
      : sink_(sink),
        samples_(samples),
        channels_(samples == Samples::grey  ? 1
                  : samples == Samples::rgb ? 3
                                            : 4),
        width_(width),
        row_(1 + std::size_t{width} * channels_),
        current_(row_.size(), 0),
        previous_(row_.size(), 0) {
    sink_.write("\x89PNG\r\n\x1a\n", 8);
    unsigned char ihdr[13];
    put32(ihdr, width);
    put32(ihdr + 4, height);
    ihdr[8] = 8;  // bits per sample
    ihdr[9] = samples == Samples::grey ? 0 : samples == Samples::rgb ? 2 : 6;
    ihdr[10] = ihdr[11] = ihdr[12] = 0;
    chunk("IHDR", ihdr, sizeof ihdr);
    unsigned char phys[9];
    const auto per_metre = static_cast<uint32_t>(std::lround(dpi / 0.0254));
    put32(phys, per_metre);
    put32(phys + 4, per_metre);
    phys[8] = 1;  // the unit is the metre
    chunk("pHYs", phys, sizeof phys);
    // The fastest level, with the Up filter: a tree's rows mostly repeat
    // the row above, which the filter turns into zeros, and stronger levels
    // cost several times the time for a few per cent.
    if (deflateInit2(&z_, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) throw std::bad_alloc();
    out_.resize(256 << 10);
  }
  ~PngWriter() { deflateEnd(&z_); }

  // One row of cairo pixels (native 32-bit words, premultiplied alpha);
  // `same` when it is the row before it again.
  void row(const uint32_t* pixels, bool same) {
    unsigned char* r = row_.data();
    r[0] = 2;  // Up: each byte less the byte above it
    if (same) {
      std::memset(r + 1, 0, row_.size() - 1);
    } else {
      unsigned char* c = current_.data() + 1;
      switch (samples_) {
        case Samples::grey:
          for (uint32_t x = 0; x < width_; ++x) c[x] = static_cast<unsigned char>(pixels[x] >> 8);
          break;
        case Samples::rgb:
          for (uint32_t x = 0; x < width_; ++x, c += 3) {
            const uint32_t p = pixels[x];
            c[0] = static_cast<unsigned char>(p >> 16);
            c[1] = static_cast<unsigned char>(p >> 8);
            c[2] = static_cast<unsigned char>(p);
          }
          break;
        case Samples::rgba:
          for (uint32_t x = 0; x < width_; ++x, c += 4) {
            const uint32_t p = pixels[x];
            const unsigned a = p >> 24;
            unsigned rgb[3] = {(p >> 16) & 0xFFu, (p >> 8) & 0xFFu, p & 0xFFu};
            // PNG keeps colour apart from its opacity; cairo multiplies.
            if (a != 0 && a != 255) {
              for (unsigned& v : rgb) v = (v * 255 + a / 2) / a;
            }
            c[0] = static_cast<unsigned char>(rgb[0]);
            c[1] = static_cast<unsigned char>(rgb[1]);
            c[2] = static_cast<unsigned char>(rgb[2]);
            c[3] = static_cast<unsigned char>(a);
          }
          break;
      }
      const unsigned char* cur = current_.data();
      const unsigned char* prev = previous_.data();
      for (std::size_t k = 1; k < row_.size(); ++k) {
        r[k] = static_cast<unsigned char>(cur[k] - prev[k]);
      }
      current_.swap(previous_);
    }
    z_.next_in = r;
    z_.avail_in = static_cast<uInt>(row_.size());
    pump(Z_NO_FLUSH);
  }
  void finish() {
    pump(Z_FINISH);
    chunk("IEND", nullptr, 0);
  }

 private:
  static void put32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
  }
  void chunk(const char* type, const unsigned char* data, std::size_t length) {
    unsigned char head[8];
    put32(head, static_cast<uint32_t>(length));
    std::memcpy(head + 4, type, 4);
    sink_.write(reinterpret_cast<const char*>(head), 8);
    if (length != 0) sink_.write(reinterpret_cast<const char*>(data), length);
    uLong crc = crc32(0, head + 4, 4);
    if (length != 0) crc = crc32(crc, data, static_cast<uInt>(length));
    unsigned char tail[4];
    put32(tail, static_cast<uint32_t>(crc));
    sink_.write(reinterpret_cast<const char*>(tail), 4);
  }
  // Compresses what is given; each full output buffer is one IDAT chunk.
  void pump(int flush) {
    for (;;) {
      z_.next_out = out_.data() + used_;
      z_.avail_out = static_cast<uInt>(out_.size() - used_);
      const int status = deflate(&z_, flush);
      used_ = out_.size() - z_.avail_out;
      if (used_ == out_.size() || (flush == Z_FINISH && used_ != 0)) {
        chunk("IDAT", out_.data(), used_);
        used_ = 0;
      }
      if (flush == Z_FINISH ? status == Z_STREAM_END : z_.avail_in == 0 && z_.avail_out != 0) {
        if (flush == Z_FINISH && used_ != 0) {
          chunk("IDAT", out_.data(), used_);
          used_ = 0;
        }
        return;
      }
    }
  }

  Sink& sink_;
  Samples samples_;
  std::size_t channels_;
  uint32_t width_;
  std::vector<unsigned char> row_, current_, previous_;
  z_stream z_{};
  std::vector<unsigned char> out_;
  std::size_t used_ = 0;
};

bool grey(const Colour& c) { return c.r == c.g && c.g == c.b; }

// Every colour the figure draws in is a grey (the default black on white).
bool all_grey(const Figure& figure) {
  if (!grey(figure.background)) return false;
  for (const figure::Stroke& s : figure.strokes) {
    if (!grey(s.colour)) return false;
  }
  for (const Page& p : figure.pages) {
    for (const figure::Polygon& g : p.polygons) {
      if (!grey(g.fill)) return false;
    }
    for (const figure::Text& t : p.texts) {
      if (!grey(t.colour)) return false;
    }
  }
  return true;
}

void write_png(const Figure& figure, Sink& sink, const CairoOptions& options) {
  const double k = options.dpi / 72.0;
  double width_pt = 0, height_pt = 0;
  for (const Page& p : figure.pages) {
    width_pt = std::fmax(width_pt, p.width);
    height_pt += p.height;
  }
  const uint32_t width = png_pixels(width_pt, options.dpi);
  const uint32_t height = png_pixels(height_pt, options.dpi);
  // Strips of as many rows as the memory budget holds.
  const std::size_t row_bytes = std::size_t{4} * width;
  if (options.strip_rows == 0 && options.memory_budget < row_bytes) {
    throw RunStop("\nThe PNG cannot be drawn: one row of its " + std::to_string(width) +
                      " pixels takes " + std::to_string(row_bytes) +
                      " bytes, more than the device's memory budget of " +
                      std::to_string(options.memory_budget) + " bytes.\n",
                  memory_status);
  }
  const uint32_t strip =
      options.strip_rows != 0
          ? options.strip_rows
          : static_cast<uint32_t>(std::min<std::size_t>(options.memory_budget / row_bytes, 4096));
  const bool alpha = figure.background.a != 255;
  const PngWriter::Samples samples = alpha              ? PngWriter::Samples::rgba
                                     : all_grey(figure) ? PngWriter::Samples::grey
                                                        : PngWriter::Samples::rgb;

  text::PangoText text;
  cairo_surface_t* surface =
      cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                 static_cast<int>(width), static_cast<int>(strip));
  struct SurfaceOwner {
    cairo_surface_t* s;
    ~SurfaceOwner() { cairo_surface_destroy(s); }
  } surface_owner{surface};
  check(cairo_surface_status(surface), "PNG");
  cairo_t* cr = cairo_create(surface);
  struct ContextOwner {
    cairo_t* c;
    ~ContextOwner() { cairo_destroy(c); }
  } cr_owner{cr};
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);

  // Each page's shapes by strip; the pages are stacked, the first on top.
  // Strip j of the canvas covers [j, j + 1) * strip_pt; a page's first
  // band lies in strip first_strip[i].
  const double strip_pt = strip / k;
  std::vector<TileIndex> indices;
  std::vector<double> tops;
  std::vector<std::size_t> first_strip;
  double top = 0;
  for (const Page& p : figure.pages) {
    const auto j0 = static_cast<std::size_t>(std::floor(top / strip_pt));
    std::vector<double> ys{0};
    for (std::size_t j = j0 + 1; static_cast<double>(j) * strip_pt - top < p.height; ++j) {
      ys.push_back(static_cast<double>(j) * strip_pt - top);
    }
    ys.push_back(std::fmax(p.height, ys.back() + 1e-9));
    indices.emplace_back(figure, p, Axis::whole(std::fmax(p.width, 1e-9)), Axis::of_cuts(ys),
                         TextsBy::box);
    tops.push_back(top);
    first_strip.push_back(j0);
    top += p.height;
  }

  PngWriter png(sink, width, height, options.dpi, samples);
  Painter painter(cr, figure, text, true);
  std::vector<unsigned char> last_row(std::size_t{width} * 4);
  for (uint32_t row0 = 0; row0 < height; row0 += strip) {
    const uint32_t rows = std::min(strip, height - row0);
    const std::size_t j = row0 / strip;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    set_source(cr, figure.background);
    cairo_paint(cr);
    cairo_restore(cr);
    for (std::size_t i = 0; i < figure.pages.size(); ++i) {
      const Page& p = figure.pages[i];
      const std::size_t bands = p.height <= 0 ? 0 : indices[i].ys().tiles();
      if (j < first_strip[i] || j - first_strip[i] >= bands) continue;
      painter.paint(p, &indices[i].tile(0, j - first_strip[i]), k, Point{0, tops[i] * k - row0});
    }
    cairo_surface_flush(surface);
    check(cairo_status(cr), "PNG");
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    for (uint32_t r = 0; r < rows; ++r) {
      const unsigned char* row = data + r * stride;
      // Between two names most rows repeat the one above (the upright
      // branches alone cross them).
      const bool same = r > 0 ? std::memcmp(row, row - stride, row_bytes) == 0
                              : row0 > 0 && std::memcmp(row, last_row.data(), row_bytes) == 0;
      png.row(reinterpret_cast<const uint32_t*>(row), same);
    }
    std::memcpy(last_row.data(), data + (rows - 1) * stride, row_bytes);
    cairo_surface_mark_dirty(surface);
  }
  png.finish();
}

}  // namespace
}  // namespace treeplot::render

// cairo deflates every PDF content stream at zlib's default level, and
// offers no way to choose another: at 10,000 tips that was a third of a
// PDF's time, for a file a fifth smaller than the fastest level gives. The
// module is loaded with its own dependencies after it in the lookup order
// (dlopen, RTLD_LOCAL), and the program exports no zlib of its own, so
// cairo's call of deflateInit_ (zlib's deflateInit macro) lands here. A
// caller that names a level keeps it; the default becomes the fastest.
// cairo and the cairo devices are the only callers of deflateInit_ in the
// module's reach (libpng and the PNG writer above call deflateInit2_). A
// build in which the lookup finds zlib first (a program that exports
// zlib) only writes the larger, slower streams: the bytes still inflate
// to the same page.
extern "C" __attribute__((visibility("default"))) int deflateInit_(z_streamp stream, int level,
                                                                   const char* version,
                                                                   int stream_size) {
  if (level == Z_DEFAULT_COMPRESSION) level = Z_BEST_SPEED;
  return deflateInit2_(stream, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version,
                       stream_size);
}

extern "C" TREEPLOT_MODULE_ENTRY void treeplot_render_cairo_figure(
    const treeplot::figure::Figure& figure, treeplot::render::CairoFormat format,
    treeplot::Sink& sink, const treeplot::render::CairoOptions& options) {
  using treeplot::render::CairoFormat;
  if (format == CairoFormat::png) {
    treeplot::render::write_png(figure, sink, options);
  } else {
    treeplot::render::write_vector(figure, format, sink);
  }
}
