#include "layouts/support.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "base/stop.h"
#include "figure/rectangular.h"
#include "layouts/check.h"
#include "layouts/draw_common.h"

namespace treeplot::layouts::detail {

using figure::Point;
using Quad = std::array<Point, 4>;

namespace {

// How far a value slides along its branch, in half its height.
constexpr int most_slides = 8;

// How far out from its node a value may start on a line between two of
// its children: by half its height at first, then by a fifth more each
// time, out to `reach` (the page's diagonal). The line between two
// children's wedges widens as it goes, and just short of the names it is
// as wide as a name's own wedge, which holds a value.
std::vector<double> outward_slides(double gap, double h, double reach) {
  std::vector<double> out;
  double d = gap;
  for (int j = 0; d <= reach && out.size() < 200; ++j) {
    out.push_back(d);
    d = j < 16 ? d + 0.5 * h : d * 1.2;
  }
  return out;
}

// Where a value `h` tall, centred on a line out from a point, first keeps
// `clear` from another line out from the same point `delta` radians away:
// its inner corners, h / 2 off its own line at distance d, are
// d sin(delta) - (h / 2) cos(delta) from the other one. Nearer, no place
// on the line is tried.
double first_clear(double h, double clear, double delta) {
  if (!(delta > 0)) return INFINITY;
  if (delta >= pi / 2) return 0;
  return ((h / 2) * std::cos(delta) + clear) / std::sin(delta) - 1e-9;
}

double cross(Point o, Point a, Point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Whether convex polygons a and b come closer than `pad` along every axis
// of their edges (separating axes): false when some axis parts them by pad.
bool polygons_near(const Point* a, std::size_t na, const Point* b, std::size_t nb, double pad) {
  for (int side = 0; side < 2; ++side) {
    const Point* q = side == 0 ? a : b;
    const std::size_t nq = side == 0 ? na : nb;
    for (std::size_t i = 0; i < nq; ++i) {
      const Point p0 = q[i], p1 = q[(i + 1) % nq];
      const double ax = -(p1.y - p0.y), ay = p1.x - p0.x;
      const double len = std::hypot(ax, ay);
      if (len == 0) continue;
      double amin = INFINITY, amax = -INFINITY, bmin = INFINITY, bmax = -INFINITY;
      for (std::size_t j = 0; j < na; ++j) {
        const double v = (a[j].x * ax + a[j].y * ay) / len;
        amin = std::min(amin, v);
        amax = std::max(amax, v);
      }
      for (std::size_t j = 0; j < nb; ++j) {
        const double v = (b[j].x * ax + b[j].y * ay) / len;
        bmin = std::min(bmin, v);
        bmax = std::max(bmax, v);
      }
      if (amax + pad <= bmin || bmax + pad <= amin) return false;
    }
  }
  return true;
}

// The square of p's distance from the segment a-b.
double point_segment_distance2(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
  return ex * ex + ey * ey;
}

double point_segment_distance(Point p, Point a, Point b) {
  return std::sqrt(point_segment_distance2(p, a, b));
}

bool segments_cross(Point a, Point b, Point c, Point d) {
  const double d1 = cross(c, d, a), d2 = cross(c, d, b);
  const double d3 = cross(a, b, c), d4 = cross(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool inside_quad(const Quad& q, Point p) {
  bool pos = false, neg = false;
  for (std::size_t i = 0; i < 4; ++i) {
    const double c = cross(q[i], q[(i + 1) % 4], p);
    if (c > 0) pos = true;
    if (c < 0) neg = true;
  }
  return !(pos && neg);
}

// Whether the segment a-b comes nearer the quad than `reach`.
bool segment_near_quad(Point a, Point b, double reach, const Quad& q) {
  // Most lines a query meets are not near: their boxes, grown by the
  // reach, miss the quad's.
  double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
  for (const Point& p : q) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  if (std::max(a.x, b.x) + reach <= left || std::min(a.x, b.x) - reach >= right ||
      std::max(a.y, b.y) + reach <= top || std::min(a.y, b.y) - reach >= bottom)
    return false;
  if (inside_quad(q, a) || inside_quad(q, b)) return true;
  for (std::size_t i = 0; i < 4; ++i)
    if (segments_cross(a, b, q[i], q[(i + 1) % 4])) return true;
  const double reach2 = reach * reach;
  for (const Point& p : q)
    if (point_segment_distance2(p, a, b) < reach2) return true;
  for (std::size_t i = 0; i < 4; ++i) {
    if (point_segment_distance2(a, q[i], q[(i + 1) % 4]) < reach2 ||
        point_segment_distance2(b, q[i], q[(i + 1) % 4]) < reach2)
      return true;
  }
  return false;
}

figure::Box box_of(const Point* p, std::size_t n) {
  figure::Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (std::size_t i = 0; i < n; ++i) {
    b.left = std::min(b.left, p[i].x);
    b.right = std::max(b.right, p[i].x);
    b.top = std::min(b.top, p[i].y);
    b.bottom = std::max(b.bottom, p[i].y);
  }
  return b;
}

// Everything already on a page, found again by the cells it passes
// through: texts and fills by their boxes, lines (segments, polylines,
// arcs) by points along them half a cell apart, so a query that looks one
// cell round its own box meets every line that comes near it.
class Obstacles {
 public:
  // How many cell entries the page's lines and texts take, roughly: what
  // the index costs (16 bytes each) before it is made.
  static double entries(const figure::Figure& fig, const figure::Page& page, double cell) {
    double count = 0;
    for (const figure::Text& t : page.texts)
      count += (t.box.width() / cell + 2) * (t.box.height() / cell + 2);
    for (const figure::Segment& s : page.segments)
      count += 2 * std::hypot(s.b.x - s.a.x, s.b.y - s.a.y) / cell + 2;
    for (const figure::Arc& a : page.arcs)
      count += 2 * std::fabs(a.end - a.start) * a.radius / cell + 2;
    count += static_cast<double>(page.points.size()) * 2;
    (void)fig;
    return count;
  }

  Obstacles(const figure::Figure& fig, const figure::Page& page, double cell)
      : fig_(fig), page_(page), cell_(cell > 0 ? cell : 1) {
    for (const figure::Text& t : page.texts) add_text(t);
    for (const figure::Segment& s : page.segments)
      add_line(s.a, s.b, fig.strokes[s.stroke].width / 2);
    for (const figure::Polyline& l : page.polylines)
      for (uint32_t k = 1; k < l.count; ++k)
        add_line(page.points[l.first + k - 1], page.points[l.first + k],
                 fig.strokes[l.stroke].width / 2);
    for (std::size_t a = 0; a < page.arcs.size(); ++a) add_arc(a);
    // Node bars and collapsed clades' triangles; an axis's ring bands
    // (long, thin, of no node) lie under everything, as a grid does.
    for (const figure::Polygon& g : page.polygons) {
      if (g.node == figure::no_node || g.count < 3 || g.count > 4) continue;
      Item it;
      it.kind = Kind::fill;
      it.first = g.first;
      it.count = g.count;
      it.half = g.stroke == figure::no_stroke ? 0 : fig.strokes[g.stroke].width / 2;
      add_boxed(it, box_of(&page.points[g.first], g.count));
    }
    // What is on the page is listed once, sorted by cell; what is placed
    // after (the values) goes into a small map.
    std::sort(listed_.begin(), listed_.end());
    listed_.erase(std::unique(listed_.begin(), listed_.end()), listed_.end());
    sealed_ = true;
  }

  void add_text(const figure::Text& t) {
    Item it;
    it.kind = Kind::text;
    it.quad = text_corners(t);
    add_boxed(it, box_of(it.quad.data(), 4));
  }

  // Whether quad q keeps `pad` clear of every line and fill, and `spaced`
  // (q, or q lengthened along its baseline) clear of every text.
  bool clear(const Quad& q, const Quad& spaced, double pad) {
    ++stamp_;
    figure::Box b = box_of(q.data(), 4);
    const figure::Box c = box_of(spaced.data(), 4);
    b = figure::Box{std::min(b.left, c.left), std::min(b.top, c.top), std::max(b.right, c.right),
                    std::max(b.bottom, c.bottom)};
    bool ok = true;
    cells(figure::Box{b.left - cell_ - pad, b.top - cell_ - pad, b.right + cell_ + pad,
                      b.bottom + cell_ + pad},
          [&](int64_t key) {
            if (!ok) return;
            const auto test = [&](uint32_t id) {
              Item& it = items_[id];
              if (it.seen == stamp_) return;
              it.seen = stamp_;
              if (hits(it, it.kind == Kind::text ? spaced : q, pad)) ok = false;
            };
            auto at = std::lower_bound(listed_.begin(), listed_.end(),
                                       std::pair<int64_t, uint32_t>{key, 0});
            for (; ok && at != listed_.end() && at->first == key; ++at) test(at->second);
            if (!ok || added_.empty()) return;
            const auto found = added_.find(key);
            if (found == added_.end()) return;
            for (uint32_t id : found->second) {
              if (!ok) return;
              test(id);
            }
          });
    return ok;
  }

 private:
  enum class Kind : uint8_t { text, line, arc, fill };
  struct Item {
    Kind kind = Kind::text;
    Quad quad{};
    Point a, b;
    double half = 0;
    uint32_t first = 0, count = 0;  // a fill's points, or an arc's index
    uint64_t seen = 0;
  };

  template <typename F>
  void cells(const figure::Box& b, F&& f) const {
    const auto x0 = static_cast<int64_t>(std::floor(b.left / cell_));
    const auto x1 = static_cast<int64_t>(std::floor(b.right / cell_));
    const auto y0 = static_cast<int64_t>(std::floor(b.top / cell_));
    const auto y1 = static_cast<int64_t>(std::floor(b.bottom / cell_));
    for (int64_t y = y0; y <= y1; ++y)
      for (int64_t x = x0; x <= x1; ++x) f(y * 4000037 + x);
  }
  int64_t key_of(Point p) const {
    return static_cast<int64_t>(std::floor(p.y / cell_)) * 4000037 +
           static_cast<int64_t>(std::floor(p.x / cell_));
  }
  void list(int64_t key, uint32_t id) {
    if (sealed_) {
      added_[key].push_back(id);
    } else {
      listed_.emplace_back(key, id);
    }
  }
  void add_boxed(const Item& it, const figure::Box& b) {
    const auto id = static_cast<uint32_t>(items_.size());
    items_.push_back(it);
    cells(b, [&](int64_t key) { list(key, id); });
  }
  // A line's cells: those of points at most half a cell apart along it.
  void add_points(uint32_t id, const std::function<Point(double)>& along, double length) {
    const auto steps = static_cast<std::size_t>(std::ceil(2 * length / cell_)) + 1;
    int64_t last = INT64_MIN;
    for (std::size_t s = 0; s <= steps; ++s) {
      const int64_t key = key_of(along(static_cast<double>(s) / static_cast<double>(steps)));
      if (key == last) continue;
      last = key;
      list(key, id);
    }
  }
  void add_line(Point a, Point b, double half) {
    Item it;
    it.kind = Kind::line;
    it.a = a;
    it.b = b;
    it.half = half;
    const auto id = static_cast<uint32_t>(items_.size());
    items_.push_back(it);
    add_points(
        id,
        [&](double t) {
          return Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        },
        std::hypot(b.x - a.x, b.y - a.y));
  }
  void add_arc(std::size_t index) {
    const figure::Arc& arc = page_.arcs[index];
    Item it;
    it.kind = Kind::arc;
    it.first = static_cast<uint32_t>(index);
    it.half = fig_.strokes[arc.stroke].width / 2;
    const auto id = static_cast<uint32_t>(items_.size());
    items_.push_back(it);
    add_points(
        id,
        [&](double t) {
          const double a = arc.start + (arc.end - arc.start) * t;
          return Point{arc.centre.x + arc.radius * std::cos(a),
                       arc.centre.y + arc.radius * std::sin(a)};
        },
        std::fabs(arc.end - arc.start) * arc.radius);
  }

  bool hits(const Item& it, const Quad& q, double pad) const {
    switch (it.kind) {
      case Kind::text: return polygons_near(it.quad.data(), 4, q.data(), 4, pad);
      case Kind::line: return segment_near_quad(it.a, it.b, it.half + pad, q);
      case Kind::fill:
        return polygons_near(&page_.points[it.first], it.count, q.data(), 4, pad + it.half);
      case Kind::arc: return arc_hits(page_.arcs[it.first], it.half + pad, q);
    }
    return true;
  }

  // The arc near the quad: the part of it within the quad's angles seen
  // from its centre, cut into chords whose sagitta is under a hundredth
  // of a point, each held further off by that much.
  static bool arc_hits(const figure::Arc& arc, double reach, const Quad& q) {
    const Point c = arc.centre;
    if (inside_quad(q, c)) return true;
    double near = INFINITY, far = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      near = std::min(near, point_segment_distance(c, q[i], q[(i + 1) % 4]));
      far = std::max(far, std::hypot(q[i].x - c.x, q[i].y - c.y));
    }
    if (arc.radius + reach <= near || arc.radius - reach >= far) return false;
    // The quad's angles (in the arc's own measure) round its middle.
    const Point m{(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
    const double mid = std::atan2(m.y - c.y, m.x - c.x);
    double lo = 0, hi = 0;
    for (const Point& p : q) {
      const double a = std::remainder(std::atan2(p.y - c.y, p.x - c.x) - mid, 2 * pi);
      lo = std::min(lo, a);
      hi = std::max(hi, a);
    }
    // Widened by the angle the reach spans at the nearest radius.
    const double widen = near > reach ? std::asin(std::min(1.0, reach / near)) : pi;
    lo -= widen;
    hi += widen;
    // The arc's own span, as a start and a non-negative sweep.
    const double a0 = std::min(arc.start, arc.end), sweep = std::fabs(arc.end - arc.start);
    // Where [mid + lo, mid + hi] meets [a0, a0 + sweep], for each turn.
    const double sag = 0.01;
    const double chord = std::max(2 * std::sqrt(2 * sag * std::max(arc.radius, sag)), 1e-6) /
                         std::max(arc.radius, 1e-9);
    for (int turn = -2; turn <= 2; ++turn) {
      const double from = std::max(a0, mid + lo + 2 * pi * turn);
      const double to = std::min(a0 + sweep, mid + hi + 2 * pi * turn);
      if (!(to >= from)) continue;
      const int pieces = std::clamp(static_cast<int>(std::ceil((to - from) / chord)), 1, 20000);
      Point prev{c.x + arc.radius * std::cos(from), c.y + arc.radius * std::sin(from)};
      for (int k = 1; k <= pieces; ++k) {
        const double ang = from + (to - from) * k / pieces;
        const Point next{c.x + arc.radius * std::cos(ang), c.y + arc.radius * std::sin(ang)};
        if (segment_near_quad(prev, next, reach + sag, q)) return true;
        prev = next;
      }
    }
    return false;
  }

  const figure::Figure& fig_;
  const figure::Page& page_;
  double cell_;
  std::vector<Item> items_;
  std::vector<std::pair<int64_t, uint32_t>> listed_;  // (cell, item), sorted
  std::unordered_map<int64_t, std::vector<uint32_t>> added_;
  bool sealed_ = false;
  uint64_t stamp_ = 0;
};

// A place along a ray: from `from` in direction `angle` (radians, y up as
// the layouts' angles are), at distance `start`, the text running outward
// from there or inward (ending there), its middle line `offset` to the
// ray's left (negative: right).
struct Ray {
  Point from;
  double angle = 0, start = 0;
  bool outward = true;
  double offset = 0;
};

figure::Text text_on(const Ray& r, const text::TextExtent& e) {
  const NameTurn turn = name_turn(r.angle);
  const Point dir{std::cos(r.angle), -std::sin(r.angle)};
  const Point left{dir.y, -dir.x};  // a quarter-turn counterclockwise as seen
  figure::Text t;
  t.anchor = {r.from.x + dir.x * r.start + left.x * r.offset,
              r.from.y + dir.y * r.start + left.y * r.offset};
  t.angle = turn.degrees;
  // Unflipped, the text reads along dir: outward it starts at the anchor.
  t.halign = (r.outward != turn.flipped) ? figure::HAlign::left : figure::HAlign::right;
  t.valign = figure::VAlign::middle;
  t.extent = e;
  t.role = figure::TextRole::support;
  return t;
}

struct Value {
  std::size_t node;
  std::string text;
};

std::vector<Value> values_of(const figure::TreeView& v, const figure::FigureSettings& settings) {
  std::vector<Value> out;
  if (!settings.support) return out;
  for (std::size_t i = 1; i < v.size(); ++i) {
    if (v.tip[i]) continue;
    std::string t = figure::support_text(v.support[i], settings.support_min);
    if (!t.empty()) out.push_back(Value{i, std::move(t)});
  }
  return out;
}

// The rays a value may stand on, in order, for a value `h` tall and `w`
// long at size `size`: filled in by the layout.
using RaysOf =
    std::function<void(std::size_t node, double size, double h, double w, std::vector<Ray>&)>;

// At most so many cells listed for the index (16 bytes each: 512 MiB).
constexpr double most_entries = 32.0 * 1024 * 1024;

std::size_t place_all(const char* layout, figure::Figure& fig, const figure::TreeView& v,
                      const figure::FigureSettings& settings, double name_size,
                      text::TextMeasurer& measurer, const RaysOf& rays_of) {
  const std::vector<Value> values = values_of(v, settings);
  if (values.empty() || fig.pages.empty()) return 0;
  figure::Page& page = fig.pages[0];
  const double least = settings.min_font_size;
  const double sizes[2] = {std::max(least, support_em * name_size), least};
  const int size_count = sizes[1] < sizes[0] ? 2 : 1;
  figure::FontId ids[2] = {0, 0};
  text::FontSpec font_spec[2];
  for (int w = 0; w < size_count; ++w) {
    font_spec[w] = settings.font;
    font_spec[w].size_pt = sizes[w];
    font_spec[w].italic = false;  // --italic is for the species' names
  }
  bool made[2] = {false, false};
  // Cells of five values' sizes: smaller, and a large drawing's lines
  // (its leaders run hundreds of points) are listed in so many cells that
  // sorting them costs more than the placing.
  // The index is bounded: a drawing whose lines are too long for it (an
  // unrooted tree of a hundred thousand tips has leaders of a kilometre)
  // stops the run before it is made.
  if (Obstacles::entries(fig, page, 5 * sizes[0]) > most_entries) {
    const auto tips = static_cast<std::size_t>(std::count(v.tip.begin(), v.tip.end(), true));
    throw RunStop(std::string("the ") + layout + " drawing of " + std::to_string(tips) +
                      " tips is too large to place support values on within the memory "
                      "limit: --layout rectangular draws them\n",
                  bad_input_status);
  }
  Obstacles obstacles(fig, page, 5 * sizes[0]);
  const Point sheet_corner{page.width, page.height};
  std::size_t left_out = 0;
  std::vector<Ray> rays;
  for (const Value& value : values) {
    bool placed = false;
    for (int w = 0; w < size_count && !placed; ++w) {
      const text::TextExtent e = measurer.measure(value.text, font_spec[w]);
      rays.clear();
      rays_of(value.node, sizes[w], e.ascent + e.descent, e.width, rays);
      for (const Ray& r : rays) {
        figure::Text t = text_on(r, e);
        t.colour = settings.text_colour;
        t.node = static_cast<figure::NodeId>(value.node);
        const Quad q = text_corners(t);
        const figure::Box b = box_of(q.data(), 4);
        if (b.left < 0 || b.top < 0 || b.right > sheet_corner.x || b.bottom > sheet_corner.y)
          continue;
        // Clear of the rest by a tenth of its size: a name's box is its
        // font's, and a reader's may be a hair taller. Along its baseline
        // half its size from any text: nearer, a reader (pdftotext, or an
        // eye) takes two values in a row, or a name and a value, for one
        // word.
        const double e_along = 0.5 * sizes[w];
        const Point u{(q[1].x - q[0].x) / std::max(e.width, 1e-9),
                      (q[1].y - q[0].y) / std::max(e.width, 1e-9)};
        const Quad spaced{Point{q[0].x - u.x * e_along, q[0].y - u.y * e_along},
                          Point{q[1].x + u.x * e_along, q[1].y + u.y * e_along},
                          Point{q[2].x + u.x * e_along, q[2].y + u.y * e_along},
                          Point{q[3].x - u.x * e_along, q[3].y - u.y * e_along}};
        if (!obstacles.clear(q, spaced, 0.1 * sizes[w])) continue;
        if (!made[w]) {
          ids[w] = fig.font(font_spec[w]);
          made[w] = true;
        }
        t.font = ids[w];
        obstacles.add_text(page.add_text(value.text, t));
        placed = true;
        break;
      }
    }
    if (!placed) ++left_out;
  }
  return left_out;
}

}  // namespace

figure::Figure with_room_for_supports(const SpreadDrawing& draw, const figure::TreeView& tree,
                                      const figure::FigureSettings& settings, const char* layout,
                                      std::vector<std::string>& warnings) {
  // How far apart the tips go, one try after another.
  constexpr double spreads[] = {1, 1.25, 1.5, 2, 2.5, 3};
  std::size_t left_out = 0;
  bool page_full = false;
  for (const double spacing : spreads) {
    std::vector<std::string> said;
    std::size_t now = 0;
    figure::Figure fig;
    try {
      fig = draw(spacing, now, said);
    } catch (const RunStop&) {
      // The tree as it is does not fit: that is the message. Spread, it
      // no longer fits: the values are what the page has no room for.
      if (spacing == spreads[0]) throw;
      page_full = true;
      break;
    }
    left_out = now;
    if (left_out == 0) {
      warnings.insert(warnings.end(), said.begin(), said.end());
      return fig;
    }
  }
  const std::size_t asked = values_of(tree, settings).size();
  throw RunStop(std::to_string(left_out) + " of " + std::to_string(asked) +
                    " support values find no room beside their nodes clear of the names and "
                    "branches of the " +
                    layout + " drawing, " +
                    (page_full ? "and the page has no room to spread the tips further apart"
                               : "even with the tips three times as far apart") +
                    ": --support-min leaves fewer to place, a larger --page or a smaller "
                    "--font-size gives them room\n",
                bad_input_status);
}

std::size_t circular_supports(figure::Figure& fig, const figure::TreeView& v,
                              const figure::FigureSettings& settings, double name_size,
                              text::TextMeasurer& measurer, Point centre,
                              const std::vector<double>& angle) {
  const std::size_t n = v.size();
  // Each clade's tips' angles, and the angles between two neighbouring
  // children's clades: the lines beyond a node that no branch of either
  // clade crosses.
  std::vector<double> lo(n, INFINITY), hi(n, -INFINITY);
  for (std::size_t i = 0; i < n; ++i)
    if (v.tip[i]) lo[i] = hi[i] = angle[i];
  for (std::size_t i = n; i-- > 1;) {
    const auto p = static_cast<std::size_t>(v.parent[i]);
    lo[p] = std::min(lo[p], lo[i]);
    hi[p] = std::max(hi[p], hi[i]);
  }
  std::vector<std::vector<std::size_t>> kids(n);
  for (std::size_t i = 1; i < n; ++i) kids[static_cast<std::size_t>(v.parent[i])].push_back(i);
  const double lw = settings.line_width;
  const double reach = std::hypot(fig.pages[0].width, fig.pages[0].height);
  std::vector<double> between, nearest;
  return place_all("circular", fig, v, settings, name_size, measurer,
                   [&](std::size_t i, double size, double h, double w, std::vector<Ray>& rays) {
                     const Point p = fig.nodes[i].position;
                     const double r = std::hypot(p.x - centre.x, p.y - centre.y);
                     const double a = angle[i];
                     const double gap = 0.2 * size + lw / 2;
                     const double off = lw / 2 + 0.1 * size + h / 2;
                     const double clear = lw / 2 + 0.1 * size;
                     // Beside its branch, ending short of the node; a little further in;
                     // never past the parent's radius, where the value would stand
                     // beside another node's branch.
                     const Point q = fig.nodes[i].branch_start;
                     const double from = std::hypot(q.x - centre.x, q.y - centre.y);
                     for (int slide = 0; slide < most_slides; ++slide) {
                       const double end = r - gap - slide * 0.5 * h;
                       if (end - w < from) break;
                       for (const double side : {1.0, -1.0})
                         rays.push_back(Ray{centre, a, end, false, side * off});
                     }
                     // Beyond the node's arc, between two children, nearest its branch
                     // first; and further out.
                     between.clear();
                     const auto& ks = kids[i];
                     for (std::size_t j = 1; j < ks.size(); ++j)
                       between.push_back((hi[ks[j - 1]] + lo[ks[j]]) / 2);
                     std::sort(between.begin(), between.end(), [&](double x, double y) {
                       return std::fabs(x - a) < std::fabs(y - a);
                     });
                     // Nearer the centre than the children's lines leave
                     // room for is not tried.
                     nearest.clear();
                     for (const double b : between) {
                       double delta = pi;
                       for (const std::size_t x : ks)
                         delta = std::min(delta, std::fabs(angle[x] - b));
                       nearest.push_back(first_clear(h, clear, delta) - r);
                     }
                     for (const double ahead : outward_slides(gap, h, reach))
                       for (std::size_t j = 0; j < between.size(); ++j)
                         if (ahead >= nearest[j])
                           rays.push_back(Ray{centre, between[j], r + ahead, true, 0});
                     // Beyond the node on either side of its own line.
                     for (const double side : {1.0, -1.0})
                       rays.push_back(Ray{centre, a, r + gap, true, side * off});
                   });
}

std::size_t unrooted_supports(figure::Figure& fig, const figure::TreeView& v,
                              const figure::FigureSettings& settings, double name_size,
                              text::TextMeasurer& measurer, const Unrooted& u) {
  const std::size_t n = v.size();
  // The nodes each node's drawn branches lead to, by angle.
  std::vector<std::vector<std::size_t>> out(n);
  for (std::size_t i = 0; i < n; ++i)
    if (u.from[i] != figure::no_node) out[static_cast<std::size_t>(u.from[i])].push_back(i);
  const double lw = settings.line_width;
  const double reach = std::hypot(fig.pages[0].width, fig.pages[0].height);
  std::vector<double> between, nearest;
  return place_all(
      "unrooted", fig, v, settings, name_size, measurer,
      [&](std::size_t i, double size, double h, double w, std::vector<Ray>& rays) {
        const Point p = fig.nodes[i].position;
        const Point q = fig.nodes[static_cast<std::size_t>(v.parent[i])].position;
        const double length = std::hypot(p.x - q.x, p.y - q.y);
        // The branch's direction, from its parent to the node, y up.
        const double a = length > 1e-9 ? std::atan2(-(p.y - q.y), p.x - q.x)
                                       : (u.from[i] == v.parent[i] ? u.direction[i] : 0.0);
        const double gap = 0.2 * size + lw / 2;
        const double off = lw / 2 + 0.1 * size + h / 2;
        const double clear = lw / 2 + 0.1 * size;
        for (int slide = 0; slide < most_slides; ++slide) {
          const double end = length - gap - slide * 0.5 * h;
          if (end - w < 0) break;  // past the parent, beside another branch
          for (const double side : {1.0, -1.0}) rays.push_back(Ray{q, a, end, false, side * off});
        }
        // On the edges of the wedges of the node's drawn branches (two
        // neighbours' common edge has neither clade's branches on it),
        // nearest the branch's own line first.
        between.clear();
        for (const std::size_t x : out[i]) {
          between.push_back(u.direction[x] - u.wedge[x] / 2);
          between.push_back(u.direction[x] + u.wedge[x] / 2);
        }
        std::sort(between.begin(), between.end(), [&](double x, double y) {
          return std::fabs(std::remainder(x - a, 2 * pi)) <
                 std::fabs(std::remainder(y - a, 2 * pi));
        });
        // Nearer the node than its lines leave room for is
        // not tried.
        nearest.clear();
        for (const double b : between) {
          double delta = std::fabs(std::remainder(b - (a + pi), 2 * pi));
          for (const std::size_t x : out[i])
            delta = std::min(delta, std::fabs(std::remainder(b - u.direction[x], 2 * pi)));
          nearest.push_back(first_clear(h, clear, delta));
        }
        for (const double ahead : outward_slides(gap, h, reach))
          for (std::size_t j = 0; j < between.size(); ++j)
            if (ahead >= nearest[j]) rays.push_back(Ray{p, between[j], ahead, true, 0});
        for (const double side : {1.0, -1.0}) rays.push_back(Ray{p, a, gap, true, side * off});
      });
}

}  // namespace treeplot::layouts::detail
