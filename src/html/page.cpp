// The page's data block: a description in JSON, then typed arrays (each
// stored byte plane by byte plane, so that deflate finds the runs in the
// high bytes of nearby numbers), then the string table (UTF-8, strings
// separated by NUL). A large whole is deflated (zlib format, which the
// browser's DecompressionStream("deflate") reads); it is written as
// "raw:" or "deflate:" and base64, whose alphabet holds no character that
// HTML or script could act on.
#include "html/page.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "base/sink.h"
#include "base/stop.h"
#include "html/page_assets.h"
#include "tree/tree.h"

namespace treeplot::html {
namespace {

using figure::Figure;
using figure::NodeId;

// Pages after the first go under it, this far apart (points).
constexpr double page_gap = 24;

// The typed arrays, named as the page's script reads them.
class Arrays {
 public:
  // Appends one array to the body and records where it starts. The pointers name and type are
  // kept, not copied, so they must outlive this object; the callers pass string literals. Offsets
  // are not aligned to the element size, because the planes have to be put back together byte by
  // byte anyway.
  template <typename T>
  void add(const char* name, const char* type, const std::vector<T>& values) {
    entries_.push_back({name, type, body_.size(), values.size()});
    const std::size_t n = values.size(), size = sizeof(T);
    const std::size_t at = body_.size();
    body_.resize(at + n * size);
    // Little-endian byte planes: plane p holds byte p of every value.
    for (std::size_t i = 0; i < n; ++i) {
      // With two 16-bit values 0x0102 and 0x0103 the bytes are 02 01 and 03 01, and the body
      // receives 02 03 01 01: both low bytes, then both high ones. memcpy takes the bytes in the
      // machine's own order, so plane 0 is the low byte on a little-endian host.
      unsigned char bytes[sizeof(T)];
      std::memcpy(bytes, &values[i], size);
      for (std::size_t p = 0; p < size; ++p) body_[at + p * n + i] = bytes[p];
    }
  }
  // Records one string block, so it is called once, after the last string has been interned.
  void add_strings(const std::string& joined) {
    strings_offset_ = body_.size();
    strings_length_ = joined.size();
    body_.insert(body_.end(), joined.begin(), joined.end());
  }
  // Lists the arrays in the order they were added. Names and types go in unescaped, so they must
  // hold no quote or backslash.
  std::string directory() const {
    std::string out = "[";
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      if (i) out += ',';
      out += "{\"name\":\"";
      out += e.name;
      out += "\",\"type\":\"";
      out += e.type;
      out += "\",\"offset\":" + std::to_string(e.offset) + ",\"count\":" + std::to_string(e.count) +
             "}";
    }
    return out + "]";
  }
  std::string strings_entry() const {
    return "{\"offset\":" + std::to_string(strings_offset_) +
           ",\"length\":" + std::to_string(strings_length_) + "}";
  }
  const std::vector<unsigned char>& body() const { return body_; }

 private:
  struct Entry {
    const char* name;
    const char* type;
    std::size_t offset, count;
  };
  std::vector<Entry> entries_;
  std::vector<unsigned char> body_;
  std::size_t strings_offset_ = 0, strings_length_ = 0;
};

// One table of distinct strings; index by first appearance.
class Strings {
 public:
  // Interning "A", "B", "A" returns 0, 1, 0 and leaves "A", NUL, "B" in the joined text. The
  // reader finds a string by counting separators, so each new id must append exactly one entry,
  // even for an empty string.
  int32_t intern(std::string_view s) {
    const auto found = index_.find(std::string(s));
    if (found != index_.end()) return found->second;
    const auto id = static_cast<int32_t>(count_++);
    index_.emplace(std::string(s), id);
    // The separator goes before every string but the first, so the joined text has no trailing NUL
    // that would read as one more empty string.
    if (id > 0) joined_ += '\0';
    // NUL separates the strings: one inside a string becomes U+FFFD.
    for (char c : s) {
      if (c == '\0')
        joined_ += "\xEF\xBF\xBD";
      else
        joined_ += c;
    }
    return id;
  }
  const std::string& joined() const { return joined_; }

