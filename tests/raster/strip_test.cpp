// The strip's row layouts, the round pen, the line walk and the row table.
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "raster/strip.h"
#include "raster_fixture.h"

namespace {

using namespace treeplot::raster;
using rastertest::dots_of;
using rastertest::make_strip;
using Dots = std::set<std::pair<int32_t, int32_t>>;

struct BitCase {
  const char* name;
  DotPlacement placement;
  int32_t column;
  int32_t strip_row;  // d
  std::size_t buffer;
  std::size_t byte;
  uint8_t value;
};

// One dot per layout, and where its bit must land.
const BitCase bit_cases[] = {
    {"epson_top_dot", DotPlacement::pass_top_msb, 1, 0, 0, 0, 0x80},
    {"epson_bottom_dot", DotPlacement::pass_top_msb, 3, 7, 0, 2, 0x01},
    {"prowriter_top_dot", DotPlacement::pass_top_lsb, 1, 0, 0, 0, 0x01},
    {"prowriter_bottom_dot", DotPlacement::pass_top_lsb, 1, 7, 0, 0, 0x80},
    {"toshiba_row_7", DotPlacement::pass_six_dots, 1, 7, 1, 0, 0x10},
    {"toshiba_row_23", DotPlacement::pass_six_dots, 5, 23, 3, 4, 0x01},
    {"pcx_column_9", DotPlacement::line_msb, 9, 0, 0, 1, 0x80},
    {"pcx_column_16", DotPlacement::line_msb, 16, 3, 3, 1, 0x01},
    {"xbitmap_column_9", DotPlacement::line_lsb, 9, 0, 0, 1, 0x01},
    {"xbitmap_column_1", DotPlacement::line_lsb, 1, 2, 2, 0, 0x01},
    {"xbitmap_column_16", DotPlacement::line_lsb, 16, 0, 0, 1, 0x80},
};

void PrintTo(const BitCase& c, std::ostream* os) { *os << c.name; }

class DotBits : public ::testing::TestWithParam<BitCase> {};

TEST_P(DotBits, LandInTheLayoutsBufferByteAndBit) {
  const BitCase& c = GetParam();
  const bool line = is_line_layout(c.placement);
  const int32_t h = c.placement == DotPlacement::pass_six_dots ? 24 : 8;
  RasterStrip s = make_strip(c.placement, line ? 64 : 16, h, 100);
  set_dot(s, c.column, 100 - c.strip_row);
  EXPECT_FALSE(s.empty);
  for (std::size_t b = 0; b < s.rows.size(); ++b) {
    for (std::size_t i = 0; i < s.rows[b].size(); ++i) {
      const uint8_t want = (b == c.buffer && i == c.byte) ? c.value : 0;
      ASSERT_EQ(s.rows[b][i], want) << "buffer " << b << " byte " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, DotBits, ::testing::ValuesIn(bit_cases),
                         [](const ::testing::TestParamInfo<BitCase>& p) { return p.param.name; });

TEST(SetDot, RowZeroLandsInTheSpareRowOfTheBottomStrip) {
  // The bottom strip of eight rows covers page rows 1 ... 8; row 0 is its spare row.
  RasterStrip line = make_strip(DotPlacement::line_msb, 16, 8, 8);
  set_dot(line, 1, 0);
  EXPECT_FALSE(line.empty);
  EXPECT_EQ(line.rows[8][0], 0x80);
  EXPECT_TRUE(dots_of(line).empty()) << "the spare row is not part of the strip's rows";

  RasterStrip toshiba = make_strip(DotPlacement::pass_six_dots, 16, 24, 24);
  set_dot(toshiba, 1, 0);
  EXPECT_EQ(toshiba.rows[4][0], 0x20) << "strip row 24 is buffer 4, never written";

  // An eight-pin pass has no bit for its spare row, but the strip is no longer empty.
  RasterStrip epson = make_strip(DotPlacement::pass_top_msb, 16, 8, 8);
  set_dot(epson, 1, 0);
  EXPECT_FALSE(epson.empty);
  for (const auto& row : epson.rows) {
    for (uint8_t b : row) EXPECT_EQ(b, 0);
  }
}

TEST(SetDot, DotsOutsideTheStripOrThePageAreDropped) {
  RasterStrip s = make_strip(DotPlacement::line_msb, 16, 8, 20);
  set_dot(s, 0, 15);   // column 0
  set_dot(s, 17, 15);  // beyond raster_width
  set_dot(s, 5, 21);   // above the top row
  set_dot(s, 5, 11);   // below the spare row (page row 12)
  EXPECT_TRUE(s.empty);
  for (const auto& row : s.rows) {
    for (uint8_t b : row) EXPECT_EQ(b, 0);
  }
}

// Offsets (a, b) from the centre of the dots a disc sets.
Dots disc_offsets(int32_t width) {
  RasterStrip s = make_strip(DotPlacement::line_msb, 400, 400, 400);
  pen_dot(s, 200, 200, width);
  Dots out;
  for (const auto& [c, r] : dots_of(s)) out.insert({c - 200, r - 200});
  return out;
}

Dots square(int32_t half) {
  Dots out;
  for (int32_t a = -half; a <= half; ++a) {
    for (int32_t b = -half; b <= half; ++b) out.insert({a, b});
  }
  return out;
}

TEST(RoundPen, SmallWidthsGiveTheDotTheSquareAndTheRoundedSquare) {
  EXPECT_EQ(disc_offsets(0), (Dots{{0, 0}}));
  EXPECT_EQ(disc_offsets(1), square(1));
  EXPECT_EQ(disc_offsets(2), square(1));
  Dots five = square(2);
  for (auto corner : {std::pair{-2, -2}, {-2, 2}, {2, -2}, {2, 2}}) five.erase(corner);
  EXPECT_EQ(disc_offsets(3), five);
  EXPECT_EQ(five.size(), 21u);
}

// floor(sqrt(n) + 0.5) <= R holds exactly when n < (R + 1/2)^2, that is
// n <= R^2 + R for whole numbers: the disc in whole-number terms.
Dots disc_by_squares(int32_t radius) {
  Dots out;
  for (int32_t a = -radius; a <= radius; ++a) {
    for (int32_t b = -radius; b <= radius; ++b) {
      if (a * a + b * b <= radius * radius + radius) out.insert({a, b});
    }
  }
  return out;
}

TEST(RoundPen, WideAndVeryWidePensDrawTheSameRoundDisc) {
  // Radii 17, 17, 18 lie within the distance table, 51 and 75 beyond it.
  for (auto [width, radius] : {std::pair{33, 17}, {34, 17}, {35, 18}, {101, 51}, {150, 75}}) {
    const Dots got = disc_offsets(width);
    EXPECT_EQ(got, disc_by_squares(radius)) << "width " << width;
    EXPECT_TRUE(got.count({radius, 0}) && got.count({0, -radius})) << "width " << width;
    EXPECT_FALSE(got.count({radius + 1, 0})) << "width " << width;
  }
}

TEST(RoundPen, DistanceBeyondTheTableFollowsTheSameRule) {
  PenDistanceTable table{};
  fill_pen_distance(table);
  EXPECT_EQ(table[3][4], 5);
  EXPECT_EQ(table[1][1], 1);  // 1.414 rounds down
  EXPECT_EQ(table[50][50], 71);  // 70.71
  EXPECT_EQ(pen_offset_distance(table, 51, 0), 51);
  EXPECT_EQ(pen_offset_distance(table, 60, 80), 100);
  EXPECT_EQ(pen_offset_distance(table, 51, 51), 72);  // 72.12
}

TEST(RoundPen, AWidePenInAShortStripSetsOnlyTheStripsRows) {
  RasterStrip s = make_strip(DotPlacement::line_msb, 64, 8, 108);
  pen_dot(s, 32, 104, 150);  // radius 75 over a strip of eight rows
  EXPECT_EQ(dots_of(s).size(), 8u * 64u);
  EXPECT_EQ(s.rows[8][0], 0xFF) << "the spare row is covered too";
}

TEST(RoundPen, ADiscJustAboveTheStripLeavesItsLowestRowToTheSpareRowAbove) {
  // Width 3: radius 2, box -1 ... 4 about the centre. Centred on row 12, two
  // rows above a strip whose top row is 10, the box misses the strip: the
  // pen is outside and draws nothing there.
  RasterStrip s = make_strip(DotPlacement::line_msb, 16, 8, 10);
  pen_dot(s, 5, 12, 3);
  EXPECT_TRUE(dots_of(s).empty());
  EXPECT_FALSE(s.line_started);
  // The strip above (rows 11 ... 18) takes the disc; its row 10 lands in
  // that strip's spare row (strip row 8), which is never written out.
  RasterStrip above = make_strip(DotPlacement::line_msb, 16, 8, 18);
  pen_dot(above, 5, 12, 3);
  EXPECT_TRUE(above.line_started);
  EXPECT_FALSE(above.empty);
  EXPECT_EQ(dots_of(above).count({5, 14}), 1u);
  EXPECT_EQ(dots_of(above).count({5, 10}), 0u) << "the spare row is not a row of the strip";
  // One row nearer, the box reaches the strip and the disc's lowest row is drawn.
  RasterStrip t = make_strip(DotPlacement::line_msb, 16, 8, 10);
  pen_dot(t, 5, 11, 3);
  EXPECT_EQ(dots_of(t), (Dots{{3, 10}, {4, 10}, {5, 10}, {6, 10}, {7, 10}, {4, 9}, {5, 9}, {6, 9}}));
}

TEST(RasterPlot, VerticalLineOfWidthZeroIncludesBothEndsEitherWay) {
  Dots want;
  for (int32_t r = 10; r <= 20; ++r) want.insert({7, r});
  for (bool upwards : {true, false}) {
    RasterStrip s = make_strip(DotPlacement::line_msb, 16, 30, 30);
    s.pen_x = 7;
    s.pen_y = upwards ? 10 : 20;
    raster_plot(s, treeplot::PenAction::pen_down, 7, upwards ? 20 : 10, 0.4);
    EXPECT_EQ(dots_of(s), want) << (upwards ? "upwards" : "downwards");
  }
}

TEST(RasterPlot, DrawingToTheSamePointStampsOneDisc) {
  RasterStrip s = make_strip(DotPlacement::line_msb, 32, 30, 30);
  s.pen_x = 10.2;
  s.pen_y = 9.8;
  raster_plot(s, treeplot::PenAction::pen_down, 10.4, 10.3, 1.6);  // width 2
  Dots want;
  for (int32_t c = 9; c <= 11; ++c) {
    for (int32_t r = 9; r <= 11; ++r) want.insert({c, r});
  }
  EXPECT_EQ(dots_of(s), want);
  EXPECT_DOUBLE_EQ(s.pen_x, 10.4) << "the unrounded point is kept";
  EXPECT_DOUBLE_EQ(s.pen_y, 10.3);
}

TEST(RasterPlot, PenUpMovesWithoutDrawing) {
  RasterStrip s = make_strip(DotPlacement::line_msb, 32, 30, 30);
  raster_plot(s, treeplot::PenAction::pen_up, 12, 14, 3.0);
  EXPECT_TRUE(dots_of(s).empty());
  EXPECT_TRUE(s.empty);
  EXPECT_DOUBLE_EQ(s.pen_x, 12);
  EXPECT_DOUBLE_EQ(s.pen_y, 14);
}

TEST(RasterPlot, ShallowAndSteepLinesWalkTheMidpointDots) {
  // From (1,1) to (7,4): dx 6, dy 3, the error starts at -3.
  RasterStrip s = make_strip(DotPlacement::line_msb, 16, 16, 16);
  s.pen_x = 7;
  s.pen_y = 4;
  raster_plot(s, treeplot::PenAction::pen_down, 1, 1, 0);
  EXPECT_EQ(dots_of(s), (Dots{{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {7, 4}}));

  // From (2,9) down to (4,3): dy -6, dx 2, steep; the error starts at -3.
  RasterStrip t = make_strip(DotPlacement::line_msb, 16, 16, 16);
  t.pen_x = 2;
  t.pen_y = 9;
  raster_plot(t, treeplot::PenAction::pen_down, 4, 3, 0);
  EXPECT_EQ(dots_of(t), (Dots{{2, 9}, {2, 8}, {3, 7}, {3, 6}, {3, 5}, {4, 4}, {4, 3}}));
}

TEST(RasterPlot, ALineThroughTheStripFillsItsRowsAndEndsPastIt) {
  RasterStrip s = make_strip(DotPlacement::line_msb, 16, 8, 108);
  s.pen_x = 4;
  s.pen_y = 300;
  raster_plot(s, treeplot::PenAction::pen_down, 4, -200, 0);
  Dots want;
  for (int32_t r = 101; r <= 108; ++r) want.insert({4, r});
  EXPECT_EQ(dots_of(s), want);
  EXPECT_TRUE(s.line_started && s.line_passed);
}

TEST(RasterPlot, LinesThatCannotReachTheStripDrawNothing) {
  RasterStrip s = make_strip(DotPlacement::line_msb, 16, 8, 108);
  s.pen_x = 2;
  s.pen_y = 110;  // two rows above the top with radius 1: nothing reaches row 108
  raster_plot(s, treeplot::PenAction::pen_down, 12, 110, 2.0);
  EXPECT_TRUE(s.empty);
  s.pen_x = 2;
  s.pen_y = 109;  // one row above: the disc's lowest row is the top row
  raster_plot(s, treeplot::PenAction::pen_down, 4, 109, 2.0);
  EXPECT_EQ(dots_of(s), (Dots{{1, 108}, {2, 108}, {3, 108}, {4, 108}, {5, 108}}));
}

TEST(RasterPlot, WildCoordinatesAreDrawnWithoutOverflowOrEndlessWalks) {
  RasterStrip s = make_strip(DotPlacement::line_msb, 16, 8, 8);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  raster_plot(s, treeplot::PenAction::pen_down, nan, 4, 1.0);
  raster_plot(s, treeplot::PenAction::pen_down, 1e300, -1e300, 1e300);
  raster_plot(s, treeplot::PenAction::pen_up, -1e18, 4, 1.0);
  // A horizontal line from far to the left still reaches the page's row 4.
  raster_plot(s, treeplot::PenAction::pen_down, 3, 4, 0.0);
  EXPECT_TRUE(rastertest::dot_at(s, 1, 4) && rastertest::dot_at(s, 3, 4));
  EXPECT_FALSE(rastertest::dot_at(s, 4, 4));

  RasterStrip t = make_strip(DotPlacement::line_msb, 16, 8, 8);
  t.pen_x = 2;
  t.pen_y = 2;
  raster_plot(t, treeplot::PenAction::pen_down, 5, 5, -7.0);  // a negative width draws nothing
  EXPECT_TRUE(dots_of(t, true).empty());
}

TEST(AllocateStripRows, GivesZeroedBuffersUpToWantedPlusOne) {
  RowTable table;
  EXPECT_EQ(allocate_strip_rows(table, 80, 10, 1000), 10);
  ASSERT_EQ(table.size(), 11u);
  for (const auto& row : table) {
    ASSERT_EQ(row.size(), 81u);
    for (uint8_t b : row) EXPECT_EQ(b, 0);
  }
}

TEST(AllocateStripRows, StopsAtTheBudgetAndAtTheTablesSize) {
  RowTable table;
  // Buffers of 100 bytes in a budget of 1000: ten of them.
  EXPECT_EQ(allocate_strip_rows(table, 99, 50, 1000), 9);
  EXPECT_EQ(table.size(), 10u);
  EXPECT_EQ(allocate_strip_rows(table, 0, 5000, std::size_t{1} << 20), 3499);
  EXPECT_EQ(table.size(), 3500u);
  EXPECT_EQ(allocate_strip_rows(table, 99, 50, 99), -1) << "not even one buffer";
}

TEST(RasterRowsFit, RefusesWidthsWithoutTwoRowsInTheBudget) {
  constexpr std::size_t mib256 = std::size_t{256} << 20;
  EXPECT_TRUE(raster_rows_fit(512, mib256));
  EXPECT_TRUE(raster_rows_fit(1.5, mib256));
  EXPECT_FALSE(raster_rows_fit(0.9, mib256));
  EXPECT_FALSE(raster_rows_fit(-5, mib256));
  EXPECT_FALSE(raster_rows_fit(std::nan(""), mib256));
  EXPECT_FALSE(raster_rows_fit(1e300, mib256));
  // 256 MiB holds two rows of 2^27 bytes: (w div 8) + 1 = 2^27 at w = 8 (2^27 - 1).
  const double exact = 8.0 * (134217728.0 - 1.0);
  EXPECT_TRUE(raster_rows_fit(exact, mib256));
  EXPECT_FALSE(raster_rows_fit(exact + 8.0, mib256));
  EXPECT_FALSE(raster_rows_fit(1000, 200)) << "a budget of 200 bytes holds one row of 126";
  EXPECT_TRUE(raster_rows_fit(1000, 252));
}

}  // namespace
