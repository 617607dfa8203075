// Every step in the order the scene rules give, constants as written there.
#include "reference_scene.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "testkit.h"

namespace refscene {
namespace {

// Builds the console and scene text that a ray-tracer plot is compared with, in three separate
// steps. The dialogue turns answer lines into screen text and settles the choices, the header
// turns those choices into camera, light and surface lines, and the body turns pen calls into
// cylinders and spheres. Dialogue and header share the constant colour table, read with numbers
// that start at 1; the body takes nothing from the choices. No state survives between calls.
struct Colour {
  const char* name;
  double r, g, b;
};
// The order fixes the colour numbers: entry i is colour i + 1, so Blue is 6. The initials must
// stay distinct because the dialogue finds a colour by its first letter. The padding blanks reach
// the output.
const Colour table[7] = {{"White    ", 0.9, 0.9, 0.9}, {"Red      ", 1.0, 0.3, 0.3},
                         {"Orange   ", 1.0, 0.6, 0.6}, {"Yellow   ", 1.0, 0.9, 0.4},
                         {"Green    ", 0.3, 0.8, 0.3}, {"Blue     ", 0.5, 0.5, 1.0},
                         {"Violet   ", 0.6, 0.4, 0.8}};

using testkit::fmt;

// The number at the start of a line: digits after optional blanks and sign.
bool leading_number(const std::string& s, long& v) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  // Set only once a digit is found, so a refused line leaves the caller's value alone. Text after
  // the digits is ignored: " 12ab" gives 12.
  v = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) v = v * 10 + (s[i++] - '0');
  if (neg) v = -v;
  return true;
}

bool blank_line(const std::string& s) {
  for (char ch : s)
    if (ch != ' ' && ch != '\t') return false;
  return true;
}

// A whole number; empty lines passed over. False at the end of the answers.
bool read_number(Lines& in, long& v, bool& ok) {
  std::string line;
  do {
    if (!in.get(line)) return false;
  } while (blank_line(line));
  // The return value says whether a line was left to read, while ok says whether that line began
  // with a number.
  ok = leading_number(line, v);
  return true;
}

// Leading blanks are not skipped, so " y" does not count as Y, although " 2" still counts as a
// number.
char letter(const std::string& line) {
  char ch = line.empty() ? ' ' : line[0];
  if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return ch;
}

}  // namespace

std::string dialogue(bool tek, Lines& in, Choices& c) {
  std::string out;
  c = Choices{};
  // Each pass shows the menu with the current settings. Only Y or the end of the answers leaves
  // the loop, and changes made so far are kept.
  for (;;) {
    out += tek ? std::string("\x1b\f") : std::string(24, '\n');
    out += "Settings for Rayshade file: \n\n";
    out += fmt(" (1)               Tree color:  %.10s\n", table[c.tree - 1].name);
    out += fmt(" (2)      Species names color:  %.10s\n", table[c.names - 1].name);
    out += fmt(" (3)         Background color:  %.10s\n", table[c.back - 1].name);
    out += fmt(" (4)               Resolution:  %2d X %2d\n\n", c.xres, c.yres);
    out += " Do you want to accept these? (Yes or No)\n";
    long r = 0;
    for (;;) {
      out += " Type Y or N or the number (1-4) of the one to change: \n";
      std::string line;
      if (!in.get(line)) return out;
      long v = 0;
      if (!leading_number(line, v)) v = 0;
      const char ch = letter(line);
      if (ch == 'Y') return out;
      if (ch == 'N') {
        // Zero means no item is chosen yet, which leads to the separate question for its number.
        r = 0;
        break;
      }
      if (v >= 1 && v <= 4) {
        r = v;
        break;
      }
    }
    if (r == 0) {
      for (;;) {
        out += " Type the number of one that you want to change (1-4):\n";
        long v = 0;
        bool ok = false;
        if (!read_number(in, v, ok)) return out;
        if (ok && v >= 1 && v <= 4) {
          r = v;
          break;
        }
      }
    }
    if (r <= 3) {
      static const char* const whose[3] = {"tree", "species names", "background"};
      out += fmt("\nWhich of these colors will the %s be?:\n", whose[r - 1]);
      out += "   White, Red, Orange, Yellow, Green, Blue, or Violet\n";
      out += " (W, R, O, Y, G, B, or V)\n";
      int chosen = 0;
      while (chosen == 0) {
        out += " Choose one: \n";
        std::string line;
        if (!in.get(line)) return out;
        const char ch = letter(line);
        // An unknown letter leaves chosen at 0 and the question is repeated.
        for (int i = 0; i < 7 && chosen == 0; ++i)
          if (table[i].name[0] == ch) chosen = i + 1;
      }
      (r == 1 ? c.tree : r == 2 ? c.names : c.back) = chosen;
    } else {
      const char* prompts[2] = {"\nEnter the X resolution:\n", "Enter the Y resolution:\n"};
      int* fields[2] = {&c.xres, &c.yres};
      for (int k = 0; k < 2; ++k) {
        // Asked again, the X question drops its leading empty line.
        for (bool again = false;; again = true) {
          out += again && k == 0 ? prompts[k] + 1 : prompts[k];
          long v = 0;
          bool ok = false;
          if (!read_number(in, v, ok)) return out;
          if (ok && v >= 1) {
            *fields[k] = static_cast<int>(v);
            break;
          }
        }
      }
    }
  }
}

