// A second, deliberately plain drawing pipeline used only by the tests: it
// reads a tree text and the font file, lays the tree out and writes the plot
// bytes of one vector device, walking the steps one by one with plain
// recursion and no sharing with the program's own code. The differential
// test compares its bytes with the program's plot file.
#pragma once

#include <string>
#include <vector>

namespace oracle {

// Device letters as the device menu takes them.
enum class Device { postscript, hp7470, tektronix, houston, regis, fig, pict };

char device_letter(Device d);
const char* device_label(Device d);

// The settings a case changes, in the order the menu script applies them.
struct Choices {
  bool grow_horizontally = false;  // item 1 once when true
  char style = 'C';                // item 2 unless 'C'
  bool toggle_lengths = false;     // item 3
  bool set_angle = false;          // item 4
  double angle = 45.0;
  std::string angle_text;    // what is typed for item 4
  bool set_margins = false;  // item 5
  double hmargin = 0.0, vmargin = 0.0;
  std::string hmargin_text, vmargin_text;
  bool fixed_scale = false;  // item 6
  double cm_per_unit = 1.0;
  std::string cm_text;
  bool set_depth_breadth = false;  // item 7
  double depth_breadth = 0.0;
  std::string depth_breadth_text;
  bool set_stem = false;  // item 8
  double stem = 0.0;
  std::string stem_text;
  bool set_char_fraction = false;  // item 9
  double char_fraction = 0.0;
  std::string char_fraction_text;
  char positioning = 0;  // item 10 with this letter unless 0
  std::string font;      // item 11 (PostScript only) unless empty
};

// The console answers that select the device, decline the preview, make
// the changes above and accept.
std::string answers(Device d, const Choices& c);

// The layout as the drawing reads it, at full precision: every node of the
// node table (preorder) in centimetres on the surface, the fitted measures
// and the two line widths.
struct Layout {
  std::vector<double> x, y;
  double max_depth = 0, tip_spacing = 0, char_height = 0, label_depth_extent = 0;
  double first_tip_overhang = 0, last_tip_overhang = 0, scale = 0, stem_base = 0;
  double tree_line_width = 0, label_line_width = 0;
};

// The whole plot file the run writes for this tree text and these choices.
// `degenerate`, when given, tells whether some node lies so far off (or is
// no number at all) that no plot file could hold the drawing, or whether a
// written number filled its whole field, where the program keeps numbers
// apart with a blank.
std::string plot_bytes(const std::string& tree_text, const std::string& font_file_text, Device d,
                       const Choices& c, bool* degenerate = nullptr, Layout* layout = nullptr);

}  // namespace oracle
