/*
 * Reads colours from text and hands out default ones from a fixed palette. parse_colour() takes
 * hex forms or CSS names and reports failure as an empty optional. read_colour_table() splits a
 * tab-separated table into rows, passes each colour through parse_colour() and turns a failure
 * into an exception that names the file and line. Nothing here keeps state between calls.
 */
#include "layouts/colour.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace treeplot::layouts {

namespace {

// Names are lower case because the lookup folds its input to lower case first; rgb is packed as
// 0xRRGGBB.
struct CssColour {
  const char* name;
  uint32_t rgb;
};

// The CSS Color Module's named colours (level 4), sorted by name for a
// binary search.
constexpr CssColour css_colours[] = {
    {"aliceblue", 0xf0f8ff},
    {"antiquewhite", 0xfaebd7},
    {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff},
    {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4},
    {"black", 0x000000},
    {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff},
    {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887},
    {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e},
    {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c},
    {"cyan", 0x00ffff},
    {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b},
    {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a},
    {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f},
    {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700},
    {"goldenrod", 0xdaa520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xadff2f},
    {"grey", 0x808080},
    {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082},
    {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2},
    {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3},
    {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00},
    {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead},
    {"navy", 0x000080},
    {"oldlace", 0xfdf5e6},
    {"olive", 0x808000},
    {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500},
    {"orangered", 0xff4500},
    {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9},
    {"peru", 0xcd853f},
    {"pink", 0xffc0cb},
    {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c},
    {"teal", 0x008080},
    {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee},
    {"wheat", 0xf5deb3},
    {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32},
};

// Okabe and Ito's eight colours (black moved last), then the rest of Paul
// Tol's muted scheme: neighbours differ for every kind of colour vision.
constexpr uint32_t palette[] = {
    0xe69f00, 0x56b4e9, 0x009e73, 0xf0e442, 0x0072b2, 0xd55e00, 0xcc79a7, 0x000000, 0x332288,
    0x88ccee, 0x44aa99, 0x117733, 0x999933, 0xddcc77, 0xcc6677, 0x882255, 0xaa4499,
};

// Unpacks 0xRRGGBB into an opaque colour: 0xe69f00 gives 230, 159, 0 with alpha 255.
figure::Colour from_rgb(uint32_t rgb) {
  return figure::Colour{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>((rgb >> 8) & 0xff),
                        static_cast<uint8_t>(rgb & 0xff), 255};
}

// Gives 0 to 15, or -1 for a character that is no hex digit, so callers must test before doing
// arithmetic with it.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The result is a view into the caller's text, not a copy, and is empty when the text is all
// blanks.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// A text quoted for a message: printable ASCII as it is, anything else as
// \xNN, at most 40 characters, so a binary file makes one readable line.
std::string shown(std::string_view s) {
  std::string out = "'";
  std::size_t count = 0;
  for (char c : s) {
    // Counts input bytes, not output characters, so an escape such as \x07 counts once. The 41st
    // byte ends the text with dots.
    if (++count > 40) {
      out += "...";
      break;
    }
    // Where char is signed, bytes from 128 up would be negative and miss the UTF-8 branch below
    // without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127) {
      out += c;
    } else if (u >= 128) {
      out += c;  // UTF-8 is shown as it is
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    }
  }
  return out + "'";
}

}  // namespace

