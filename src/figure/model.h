// The figure model: what a figure is, apart from any file format.
//
// A Figure is one or more pages. Each page holds shapes (segments, polylines,
// arcs, filled polygons) and texts, all in points (1/72 inch) with the origin
// at the page's top left corner and y growing downwards. A layout (the
// rectangular one in figure/rectangular.h, the others in src/layouts/) fills
// it in; a renderer writes it: SVG by hand in src/render/svg.h, PDF,
// PostScript and PNG through cairo and Pango in src/render/ too. The model
// holds everything a renderer needs: it never measures or places again.
//
// Draw order on a page, the same in every renderer:
//   1. the figure's background (when not transparent),
//   2. polygons (fills behind the branches: node bars, collapsed clades,
//      clade highlights), in the order stored,
//   3. segments, then polylines, then arcs, each in the order stored,
//   4. texts, in the order stored.
//
// Memory: a tree of 1,000,000 tips makes about 2,000,000 segments and
// 1,000,000 texts, so the simple records are flat structs of numbers held by
// value in vectors. Polyline and polygon points live in one point vector per
// page, the characters of all texts in one string per page; strokes and fonts
// are small tables of the figure that records name by index. A segment costs
// 40 bytes, a text 104 bytes plus its characters.
//
// Nodes: NodeId is the node's index in the tree's preorder node table (root
// 0). Every shape and text may name the node it belongs to (no_node when it
// belongs to none, such as the scale bar), and Figure::nodes gives each
// node's position and parent, so the html page can link a name or a branch
// to its node.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/measure.h"

