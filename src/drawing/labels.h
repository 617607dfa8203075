// Tip names: stroke-font text through the pen, or PostScript printer-font
// text written directly.
#pragma once

#include <string>

namespace treeplot {

struct RunContext;

// Draws every tip's name next to its tip at the label angle, with the label
// pen (the tree pen is back in force afterwards).
void plot_labels(RunContext& ctx, const std::string& font_name);

// Draws `count` characters of `text` starting at device point (x, y), turned
// by `angle` degrees (positive turns clockwise).
void plot_text(RunContext& ctx, const char* text, int count, double text_height, double x_factor,
               double x, double y, double angle, const std::string& font_name);

// How plot_text places glyphs: size and angle for one text, and where the
// next glyph starts.
struct TextTransform {
  double text_height = 0.0;  // device y units
  double x_factor = 1.0;     // device x units per device y unit
  double sin_theta = 0.0;
  double cos_theta = 1.0;
  double origin_x = 0.0;     // device point where the next glyph starts
  double origin_y = 0.0;
};

// Draws the glyph at code slot `glyph` of the font store and moves the
// origin to the glyph's last point.
void draw_glyph(RunContext& ctx, int glyph, TextTransform& transform);

}  // namespace treeplot