// Blanks around the text are ignored. A leading '#' settles the hex form, and everything else is
// looked up as a CSS name.
std::optional<figure::Colour> parse_colour(std::string_view text) {
  const std::string_view s = trimmed(text);
  if (s.empty()) return std::nullopt;
  if (s.front() == '#') {
    const std::string_view h = s.substr(1);
    // Checking every digit first means the two helpers below never see a -1.
    for (char c : h)
      if (hex_digit(c) < 0) return std::nullopt;
    const auto pair = [&](std::size_t i) {
      return static_cast<uint8_t>(hex_digit(h[i]) * 16 + hex_digit(h[i + 1]));
    };
    // One digit stands for itself doubled: 'a' is 10 * 17 = 170, the same as "aa", and 'f' gives
    // 255.
    const auto single = [&](std::size_t i) { return static_cast<uint8_t>(hex_digit(h[i]) * 17); };
    // The number of digits picks the form: three or six are opaque, four or eight carry alpha
    // last. A lone '#' has none and falls to the default.
    switch (h.size()) {
      case 3: return figure::Colour{single(0), single(1), single(2), 255};
      case 4: return figure::Colour{single(0), single(1), single(2), single(3)};
      case 6: return figure::Colour{pair(0), pair(2), pair(4), 255};
      case 8: return figure::Colour{pair(0), pair(2), pair(4), pair(6)};
      default: return std::nullopt;
    }
  }
  // The longest name in the table has 20 letters, so a longer text is turned away before it is
  // copied.
  if (s.size() > 32) return std::nullopt;
  std::string lower(s);
  // Folds ASCII letters only, so the result does not depend on the locale.
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const auto* end = std::end(css_colours);
  // The search relies on the table staying in byte order by name; an entry added out of place
  // could make itself or others unfindable.
  const auto* found = std::lower_bound(
      std::begin(css_colours), end, lower,
      [](const CssColour& a, const std::string& b) { return std::string_view(a.name) < b; });
  // lower_bound gives the first name not less than the text, so "blu" lands on "blue" and must
  // still be compared for equality.
  if (found == end || lower != found->name) return std::nullopt;
  return from_rgb(found->rgb);
}

// Alpha is dropped, so a colour read from "#11223380" comes out as "#112233". The buffer holds
// exactly '#', six digits and the closing null.
std::string colour_hex(const figure::Colour& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// Rows come back in file order with repeated names kept. The first bad line throws, so a caller
// gets the whole table or nothing; an empty text gives no rows.
std::vector<NamedColour> read_colour_table(std::string_view text, const std::string& file_name) {
  std::vector<NamedColour> rows;
  std::size_t line_number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a final newline, find gives npos: the line is then all that remains, and emptying
    // the text ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before blank lines and comments are skipped, so messages give the line's true place
    // in the file.
    ++line_number;
    // A UTF-8 byte order mark can open the file; left in, it would become part of the first name.
    if (line_number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view bare = trimmed(line);
    if (bare.empty()) continue;
    // '#' opens a comment only when alone or followed by a blank, so a name such as "#12" can
    // still start a row.
    if (bare[0] == '#' && (bare.size() == 1 || blank(bare[1]))) continue;
    const std::string where = file_name + ", line " + std::to_string(line_number) + ": ";
    // Searches the untrimmed line, so a row starting with a tab is reported as having an empty
    // name rather than no tab.
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      throw std::invalid_argument(where + shown(line) +
                                  " has no tab between the name and the colour");
    }
    const std::string_view name = trimmed(line.substr(0, tab));
    // Trimming also removes tabs, so extra tabs between name and colour do no harm: "A", two tabs
    // and "red" still gives red.
    std::string_view colour = trimmed(line.substr(tab + 1));
    // A third column (a comment, a group) is passed over.
    const std::size_t next_tab = colour.find('\t');
    if (next_tab != std::string_view::npos) colour = trimmed(colour.substr(0, next_tab));
    if (name.empty()) throw std::invalid_argument(where + "the name before the tab is empty");
    const auto c = parse_colour(colour);
    // An empty colour column ends up here too, since parse_colour() gives nothing for an empty
    // text.
    if (!c) {
      throw std::invalid_argument(where + shown(colour) +
                                  " is no colour (accepted: #rrggbb, #rgb or a CSS name such "
                                  "as steelblue)");
    }
    rows.push_back(NamedColour{std::string(name), *c});
  }
  return rows;
}

// Any index is accepted, as it wraps round: with 17 entries, index 17 gives the first colour again
// and 18 the second.
figure::Colour palette_colour(std::size_t index) {
  return from_rgb(palette[index % (sizeof palette / sizeof palette[0])]);
}

// The number of different indexes before palette_colour() starts to repeat.
std::size_t palette_size() { return sizeof palette / sizeof palette[0]; }

}  // namespace treeplot::layouts
