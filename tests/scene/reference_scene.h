// A plain second reading of the ray tracer's share of a run, kept apart from
// the program's scene code: the scene dialogue as the console shows it, the
// scene header, and the scene body written from the pen calls a drawing
// makes. The whole-run differential test compares the program with it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace refscene {

struct Choices {
  int tree = 6, names = 4, back = 1;  // colour table numbers
  int xres = 512, yres = 512;
};

// Answer lines consumed one by one; running out ends the dialogue early.
struct Lines {
  std::vector<std::string> lines;
  std::size_t next = 0;
  bool get(std::string& out) {
    if (next >= lines.size()) return false;
    out = lines[next++];
    return true;
  }
};

// The dialogue's console text; fills `c` with what was settled.
std::string dialogue(bool tektronix_preview, Lines& in, Choices& c);

// The header lines, ending with the empty line.
std::string header(const Choices& c);

// One call of the drawing onto the pen.
struct PenCall {
  enum Kind { up, down, tree_pen, label_pen } kind;
  double x = 0, y = 0;
};

// The plane, the objects and their placement, for a plot whose tree line
// width (0.27 of a character) and label line width are given.
std::string body(double plane_z, double tree_width, double label_width,
                 const std::vector<PenCall>& calls);

}  // namespace refscene
