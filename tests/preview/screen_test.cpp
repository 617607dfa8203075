// The pc_screen steps over a recording screen: the adapter table, the
// set-up's calls and units, the pen mapping and the finish.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "base/stop.h"
#include "preview/fake_screen.h"
#include "preview/screen.h"
#include "testkit.h"

namespace treeplot {
namespace {

using Calls = std::vector<std::string>;

// FakeScreen records each call as text, so comparing the whole list pins the order as well as the
// arguments. The first query sees 0x0 because no mode is set yet; the units can only come from the
// second.
TEST(ScreenSetUp, VgaEntersMode18WithSolidLines) {
  FakeScreen screen(adapter_vga);
  const ScreenUnits units = set_up_screen(screen);
  EXPECT_EQ(screen.calls(), (Calls{"query_video_config 6 0x0", "set_video_mode 18",
                                   "query_video_config 6 640x480", "set_line_style 65535"}));
  // Across is a whole-number quotient and compared exactly; down is a real quotient, so it gets
  // the few-ULP tolerance.
  EXPECT_EQ(units.x_units_per_cm, 25.0);  // 640 div 25
  EXPECT_DOUBLE_EQ(units.y_units_per_cm, 27.428571428571427);  // 480 / 17.5
  EXPECT_EQ(units.paper_width, 25.0);
  EXPECT_EQ(units.paper_height, 17.5);
  EXPECT_EQ(units.config.y_pixels, 480);
}

TEST(ScreenSetUp, EveryAdapterOfTheTable) {
  struct Case {
    int16_t adapter;
    int16_t mode;
    double x_units;  // pixels across div 25
    double y_units;  // pixels down / 17.5
  };
  // No width here divides evenly by 25: 320 gives 12.8 and must become 12, 640 gives 25.6 and must
  // become 25. Rounding to nearest would fail every row.
  const Case cases[] = {
      {adapter_cga, 4, 12.0, 200 / 17.5},       // 320 x 200
      {adapter_hercules, 11, 28.0, 20.0},       // 720 x 350: 28.8 cut to 28
      {adapter_mcga, 19, 12.0, 200 / 17.5},     // 320 x 200
      {adapter_ega, 15, 25.0, 20.0},            // 640 x 350
      {adapter_vga, 18, 25.0, 480 / 17.5},      // 640 x 480
      {adapter_super_vga, 18, 25.0, 480 / 17.5},
  };
  for (const Case& c : cases) {
    FakeScreen screen(c.adapter);
    const ScreenUnits units = set_up_screen(screen);
    // Ends the test here rather than letting calls()[1] read past the end.
    ASSERT_GE(screen.calls().size(), 2u);
    EXPECT_EQ(screen.calls()[1], "set_video_mode " + std::to_string(c.mode)) << c.adapter;
    EXPECT_EQ(units.x_units_per_cm, c.x_units) << c.adapter;
    EXPECT_DOUBLE_EQ(units.y_units_per_cm, c.y_units) << c.adapter;
  }
}

TEST(ScreenSetUp, AdapterNotInTheTableStopsTheRunBeforeAnyModeChange) {
  for (int16_t adapter : {int16_t{0}, int16_t{1}, int16_t{8}, int16_t{-1}, int16_t{99}}) {
    FakeScreen screen(adapter);
    try {
      set_up_screen(screen);
      // Reached only when no stop was thrown; the loop still goes on to the remaining adapters.
      ADD_FAILURE() << "adapter " << adapter << " was accepted";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.message, "Your display hardware is unsupported by this program.\n");
      EXPECT_EQ(stop.status, -1);
    }
    // The query is the sole call, so the stop leaves the video mode untouched.
    EXPECT_EQ(screen.calls(), (Calls{"query_video_config " + std::to_string(adapter) + " 0x0"}));
  }
}

TEST(ScreenSetUp, ScreenThatRefusesTheModeIsUnsupported) {
  FakeScreen screen(adapter_vga);
  // The adapter is in the table, so the stop has to come from the refused mode.
  screen.refuse_modes();
  EXPECT_THROW(set_up_screen(screen), RunStop);
  EXPECT_FALSE(screen.in_graphics());
}

TEST(ScreenSetUp, SecondSetUpOnTheSameScreenStartsAfresh) {
  // The preview runs the set-up twice (parameters, then plot start); the
  // second must not keep what was drawn in between.
  FakeScreen screen(adapter_vga);
  set_up_screen(screen);
  screen.move_to(5, 5);
  screen.line_to(20, 5);
  set_up_screen(screen);
  // Column 10 lies between the line's ends, 5 and 20, so a kept picture would show here.
  EXPECT_FALSE(screen.pixel(10, 5));
}

TEST(PcScreenPen, VgaRowsCountDownFromTheTop) {
  struct Case {
    double x, y;
    int16_t column, row;
  };
  // The axes round differently: the column is floor(x + 0.5), the row |floor(y) - 480|. For
  // (10.49, 99.99) that is floor(10.99) = 10 and |99 - 480| = 381.
  const Case cases[] = {
      {0.0, 0.0, 0, 480},      // y = 0 is row 480, just below the last row
      {0.0, 479.6, 0, 1},      // 479.6 goes down to 479
      {10.5, 100.0, 11, 380},  // x is rounded, half up
      {10.49, 99.99, 10, 381}, // y goes down to 99
      {639.6, 480.0, 640, 0},
      {-0.6, -0.5, -1, 481},   // below the surface: |-1 - 480|
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc_screen_point(c.x, c.y, 480), (ScreenPoint{c.column, c.row}))
        << c.x << "," << c.y;
  }
}

