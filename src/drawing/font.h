// The stroke font: a chain of glyph records in one store of 16-bit values,
// read from the font file at start-up, and the measures the layout needs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "layout/coordinates.h"

namespace treeplot {

class Console;

// Glyph at code slot g: [g-1] link to the next code slot (0 ends the chain),
// [g] character code, [g+1] height, [g+2] advance width, [g+3..] strokes; the
// stroke with |v| >= 10000 is the glyph's last. A font file that needs more
// than the initial capacity grows the store; links are 16-bit, so no slot
// lies beyond index 32767.
struct StrokeFont {
  static constexpr std::size_t initial_capacity = 3800;
  std::vector<int16_t> store = std::vector<int16_t>(initial_capacity, 0);
  // Code slot of the glyph for each byte (the chain's first glyph of a code,
  // or the chain's last glyph when no glyph has it), so that a lookup costs
  // no walk. read_font fills it; while it is empty (a store filled by hand)
  // find_glyph walks the chain. Whoever changes the store after reading
  // calls index_glyphs again.
  std::vector<int32_t> glyph_slots;
};

// Opens "fontfile" (with the retry dialogue), reads it, closes it.
void load_font(StrokeFont& font, Console& console, const std::string& program_name);

// Reads glyphs from an open stream into a fresh store; `file_name` names it
// in messages. A file with no glyph, one that ends inside a glyph, one with
// something other than a number (or a number out of 16-bit range) where a
// number belongs, a glyph height of 0, more glyphs than the store can link,
// or a failing read stops the run (RunStop, bad_input_status). A negative
// height is a glyph drawn turned over.
void read_font(StrokeFont& font, std::FILE* stream, const std::string& file_name);

// The stroke font carried inside the program: the bytes of data/fontfile as
// the build found them (a source generated at build time).
std::string_view builtin_font_text();

// Reads the built-in font into a fresh store.
void read_builtin_font(StrokeFont& font);

// Rebuilds glyph_slots from the chain in the store.
void index_glyphs(StrokeFont& font);

// Code slot of the glyph for c, or of the chain's last glyph when none has it.
int find_glyph(const StrokeFont& font, unsigned char c);

// Summed advance widths of the first `count` characters; unknown ones add 0.
double text_width(const StrokeFont& font, const char* text, int count);

// Height value of the first glyph.
int nominal_height(const StrokeFont& font);

// The font's label measures as the layout takes them: text_width and
// nominal_height. It refers to `font`, which must outlive it.
inline LabelMeasure label_measure(const StrokeFont& font) {
  return LabelMeasure{[&font](const char* text, int count) { return text_width(font, text, count); },
                      static_cast<double>(nominal_height(font))};
}

// One stroke value taken apart: v > 0 draws, v <= 0 moves; c = |v| mod 10000
// holds X + 10 in its hundreds and Y + 35 in its tens and units (grid units
// from the glyph's start, Y upwards); |v| >= 10000 marks the glyph's last.
struct StrokePoint {
  bool draw;
  int x;
  int y;
  bool last;
};
// Inline: every stroke of every label character goes through it.
inline StrokePoint decode_stroke(int value) {
  const int magnitude = value < 0 ? -value : value;
  const int c = magnitude % 10000;
  return StrokePoint{value > 0, c / 100 - 10, c % 100 - 35, magnitude >= 10000};
}

}  // namespace treeplot
