/*
 * Checks a finished figure by plane geometry and reports what breaks its legibility, and counts
 * crossing segments. Each page is taken by itself: its texts become turned quadrilaterals, these
 * go into a grid of square cells, and then texts are compared with texts and lines with names and
 * support values. The grid only proposes pairs; the exact tests on quadrilaterals and segments
 * decide. It has to be filled before it is asked, and since a pair can share several cells, the
 * callers keep a list of the ids already seen.
 */
#include "layouts/check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "layouts/geometry.h"

namespace treeplot::layouts {

using figure::Point;

namespace {

using Quad = std::array<Point, 4>;

// Twice the signed area of the triangle o, a, b. Callers use only its sign, which tells on which
// side of the line o-a the point b lies; zero means the three are in line.
double cross(Point o, Point a, Point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Whether two convex quadrilaterals overlap by more than `slack` along
// every axis of their edges (separating axes).
bool quads_overlap(const Quad& a, const Quad& b, double slack) {
  for (const Quad* q : {&a, &b}) {
    for (int i = 0; i < 4; ++i) {
      const Point p0 = (*q)[static_cast<std::size_t>(i)];
      const Point p1 = (*q)[static_cast<std::size_t>((i + 1) % 4)];
      const double ax = -(p1.y - p0.y), ay = p1.x - p0.x;
      const double len = std::hypot(ax, ay);
      // A text of no width has edges of length zero, which give no axis; dividing by their length
      // would turn the projections into NaN.
      if (len == 0) continue;
      double amin = INFINITY, amax = -INFINITY, bmin = INFINITY, bmax = -INFINITY;
      for (const Point& p : a) {
        const double v = (p.x * ax + p.y * ay) / len;
        amin = std::min(amin, v);
        amax = std::max(amax, v);
      }
      for (const Point& p : b) {
        const double v = (p.x * ax + p.y * ay) / len;
        bmin = std::min(bmin, v);
        bmax = std::max(bmax, v);
      }
      // One axis with a gap is enough to prove the two apart. Spans 0 to 10 and 10 to 20 give 10
      // <= 10 + slack, so rectangles that merely touch do not overlap.
      if (amax <= bmin + slack || bmax <= amin + slack) return false;
    }
  }
  return true;
}

double point_segment_distance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  // t is the foot of the perpendicular as a share of a-b, clamped so that it stays on the segment.
  // A segment of no length takes t = 0 and gives the distance to a.
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Each segment must have its ends strictly on opposite sides of the other. An end lying exactly on
// the other segment, or two segments in one line, gives a zero and does not count.
bool segments_cross(Point a, Point b, Point c, Point d) {
  const double d1 = cross(c, d, a), d2 = cross(c, d, b);
  const double d3 = cross(a, b, c), d4 = cross(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Works for corners listed in either direction, since it only asks that p is never on both sides.
// A point on an edge gives zero, sets neither flag and counts as inside.
bool inside_quad(const Quad& q, Point p) {
  bool pos = false, neg = false;
  for (int i = 0; i < 4; ++i) {
    const double c =
        cross(q[static_cast<std::size_t>(i)], q[static_cast<std::size_t>((i + 1) % 4)], p);
    if (c > 0) pos = true;
    if (c < 0) neg = true;
  }
  return !(pos && neg);
}

// Whether the segment a-b, `half` wide on each side, comes into the quad
// by more than a hair.
bool segment_hits_quad(Point a, Point b, double half, const Quad& q) {
  if (inside_quad(q, a) || inside_quad(q, b)) return true;
  for (int i = 0; i < 4; ++i) {
    const Point c = q[static_cast<std::size_t>(i)], d = q[static_cast<std::size_t>((i + 1) % 4)];
    if (segments_cross(a, b, c, d)) return true;
  }
  // Once the centre line is known to stay outside, the shortest distance between it and the quad
  // is found at a corner of the quad or at an end of the segment, so the two loops below cover
  // every case. With half = 0.5 the reach is 0.499999, and a corner exactly 0.5 away is not hit.
  const double reach = half - 1e-6;
  if (reach <= 0) return false;
  for (const Point& p : q)
    if (point_segment_distance(p, a, b) < reach) return true;
  for (int i = 0; i < 4; ++i) {
    const Point c = q[static_cast<std::size_t>(i)], d = q[static_cast<std::size_t>((i + 1) % 4)];
    if (point_segment_distance(a, c, d) < reach || point_segment_distance(b, c, d) < reach)
      return true;
  }
  return false;
}

struct Line {
  Point a, b;
  double half;
};

figure::Box box_of(const Quad& q) {
  // Starts inside out, so that the first corner sets all four sides. Top is the smallest y, as y
  // grows down the page.
  figure::Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const Point& p : q) {
    b.left = std::min(b.left, p.x);
    b.right = std::max(b.right, p.x);
    b.top = std::min(b.top, p.y);
    b.bottom = std::max(b.bottom, p.y);
  }
  return b;
}

// A grid of cells over the page for candidate pairs.
class Grid {
 public:
  explicit Grid(double cell) : cell_(cell > 0 ? cell : 1) {}
  template <typename F>
  void cells(const figure::Box& b, F&& f) const {
    // Floor, not truncation, keeps cells left of or above the origin apart from cell 0. Two
    // far-apart cells may share a key, which only adds candidates for the exact test.
    const auto x0 = static_cast<int64_t>(std::floor(b.left / cell_));
    const auto x1 = static_cast<int64_t>(std::floor(b.right / cell_));
    const auto y0 = static_cast<int64_t>(std::floor(b.top / cell_));
    const auto y1 = static_cast<int64_t>(std::floor(b.bottom / cell_));
    // A huge box (a long line) is listed in at most so many cells along a
    // side; beyond that the grid is coarse for it and it is compared more.
    for (int64_t y = y0; y <= y1; ++y)
      for (int64_t x = x0; x <= x1; ++x) f(y * 2000003 + x);
  }
  void add(const figure::Box& b, uint32_t id) {
    cells(b, [&](int64_t key) { map_[key].push_back(id); });
  }
  // Returns null for a cell nothing was listed in. The pointer goes into the map, so use it before
  // anything more is added to that cell.
  const std::vector<uint32_t>* at(int64_t key) const {
    const auto f = map_.find(key);
    return f == map_.end() ? nullptr : &f->second;
  }

 private:
  double cell_;
  std::unordered_map<int64_t, std::vector<uint32_t>> map_;
};

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

}  // namespace

// Corners run top left, top right, bottom right, bottom left in the text's own frame. At 90
// degrees the text's x axis is (0, -1), so a text 30 wide ends 30 above its origin.
std::array<Point, 4> text_corners(const figure::Text& t) {
  const Point o = figure::baseline_origin(t);
  const double a = t.angle * (pi / 180);
  const double c = std::cos(a), s = std::sin(a);
  // The text's x axis on the page is (c, -s), its downward axis (s, c).
  const auto at = [&](double x, double y) {
    return Point{o.x + x * c + y * s, o.y - x * s + y * c};
  };
  return {at(0, -t.extent.ascent), at(t.extent.width, -t.extent.ascent),
          at(t.extent.width, t.extent.descent), at(0, t.extent.descent)};
}

std::vector<std::string> turned_legibility_problems(const figure::Figure& figure,
                                                    double min_font_size, std::size_t most) {
  std::vector<std::string> problems;
  const auto say = [&](std::string line) {
    // Only the list is capped: past `most` lines the checks still run, but their findings are
    // dropped.
    if (problems.size() < most) problems.push_back(std::move(line));
  };
  for (std::size_t p = 0; p < figure.pages.size(); ++p) {
    const figure::Page& page = figure.pages[p];
    const std::string where = "page " + std::to_string(p + 1) + ": ";
    std::vector<Quad> quads;
    quads.reserve(page.texts.size());
    double cell = 0;
    for (const figure::Text& t : page.texts) {
      const std::string_view name = page.text_of(t);
      const double size = figure.fonts[t.font].size_pt;
      if (size + 1e-9 < min_font_size) {
        say(where + quoted(name) + " is set at " + std::to_string(size) + " pt");
      }
      // The margin lets vertical text pass: at 270 degrees the cosine comes out near -2e-16
      // instead of zero.
      if (std::cos(t.angle * pi / 180) < -1e-9) say(where + quoted(name) + " reads upside down");
      quads.push_back(text_corners(t));
      const figure::Box b = box_of(quads.back());
      if (b.left < -1e-6 || b.top < -1e-6 || b.right > page.width + 1e-6 ||
          b.bottom > page.height + 1e-6) {
        say(where + quoted(name) + " leaves the page");
      }
      cell = std::max(cell, t.extent.ascent + t.extent.descent);
    }
    if (quads.empty()) continue;
    Grid grid(cell * 2);
    for (std::size_t i = 0; i < quads.size(); ++i)
      grid.add(box_of(quads[i]), static_cast<uint32_t>(i));
    // Texts against texts.
    for (std::size_t i = 0; i < quads.size(); ++i) {
      std::vector<uint32_t> seen;
      grid.cells(box_of(quads[i]), [&](int64_t key) {
        const auto* ids = grid.at(key);
        if (ids == nullptr) return;
        for (uint32_t j : *ids) {
          // j <= i skips the text itself and takes each pair once, from its lower index.
          if (j <= i || std::find(seen.begin(), seen.end(), j) != seen.end()) continue;
          seen.push_back(j);
          if (quads_overlap(quads[i], quads[j], 1e-6)) {
            say(where + quoted(page.text_of(page.texts[i])) + " and " +
                quoted(page.text_of(page.texts[j])) + " overlap");
          }
        }
      });
    }
    // Lines against names and support values: segments, polylines, and
    // arcs cut into short chords (a chord of an arc lies inside it by at
    // most r (1 - cos(h/2))).
    std::vector<Line> lines;
    for (const figure::Segment& s : page.segments)
      lines.push_back(Line{s.a, s.b, figure.strokes[s.stroke].width / 2});
    for (const figure::Polyline& l : page.polylines) {
      for (uint32_t k = 1; k < l.count; ++k) {
        lines.push_back(Line{page.points[l.first + k - 1], page.points[l.first + k],
                             figure.strokes[l.stroke].width / 2});
      }
    }
    for (const figure::Arc& a : page.arcs) {
      const double sweep = a.end - a.start;
      // Pieces are about 2 units long. With radius 100 and a sweep of pi, 158 chords each stray
      // about 0.005 from the arc. The cap of 4096 bounds the work, so past radius times sweep of
      // 8192 the chords get longer.
      const int pieces =
          std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) * a.radius / 2)), 1, 4096);
      // With y growing down, these angles turn clockwise on the page, which is why
      // circular_drawing stores its arc angles negated.
      Point prev{a.centre.x + a.radius * std::cos(a.start),
                 a.centre.y + a.radius * std::sin(a.start)};
      for (int k = 1; k <= pieces; ++k) {
        const double ang = a.start + sweep * k / pieces;
        const Point next{a.centre.x + a.radius * std::cos(ang),
                         a.centre.y + a.radius * std::sin(ang)};
        lines.push_back(Line{prev, next, figure.strokes[a.stroke].width / 2});
        prev = next;
      }
    }
    for (const Line& l : lines) {
      // Widened by half the stroke, so that a name reached only by the line's edge is still
      // proposed.
      const figure::Box b{std::min(l.a.x, l.b.x) - l.half, std::min(l.a.y, l.b.y) - l.half,
                          std::max(l.a.x, l.b.x) + l.half, std::max(l.a.y, l.b.y) + l.half};
      std::vector<uint32_t> seen;
      // A long line crosses many cells: walk only the cells of its box
      // when it is small, else test it against every name whose box meets
      // its box (rare: the long radial lines of a few deep nodes).
      const double cells_x = (b.right - b.left) / (cell * 2),
                   cells_y = (b.bottom - b.top) / (cell * 2);
      const auto test = [&](uint32_t j) {
        if (std::find(seen.begin(), seen.end(), j) != seen.end()) return;
        seen.push_back(j);
        const figure::Text& t = page.texts[j];
        if (t.role != figure::TextRole::name && t.role != figure::TextRole::support) return;
        if (segment_hits_quad(l.a, l.b, l.half, quads[j])) {
          say(where + quoted(page.text_of(t)) + " lies over a line");
        }
      };
      // The product counts the cells of the box, so a long level or upright line stays on the
      // grid; a long slanting one does not. With cells 20 wide, a box 2000 by 2000 has 10000 cells
      // and takes the direct loop.
      if (cells_x * cells_y > 4096) {
        for (uint32_t j = 0; j < quads.size(); ++j)
          if (box_of(quads[j]).intersects(b)) test(j);
        continue;
      }
      grid.cells(b, [&](int64_t key) {
        const auto* ids = grid.at(key);
        if (ids == nullptr) return;
        for (uint32_t j : *ids) test(j);
      });
    }
  }
  return problems;
}