TEST(PcScreenPen, PointsFarOffTheScreenStayOffIt) {
  EXPECT_EQ(pc_screen_point(1e9, -1e9, 480), (ScreenPoint{32767, 32767}));
  // The limit applies to the finished row: cutting y to 32767 first would give 32767 - 480 =
  // 32287.
  EXPECT_EQ(pc_screen_point(-1e9, 1e9, 480), (ScreenPoint{-32768, 32767}));
  // Converting NaN to an integer is undefined in C++, so it needs a fixed result, column 0.
  EXPECT_EQ(pc_screen_point(std::nan(""), 0.0, 480), (ScreenPoint{0, 480}));
}

TEST(PcScreenPen, MovesAndDrawsReachTheScreen) {
  FakeScreen screen(adapter_vga);
  set_up_screen(screen);
  EXPECT_EQ(pc_screen_plot(screen, PenAction::pen_up, 100.0, 100.0, 480),
            (ScreenPoint{100, 380}));
  EXPECT_EQ(pc_screen_plot(screen, PenAction::pen_down, 103.0, 100.0, 480),
            (ScreenPoint{103, 380}));
  const Calls& calls = screen.calls();
  // Only the last two calls are compared, since the set-up has already recorded its own.
  EXPECT_EQ(Calls(calls.end() - 2, calls.end()), (Calls{"move_to 100 380", "line_to 103 380"}));
  for (int x = 100; x <= 103; ++x) EXPECT_TRUE(screen.pixel(x, 380)) << x;
  EXPECT_FALSE(screen.pixel(99, 380));
  EXPECT_FALSE(screen.pixel(104, 380));
  EXPECT_FALSE(screen.pixel(101, 379));
}

TEST(PcScreenFinish, PresentsWaitsForOneKeyClearsAndReturnsToText) {
  // The empty line serves as the key press, and Y is left for the read after the finish.
  testkit::ScriptedConsole console("\nY\n");
  FakeScreen screen(adapter_vga);
  set_up_screen(screen);
  screen.move_to(0, 0);
  screen.line_to(10, 0);
  pc_screen_finish(screen, console.console);
  const Calls& calls = screen.calls();
  // The picture has to be presented before the hold, and cleared before the return to text.
  EXPECT_EQ(Calls(calls.end() - 4, calls.end()),
            (Calls{"present", "hold", "clear_screen 0", "set_video_mode -1"}));
  EXPECT_FALSE(screen.in_graphics());
  EXPECT_FALSE(screen.pixel(5, 0));
  // Only the key press was taken; the next answer is still there.
  EXPECT_EQ(console.console.read_line("the next answer"), "Y");
}

TEST(PcScreenFinish, EndOfInputStopsTheRun) {
  testkit::ScriptedConsole console("");
  FakeScreen screen(adapter_vga);
  set_up_screen(screen);
  EXPECT_THROW(pc_screen_finish(screen, console.console), RunStop);
}

TEST(Canvas, DashMaskDrawsItsBitsFromTheStart) {
  Canvas canvas;
  canvas.reset(40, 1, 40, 1);
  // The mask is read from its highest bit: bits 15 to 12 light columns 0 to 3. Reading 24 columns
  // goes past its 16 bits, so the repeat is checked too.
  canvas.line(0, 0, 39, 0, 0xF0F0);  // four on, four off
  std::string seen;
  for (int x = 0; x < 24; ++x) seen += canvas.dot(x, 0) ? '#' : '.';
  EXPECT_EQ(seen, "####....####....####....");
}

TEST(Canvas, LinesOffTheCanvasAreClippedNotWrapped) {
  Canvas canvas;
  canvas.reset(10, 10, 10, 10);
  canvas.line(-5, 2, 14, 2, 0xFFFF);
  // The ends are 65535 rows apart, more than a 16-bit signed difference can hold.
  canvas.line(3, -32768, 3, 32767, 0xFFFF);
  int drawn = 0;
  // The sum equals the number of lit dots as long as each holds 1; a wrapped dot elsewhere would
  // push it above 19.
  for (uint8_t d : canvas.dots()) drawn += d;
  EXPECT_EQ(drawn, 10 + 10 - 1);  // a full row and a full column, crossing once
  EXPECT_TRUE(canvas.dot(0, 2));
  EXPECT_TRUE(canvas.dot(9, 2));
  EXPECT_TRUE(canvas.dot(3, 0));
  EXPECT_TRUE(canvas.dot(3, 9));
}

TEST(Canvas, SmallerCanvasPutsTheScreenCornersOnItsCorners) {
  Canvas canvas;
  // Each axis scales by last index over last index, 199 / 319 and 139 / 199, so pixel 319 lands on
  // dot 199.
  canvas.reset(200, 140, 320, 200);
  canvas.line(0, 0, 0, 0, 0xFFFF);
  canvas.line(319, 199, 319, 199, 0xFFFF);
  canvas.line(160, 100, 160, 100, 0xFFFF);  // 160 * 199 / 319 = 99.8, 100 * 139 / 199 = 69.8
  EXPECT_TRUE(canvas.dot(0, 0));
  EXPECT_TRUE(canvas.dot(199, 139));
  // Needs rounding to nearest; cutting 99.8 and 69.8 down would light (99, 69) instead.
  EXPECT_TRUE(canvas.dot(100, 70));
}

}  // namespace
}  // namespace treeplot
