/*
 * Turns a laid-out figure into SVG text, pushed piece by piece into a Sink. write_svg sizes the
 * drawing from its pages, then paints each page as polygons, segments, polylines, arcs and texts;
 * what comes later covers what came before. Coordinates go through put_number, which sets the
 * precision, while names and titles go through escaped. The helpers share only the sink, so the
 * order of calls is the order of the output. Strokes and fonts are indexes into the figure's
 * tables.
 */
#include "render/svg.h"

#include "render/format.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace treeplot::render {

namespace {

using namespace figure;

// Segments per <path>: far below any parser's limit on an attribute.
constexpr std::size_t segments_per_path = 4000;

// A number of points to 1/100 pt, without trailing zeros ("12.5", "3", "-0.25").
inline char* put_number(char* out, double v) {
  // Works in whole hundredths: 12.5 becomes 1250, then 12 and 50, and the last zero is dropped;
  // 3.07 becomes 307 and keeps the zero after the point. v * 100 has to fit in a long long, which
  // bounds the text at 21 characters. NaN and infinity are written as 0.
  if (!std::isfinite(v)) v = 0;
  long long h = std::llround(v * 100);
  // The sign is tested after rounding, so -0.004 gives h = 0 and prints as 0, not -0.
  if (h < 0) {
    *out++ = '-';
    h = -h;
  }
  const long long whole = h / 100;
  const int frac = static_cast<int>(h % 100);
  char digits[24];
  int n = 0;
  long long w = whole;
  do {
    digits[n++] = static_cast<char>('0' + w % 10);
    w /= 10;
  } while (w != 0);
  while (n != 0) *out++ = digits[--n];
  if (frac != 0) {
    *out++ = '.';
    *out++ = static_cast<char>('0' + frac / 10);
    if (frac % 10 != 0) *out++ = static_cast<char>('0' + frac % 10);
  }
  return out;
}

void number(Sink& sink, double v) {
  char* out = sink.room(32);
  sink.commit(put_number(out, v));
}

void colour(Sink& sink, const Colour& c) {
  static const char hex[] = "0123456789abcdef";
  char text[7] = {'#',           hex[c.r >> 4], hex[c.r & 15], hex[c.g >> 4],
                  hex[c.g & 15], hex[c.b >> 4], hex[c.b & 15]};
  sink.write(text, 7);
}

void opacity(Sink& sink, const char* attribute, const Colour& c) {
  // SVG takes a missing opacity as 1, so an opaque colour adds nothing. An alpha of 128 gives
  // 0.50196, written as 0.5.
  if (c.a == 255) return;
  sink.write(" ");
  sink.write(attribute);
  sink.write("=\"");
  number(sink, c.a / 255.0);
  sink.write("\"");
}

// Length in bytes of the UTF-8 sequence at s (of `left` bytes), or 0 when
// it is not one XML may carry.
std::size_t utf8_length(const unsigned char* s, std::size_t left) {
  // Gathers the payload bits in cp: e2 82 ac gives 2, then 0x82, then 0x20ac, the euro sign, and
  // returns 3. left must be at least 1, as s[0] is read at once.
  const unsigned c = s[0];
  if (c < 0x80) return (c >= 0x20 || c == 0x09 || c == 0x0a || c == 0x0d) ? 1 : 0;
  std::size_t n = 0;
  uint32_t cp = 0;
  if ((c & 0xe0) == 0xc0) {
    n = 2;
    cp = c & 0x1f;
  } else if ((c & 0xf0) == 0xe0) {
    n = 3;
    cp = c & 0x0f;
  } else if ((c & 0xf8) == 0xf0) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (n > left) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((s[i] & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (s[i] & 0x3f);
  }
  // Overlong forms, surrogates, beyond Unicode, and the two non-characters
  // XML refuses.
  static const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[n] || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff || cp == 0xfffe ||
      cp == 0xffff)
    return 0;
  return n;
}

// Text content: & < > escaped, the rest as it is when it is valid UTF-8.
void escaped(Sink& sink, std::string_view text) {
  // Copies in runs: bytes pass untouched until one needs replacing, then flush writes what
  // precedes it, the replacement follows and run moves past it. A quote is escaped too, because
  // font_attributes puts its text inside a quoted attribute.
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t run = 0;  // start of the bytes not yet written
  std::size_t i = 0;
  const auto flush = [&](std::size_t end) {
    if (end > run) sink.write(text.data() + run, end - run);
  };
  while (i < size) {
    const unsigned char c = s[i];
    if (c >= 0x20 && c < 0x80 && c != '&' && c != '<' && c != '>' && c != '"') {
      ++i;
      continue;
    }
    const char* replacement = nullptr;
    std::size_t step = 1;
    switch (c) {
      case '&': replacement = "&amp;"; break;
      case '<': replacement = "&lt;"; break;
      case '>': replacement = "&gt;"; break;
      case '"': replacement = "&quot;"; break;
      default: {
        step = utf8_length(s + i, size - i);
        if (step == 0) {
          // Only one byte is skipped and decoding resumes at the next: a sequence cut off as e2 82
          // at the end of the text gives two U+FFFD.
          replacement = "\xef\xbf\xbd";  // U+FFFD
          step = 1;
        }
      }
    }
    if (replacement == nullptr) {
      i += step;
      continue;
    }
    flush(i);
    sink.write(replacement);
    i += step;
    run = i;
  }
  flush(size);
}

void stroke_attributes(Sink& sink, const Stroke& s) {
  sink.write(" stroke=\"");
  colour(sink, s.colour);
  sink.write("\" stroke-width=\"");
  number(sink, s.width);
  sink.write("\"");
  opacity(sink, "stroke-opacity", s.colour);
  // A cap lengthens each dash by half the width at both ends, which would eat up the gaps of a
  // dotted line, just one width long. Butt is SVG's default and needs no attribute.
  switch (s.dash == Dash::dotted ? LineCap::butt : s.cap) {
    case LineCap::butt: break;
    case LineCap::round: sink.write(" stroke-linecap=\"round\""); break;
    case LineCap::square: sink.write(" stroke-linecap=\"square\""); break;
  }
  switch (s.dash) {
    case Dash::solid: break;
    case Dash::dashed: {
      // Three widths, but at least 1.5 pt so that a hairline still looks dashed: a width of 1
      // gives 3 3, a width of 0.25 gives 1.5 1.5.
      const double on = std::fmax(3 * s.width, 1.5);
      sink.write(" stroke-dasharray=\"");
      number(sink, on);
      sink.write(" ");
      number(sink, on);
      sink.write("\"");
      break;
    }
    case Dash::dotted:
      // Drawn from the segment's end b: the pattern starts there.
      sink.write(" stroke-dasharray=\"");
      number(sink, s.width);
      sink.write(" ");
      number(sink, s.width);
      sink.write("\"");
      break;
  }
}

void points_path(Sink& sink, const Page& page, uint32_t first, uint32_t count, bool closed) {
  for (uint32_t i = 0; i < count; ++i) {
    const Point& p = page.points[first + i];
    char* out = sink.room(80);
    *out++ = i == 0 ? 'M' : 'L';
    out = put_number(out, p.x);
    *out++ = ' ';
    out = put_number(out, p.y);
    sink.commit(out);
  }
  if (closed) sink.put('Z');
}

void segments(Sink& sink, const Figure& fig, const Page& page) {
  const std::vector<Segment>& all = page.segments;
  std::size_t i = 0;
  // The inner loop fills a path until the stroke changes or the limit is reached, so 10000
  // segments of one stroke make paths of 4000, 4000 and 2000. Only neighbours are joined, which
  // keeps the painting order. A dotted segment without a whole dot writes nothing but still
  // counts.
  while (i < all.size()) {
    const StrokeId id = all[i].stroke;
    sink.write("<path fill=\"none\"");
    stroke_attributes(sink, fig.strokes[id]);
    sink.write(" d=\"");
    std::size_t written = 0;
    const Stroke& look = fig.strokes[id];
    for (; i < all.size() && all[i].stroke == id && written < segments_per_path; ++i, ++written) {
      Segment s = all[i];
      if (look.dash == Dash::dotted) {
        // The whole dots, from b back towards a.
        const Point reach = dotted_reach(s.a, s.b, look.width);
        if (reach.x == s.b.x && reach.y == s.b.y) continue;
        s.a = s.b;
        s.b = reach;
        // Restores exact equality on the fixed axis in case computing reach rounded it, since the
        // choice of H or V below compares with ==.
        if (all[i].a.y == all[i].b.y) s.b.y = s.a.y;
        if (all[i].a.x == all[i].b.x) s.b.x = s.a.x;
      }
      char* out = sink.room(160);
      *out++ = 'M';
      out = put_number(out, s.a.x);
      *out++ = ' ';
      out = put_number(out, s.a.y);
      if (s.a.y == s.b.y) {
        *out++ = 'H';
        out = put_number(out, s.b.x);
      } else if (s.a.x == s.b.x) {
        *out++ = 'V';
        out = put_number(out, s.b.y);
      } else {
        *out++ = 'L';
        out = put_number(out, s.b.x);
        *out++ = ' ';
        out = put_number(out, s.b.y);
      }
      sink.commit(out);
    }
    sink.write("\"/>\n");
  }
}

void arc(Sink& sink, const Figure& fig, const Arc& a) {
  const double pi = 3.14159265358979323846;
  double sweep = a.end - a.start;
  if (sweep == 0 || !(a.radius > 0)) return;
  sink.write("<path fill=\"none\"");
  stroke_attributes(sink, fig.strokes[a.stroke]);
  sink.write(" d=\"M");
  number(sink, a.centre.x + a.radius * std::cos(a.start));
  sink.write(" ");
  number(sink, a.centre.y + a.radius * std::sin(a.start));
  // A whole turn or more is drawn as two halves: one SVG arc cannot close.
  const int pieces = std::fabs(sweep) >= 2 * pi - 1e-9 ? 2 : 1;
  // More than one turn is cut to exactly one, keeping its direction. The 1e-9 above lets a turn
  // that rounding left slightly short count as whole.
  if (pieces == 2) sweep = sweep > 0 ? 2 * pi : -2 * pi;
  for (int k = 1; k <= pieces; ++k) {
    const double end = a.start + sweep * k / pieces;
    sink.write("A");
    number(sink, a.radius);
    sink.write(" ");
    number(sink, a.radius);
    // After the radii come the rotation, 0, the large-arc flag and the sweep flag. Halves of a
    // whole turn are exactly pi and take 0; a single arc of 1.5 pi takes 1. With y pointing down,
    // growing angles run in SVG's positive direction.
    sink.write(std::fabs(sweep / pieces) > pi ? " 0 1 " : " 0 0 ");
    sink.write(sweep > 0 ? "1 " : "0 ");
    number(sink, a.centre.x + a.radius * std::cos(end));
    sink.write(" ");
    number(sink, a.centre.y + a.radius * std::sin(end));
  }
  sink.write("\"/>\n");
}

void font_attributes(Sink& sink, const text::FontSpec& f) {
  sink.write(" font-family=\"");
  escaped(sink, f.family);
  sink.write("\" font-size=\"");
  number(sink, f.size_pt);
  sink.write("\"");
  if (f.italic) sink.write(" font-style=\"italic\"");
  if (f.bold) sink.write(" font-weight=\"bold\"");
}

void texts(Sink& sink, const Figure& fig, const Page& page) {
  const std::vector<Text>& all = page.texts;
  std::size_t i = 0;
  while (i < all.size()) {
    const FontId font = all[i].font;
    const Colour c = all[i].colour;
    sink.write("<g");
    font_attributes(sink, fig.fonts[font]);
    sink.write(" fill=\"");
    colour(sink, c);
    sink.write("\"");
    opacity(sink, "fill-opacity", c);
    sink.write(">\n");
    for (; i < all.size() && all[i].font == font && all[i].colour == c; ++i) {
      const Text& t = all[i];
      const Point o = baseline_origin(t);
      // Enough for the longest opening tag: 39 characters of fixed text and five numbers of up to
      // 21 make 144. The name has no such bound and is written after the commit.
      char* out = sink.room(200);
      std::memcpy(out, "<text x=\"", 9);
      out = put_number(out + 9, o.x);
      std::memcpy(out, "\" y=\"", 5);
      out = put_number(out + 5, o.y);
      *out++ = '"';
      if (t.angle != 0) {
        std::memcpy(out, " transform=\"rotate(", 19);
        // With y pointing down SVG turns clockwise for a positive angle, so the minus makes a
        // positive t.angle turn the text counter-clockwise about its baseline origin.
        out = put_number(out + 19, -t.angle);
        *out++ = ' ';
        out = put_number(out, o.x);
        *out++ = ' ';
        out = put_number(out, o.y);
        *out++ = ')';
        *out++ = '"';
      }
      *out++ = '>';
      sink.commit(out);
      escaped(sink, page.text_of(t));
      sink.write("</text>\n");
    }
    sink.write("</g>\n");
  }
}

}  // namespace