namespace treeplot::figure {

struct Point {
  double x = 0, y = 0;
};

// An axis-aligned box on the page: left <= right, top <= bottom.
struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  double width() const { return right - left; }
  double height() const { return bottom - top; }
  // Boxes that only touch along an edge do not intersect.
  bool intersects(const Box& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
  bool inside(const Box& o) const {
    return left >= o.left && right <= o.right && top >= o.top && bottom <= o.bottom;
  }
};

// 8-bit sRGB with alpha; a = 255 is opaque, a = 0 draws nothing.
struct Colour {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

using NodeId = int32_t;
constexpr NodeId no_node = -1;

enum class Dash : uint8_t {
  solid,
  dashed,  // on and off 3 line widths each (at least 1.5 pt)
  // Leaders: square dots one line width across and one line width apart,
  // counted from the segment's end b (a whole dot ends at b), as many whole
  // dots as fit; see dotted_reach. The stroke's cap does not apply.
  dotted,
};

enum class LineCap : uint8_t {
  butt,
  round,
  square,  // a right-angled branch's corner closes without a notch
};

struct Stroke {
  Colour colour;
  double width = 1;  // points; a raster renderer never draws it under 1 pixel
  Dash dash = Dash::solid;
  LineCap cap = LineCap::butt;
  bool operator==(const Stroke& o) const {
    return colour == o.colour && width == o.width && dash == o.dash && cap == o.cap;
  }
};

// Where the whole dots of a dotted segment from a to b, of dots `width`
// across, end towards a: the first dot covers [b, b - width] along the
// segment, each next one begins `width` after the last, and the last one
// ends here (at b itself when not even one dot fits, so there is nothing
// to draw). Every renderer draws the dots of the stretch from b to here.
inline Point dotted_reach(Point a, Point b, double width) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (!(width > 0) || !(length >= width)) return b;
  const double dots = std::floor((length + width) / (2 * width));
  const double reach = (2 * dots - 1) * width;
  return {b.x + dx * (reach / length), b.y + dy * (reach / length)};
}

// Index into Figure::strokes / Figure::fonts.
using StrokeId = uint32_t;
using FontId = uint32_t;
constexpr StrokeId no_stroke = UINT32_MAX;

struct Segment {
  Point a, b;
  StrokeId stroke = 0;
  NodeId node = no_node;
};

// Points [first, first + count) of Page::points, joined in order.
struct Polyline {
  uint32_t first = 0, count = 0;
  StrokeId stroke = 0;
  NodeId node = no_node;
};

// A circular arc round `centre`. Angles in radians measured from the +x
// direction towards +y (so, as seen on the page with y downwards,
// clockwise); drawn from `start` to `end`, the way of increasing angle when
// end > start, decreasing when end < start.
struct Arc {
  Point centre;
  double radius = 0;
  double start = 0, end = 0;
  StrokeId stroke = 0;
  NodeId node = no_node;
};

// A closed polygon over points [first, first + count) of Page::points,
// filled with `fill` (its alpha blends it), outlined by `stroke` unless
// no_stroke. Non-zero winding.
struct Polygon {
  uint32_t first = 0, count = 0;
  Colour fill;
  StrokeId stroke = no_stroke;
  NodeId node = no_node;
};

// Alignment of a text about its anchor, in the text's own (rotated) frame:
// horizontally on its advance, vertically on its measured ascent and descent.
enum class HAlign : uint8_t { left, centre, right };
enum class VAlign : uint8_t {
  baseline,
  middle,  // half-way between the top of the ascent and the bottom of the descent
  top,     // the top of the ascent
  bottom,  // the bottom of the descent
};

// What a text is, for the tests' checks and for the html page.
enum class TextRole : uint8_t { name, support, scale, label, title, other };

struct Text {
  Point anchor;
  uint32_t chars = 0, length = 0;  // bytes [chars, chars + length) of Page::chars, UTF-8
  FontId font = 0;                 // its FontSpec holds family, size, italic, bold
  HAlign halign = HAlign::left;
  VAlign valign = VAlign::baseline;
  TextRole role = TextRole::name;
  Colour colour;
  // Here, in the room the bytes above leave before the angle, and not at
  // the end: a text is 104 bytes, not 112 (a million tips, two million
  // texts with their support values).
  NodeId node = no_node;
  // Degrees, counterclockwise as seen on the page (90: reads upwards).
  double angle = 0;
  text::TextExtent extent;  // measured in the text's font, unrotated
  Box box;                  // the page box the measured text covers, rotated
};
static_assert(sizeof(Text) <= 104, "a text record grew: two million of them are a figure");

// Where the text's baseline starts (the left end of its advance), on the
// page: a renderer moves there, turns by -angle (y is downwards) and shows
// the text from its start.
inline Point baseline_origin(const Text& t) {
  double dx = 0;  // along the baseline, from the anchor to the origin
  switch (t.halign) {
    case HAlign::left: dx = 0; break;
    case HAlign::centre: dx = -t.extent.width / 2; break;
    case HAlign::right: dx = -t.extent.width; break;
  }
  double dy = 0;  // downwards in the text's frame, from the anchor to the baseline
  switch (t.valign) {
    case VAlign::baseline: dy = 0; break;
    case VAlign::middle: dy = (t.extent.ascent - t.extent.descent) / 2; break;
    case VAlign::top: dy = t.extent.ascent; break;
    case VAlign::bottom: dy = -t.extent.descent; break;
  }
  if (t.angle == 0) return {t.anchor.x + dx, t.anchor.y + dy};
  const double a = t.angle * (3.14159265358979323846 / 180);
  const double c = std::cos(a), s = std::sin(a);
  // The text's x axis on the page is (c, -s), its downward axis (s, c).
  return {t.anchor.x + dx * c + dy * s, t.anchor.y - dx * s + dy * c};
}

// The page box of a text of `extent` placed as `t` says (anchor, alignment,
// angle): the axis-aligned box round its rotated measured rectangle.
inline Box text_box(const Text& t) {
  const Point o = baseline_origin(t);
  const double a = t.angle * (3.14159265358979323846 / 180);
  const double c = t.angle == 0 ? 1 : std::cos(a), s = t.angle == 0 ? 0 : std::sin(a);
  // Corners in the text frame: x in [0, width], y (down) in [-ascent, descent].
  const double xs[2] = {0, t.extent.width};
  const double ys[2] = {-t.extent.ascent, t.extent.descent};
  Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (double x : xs) {
    for (double y : ys) {
      const double px = o.x + x * c + y * s, py = o.y - x * s + y * c;
      b.left = std::fmin(b.left, px);
      b.right = std::fmax(b.right, px);
      b.top = std::fmin(b.top, py);
      b.bottom = std::fmax(b.bottom, py);
    }
  }
  return b;
}

struct Page {
  double width = 0, height = 0;  // points
  std::vector<Segment> segments;
  std::vector<Polyline> polylines;
  std::vector<Arc> arcs;
  std::vector<Polygon> polygons;
  std::vector<Text> texts;
  std::vector<Point> points;  // of the polylines and polygons
  std::string chars;          // of the texts