std::size_t crossing_segments(const std::vector<figure::Segment>& segments) {
  if (segments.empty()) return 0;
  double total = 0;
  for (const auto& s : segments) total += std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
  // Cells as wide as the mean segment is long keep most boxes to a few cells. The floor prevents a
  // cell of zero when every segment has no length.
  const double cell = std::max(total / static_cast<double>(segments.size()), 1e-9);
  Grid grid(cell);
  std::vector<figure::Box> boxes;
  for (uint32_t i = 0; i < segments.size(); ++i) {
    const auto& s = segments[i];
    boxes.push_back(figure::Box{std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y),
                                std::max(s.a.x, s.b.x), std::max(s.a.y, s.b.y)});
  }
  // Segments whose boxes cover more than 4096 cells are kept off the grid, so a lookup there never
  // finds them; the loop below compares them directly.
  std::vector<uint32_t> long_ones;
  for (uint32_t i = 0; i < segments.size(); ++i) {
    const auto& b = boxes[i];
    if ((b.right - b.left) / cell * (b.bottom - b.top) / cell > 4096) {
      long_ones.push_back(i);
    } else {
      grid.add(b, i);
    }
  }
  std::size_t count = 0;
  // Exact equality: ends count as shared only when both segments hold the very same coordinates.
  const auto same = [](Point a, Point b) { return a.x == b.x && a.y == b.y; };
  const auto check = [&](uint32_t i, uint32_t j) {
    const auto& s = segments[i];
    const auto& t = segments[j];
    if (same(s.a, t.a) || same(s.a, t.b) || same(s.b, t.a) || same(s.b, t.b)) return;
    if (segments_cross(s.a, s.b, t.a, t.b)) ++count;
  };
  for (uint32_t i = 0; i < segments.size(); ++i) {
    std::vector<uint32_t> seen;
    const auto& b = boxes[i];
    // Must stay the same test as the one that filled long_ones, or pairs would be missed or
    // counted twice.
    const bool is_long = (b.right - b.left) / cell * (b.bottom - b.top) / cell > 4096;
    if (is_long) {
      // A long segment meets every short one here, whatever their order, because the short one
      // cannot find it through the grid. Two long ones meet only when j > i, so that each pair is
      // counted once.
      for (uint32_t j = 0; j < segments.size(); ++j)
        if (j != i &&
            (std::find(long_ones.begin(), long_ones.end(), j) == long_ones.end() || j > i))
          check(i, j);
      continue;
    }
    grid.cells(b, [&](int64_t key) {
      const auto* ids = grid.at(key);
      if (ids == nullptr) return;
      for (uint32_t j : *ids) {
        if (j <= i || std::find(seen.begin(), seen.end(), j) != seen.end()) continue;
        seen.push_back(j);
        check(i, j);
      }
    });
  }
  return count;
}

}  // namespace treeplot::layouts
