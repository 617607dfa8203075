// Tip labels: where each name starts and which way it reads, glyphs drawn
// undistorted from a tiny hand-made font, and printer-font text.
#include "drawing/labels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "pen_trace.h"

namespace {

using pen_trace::expect_stroke;
using pen_trace::near;
using pen_trace::PsRun;
using pen_trace::Stroke;
using pen_trace::stroke;
using pen_trace::TreeBuilder;
using treeplot::PlotterKind;

// 'A' (height 10): move (0,0), draw (6,10), move (8,0).
// 'B' (height 20): move (0,0), draw (0,20), move (4,0).
// ' ' (height 10): move (5,0); the chain's last glyph.
void load_tiny_font(treeplot::StrokeFont& font) {
  std::vector<int16_t>& s = font.store;
  const std::vector<int16_t> glyphs = {
      8,  'A', 10, 8, stroke(false, 0, 0), stroke(true, 6, 10), stroke(false, 8, 0, true),
      15, 'B', 20, 4, stroke(false, 0, 0), stroke(true, 0, 20), stroke(false, 4, 0, true),
      0,  ' ', 10, 5, stroke(false, 5, 0, true)};
  for (std::size_t i = 0; i < glyphs.size(); ++i) s[i] = glyphs[i];
}

// One tip at (2, 3) cm, character height 0.5 cm, 100 device units per cm.
struct LabelRun : PsRun {
  explicit LabelRun(const char* name = "A") {
    load_tiny_font(ctx.font);
    pen.one_pen = true;
    ctx.geometry.char_height = 0.5;
    ctx.geometry.scale = 1.0;
    TreeBuilder b(ctx.tree);
    treeplot::NodeRecord* root = b.interior(2, 1);
    b.link(root, {b.tip(2, 3, name)});
  }
};

double length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

TEST(PlotLabels, StartPointAndReadingDirectionFollowTheAngle) {
  struct Case {
    bool horizontal;
    double angle;
    double start_x, start_y;  // the label's first point
    double draw_x, draw_y;    // A's (6, 10) grid point
    double end_x, end_y;      // A's last point, where the next glyph starts
  };
  // h = 0.5 cm, so the glyph's grid unit is 5 device units.
  const Case cases[] = {
      // Left of and above the tip, reading left to right.
      {false, 0, 175, 325, 205, 375, 215, 325},
      // Straight above the tip by (1 - 0.7071) h, reading up and to the right.
      {false, 45, 200, 314.645, 200 + 30 * 0.70710678 - 50 * 0.70710678,
       314.645 + 30 * 0.70710678 + 50 * 0.70710678, 200 + 40 * 0.70710678,
       314.645 + 40 * 0.70710678},
      // Right of and above the tip, reading upwards.
      {false, 90, 225, 325, 175, 355, 225, 365},
      // Growing horizontally: right of the tip, half a character below, reading rightwards.
      {true, 90, 225, 275, 255, 325, 265, 275},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.horizontal ? "horizontal " : "vertical ") +
                 std::to_string(c.angle));
    LabelRun run;
    run.ctx.settings.grows_horizontally = c.horizontal;
    run.ctx.settings.label_angle = c.angle;
    run.labels("Hershey");
    std::vector<Stroke> s = run.trace().strokes;
    ASSERT_EQ(s.size(), 3u);
    expect_stroke(s[0], false, c.start_x, c.start_y, "start");
    expect_stroke(s[1], true, c.draw_x, c.draw_y, "draw");
    expect_stroke(s[2], false, c.end_x, c.end_y, "end");
  }
}

// Each glyph is scaled by its own height and starts where the previous one
// ended; a character the font lacks is drawn as the chain's last glyph.
TEST(PlotLabels, GlyphsFollowOneAnotherAndMissingCharactersUseTheLastGlyph) {
  LabelRun run("ABZ");
  run.ctx.settings.label_angle = 0;
  run.labels("Hershey");
  std::vector<Stroke> s = run.trace().strokes;
  ASSERT_EQ(s.size(), 7u);
  // A from (175, 325): grid unit 5.
  expect_stroke(s[2], false, 215, 325, "A ends");
  // B's height is 20, so its grid unit is 2.5.
  expect_stroke(s[3], false, 215, 325, "B starts where A ended");
  expect_stroke(s[4], true, 215, 375, "B's stem is one text height");
  expect_stroke(s[5], false, 225, 325, "B ends");
  // Z: the space glyph, a move of 5 grid units.
  expect_stroke(s[6], false, 250, 325, "Z drawn as the space");
}