  std::string_view text_of(const Text& t) const {
    return std::string_view(chars).substr(t.chars, t.length);
  }
  // Appends a text: its characters go into `chars`, its box is computed
  // from its anchor, alignment, angle and extent. Returns it for the caller
  // to adjust (its box must then be recomputed with text_box).
  Text& add_text(std::string_view utf8, Text t) {
    t.chars = static_cast<uint32_t>(chars.size());
    t.length = static_cast<uint32_t>(utf8.size());
    chars.append(utf8);
    t.box = text_box(t);
    texts.push_back(t);
    return texts.back();
  }
  void add_segment(Point a, Point b, StrokeId stroke, NodeId node = no_node) {
    segments.push_back(Segment{a, b, stroke, node});
  }
  void add_polyline(const Point* p, uint32_t count, StrokeId stroke, NodeId node = no_node) {
    polylines.push_back(Polyline{static_cast<uint32_t>(points.size()), count, stroke, node});
    points.insert(points.end(), p, p + count);
  }
  void add_polygon(const Point* p, uint32_t count, Colour fill, StrokeId stroke = no_stroke,
                   NodeId node = no_node) {
    polygons.push_back(Polygon{static_cast<uint32_t>(points.size()), count, fill, stroke, node});
    points.insert(points.end(), p, p + count);
  }
  bool empty() const {
    return segments.empty() && polylines.empty() && arcs.empty() && polygons.empty() &&
           texts.empty();
  }
};

// A node's place in the figure: where its own mark is (a tip's end, an
// interior node's vertex), where its branch leaves its parent, and the page.
struct NodeGeometry {
  Point position;
  Point branch_start;  // the parent's end of its branch; the root's is its position
  NodeId parent = no_node;
  uint32_t page = 0;
};

struct Figure {
  std::vector<Page> pages;
  std::vector<Stroke> strokes;
  std::vector<text::FontSpec> fonts;
  std::vector<NodeGeometry> nodes;  // by NodeId; empty when no layout filled it
  Colour background{255, 255, 255, 255};
  std::string title;  // the document's title where a format has one (SVG <title>, PDF info)

  // The index of an equal stroke or font already in the table, or of the
  // one appended. The tables stay small: one entry per look, not per shape.
  StrokeId stroke(const Stroke& s) {
    for (std::size_t i = 0; i < strokes.size(); ++i)
      if (strokes[i] == s) return static_cast<StrokeId>(i);
    strokes.push_back(s);
    return static_cast<StrokeId>(strokes.size() - 1);
  }
  FontId font(const text::FontSpec& f) {
    for (std::size_t i = 0; i < fonts.size(); ++i) {
      const auto& g = fonts[i];
      if (g.family == f.family && g.size_pt == f.size_pt && g.italic == f.italic &&
          g.bold == f.bold)
        return static_cast<FontId>(i);
    }
    fonts.push_back(f);
    return static_cast<FontId>(fonts.size() - 1);
  }
};

}  // namespace treeplot::figure
