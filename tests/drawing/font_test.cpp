// The stroke-font loader: the file format's line rules, the chain of glyphs,
// the lookups, the faults that stop a run, and the shipped font file.
#include "drawing/font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/stop.h"
#include "testkit.h"

using testkit::font_from_text;
using treeplot::decode_stroke;
using treeplot::find_glyph;
using treeplot::nominal_height;
using treeplot::read_font;
using treeplot::RunStop;
using treeplot::StrokeFont;
using treeplot::text_width;

namespace {

// Codes of the chain from the first glyph to the last.
std::string chain_codes(const StrokeFont& font) {
  // A glyph is addressed by its code slot g. The link in slot g - 1 holds the code slot of the
  // next glyph, so the walk starts at 1 and needs no count.
  std::string codes;
  for (int g = 1;; g = font.store[g - 1]) {
    codes += static_cast<char>(font.store[g]);
    // The link is tested after the code is appended, so the last glyph is included. Zero can end
    // the chain because slot 0 holds the first link and is never a code slot.
    if (font.store[g - 1] == 0) break;
  }
  return codes;
}

// n stroke values of a single draw to (0, 0), the last being the end mark,
// written ten to a line.
std::string strokes(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    // 1035 is a draw to (0, 0), and adding 10000 sets the end mark. strokes(11) therefore gives
    // ten times 1035 on one line and 11035 alone on the next.
    text += i == n ? "11035" : "1035";
    text += (i % 10 == 0 || i == n) ? "\n" : " ";
  }
  return text;
}

// The header's second byte, itself a blank, is the code. The stroke -12635 is a move to (26 - 10,
// 35 - 35) = (16, 0) with the end mark, which matches the width of 16.
const char* const space_glyph = "   699 21 16\n-12635\n";

}  // namespace

TEST(FontLoad, LaysGlyphsOutAsAChainOfSlots) {
  StrokeFont font = font_from_text(" A 501 21 18 the rest of a header line is ignored\n"
                                   "-1035 1235 11035\n" +
                                   std::string(space_glyph));
  // A fills slots 0 to 6 with its link, code, height, width and three strokes. The space's link is
  // then slot 7 and its code slot 8, the value stored in A's link. The header's 501 is not stored.
  const std::vector<int16_t> expected = {8, 'A', 21, 18, -1035, 1235, 11035,
                                         0, ' ', 21, 16, -12635};
  EXPECT_EQ(std::vector<int16_t>(font.store.begin(), font.store.begin() + 12), expected);
  EXPECT_EQ(font.store[12], 0);
  EXPECT_EQ(find_glyph(font, 'A'), 1);
  EXPECT_EQ(find_glyph(font, ' '), 8);
  EXPECT_EQ(nominal_height(font), 21);
}

