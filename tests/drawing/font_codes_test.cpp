// Stroke-font loading around the header's code byte and the lookups for
// codes above 127.
#include <gtest/gtest.h>

#include <string>

#include "drawing/font.h"
#include "testkit.h"

namespace {

using testkit::font_from_text;
using treeplot::StrokeFont;

// The code is the header's second byte, taken unsigned, whatever it is: a
// digit or a byte above 127 is a code, not part of a number.
TEST(FontCodes, HeaderCodeByteIsTakenAsItStands) {
  std::string text = "x\xe9 700 21 11\n-12135\n";
  text += " 7 701 21 13\n-12335\n";
  text += "   699 21 16\n-12635\n";
  StrokeFont font = font_from_text(text);
  EXPECT_EQ(font.store[1], 0xE9);
  const int e_acute = treeplot::find_glyph(font, 0xE9);
  const int seven = treeplot::find_glyph(font, '7');
  EXPECT_EQ(e_acute, 1);
  EXPECT_EQ(font.store[seven], '7');
  EXPECT_EQ(font.store[seven + 2], 13);
  EXPECT_DOUBLE_EQ(treeplot::text_width(font, "\xe9" "7 \xe9", 4), 11.0 + 13.0 + 16.0 + 11.0);
  // Only the first glyph's height is the nominal one.
  EXPECT_EQ(treeplot::nominal_height(font), 21);
}

// text_width counts only the first `count` characters, and characters
// missing from the font add nothing even though they resolve to the space.
TEST(FontCodes, TextWidthCases) {
  StrokeFont font =
      font_from_text(" A 1 21 18\n-12835\n B 2 21 20\n-13035\n   699 21 16\n-12635\n");
  struct Case {
    const char* text;
    int count;
    double width;
  };
  const Case cases[] = {{"", 0, 0.0},       {"AB", 0, 0.0},   {"AB", 1, 18.0},
                        {"ABA", 3, 56.0},   {"a b", 3, 16.0}, {"A\nB", 3, 38.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(treeplot::text_width(font, c.text, c.count), c.width);
  }
}

}  // namespace
