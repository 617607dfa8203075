// The stroke font: a chain of glyph records in one store of 16-bit values,
// read from the font file at start-up, and the measures the layout needs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace treeplot {

class Console;

// Glyph at code slot g: [g-1] link to the next code slot (0 ends the chain),
// [g] character code, [g+1] height, [g+2] advance width, [g+3..] strokes; the
// stroke with |v| >= 10000 is the glyph's last.
struct StrokeFont {
  static constexpr std::size_t initial_capacity = 3800;
  std::vector<int16_t> store = std::vector<int16_t>(initial_capacity, 0);
};

// Opens "fontfile" (with the retry dialogue), reads it, closes it. A file
// with no glyph, or one that ends inside a glyph, stops the run.
void load_font(StrokeFont& font, Console& console, const std::string& program_name);

// Reads glyphs from an open stream; `file_name` names it in messages.
void read_font(StrokeFont& font, std::FILE* stream, const std::string& file_name);

// Code slot of the glyph for c, or of the chain's last glyph when none has it.
int find_glyph(const StrokeFont& font, unsigned char c);

// Summed advance widths of the first `count` characters; unknown ones add 0.
double text_width(const StrokeFont& font, const char* text, int count);

// Height value of the first glyph.
int nominal_height(const StrokeFont& font);

}  // namespace treeplot
