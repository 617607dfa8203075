// Converts a Hershey font in the .jhf text form into TREEPLOT's font file.
//
//   hershey_to_fontfile input.jhf [output]     (standard output without one)
//
// A .jhf record is a 5-character glyph number, a 3-character vertex count,
// then that many character pairs: first the glyph's left and right bounds,
// then the points, each coordinate a character offset from 'R'; the pair
// " R" lifts the pen. Long records may run on over several lines. The
// records stand in character order from the space (code 32) onwards.
//
// Our font file holds the printable characters 33..126 in order and the
// space last (the loader stops after the space). Per glyph: a header line
// (an unused first character, the code, the Hershey number, the height, the
// advance width), then the strokes ten to a line. A stroke is -c for a move
// and +c for a draw, c = (X + 10) * 100 + (Y + 35), X from the glyph's left
// bound rightwards, Y from the baseline upwards. The last stroke is a move to
// the advance point (width, 0) with 10000 added to c, so that the next glyph
// starts where this one ends.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Roman Simplex and its kin: the baseline at y = 9, the capitals' top at
// y = -12 (Hershey y grows downwards).
constexpr int baseline_y = 9;
constexpr int capital_top_y = -12;
constexpr int capital_height = baseline_y - capital_top_y;

constexpr int first_code = 32;  // the .jhf records start at the space
constexpr int last_printable = 126;

struct HersheyGlyph {
  int number = 0;
  int left = 0;
  int right = 0;
  // Points in Hershey coordinates; pen_up marks the first point of a path.
  struct Point {
    int x;
    int y;
    bool pen_up;
  };
  std::vector<Point> points;
};

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "hershey_to_fontfile: " << message << "\n";
  std::exit(1);
}

int field(const std::string& line, std::size_t from, std::size_t length, int line_number) {
  std::string text = line.substr(from, length);
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) fail("line " + std::to_string(line_number) + ": empty field");
  for (std::size_t i = first; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') {
      fail("line " + std::to_string(line_number) + ": not a number: \"" + text + "\"");
    }
  }
  return std::atoi(text.c_str() + first);
}

std::vector<HersheyGlyph> read_jhf(std::istream& in) {
  std::vector<HersheyGlyph> glyphs;
  std::string line;
  int line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.size() < 8) fail("line " + std::to_string(line_number) + ": record too short");
    HersheyGlyph glyph;
    glyph.number = field(line, 0, 5, line_number);
    int vertices = field(line, 5, 3, line_number);
    if (vertices < 1) fail("line " + std::to_string(line_number) + ": no bounds pair");
    std::string pairs = line.substr(8);
    const std::size_t wanted = 2 * static_cast<std::size_t>(vertices);
    while (pairs.size() < wanted) {
      std::string more;
      if (!std::getline(in, more)) {
        fail("glyph " + std::to_string(glyph.number) + ": the file ends inside it");
      }
      ++line_number;
      if (!more.empty() && more.back() == '\r') more.pop_back();
      pairs += more;
    }
    if (pairs.size() > wanted) {
      fail("line " + std::to_string(line_number) + ": more pairs than the vertex count says");
    }
    glyph.left = pairs[0] - 'R';
    glyph.right = pairs[1] - 'R';
    bool pen_up = true;
    for (std::size_t i = 2; i < wanted; i += 2) {
      if (pairs[i] == ' ' && pairs[i + 1] == 'R') {
        pen_up = true;
        continue;
      }
      glyph.points.push_back({pairs[i] - 'R', pairs[i + 1] - 'R', pen_up});
      pen_up = false;
    }
    glyphs.push_back(glyph);
  }
  return glyphs;
}

// The stroke value of a point, checked to fit the two decimal digit pairs.
int stroke_value(int X, int Y, int glyph_number) {
  if (X + 10 < 0 || X + 10 > 99 || Y + 35 < 0 || Y + 35 > 99) {
    fail("glyph " + std::to_string(glyph_number) + ": point (" + std::to_string(X) + ", " +
         std::to_string(Y) + ") lies outside the font grid");
  }
  return (X + 10) * 100 + (Y + 35);
}

void write_glyph(std::ostream& out, const HersheyGlyph& glyph, int code) {
  const int width = glyph.right - glyph.left;
  out << ' ' << static_cast<char>(code) << ' ' << glyph.number << ' ' << capital_height << ' '
      << width << '\n';
  std::vector<int> strokes;
  for (const HersheyGlyph::Point& p : glyph.points) {
    int c = stroke_value(p.x - glyph.left, baseline_y - p.y, glyph.number);
    strokes.push_back(p.pen_up ? -c : c);
  }
  strokes.push_back(-(10000 + stroke_value(width, 0, glyph.number)));
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    out << strokes[i] << ((i % 10 == 9 || i + 1 == strokes.size()) ? '\n' : ' ');
  }
}

// The capital A must span exactly the capital height over the baseline, or
// the font is not laid out as this converter assumes.
void check_capital_a(const std::vector<HersheyGlyph>& glyphs) {
  const std::size_t a = 'A' - first_code;
  if (glyphs.size() <= a || glyphs[a].points.empty()) return;
  int top = glyphs[a].points[0].y;
  int bottom = top;
  for (const HersheyGlyph::Point& p : glyphs[a].points) {
    if (p.y < top) top = p.y;
    if (p.y > bottom) bottom = p.y;
  }
  if (top != capital_top_y || bottom != baseline_y) {
    fail("the capital A spans y = " + std::to_string(top) + " to " + std::to_string(bottom) +
         ", not " + std::to_string(capital_top_y) + " to " + std::to_string(baseline_y));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: hershey_to_fontfile input.jhf [output]\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) fail(std::string("can't read ") + argv[1]);
  std::vector<HersheyGlyph> glyphs = read_jhf(in);
  if (glyphs.empty()) fail(std::string(argv[1]) + " holds no glyph");
  check_capital_a(glyphs);

  std::ostringstream text;
  for (int code = first_code + 1; code <= last_printable; ++code) {
    std::size_t i = static_cast<std::size_t>(code - first_code);
    if (i >= glyphs.size()) break;
    write_glyph(text, glyphs[i], code);
  }
  write_glyph(text, glyphs[0], ' ');

  if (argc == 3) {
    std::ofstream out(argv[2], std::ios::binary);
    if (!out) fail(std::string("can't write ") + argv[2]);
    out << text.str();
    if (!out.flush()) fail(std::string("writing ") + argv[2] + " failed");
  } else {
    std::cout << text.str();
    if (!std::cout.flush()) fail("writing the output failed");
  }
  return 0;
}