// 200 x units and 100 y units per cm: the glyph measured in cm keeps its
// shape whatever the angle and direction.
TEST(PlotLabels, UnequalDeviceUnitsDrawUndistortedGlyphs) {
  for (bool horizontal : {false, true}) {
    for (double angle : {0.0, 30.0, 90.0}) {
      SCOPED_TRACE(std::string(horizontal ? "horizontal " : "vertical ") + std::to_string(angle));
      LabelRun run;
      auto& ctx = run.ctx;
      ctx.device.x_units_per_cm = 200;
      ctx.geometry.x_scale = 200;
      ctx.settings.grows_horizontally = horizontal;
      ctx.settings.label_angle = angle;
      run.labels("Hershey");
      std::vector<Stroke> s = run.trace().strokes;
      ASSERT_EQ(s.size(), 3u);
      auto cm = [](const Stroke& a, const Stroke& b) {
        return length((b.x - a.x) / 200, (b.y - a.y) / 100);
      };
      // Grid unit 0.05 cm: (6, 10) lies 0.05 * sqrt(136) cm from the start,
      // (8, 0) 0.4 cm, and the two are 0.05 * sqrt(104) cm apart.
      EXPECT_NEAR(cm(s[0], s[1]), 0.05 * std::sqrt(136.0), 0.001);
      EXPECT_NEAR(cm(s[0], s[2]), 0.4, 0.001);
      EXPECT_NEAR(cm(s[1], s[2]), 0.05 * std::sqrt(104.0), 0.001);
    }
  }
}

TEST(PlotText, PrinterFontWritesSixLinesWithEscapedText) {
  PsRun run;
  load_tiny_font(run.ctx.font);
  const std::string file = run.postscript([&](treeplot::Pen& pen) {
    treeplot::plot_text(run.ctx.font, pen, "a(b)\\cXYZ", 6, 10.0, 1.0, 100.0, 200.0, -45.0,
                        "Times-Roman");
  });
  EXPECT_EQ(file,
            "gsave\n"
            "/Times-Roman findfont 34.015748 scalefont setfont\n"
            "100.000000 200.000000 translate 45.000000 rotate\n"
            "0 0 moveto\n"
            "(a\\(b\\)\\\\c) show\n"
            "grestore\n");
}

// The device makes the words around a label's position once for a font,
// size and angle; a label in another font, size or angle, and one back in
// the first again, each get their own.
TEST(PlotText, PrinterFontLabelsInChangingStylesEachWriteTheirOwn) {
  PsRun run;
  load_tiny_font(run.ctx.font);
  struct Label {
    double height;
    double angle;
    const char* font;
  };
  const Label labels[] = {{10.0, -45.0, "Times-Roman"}, {10.0, -45.0, "Times-Roman"},
                          {5.0, -45.0, "Times-Roman"},  {5.0, 30.0, "Times-Roman"},
                          {5.0, 30.0, "Helvetica"},     {10.0, -45.0, "Times-Roman"}};
  const std::string file = run.postscript([&](treeplot::Pen& pen) {
    for (const Label& l : labels) {
      treeplot::plot_text(run.ctx.font, pen, "ab", 2, l.height, 1.0, 100.0, 200.0, l.angle, l.font);
    }
  });
  EXPECT_EQ(file,
            "gsave\n/Times-Roman findfont 34.015748 scalefont setfont\n"
            "100.000000 200.000000 translate 45.000000 rotate\n0 0 moveto\n(ab) show\ngrestore\n"
            "gsave\n/Times-Roman findfont 34.015748 scalefont setfont\n"
            "100.000000 200.000000 translate 45.000000 rotate\n0 0 moveto\n(ab) show\ngrestore\n"
            "gsave\n/Times-Roman findfont 17.007874 scalefont setfont\n"
            "100.000000 200.000000 translate 45.000000 rotate\n0 0 moveto\n(ab) show\ngrestore\n"
            "gsave\n/Times-Roman findfont 17.007874 scalefont setfont\n"
            "100.000000 200.000000 translate -30.000000 rotate\n0 0 moveto\n(ab) show\ngrestore\n"
            "gsave\n/Helvetica findfont 17.007874 scalefont setfont\n"
            "100.000000 200.000000 translate -30.000000 rotate\n0 0 moveto\n(ab) show\ngrestore\n"
            "gsave\n/Times-Roman findfont 34.015748 scalefont setfont\n"
            "100.000000 200.000000 translate 45.000000 rotate\n0 0 moveto\n(ab) show\ngrestore\n");
}