std::string header(const Choices& c) {
  const double W = c.xres, H = c.yres, pi = 3.141592653;
  std::string out = "report verbose\n";
  out += fmt("screen %d %d\n", c.xres, c.yres);
  // The shorter side keeps the fixed 45 degrees and sets the camera's distance. A square picture
  // comes here: 512 by 512 gives "fov 45 44.9" and a camera at 256.00 -619.52 281.60.
  if (H >= W) {
    out += fmt("fov 45 %3.1f\n", std::atan(H / (W * 2.42)) * 2 * 180 / pi);
    out += fmt("light 1 point 0 %6.2f %6.2f\n", -W * 1.8, W * 1.5);
    out += fmt("eyep %6.2f %6.2f %6.2f\n", W * 0.5, -W * 1.21, H * 0.55);
  } else {
    out += fmt("fov %3.1f 45\n", std::atan(W / (H * 2.42)) * 2 * 180 / pi);
    out += fmt("light 1 point 0 %6.2f %6.2f\n", -H * 1.8, H * 1.5);
    out += fmt("eyep %6.2f %6.2f %6.2f\n", W * 0.5, -H * 1.21, H * 0.55);
  }
  out += fmt("lookp %6.2f 0 %6.2f\n", W * 0.5, H * 0.5);
  const Colour& t = table[c.tree - 1];
  const Colour& n = table[c.names - 1];
  const Colour& b = table[c.back - 1];
  out += fmt("/* %.10s */\n", t.name);
  // No blanks separate the three numbers; the field width of 5 supplies them, as in " 0.50 0.50
  // 1.00".
  out += fmt("surface treecolor diffuse %5.2f%5.2f%5.2f specular 1 1 1 specpow 30\n", t.r, t.g, t.b);
  out += fmt("/* %.10s */\n", n.name);
  out += fmt("surface namecolor diffuse %5.2f%5.2f%5.2f specular 1 1 1 specpow 30\n", n.r, n.g, n.b);
  out += fmt("/* %.10s */\n", b.name);
  out += fmt("surface backcolor diffuse %5.2f%5.2f%5.2f\n\n", b.r, b.g, b.b);
  return out;
}

std::string body(double plane_z, double tree_width, double label_width,
                 const std::vector<PenCall>& calls) {
  std::string out = fmt("plane backcolor 0 0 %2.4f 0 0 1\n", plane_z);
  double radius = tree_width, line_width = tree_width;
  double last_x = 0, last_y = 0;
  // labels follows the current pen, but switched never goes back: tree strokes drawn after the
  // first label stroke join the names object.
  bool labels = false, switched = false;
  bool open = false, tree_defined = false, names_defined = false;
  for (const PenCall& call : calls) {
    if (call.kind == PenCall::tree_pen) {
      line_width = tree_width;
      labels = false;
      continue;
    }
    if (call.kind == PenCall::label_pen) {
      line_width = label_width;
      labels = true;
      continue;
    }
    if (call.kind == PenCall::down) {
      // Tested before the stroke's length, so even a label stroke that draws nothing closes the
      // tree object and resets the radius.
      if (labels && !switched) {
        switched = true;
        radius = label_width;
        if (open) out += "end\n\n";
        open = false;
      }
      const std::string from = fmt("%6.3f 0 %6.3f", last_x, last_y);
      const std::string to = fmt("%6.3f 0 %6.3f", call.x, call.y);
      if ((call.x != last_x || call.y != last_y) && line_width > 0.0) {
        // An object is opened only when it has a cylinder to hold, so none is ever written empty.
        if (!open) {
          out += switched ? "name species_names\ngrid 22 22 22\n" : "\nname tree\ngrid 22 22 22\n";
          open = true;
          (switched ? names_defined : tree_defined) = true;
        }
        // Shrinks before every cylinder, so a width of 3 gives 2.9999700, then 2.9999400, and
        // never falls below 0.001.
        radius = std::fmax(radius * 0.99999, 0.001);
        out += fmt("cylinder %8.7f %s %s\n", radius, from.c_str(), to.c_str());
        out += fmt("sphere %8.7f %s\n", radius, to.c_str());
      }
    }
    // Pen-up moves and strokes that wrote nothing also set the start of the next stroke.
    last_x = call.x;
    last_y = call.y;
  }
  if (open) out += "end\n\n";
  // Only objects that were defined are placed; an empty drawing yields the plane line alone.
  if (tree_defined) out += "object treecolor tree\n";
  if (names_defined) out += "object namecolor species_names\n";
  return out;
}

}  // namespace refscene