 private:
  std::unordered_map<std::string, int32_t> index_;
  std::string joined_;
  std::size_t count_ = 0;
};

// JSON string for the description (not for the HTML: it is compressed and
// encoded before it reaches the file).
std::string json_string(std::string_view s) {
  std::string out = "\"";
  for (const char ch : s) {
    // As a plain char, a byte of 0x80 or more may be negative and would pass for a control
    // character below. Unsigned, such bytes fall through to the last branch and UTF-8 sequences
    // stay whole.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// A finite number in JSON (which has no NaN or infinity).
std::string json_number(double v) {
  // The zero keeps the description parseable, where a printed "nan" or "inf" would make the whole
  // of it invalid JSON.
  if (!std::isfinite(v)) return "0";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

std::string json_colour(const figure::Colour& c) {
  return "[" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + "]";
}

// Red ends up in the top byte and alpha in the lowest: (1, 2, 3, 4) gives 0x01020304. Each channel
// is widened before its shift, as a promoted int could be shifted into its sign bit.
uint32_t packed(const figure::Colour& c) {
  return (uint32_t{c.r} << 24) | (uint32_t{c.g} << 16) | (uint32_t{c.b} << 8) | uint32_t{c.a};
}

// Narrows a coordinate for the f32 arrays. The limit lies just under the largest float (about
// 3.4e38), since converting a double beyond that range is undefined; 1e300 becomes 3e38, and NaN
// or infinity becomes 0.
float to_float(double v) {
  if (!std::isfinite(v)) return 0.0f;
  constexpr double limit = 3.0e38;
  return static_cast<float>(std::max(-limit, std::min(limit, v)));
}

// 0xFFFF in the u16 column means no stroke. An id outside the figure's stroke table gets the same
// value, so the reader never indexes past the table.
uint16_t stroke_index(figure::StrokeId id, std::size_t count) {
  if (id == figure::no_stroke || id >= count || id >= 0xFFFF) return 0xFFFF;
  return static_cast<uint16_t>(id);
}

// The roles the script knows: 0 is a name, the rest are other texts.
uint8_t role_code(figure::TextRole role) {
  switch (role) {
    case figure::TextRole::name: return 0;
    case figure::TextRole::support: return 1;
    case figure::TextRole::scale: return 2;
    case figure::TextRole::label: return 3;
    case figure::TextRole::title: return 4;
    case figure::TextRole::other: return 5;
  }
  // Reached only by a value outside the enumeration; it counts as another text.
  return 5;
}

// A shape on its way to the output. Its coordinates stay in the pool, so sorting moves only these
// small records.
struct ShapeRecord {
  NodeId node;
  uint8_t kind;  // 0 segment, 1 polyline, 2 arc, 3 polygon
  uint16_t stroke;
  uint16_t fill;
  std::size_t first, count;  // into the coordinate pool
};

struct Packed {
  std::string description;
  std::vector<unsigned char> body;
};

// Builds the page's data in one pass over the figure. Strings are interned while nodes and texts
// are gathered, and fills while shapes are, so the string table and the description can only be
// written at the end.
Packed pack(const Figure& fig, const std::vector<NodeData>& data) {
  const std::size_t n = fig.nodes.size();
  // Tests the sign before the cast, since a negative id would turn into a huge index.
  const auto node_ok = [n](NodeId id) { return id >= 0 && static_cast<std::size_t>(id) < n; };

  // Pages one under the other.
  std::vector<double> page_top(fig.pages.size(), 0);
  double width = 0, height = 0;
  for (std::size_t p = 0; p < fig.pages.size(); ++p) {
    // Pages of height 100 and 200 get tops 0 and 124, and the total height is 324: the gap stands
    // between pages, not above the first or below the last.
    page_top[p] = height + (p ? page_gap : 0);
    height = page_top[p] + fig.pages[p].height;
    width = std::max(width, fig.pages[p].width);
  }
  const auto top_of = [&page_top](uint32_t page) {
    return page < page_top.size() ? page_top[page] : 0.0;
  };

  // One table serves node names, annotation keys and values, and drawn texts, so a tip name that
  // is also drawn is stored once.
  Strings strings;
  Arrays arrays;

  // Nodes.
  std::vector<int32_t> parent(n), name(n, -1);
  std::vector<float> nx(n), ny(n);
  std::vector<uint8_t> flags(n, 0);
  std::vector<double> length(n, 0), support(n, 0);
  // Node i owns the annotations from anno_first[i] up to, not including, anno_first[i + 1]. Nodes
  // with 2, 0 and 1 annotations give 0, 2, 2, 3, which is why there is one entry more than there
  // are nodes.
  std::vector<uint32_t> anno_first(n + 1, 0);
  std::vector<int32_t> anno_key, anno_value;
  std::vector<uint8_t> has_child(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const figure::NodeGeometry& g = fig.nodes[i];
    // A parent is kept only if it comes before its child. Anything else becomes -1, so following
    // parents strictly lowers the index and must end.
    parent[i] = node_ok(g.parent) && static_cast<std::size_t>(g.parent) < i ? g.parent : -1;
    if (parent[i] >= 0) has_child[static_cast<std::size_t>(parent[i])] = 1;
    nx[i] = to_float(g.position.x);
    ny[i] = to_float(g.position.y + top_of(g.page));
  }
  // A second loop, because children follow their parents: whether node i has a child is known only
  // once all later nodes have been seen.
  for (std::size_t i = 0; i < n; ++i) {
    // Flag bits: 1 for a node without children, 2 for a known length, 4 for a known support value.
    // A tip with a length but no support has 3. The bits tell a true 0 in the length and support
    // arrays from an absent value.
    if (!has_child[i]) flags[i] |= 1;
    if (i < data.size()) {
      const NodeData& d = data[i];
      if (!d.name.empty()) name[i] = strings.intern(d.name);
      if (d.has_length && std::isfinite(d.length)) {
        flags[i] |= 2;
        length[i] = d.length;
      }
      if (d.has_support && std::isfinite(d.support)) {
        flags[i] |= 4;
        support[i] = d.support;
      }
      for (const auto& kv : d.annotations) {
        anno_key.push_back(strings.intern(kv.first));
        anno_value.push_back(strings.intern(kv.second));
      }
    }
    // Set for nodes without data too, which gives them an empty range; left at 0 it would break
    // the rising order of the offsets.
    anno_first[i + 1] = static_cast<uint32_t>(anno_key.size());
  }
  arrays.add("nodeParent", "i32", parent);
  arrays.add("nodeX", "f32", nx);
  arrays.add("nodeY", "f32", ny);
  arrays.add("nodeFlags", "u8", flags);
  arrays.add("nodeLength", "f64", length);
  arrays.add("nodeSupport", "f64", support);
  arrays.add("nodeName", "i32", name);
  // The three annotation arrays are written together or not at all, so a reader has to allow for
  // their absence from the directory.
  if (!anno_key.empty()) {
    arrays.add("nodeAnno", "u32", anno_first);
    arrays.add("annoKey", "i32", anno_key);
    arrays.add("annoValue", "i32", anno_value);
  }

  // Shapes, gathered from every page and sorted by node (none first),
  // keeping their order within a node.
  std::vector<float> pool;
  std::vector<ShapeRecord> shapes;
  std::vector<figure::Colour> fills;
  // Returns the index of a colour in the fills, adding it at its first use. The search is linear,
  // which suits a figure with few distinct fills.
  const auto fill_index = [&fills](const figure::Colour& c) {
    for (std::size_t i = 0; i < fills.size(); ++i)
      if (fills[i] == c) return static_cast<uint16_t>(i);
    if (fills.size() >= 0xFFFE) return static_cast<uint16_t>(0);
    fills.push_back(c);
    return static_cast<uint16_t>(fills.size() - 1);
  };
  const std::size_t stroke_count = fig.strokes.size();
  for (std::size_t p = 0; p < fig.pages.size(); ++p) {
    const figure::Page& page = fig.pages[p];
    const double dy = page_top[p];
    // An id that names no node of the figure is turned into no_node, so the shape is still drawn
    // but belongs to nothing.
    const auto owner = [&node_ok](NodeId id) { return node_ok(id) ? id : figure::no_node; };
    const auto point = [&pool, dy](const figure::Point& q) {
      pool.push_back(to_float(q.x));
      pool.push_back(to_float(q.y + dy));
    };
    // Polygons are gathered before segments, polylines and arcs, and the stable sort below keeps
    // that: among one node's shapes on one page, filled areas come first.
    for (const figure::Polygon& g : page.polygons) {
      // The count is widened before the addition so that the sum cannot wrap in 32 bits where
      // size_t is wider. A range that runs past the page's points, or has fewer than two, is left
      // out.
      if (g.first + std::size_t{g.count} > page.points.size() || g.count < 2) continue;
      // pool.size() is read before the points are pushed, so it is the shape's first coordinate.
      // The count is in floats, not points: a triangle has 6.
      shapes.push_back({owner(g.node), 3, stroke_index(g.stroke, stroke_count), fill_index(g.fill),
                        pool.size(), std::size_t{g.count} * 2});
      for (uint32_t k = 0; k < g.count; ++k) point(page.points[g.first + k]);
    }
    for (const figure::Segment& s : page.segments) {
      shapes.push_back({owner(s.node), 0, stroke_index(s.stroke, stroke_count), 0, pool.size(), 4});
      point(s.a);
      point(s.b);
    }
    for (const figure::Polyline& l : page.polylines) {
      if (l.first + std::size_t{l.count} > page.points.size() || l.count < 2) continue;
      shapes.push_back({owner(l.node), 1, stroke_index(l.stroke, stroke_count), 0, pool.size(),
                        std::size_t{l.count} * 2});
      for (uint32_t k = 0; k < l.count; ++k) point(page.points[l.first + k]);
    }
    for (const figure::Arc& a : page.arcs) {
      // An arc takes five floats: centre x, centre y, radius, start and end. Only the centre's y
      // moves with the page.
      shapes.push_back({owner(a.node), 2, stroke_index(a.stroke, stroke_count), 0, pool.size(), 5});
      pool.push_back(to_float(a.centre.x));
      pool.push_back(to_float(a.centre.y + dy));
      pool.push_back(to_float(a.radius));
      pool.push_back(to_float(a.start));
      pool.push_back(to_float(a.end));
    }
  }
  // The sort has to be stable: records of the same node compare equal, and their order of
  // gathering must survive.
  std::stable_sort(shapes.begin(), shapes.end(),
                   [](const ShapeRecord& a, const ShapeRecord& b) { return a.node < b.node; });
  {
    std::vector<int32_t> node;
    std::vector<uint8_t> kind;
    std::vector<uint16_t> stroke, fill;
    std::vector<uint32_t> count;
    std::vector<float> coords;
    node.reserve(shapes.size());
    coords.reserve(pool.size());
    // The coordinates are copied in the sorted order, so no start offsets need storing: counts of
    // 4, 6 and 5 mean starts at 0, 4 and 10. The order of this loop is therefore part of the
    // format.
    for (const ShapeRecord& s : shapes) {
      node.push_back(s.node);
      kind.push_back(s.kind);
      stroke.push_back(s.stroke);
      fill.push_back(s.fill);
      count.push_back(static_cast<uint32_t>(s.count));
      coords.insert(coords.end(), pool.begin() + static_cast<std::ptrdiff_t>(s.first),
                    pool.begin() + static_cast<std::ptrdiff_t>(s.first + s.count));
    }
    arrays.add("shapeNode", "i32", node);
    arrays.add("shapeKind", "u8", kind);
    arrays.add("shapeStroke", "u16", stroke);
    arrays.add("shapeFill", "u16", fill);
    arrays.add("shapeCount", "u32", count);
    arrays.add("shapeCoords", "f32", coords);
  }

  // Texts, by node likewise. Each is placed by the point of its baseline
  // where its alignment holds it (its left end, middle or right end), so a
  // browser font a little wider or narrower than the measured one stays
  // aligned as the figure has it.
  struct TextRef {
    // Points at a text by page and place on the page, so that the sort moves no text and the
    // page's top can still be found.
    NodeId node;
    std::size_t page, index;
  };
  std::vector<TextRef> texts;
  for (std::size_t p = 0; p < fig.pages.size(); ++p) {
    const figure::Page& page = fig.pages[p];
    for (std::size_t t = 0; t < page.texts.size(); ++t) {
      const NodeId id = page.texts[t].node;
      texts.push_back({node_ok(id) ? id : figure::no_node, p, t});
    }
  }
  std::stable_sort(texts.begin(), texts.end(),
                   [](const TextRef& a, const TextRef& b) { return a.node < b.node; });
  {
    const std::size_t count = texts.size();
    std::vector<int32_t> node(count), str(count);
    std::vector<float> x(count), y(count), angle(count), w(count), asc(count), des(count);
    std::vector<uint16_t> font(count);
    std::vector<uint8_t> align(count), role(count);
    std::vector<uint32_t> colour(count);
    constexpr double degree = 3.14159265358979323846 / 180;
    for (std::size_t k = 0; k < count; ++k) {
      const figure::Page& page = fig.pages[texts[k].page];
      const figure::Text& t = page.texts[texts[k].index];
      const figure::Point o = figure::baseline_origin(t);
      // The distance from the left end of the baseline to the point that alignment holds: none,
      // half the width or the full width.
      const double along = t.halign == figure::HAlign::left     ? 0
                           : t.halign == figure::HAlign::centre ? t.extent.width / 2
                                                                : t.extent.width;
      // Moves the origin along the turned baseline. As y grows downwards, the sine is subtracted:
      // a right-aligned text 40 wide at 90 degrees keeps its x and has its anchor 40 higher.
      const double c = std::cos(t.angle * degree), s = std::sin(t.angle * degree);
      node[k] = texts[k].node;
      std::string_view chars;
      // A text whose range runs past the page's characters becomes an empty string. It still gets
      // an id and a row, so the text arrays stay the same length.
      if (std::size_t{t.chars} + t.length <= page.chars.size()) chars = page.text_of(t);
      str[k] = strings.intern(chars);
      x[k] = to_float(o.x + along * c);
      y[k] = to_float(o.y - along * s + page_top[texts[k].page]);
      angle[k] = to_float(t.angle);
      w[k] = to_float(t.extent.width);
      asc[k] = to_float(t.extent.ascent);
      des[k] = to_float(t.extent.descent);
      // A font index outside the table, or too large for the u16 column, falls back to the first
      // font.
      font[k] = t.font < fig.fonts.size() && t.font < 0xFFFF ? static_cast<uint16_t>(t.font) : 0;
      align[k] = t.halign == figure::HAlign::left ? 0 : t.halign == figure::HAlign::centre ? 1 : 2;
      role[k] = role_code(t.role);
      colour[k] = packed(t.colour);
    }
    arrays.add("textNode", "i32", node);
    arrays.add("textString", "i32", str);
    arrays.add("textX", "f32", x);
    arrays.add("textY", "f32", y);
    arrays.add("textAngle", "f32", angle);
    arrays.add("textWidth", "f32", w);
    arrays.add("textAscent", "f32", asc);
    arrays.add("textDescent", "f32", des);
    arrays.add("textFont", "u16", font);
    arrays.add("textAlign", "u8", align);
    arrays.add("textRole", "u8", role);
    arrays.add("textColour", "u32", colour);
  }
  // Comes after the last intern() call: a string added later would have an id but no text in the
  // body. It must also precede strings_entry(), which reports the offset set here.
  arrays.add_strings(strings.joined());

  // A tall figure of horizontal names and straight branches (the
  // rectangular tree) may be widened to the window when zoomed out.
  bool straight = true;
  for (const figure::Page& page : fig.pages) {
    // A single arc, or a single name at an angle, on any page rules stretching out, since widening
    // one axis would distort it.
    if (!page.arcs.empty()) straight = false;
    for (const figure::Text& t : page.texts)
      if (t.role == figure::TextRole::name && t.angle != 0) straight = false;
  }
  const bool stretch = straight && height > width;

  std::string meta = "{\"version\":1,\"width\":" + json_number(width) +
                     ",\"height\":" + json_number(height) + ",\"title\":" + json_string(fig.title);
  meta += ",\"background\":";
  // A fully transparent background is written as null rather than as a colour.
  meta += fig.background.a == 0 ? "null" : json_colour(fig.background);
  meta += ",\"stretch\":";
  meta += stretch ? "true" : "false";
  meta += ",\"strokes\":[";
  for (std::size_t i = 0; i < fig.strokes.size(); ++i) {
    const figure::Stroke& s = fig.strokes[i];
    if (i) meta += ',';
    meta += "{\"colour\":" + json_colour(s.colour) + ",\"width\":" + json_number(s.width) +
            ",\"dash\":" + std::to_string(static_cast<int>(s.dash)) +
            ",\"cap\":" + std::to_string(static_cast<int>(s.cap)) + "}";
  }
  meta += "],\"fills\":[";
  for (std::size_t i = 0; i < fills.size(); ++i) {
    if (i) meta += ',';
    meta += json_colour(fills[i]);
  }
  meta += "],\"fonts\":[";
  for (std::size_t i = 0; i < fig.fonts.size(); ++i) {
    const text::FontSpec& f = fig.fonts[i];
    if (i) meta += ',';
    meta += "{\"family\":" + json_string(f.family) + ",\"size\":" + json_number(f.size_pt) +
            ",\"italic\":" + (f.italic ? "true" : "false") +
            ",\"bold\":" + (f.bold ? "true" : "false") + "}";
  }
  // Offsets count from the start of the body, not of the whole block, so they do not depend on the
  // length of the description that holds them.
  meta += "],\"arrays\":" + arrays.directory() + ",\"strings\":" + arrays.strings_entry() + "}";
  return {std::move(meta), arrays.body()};
}

// Base64 of a stream of bytes, written to the sink as it comes.
class Base64Out {
 public:
  explicit Base64Out(Sink& sink) : sink_(sink) {}
  // Bytes short of a group of three wait for the next call, so pieces join without padding between
  // them. After the 4-byte head one byte is held, and it forms a group with the first two of the
  // description.
  void add(const unsigned char* p, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      pending_[held_++] = p[i];
      if (held_ == 3) emit_group();
    }
  }
  // Ends the stream by padding a last group of one or two bytes: the single byte 77 gives "TQ==".
  // With nothing held it returns before its flush, so callers call flush() as well. No bytes may
  // be added afterwards.
  void finish() {
    if (held_ == 0) return;
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const unsigned b0 = pending_[0], b1 = held_ > 1 ? pending_[1] : 0;
    out_[used_++] = alphabet[b0 >> 2];
    out_[used_++] = alphabet[((b0 & 3) << 4) | (b1 >> 4)];
    out_[used_++] = held_ > 1 ? alphabet[(b1 & 15) << 2] : '=';
    out_[used_++] = '=';
    held_ = 0;
    flush();
  }
  void flush() {
    sink_.write(out_, used_);
    used_ = 0;
  }

 private:
  void emit_group() {
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Three bytes make four 6-bit indices: 77, 97, 110 give 19, 22, 5, 46, which is "TWFu".
    const unsigned b0 = pending_[0], b1 = pending_[1], b2 = pending_[2];
    out_[used_++] = alphabet[b0 >> 2];
    out_[used_++] = alphabet[((b0 & 3) << 4) | (b1 >> 4)];
    out_[used_++] = alphabet[((b1 & 15) << 2) | (b2 >> 6)];
    out_[used_++] = alphabet[b2 & 63];
    held_ = 0;
    // Flushing as soon as no further group fits means there is always room for four characters on
    // entry, here and in finish().
    if (used_ + 4 > sizeof out_) flush();
  }
  Sink& sink_;
  unsigned char pending_[3] = {};
  std::size_t held_ = 0;
  char out_[64 * 1024] = {};
  std::size_t used_ = 0;
};

// Data up to this size is written as it is: the page reads it while it
// loads, without waiting for the browser's inflater (a few thousand tips).
constexpr std::size_t raw_limit = std::size_t{1} << 20;

// The description and the body as base64 on the sink, deflated when large.
void write_data(const Packed& packed, Sink& sink) {
  // The block starts with the description's length in four bytes, low byte first, so 300 is 2C 01
  // 00 00. The reader needs it to find where the description ends and the body begins.
  const uint32_t meta_length = static_cast<uint32_t>(packed.description.size());
  const unsigned char head[4] = {static_cast<unsigned char>(meta_length & 0xFF),
                                 static_cast<unsigned char>((meta_length >> 8) & 0xFF),
                                 static_cast<unsigned char>((meta_length >> 16) & 0xFF),
                                 static_cast<unsigned char>((meta_length >> 24) & 0xFF)};
  if (packed.description.size() + packed.body.size() <= raw_limit) {
    sink.write("raw:");
    Base64Out out(sink);
    out.add(head, 4);
    out.add(reinterpret_cast<const unsigned char*>(packed.description.data()),
            packed.description.size());
    out.add(packed.body.data(), packed.body.size());
    out.finish();
    out.flush();
    return;
  }
  sink.write("deflate:");
  z_stream z{};
  // Level 1: the byte planes leave little for the slower levels to find,
  // and a page of 100,000 tips stays well under a second to write.
  if (deflateInit(&z, 1) != Z_OK) throw RunStop("\nThe page's data cannot be compressed.\n", 1);
  Base64Out out(sink);
  std::vector<unsigned char> buffer(256 * 1024);
  // Feeds one piece to the compressor and passes on what comes out. A full output buffer may mean
  // more is waiting, so the loop runs until a call leaves room; by then the piece is consumed. The
  // const_cast is for zlib's pointer type only: deflate does not write to its input.
  const auto pump = [&](const unsigned char* data, std::size_t count, int flush) {
    z.next_in = const_cast<unsigned char*>(data);
    z.avail_in = static_cast<uInt>(count);
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      deflate(&z, flush);
      out.add(buffer.data(), buffer.size() - z.avail_out);
    } while (z.avail_out == 0);
  };
  // Head, description and body pass through one stream, so inflating it gives the same layout as
  // the raw form.
  pump(head, 4, Z_NO_FLUSH);
  pump(reinterpret_cast<const unsigned char*>(packed.description.data()), packed.description.size(),
       Z_NO_FLUSH);
  // In pieces, as avail_in is 32 bits wide.
  const std::size_t piece = std::size_t{1} << 30;
  const auto& body = packed.body;
  // Only the last piece carries Z_FINISH, which makes zlib write its remaining data and the
  // checksum. The loop tests at its end so that an empty body still gets that call. A body of 2.5
  // GiB goes in pieces of 1, 1 and 0.5.
  std::size_t at = 0;
  do {
    const std::size_t count = std::min(piece, body.size() - at);
    pump(body.data() + at, count, at + count == body.size() ? Z_FINISH : Z_NO_FLUSH);
    at += count;
  } while (at < body.size());
  deflateEnd(&z);
  out.finish();
  out.flush();
}

// Writes the template up to `marker` and returns what follows it.
std::string_view write_until(std::string_view text, std::string_view marker, Sink& sink) {
  const std::size_t at = text.find(marker);
  if (at == std::string_view::npos) {
    sink.write(text);
    return {};
  }
  sink.write(text.substr(0, at));
  return text.substr(at + marker.size());
}

}  // namespace

std::vector<NodeData> node_data_of(const figure::TreeView& tree) {
  std::vector<NodeData> out(tree.size());
  for (std::size_t i = 0; i < tree.size(); ++i) {
    NodeData& d = out[i];
    // The name is set first, because the support text below is stored according to whether the
    // node already has one.
    if (i < tree.name.size()) d.name = std::string(tree.name[i]);
    if (i < tree.length.size() && std::isfinite(tree.length[i])) {
      d.has_length = true;
      d.length = tree.length[i];
    }
    if (i < tree.support.size() && !tree.support[i].empty()) {
      // Copied because strtod needs a terminating NUL, which a string_view does not promise.
      const std::string text(tree.support[i]);
      char* end = nullptr;
      const double v = std::strtod(text.c_str(), &end);
      // The whole text must be a finite number: "95" is a support value, but "95/100" stops at the
      // slash and is kept as text. "nan" and "inf" parse, yet fail the last test and are kept as
      // text too.
      if (end != text.c_str() && *end == '\0' && std::isfinite(v)) {
        d.has_support = true;
        d.support = v;
      } else if (d.name.empty()) {
        d.name = text;  // a clade's name, such as "Mammalia"
      } else {
        d.annotations.push_back({"label", text});
      }
    }
  }
  return out;
}

std::vector<NodeData> node_data_of(const Tree& tree, std::string_view support_key) {
  std::vector<NodeData> out(tree.nodes.size());
  for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
    const NodeRecord* p = tree.nodes[i];
    NodeData& d = out[i];
    const std::string_view name = tree.name(p);
    const std::optional<double> support = support_value(tree, p, support_key);
    if (support && std::isfinite(*support)) {
      d.has_support = true;
      d.support = *support;
    }
    // An interior label that is the support value is not its name too.
    if (p->tip || !(support_key.empty() && support)) d.name = std::string(name);
    // A length given for the root is passed over, as it has no parent to lead to. A length that is
    // not finite is left for pack() to drop.
    if (p->length_given && i != 0) {
      d.has_length = true;
      d.length = p->length;
    }
    const NodeAnnotations notes = tree.annotations(p);
    for (std::size_t k = 0; k < notes.size(); ++k) {
      const Annotation a = notes[k];
      // Keys and values are copied, so the result does not depend on the tree's storage.
      d.annotations.push_back({std::string(a.key), std::string(a.value)});
    }
  }
  return out;
}

