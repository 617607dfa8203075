// The font loader against a folder opened as a font file, glyphs of
// negative height, and the code index against the chain it stands for.
#include "drawing/font.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/stop.h"
#include "drawing/labels.h"
#include "pen_recorder.h"
#include "testkit.h"

namespace {

using testkit::font_from_text;
using testkit::ScratchDir;
using treeplot::decode_stroke;
using treeplot::find_glyph;
using treeplot::RunStop;
using treeplot::StrokeFont;
using treeplot::text_width;

TEST(FontFaults, FolderAsFontFileIsAReadError) {
  ScratchDir dir;
  ASSERT_EQ(mkdir("glyphs", 0755), 0);
  std::FILE* f = std::fopen("glyphs", "r");
  ASSERT_NE(f, nullptr);
  StrokeFont font;
  try {
    treeplot::read_font(font, f, "glyphs");
    ADD_FAILURE() << "a folder read as a font";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.message, "\nCannot read the font file glyphs: Is a directory.\n");
    EXPECT_NE(stop.status, 0);
  }
  std::fclose(f);
}

// load_font opens "fontfile" itself; a folder of that name opens, so the
// retry dialogue does not start, and the read error stops the run.
TEST(FontFaults, FolderNamedFontfileStopsLoading) {
  ScratchDir dir;
  ASSERT_EQ(mkdir("fontfile", 0755), 0);
  testkit::ScriptedConsole io("");
  StrokeFont font;
  try {
    treeplot::load_font(font, io.console, "treeplot");
    ADD_FAILURE() << "a folder read as a font";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.message, "\nCannot read the font file fontfile: Is a directory.\n");
  }
  EXPECT_EQ(io.text(), "");
}

// 'A' of height -10, width 8: move (0,0), draw (6,10), move (8,0) and end.
// Stroke values: -(10*100 + 35) = -1035; (16*100 + 45) = 1645;
// -(10000 + 18*100 + 35) = -11835.
const char* const upside_down_a = " A 501 -10 8\n-1035 1645 -11835\n   699 21 16\n-12635\n";

TEST(FontNegativeHeight, IsLoadedAsItStands) {
  StrokeFont font = font_from_text(upside_down_a);
  const int a = find_glyph(font, 'A');
  EXPECT_EQ(a, 1);
  EXPECT_EQ(font.store[a + 1], -10);
  EXPECT_EQ(treeplot::nominal_height(font), -10);
  EXPECT_DOUBLE_EQ(text_width(font, "AA", 2), 16.0);
  const treeplot::StrokePoint draw = decode_stroke(font.store[a + 4]);
  EXPECT_TRUE(draw.draw);
  EXPECT_EQ(draw.x, 6);
  EXPECT_EQ(draw.y, 10);
  EXPECT_TRUE(decode_stroke(font.store[a + 5]).last);
  EXPECT_EQ(find_glyph(font, ' '), 1 + 3 + 3 + 1);
}

// Text height 10 over glyph height -10 scales by -1: every grid point turns
// through half a circle about the start (100, 200). (6,10) lands at
// (94, 190), (8,0) at (92, 200); the next glyph starts where this one ends.
TEST(FontNegativeHeight, IsDrawnTurnedOver) {
  const StrokeFont font = font_from_text(upside_down_a);
  testkit::PenRecorder pen;
  treeplot::plot_text(font, pen, "AA", 2, 10.0, 1.0, 100.0, 200.0, 0.0, "Hershey");
  struct Want {
    bool down;
    double x, y;
  };
  const std::vector<Want> want = {
      {false, 100, 200}, {true, 94, 190}, {false, 92, 200},
      {false, 92, 200},  {true, 86, 190}, {false, 84, 200},
  };
  ASSERT_EQ(pen.strokes.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pen.strokes[i].down, want[i].down);
    EXPECT_NEAR(pen.strokes[i].x, want[i].x, 1e-9);
    EXPECT_NEAR(pen.strokes[i].y, want[i].y, 1e-9);
  }
}

// A font of many glyphs, one code repeated: the index must give what the
// walk along the chain gives, the first glyph of a code winning.
TEST(FontIndex, AgreesWithTheChainWalk) {
  std::string text;
  const std::string codes = "ABCABDxyz\x01\xff" "B";
  for (char code : codes) {
    text += std::string(" ") + code + " 1 21 " + std::to_string(code & 0x7f) + "\n11035\n";
  }
  text += "   699 21 16\n-12635\n";
  StrokeFont indexed = font_from_text(text);
  ASSERT_EQ(indexed.glyph_slots.size(), 256u);
  StrokeFont walked = indexed;
  walked.glyph_slots.clear();  // no index: find_glyph walks the chain
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(find_glyph(indexed, static_cast<unsigned char>(c)),
              find_glyph(walked, static_cast<unsigned char>(c)));
  }
  // Each glyph takes 5 slots (link, code, height, width, one stroke): 'A'
  // at 1, 'B' at 6, the second 'A' at 16 and 'B' at 21 are never found.
  EXPECT_EQ(find_glyph(indexed, 'A'), 1);
  EXPECT_EQ(find_glyph(indexed, 'B'), 6);
  EXPECT_EQ(find_glyph(indexed, 'D'), 26);
  EXPECT_EQ(find_glyph(indexed, 'q'), 1 + 5 * 12);  // missing: the space, last
  EXPECT_DOUBLE_EQ(text_width(indexed, "ABq", 3), 65.0 + 66.0);
}

// A store filled by hand after an index was made is indexed again.
TEST(FontIndex, RebuildsForAStoreChangedByHand) {
  StrokeFont font = font_from_text(upside_down_a);
  font.store[1] = 'Z';
  treeplot::index_glyphs(font);
  EXPECT_EQ(find_glyph(font, 'Z'), 1);
  EXPECT_EQ(find_glyph(font, 'A'), 8);  // no 'A' now: the last glyph
}

}  // namespace