// Where the end mark stands decides which lines are skipped; in every case
// the next header is on the following line.
TEST(FontLoad, LineRulesAroundTheTenthValue) {
  struct Case {
    const char* name;
    std::string a_strokes;
    int a_count;
  };
  // In the fourth case three values and then seven make ten, so the loader drops the rest of that
  // line. If it went on reading there, junk would stop the run as not a number.
  const Case cases[] = {
      {"end mark tenth value of its line", strokes(10), 10},
      {"end mark first value of a new line", strokes(11), 11},
      {"end mark after a full second line", strokes(20), 20},
      {"short lines run on; the rest after the tenth is skipped",
       "1035 1035 1035\n1035 1035 1035 1035 1035 1035 1035 junk 99999\n11035\n", 11},
      {"the rest of the end mark's line is skipped", "1035 11035 junk\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StrokeFont font = font_from_text(" A 501 21 18\n" + c.a_strokes + " B 502 21 20\n-13035\n");
    // A's strokes start at slot 1 + 3, and the slot after them is B's link, with B's code one
    // further. Ten strokes give b = 15.
    const int b = 1 + 3 + c.a_count + 1;
    EXPECT_EQ(font.store[0], b);
    EXPECT_EQ(font.store[b - 1 - 1], 11035);  // A's end mark just before B's link
    EXPECT_EQ(find_glyph(font, 'B'), b);
    EXPECT_EQ(font.store[b + 2], 20);
    EXPECT_EQ(font.store[b + 3], -13035);
    EXPECT_EQ(chain_codes(font), "AB");
  }
}

TEST(FontLoad, FileWithoutSpaceGlyphIsReadToItsEnd) {
  // The last stroke has no newline after it. End of file is accepted here because B already has
  // its end mark; the same end before the mark is a fault.
  StrokeFont font = font_from_text(" A 501 21 18\n-12835\n B 502 21 20\n-13035");
  EXPECT_EQ(chain_codes(font), "AB");
  // With no space glyph the last glyph stands in for missing characters.
  EXPECT_EQ(find_glyph(font, ' '), find_glyph(font, 'B'));
}

TEST(FontLoad, StopsAfterTheSpaceGlyphWhateverFollows) {
  StrokeFont font = font_from_text(" A 501 21 18\n-12835\n" + std::string(space_glyph) +
                                   " B 502 21 20\n-13035\nnot a font at all\n");
  EXPECT_EQ(chain_codes(font), "A ");
  // A takes slots 0 to 4 and the space 5 to 9, so a further glyph would have its link in slot 10
  // and its code in 11.
  EXPECT_EQ(font.store[11], 0);  // B's code slot: nothing read after the space
}

TEST(FontLookup, MissingCharactersGiveTheLastGlyphAndNoWidth) {
  StrokeFont font = font_from_text(" A 501 21 18\n-12835\n B 502 21 20\n-13035\n" +
                                   std::string(space_glyph));
  EXPECT_EQ(find_glyph(font, 'x'), find_glyph(font, ' '));
  EXPECT_EQ(find_glyph(font, 0xE9), find_glyph(font, ' '));
  // A missing x adds nothing: 18 + 20 = 38. A real space in the next line adds its own 16, giving
  // 54, although both lookups return the same glyph.
  EXPECT_DOUBLE_EQ(text_width(font, "AxB", 3), 38.0);
  EXPECT_DOUBLE_EQ(text_width(font, "A B", 3), 54.0);
  EXPECT_DOUBLE_EQ(text_width(font, "ABAB", 2), 38.0);
  EXPECT_DOUBLE_EQ(text_width(font, "\xe9\xe9", 2), 0.0);
}

TEST(FontStrokes, DecodesActionPointAndEndMark) {
  struct Case {
    int value;
    bool draw;
    int x;
    int y;
    bool last;
  };
  // A positive value draws; zero and negative values move. The magnitude carries 10000 for the end
  // mark, then 100 * (x + 10) + (y + 35). So 1556 gives x = 15 - 10 = 5 and y = 56 - 35 = 21.
  const Case cases[] = {
      {-1035, false, 0, 0, false},  // move to the glyph's start
      {11035, true, 0, 0, true},    // draw there, and the glyph ends
      {1556, true, 5, 21, false},
      {-12635, false, 16, 0, true},
      {0, false, -10, -35, false},
      {-19999, false, 89, 64, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    treeplot::StrokePoint p = decode_stroke(c.value);
    EXPECT_EQ(p.draw, c.draw);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.last, c.last);
  }
}

TEST(FontLoad, GrowsTheStoreForALargeFont) {
  StrokeFont font = font_from_text(" A 501 21 18\n" + strokes(4500) + " B 502 21 20\n-13035\n" +
                                   space_glyph);
  // B's code lands in slot 4505. Finding it there, with its stroke and the chain intact, shows
  // that growing the store keeps earlier slots and links.
  const int b = 1 + 3 + 4500 + 1;
  EXPECT_GT(font.store.size(), StrokeFont::initial_capacity);
  EXPECT_EQ(find_glyph(font, 'B'), b);
  EXPECT_EQ(font.store[b + 3], -13035);
  EXPECT_EQ(chain_codes(font), "AB ");
  EXPECT_DOUBLE_EQ(text_width(font, "AB ", 3), 54.0);
}

TEST(FontLoad, MalformedFilesStopTheRun) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"empty file", "", "\nThe font file fontfile holds no glyph.\n"},
      {"header cut short", " A 501 21", "\nThe font file fontfile ends inside a glyph header (line 1).\n"},
      {"code only", " A", "\nThe font file fontfile ends inside a glyph header (line 1).\n"},
      {"header without strokes", " A 501 21 18",
       "\nThe font file fontfile ends inside a glyph before its end mark (line 1).\n"},
      {"no end mark", " A 501 21 18\n-1035 1235\n",
       "\nThe font file fontfile ends inside a glyph before its end mark (line 3).\n"},
      {"ends at the line skip before the eleventh value", " A 501 21 18\n" + strokes(20).substr(0, 49),
       "\nThe font file fontfile ends inside a glyph before its end mark (line 2).\n"},
      {"garbage for a stroke", " A 501 21 18\n-1035 x 11035\n",
       "\nThe font file fontfile has no number where one should stand (line 2).\n"},
      {"garbage in the header", " A 501 high 18\n11035\n",
       "\nThe font file fontfile has no number where one should stand (line 1).\n"},
      {"stroke out of 16-bit range", " A 501 21 18\n-1035 40000\n",
       "\nThe font file fontfile holds a number out of range (line 2).\n"},
      {"height zero", " A 501 0 18\n11035\n",
       "\nThe font file fontfile gives a glyph a height of 0 (line 1).\n"},
      {"more than 16-bit links can reach", " A 501 21 18\n" + strokes(33000),
       "\nThe font file fontfile holds more than the font store can hold.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // Reaching the next statement means no stop was thrown, so a file wrongly accepted fails the
      // test too.
      font_from_text(c.text);
      ADD_FAILURE() << "read without a stop";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.message, c.message);
      EXPECT_EQ(stop.status, treeplot::bad_input_status);
    }
  }
}