TEST(PlotLabels, PrinterFontTipIsSetByThePrinterWithoutPenStrokes) {
  LabelRun run;
  run.pen.fonts = true;
  run.labels("Helvetica");
  EXPECT_EQ(run.pen.sequence(), "text");  // one pen only: no switch either
  ASSERT_EQ(run.pen.texts.size(), 1u);
  const testkit::PenRecorder::Text& t = run.pen.texts[0];
  EXPECT_EQ(t.text, "A");
  EXPECT_EQ(t.font_name, "Helvetica");
  // Text height 50 device units: 50 / 10 * 1.2 / 2.54 * 72 = 170.0787 points.
  EXPECT_NEAR(t.size, 170.07874, 0.00001);
  // Above the tip by (1 - 0.7071) of the 50-unit height, turned by -45.
  EXPECT_NEAR(t.x, 200.0, near);
  EXPECT_NEAR(t.y, 314.645, near);
  EXPECT_EQ(t.angle, -45.0);
  // The PostScript device writes it as six lines.
  const std::string file = run.postscript(
      [&](treeplot::Pen& pen) { treeplot::plot_labels(run.ctx.tree, run.ctx.settings,
                                                      run.ctx.geometry, run.ctx.font, pen); });
  EXPECT_NE(file.find("gsave\n"
                      "/Helvetica findfont 170.078740 scalefont setfont\n"
                      "200.000000 314.645000 translate 45.000000 rotate\n"
                      "0 0 moveto\n"
                      "(A) show\n"
                      "grestore\n"),
            std::string::npos)
      << file;
}

// A preview draws with settings whose font is the stroke font.
TEST(PlotLabels, HersheyIsDrawnWithTheStrokeFontEvenWherePrinterFontsExist) {
  LabelRun run;
  run.pen.fonts = true;
  run.labels("Hershey");
  EXPECT_EQ(run.pen.sequence(), "S S S");
  EXPECT_TRUE(run.pen.texts.empty());
}

TEST(PlotText, PrinterFontOnAPenWithoutFontsDrawsNothing) {
  PsRun run;
  load_tiny_font(run.ctx.font);
  treeplot::plot_text(run.ctx.font, run.pen, "AB", 2, 10.0, 1.0, 100.0, 200.0, 0.0,
                      "Times-Roman");
  EXPECT_TRUE(run.pen.calls.empty());
}

TEST(PlotLabels, LabelPenAroundTheLabelsUnlessSinglePen) {
  for (bool single : {false, true}) {
    SCOPED_TRACE(single ? "single pen" : "two pens");
    LabelRun run;
    run.pen.one_pen = single;
    run.labels("Hershey");
    // The label pen before the first stroke, the tree pen after the last.
    EXPECT_EQ(run.pen.sequence(), single ? "S S S" : "label S S S tree");
  }
}

TEST(PlotLabels, OnlyTipsAreLabelled) {
  LabelRun run;
  run.ctx.tree.set_name(run.ctx.tree.nodes[0], "B");  // a head's label is not a name
  run.labels("Hershey");
  EXPECT_EQ(run.trace().strokes.size(), 3u);
}

}  // namespace

namespace {

// At 30 degrees, worked by hand: the start lies at dx = -0.7071 h cos 75 and
// dy = (1 - 0.7071 sin 75) h from the tip (2, 3) cm, h = 0.5 cm:
// cos 75 = 0.258819, sin 75 = 0.965926, so dx = -0.091506 and dy = 0.158497,
// the start (190.8494, 315.8497) in device units. The text turns by -30:
// A's (6, 10) point at grid unit 5 is (30, 50) from the start, turned to
// (30 cos 30 - 50 sin 30, 30 sin 30 + 50 cos 30) = (0.98076, 58.30127).
TEST(PlotLabels, ThirtyDegreesWorkedByHand) {
  LabelRun run;
  run.ctx.settings.label_angle = 30.0;
  run.labels("Hershey");
  const std::vector<Stroke> s = run.trace().strokes;
  ASSERT_EQ(s.size(), 3u);
  const double tolerance = 0.001;
  EXPECT_FALSE(s[0].down);
  EXPECT_NEAR(s[0].x, 190.8494, tolerance);
  EXPECT_NEAR(s[0].y, 315.8497, tolerance);
  EXPECT_TRUE(s[1].down);
  EXPECT_NEAR(s[1].x, 190.8494 + 0.98076, tolerance);
  EXPECT_NEAR(s[1].y, 315.8497 + 58.30127, tolerance);
  // A's last point (8, 0): (40 cos 30, 40 sin 30) = (34.64102, 20).
  EXPECT_NEAR(s[2].x, 190.8494 + 34.64102, tolerance);
  EXPECT_NEAR(s[2].y, 315.8497 + 20.0, tolerance);
}

}  // namespace
