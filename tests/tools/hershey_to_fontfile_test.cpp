// The Hershey converter: a small hand-written .jhf converted and read back
// by the font loader, its refusals, and the shipped font file regenerated.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "drawing/font.h"
#include "testkit.h"

namespace {

// Takes an input name and an output name; without the second it writes to standard output, as the
// last test relies on.
std::string converter() { return testkit::binary_dir() + "/hershey_to_fontfile"; }

struct Point {
  bool draw;
  int x;
  int y;
  bool operator==(const Point& o) const { return draw == o.draw && x == o.x && y == o.y; }
};

// Takes the index that find_glyph returns. The strokes start three slots further on, after the
// height at g + 1 and the width at g + 2. The loop has no other end than a point marked last, and
// that closing point is part of the result.
std::vector<Point> glyph_points(const treeplot::StrokeFont& font, int g) {
  std::vector<Point> points;
  for (int i = g + 3;; ++i) {
    treeplot::StrokePoint p = treeplot::decode_stroke(font.store[i]);
    points.push_back({p.draw, p.x, p.y});
    if (p.last) break;
  }
  return points;
}

}  // namespace

TEST(HersheyConverter, GlyphsRoundTripThroughTheLoader) {
  testkit::ScratchDir dir;
  // Space, '!' and '"'; the quote's record runs on over a second line.
  testkit::write_file(dir.file("small.jhf"),
                      "  699  1JZ\n"
                      "  714  9MWRFRT RRYQZR[SZRY\n"
                      "  717  6JZNFN\n"
                      "M RVFVM\n");
  std::string output;
  ASSERT_EQ(testkit::run_command(converter() + " small.jhf small.font", &output), 0) << output;
  // Each stroke word is 100 * (x + 10) + (y + 35), negative for a move with the pen up, with 10000
  // more on the last point. So (5, 21) after a move is -1556, and the end of '!' at (10, 0) is
  // -12035. The space comes first in the input but last in the output.
  EXPECT_EQ(testkit::read_file(dir.file("small.font")),
            " ! 714 21 10\n"
            "-1556 1542 -1537 1436 1535 1636 1537 -12035\n"
            " \" 717 21 16\n"
            "-1456 1449 -2256 2249 -12635\n"
            "   699 21 16\n"
            "-12635\n");

  treeplot::StrokeFont font;
  std::FILE* f = std::fopen(dir.file("small.font").c_str(), "r");
  ASSERT_NE(f, nullptr);
  treeplot::read_font(font, f, "small.font");
  std::fclose(f);

  // '!' (bounds -5..5): the bar from y -12 to 2, then the dot around y 8,
  // Hershey y turned upwards from the baseline at y 9.
  const int bang = treeplot::find_glyph(font, '!');
  // The slot before a glyph holds its link in the chain, so the first glyph starts at 1.
  EXPECT_EQ(bang, 1);
  EXPECT_EQ(font.store[bang + 1], 21);
  EXPECT_EQ(font.store[bang + 2], 10);
  // x is measured from the left bound and y from the baseline: RF, or (0, -12), becomes (0 + 5, 9
  // + 12) = (5, 21). The closing pen-up point stands at the glyph's width, 10.
  EXPECT_EQ(glyph_points(font, bang), (std::vector<Point>{{false, 5, 21},
                                                          {true, 5, 7},
                                                          {false, 5, 2},
                                                          {true, 4, 1},
                                                          {true, 5, 0},
                                                          {true, 6, 1},
                                                          {true, 5, 2},
                                                          {false, 10, 0}}));
  const int quote = treeplot::find_glyph(font, '"');
  EXPECT_EQ(font.store[quote + 2], 16);
  EXPECT_EQ(glyph_points(font, quote), (std::vector<Point>{{false, 4, 21},
                                                           {true, 4, 14},
                                                           {false, 12, 21},
                                                           {true, 12, 14},
                                                           {false, 16, 0}}));
  const int space = treeplot::find_glyph(font, ' ');
  EXPECT_EQ(font.store[space - 1], 0);  // the space ends the chain
  EXPECT_EQ(glyph_points(font, space), (std::vector<Point>{{false, 16, 0}}));
}

TEST(HersheyConverter, RefusesWhatItCannotConvert) {
  struct Case {
    const char* name;
    std::string jhf;
    std::string message;
  };
  // In the first case A is 17 below 'R', so x is -17, and y 0 turns into 9. The second promises 9
  // pairs but holds 3.
  const Case cases[] = {
      {"point outside the grid", "  699  1JZ\n  714  2RRAR\n",
       "hershey_to_fontfile: glyph 714: point (-17, 9) lies outside the font grid\n"},
      {"record cut short", "  699  1JZ\n  714  9MWRFRT\n",
       "hershey_to_fontfile: glyph 714: the file ends inside it\n"},
      {"no glyph", "", "hershey_to_fontfile: in.jhf holds no glyph\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::ScratchDir dir;
    testkit::write_file(dir.file("in.jhf"), c.jhf);
    std::string output;
    EXPECT_NE(testkit::run_command(converter() + " in.jhf out.font", &output), 0);
    // run_command gathers both output streams, so this also shows that nothing else was printed.
    EXPECT_EQ(output, c.message);
  }
}

TEST(HersheyConverter, RegeneratesTheShippedFontFile) {
  const std::string jhf = "/usr/share/hershey-fonts/rowmans.jhf";
  // read_file gives "" for a missing file, so a machine without the font data fails here with a
  // hint on what to install.
  ASSERT_NE(testkit::read_file(jhf), "") << jhf << " is missing: install hershey-fonts-data";
  testkit::ScratchDir dir;
  std::string output;
  ASSERT_EQ(testkit::run_command(converter() + " " + jhf + " > regenerated", &output), 0)
      << output;
  // Compared inside EXPECT_TRUE, so a mismatch prints the short message and not two whole font
  // files.
  EXPECT_TRUE(testkit::read_file(dir.file("regenerated")) ==
              testkit::shipped_font())
      << "data/fontfile differs from the converter's output";
}