TEST(FontLoad, MissingFontFileAsksForAnotherName) {
  testkit::ScratchDir dir;
  // Only roman is written, so opening fontfile fails and the single scripted line supplies the
  // second name.
  testkit::write_file(dir.file("roman"), " A 501 21 18\n-12835\n" + std::string(space_glyph));
  testkit::ScriptedConsole con("roman\n");
  StrokeFont font;
  treeplot::load_font(font, con.console, "treeplot");
  EXPECT_EQ(con.text(), "treeplot:  can't read fontfile\nPlease enter a new filename>");
  EXPECT_EQ(chain_codes(font), "A ");
}

TEST(FontLoad, FaultsNameTheFileThatWasOpened) {
  testkit::ScratchDir dir;
  testkit::write_file(dir.file("broken"), " A 501 21 18\n-1035\n");
  testkit::ScriptedConsole con("broken\n");
  StrokeFont font;
  try {
    treeplot::load_font(font, con.console, "treeplot");
    ADD_FAILURE() << "read without a stop";
  } catch (const RunStop& stop) {
    // The message must carry the name typed at the prompt, not the default fontfile that could not
    // be opened.
    EXPECT_EQ(stop.message,
              "\nThe font file broken ends inside a glyph before its end mark (line 3).\n");
  }
}

TEST(ShippedFont, HoldsThePrintableCharactersWithTheSpaceLast) {
  StrokeFont font;
  const std::string path = testkit::shipped_font_path();
  std::FILE* f = std::fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr) << path;
  read_font(font, f, path);
  // read_font leaves the stream open, so the caller closes it.
  std::fclose(f);

  std::string expected;
  // The comparison fixes order as well as content. The space must come last because the loader
  // stops after it.
  for (int c = 33; c <= 126; ++c) expected += static_cast<char>(c);
  expected += ' ';
  EXPECT_EQ(chain_codes(font), expected);
  EXPECT_EQ(nominal_height(font), 21);
  // Roman Simplex 'A' runs from bound I to bound [ ('R' - 9 to 'R' + 9).
  EXPECT_DOUBLE_EQ(text_width(font, "A", 1), 18.0);
  EXPECT_DOUBLE_EQ(text_width(font, " ", 1), 16.0);
  // Every glyph ends with a move to its advance point on the baseline.
  for (int g = 1;; g = font.store[g - 1]) {
    // Strokes begin three slots after the code. The scan has no bound of its own; it relies on the
    // loader refusing a glyph without an end mark.
    int i = g + 3;
    while (!decode_stroke(font.store[i]).last) ++i;
    treeplot::StrokePoint end = decode_stroke(font.store[i]);
    EXPECT_FALSE(end.draw) << static_cast<char>(font.store[g]);
    // The next glyph is drawn from where this one ends, so the end point must equal the stored
    // width for text_width to agree with the drawn length.
    EXPECT_EQ(end.x, font.store[g + 2]) << static_cast<char>(font.store[g]);
    EXPECT_EQ(end.y, 0) << static_cast<char>(font.store[g]);
    if (font.store[g - 1] == 0) break;
  }
}