void write_svg(const Figure& fig, Sink& sink) {
  double width = 0, height = 0;
  for (const Page& p : fig.pages) {
    // As wide as the widest page and as high as all together: two pages of 595 by 842 give 595 by
    // 1684, the second shifted down by 842.
    width = std::fmax(width, p.width);
    height += p.height;
  }
  sink.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  sink.write(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" xml:space=\"preserve\" "
      "width=\"");
  number(sink, width);
  sink.write("pt\" height=\"");
  number(sink, height);
  sink.write("pt\" viewBox=\"0 0 ");
  number(sink, width);
  sink.write(" ");
  number(sink, height);
  sink.write("\">\n");
  if (!fig.title.empty()) {
    sink.write("<title>");
    escaped(sink, fig.title);
    sink.write("</title>\n");
  }
  if (fig.background.a != 0) {
    sink.write("<rect width=\"100%\" height=\"100%\" fill=\"");
    colour(sink, fig.background);
    sink.write("\"");
    opacity(sink, "fill-opacity", fig.background);
    sink.write("/>\n");
  }
  double top = 0;
  for (const Page& page : fig.pages) {
    const bool shifted = top != 0;
    if (shifted) {
      sink.write("<g transform=\"translate(0 ");
      number(sink, top);
      sink.write(")\">\n");
    }
    for (const Polygon& p : page.polygons) {
      sink.write("<path fill=\"");
      colour(sink, p.fill);
      sink.write("\"");
      opacity(sink, "fill-opacity", p.fill);
      if (p.stroke != no_stroke) {
        stroke_attributes(sink, fig.strokes[p.stroke]);
      }
      sink.write(" d=\"");
      points_path(sink, page, p.first, p.count, true);
      sink.write("\"/>\n");
    }
    segments(sink, fig, page);
    for (const Polyline& l : page.polylines) {
      sink.write("<path fill=\"none\"");
      stroke_attributes(sink, fig.strokes[l.stroke]);
      sink.write(" d=\"");
      points_path(sink, page, l.first, l.count, false);
      sink.write("\"/>\n");
    }
    for (const Arc& a : page.arcs) arc(sink, fig, a);
    texts(sink, fig, page);
    if (shifted) sink.write("</g>\n");
    top += page.height;
  }
  sink.write("</svg>\n");
}

}  // namespace treeplot::render

namespace treeplot::render {

void render_svg(const figure::Figure& figure, const RenderOptions&, Sink& sink) {
  write_svg(figure, sink);
}

}  // namespace treeplot::render