// Packing comes before the first write, so an exception there leaves the sink untouched. Each
// marker is searched for after the one before it, so the template must hold them in the order
// style, data, script.
void write_page(const Figure& figure, const std::vector<NodeData>& nodes, Sink& sink) {
  const Packed packed = pack(figure, nodes);
  std::string_view rest = page_template();
  rest = write_until(rest, "/*TREEPLOT:STYLE*/", sink);
  sink.write(page_style());
  rest = write_until(rest, "TREEPLOT:DATA", sink);
  write_data(packed, sink);
  rest = write_until(rest, "/*TREEPLOT:SCRIPT*/", sink);
  sink.write(page_script());
  sink.write(rest);
}

// Without a tree the node data is empty: the figure is drawn in full, but its nodes carry no
// names, lengths, support values or annotations.
void render_page(const Figure& figure, const render::RenderOptions& options, Sink& sink) {
  write_page(
      figure,
      options.tree ? node_data_of(*options.tree, options.support_key) : std::vector<NodeData>(),
      sink);
}

// One page of any height: the page draws only what is in view.
render::FigureFormat page_format() { return render::FigureFormat{render_page, "HTML"}; }

std::string page_text(const Figure& figure, const std::vector<NodeData>& nodes) {
  StringSink sink;
  write_page(figure, nodes, sink);
  return sink.bytes();
}

}  // namespace treeplot::html
