// The text placement rules of the model, worked by hand.
#include "figure/model.h"

#include <gtest/gtest.h>

namespace treeplot::figure {
namespace {

Text text_at(Point anchor, HAlign h, VAlign v, double angle) {
  Text t;
  t.anchor = anchor;
  t.halign = h;
  t.valign = v;
  t.angle = angle;
  t.extent = {40, 8, 2};  // 40 wide, 8 above the baseline, 2 below
  return t;
}

void expect_box(const Box& b, double left, double top, double right, double bottom) {
  EXPECT_NEAR(b.left, left, 1e-9);
  EXPECT_NEAR(b.top, top, 1e-9);
  EXPECT_NEAR(b.right, right, 1e-9);
  EXPECT_NEAR(b.bottom, bottom, 1e-9);
}

TEST(FigureText, BoxFollowsTheAlignment) {
  struct Case {
    HAlign h;
    VAlign v;
    double left, top, right, bottom;
  };
  // Anchor (100, 50); the text spans 10 from ascent top to descent bottom.
  const Case cases[] = {
      {HAlign::left, VAlign::baseline, 100, 42, 140, 52},
      {HAlign::left, VAlign::middle, 100, 45, 140, 55},
      {HAlign::centre, VAlign::top, 80, 50, 120, 60},
      {HAlign::right, VAlign::bottom, 60, 40, 100, 50},
  };
  for (const Case& c : cases) {
    expect_box(text_box(text_at({100, 50}, c.h, c.v, 0)), c.left, c.top, c.right, c.bottom);
  }
}

TEST(FigureText, AQuarterTurnReadsUpwards) {
  // Turned 90 degrees counterclockwise, left-aligned on the baseline at
  // (100, 50): the advance runs up the page from y 50 to y 10, the ascent
  // lies to the left of x 100 and the descent to its right.
  const Text t = text_at({100, 50}, HAlign::left, VAlign::baseline, 90);
  const Point o = baseline_origin(t);
  EXPECT_NEAR(o.x, 100, 1e-9);
  EXPECT_NEAR(o.y, 50, 1e-9);
  expect_box(text_box(t), 92, 10, 102, 50);
  // Centred in the middle: the box is centred on the anchor.
  expect_box(text_box(text_at({100, 50}, HAlign::centre, VAlign::middle, 90)), 95, 30, 105, 70);
}

TEST(FigureText, CharactersAreKeptWhole) {
  Page page;
  page.add_text("Ångström sp.", text_at({0, 0}, HAlign::left, VAlign::baseline, 0));
  page.add_text("'a' & <b>", text_at({0, 20}, HAlign::left, VAlign::baseline, 0));
  EXPECT_EQ(page.text_of(page.texts[0]), "Ångström sp.");
  EXPECT_EQ(page.text_of(page.texts[1]), "'a' & <b>");
  expect_box(page.texts[1].box, 0, 12, 40, 22);
}

TEST(FigureBox, TouchingIsNotIntersecting) {
  const Box a{0, 0, 10, 10};
  EXPECT_FALSE(a.intersects(Box{10, 0, 20, 10}));
  EXPECT_FALSE(a.intersects(Box{0, 10, 10, 20}));
  EXPECT_TRUE(a.intersects(Box{9.5, 9.5, 20, 20}));
}

TEST(FigureTables, EqualEntriesAreShared) {
  Figure f;
  const StrokeId black = f.stroke(Stroke{});
  EXPECT_EQ(f.stroke(Stroke{}), black);
  EXPECT_NE(f.stroke(Stroke{Colour{255, 0, 0, 255}}), black);
  text::FontSpec italic;
  italic.italic = true;
  const FontId plain = f.font(text::FontSpec{});
  const FontId slanted = f.font(italic);
  EXPECT_NE(plain, slanted);
  EXPECT_EQ(f.font(italic), slanted);
}

}  // namespace
}  // namespace treeplot::figure
