// Tip names: stroke-font text through the pen, or text in the device's own
// fonts through the pen's printer-text operation.
#pragma once

#include <string>

namespace treeplot {

class Pen;
struct DrawingSettings;
struct PlotGeometry;
struct StrokeFont;
struct Tree;

// Draws every tip's name next to its tip at the label angle, in the font
// settings.font_name names, with the label pen (the tree pen is back in
// force afterwards; a single-pen device keeps its one pen).
void plot_labels(const Tree& tree, const DrawingSettings& settings, const PlotGeometry& geometry,
                 const StrokeFont& font, Pen& pen);

// Draws `count` characters of `text` starting at device point (x, y), turned
// by `angle` degrees (positive turns clockwise). A font name other than
// "Hershey" is the device's own font: set by the pen's printer text, or not
// drawn where the pen has none.
void plot_text(const StrokeFont& font, Pen& pen, const char* text, int count, double text_height,
               double x_factor, double x, double y, double angle, const std::string& font_name);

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
void draw_glyph(const StrokeFont& font, Pen& pen, int glyph, TextTransform& transform);

}  // namespace treeplot
