// The off-screen picture: a small frame and diagonal drawn through the
// pc_screen pen, written as PNG, read back dot for dot.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "external.h"
#include "preview/backends.h"
#include "preview/screen.h"
#include "testkit.h"

namespace treeplot {
namespace {

using screen_tests::Picture;
using screen_tests::read_png;

using Dots = std::set<std::pair<int, int>>;

// Googletest builds a new fixture for each test, so picture files of different tests cannot meet
// in one folder and console.text() holds the messages of one test only.
class PngScreenTest : public ::testing::Test {
 protected:
  testkit::ScratchDir dir;
  testkit::ScriptedConsole console;
};

TEST_F(PngScreenTest, FrameAndDiagonalDotForDot) {
  const std::string path = dir.file("plotfile-preview.png");
  {
    PngScreen screen(path, console.console);
    const ScreenUnits units = set_up_screen(screen);
    const int16_t rows = units.config.y_pixels;
    // Device units, y upwards; rows are |floor(y) - 480|.
    pc_screen_plot(screen, PenAction::pen_up, 100.0, 100.0, rows);    // (100, 380)
    // The fractions check the rounding: 120.2 floors to 120 and |120 - 480| = 360, while x 100.4
    // becomes column 100.
    pc_screen_plot(screen, PenAction::pen_down, 100.4, 120.2, rows);  // (100, 360)
    pc_screen_plot(screen, PenAction::pen_down, 150.0, 120.2, rows);  // (150, 360)
    pc_screen_plot(screen, PenAction::pen_down, 150.0, 100.0, rows);  // (150, 380)
    pc_screen_plot(screen, PenAction::pen_down, 100.0, 100.0, rows);  // (100, 380)
    // Here 120.9 must floor to 120 as well, giving row 360; rounding to the nearest would give 121
    // and row 359, one dot above the frame.
    pc_screen_plot(screen, PenAction::pen_down, 120.3, 120.9, rows);  // (120, 360)
    screen.present();
  }
  EXPECT_EQ(console.text(), "The screen picture is in " + path + "\n");

  // The set drops dots that lines share. The sides give 2 x 21 and the top and bottom 2 x 51, less
  // 4 common corners: 140. The diagonal has 21 dots, but its first is a corner and its last lies
  // on the top line, so it adds 19, making 159.
  Dots expected;
  for (int y = 360; y <= 380; ++y) {
    expected.insert({100, y});
    expected.insert({150, y});
  }
  for (int x = 100; x <= 150; ++x) {
    expected.insert({x, 360});
    expected.insert({x, 380});
  }
  for (int i = 0; i <= 20; ++i) expected.insert({100 + i, 380 - i});  // 45 degrees up
  ASSERT_EQ(expected.size(), 159u);

  Picture picture;
  ASSERT_TRUE(read_png(path, picture));
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 480);
  Dots drawn;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.dark(x, y)) drawn.insert({x, y});
    }
  }
  // Comparing whole sets finds stray dots as well as missing ones.
  EXPECT_EQ(drawn, expected);
}

TEST_F(PngScreenTest, NetpbmReadsThePicture) {
  // This leaves the test at once when the tool is absent, so the shell command below can count on
  // it.
  REQUIRE_TOOL("pngtopnm");
  const std::string path = dir.file("p.png");
  {
    PngScreen screen(path, console.console);
    set_up_screen(screen);
    screen.move_to(0, 0);
    screen.line_to(639, 479);
    screen.present();
  }
  ASSERT_EQ(screen_tests::shell("pngtopnm " + path + " > " + dir.file("p.pnm") + " 2>/dev/null"),
            0);
  const std::string pnm = screen_tests::read_file(dir.file("p.pnm"));
  // A grey map: "P5", size, maximum, then one byte a pixel.
  ASSERT_EQ(pnm.compare(0, 2, "P5"), 0);
  EXPECT_NE(pnm.find("640 480"), std::string::npos);
  // The pixels are the last 640 x 480 = 307200 bytes, so counting back from the end finds the
  // first one whatever the length of the header. Offset 639 is then the end of the top row, and
  // the last byte is the bottom right corner.
  const std::size_t header = pnm.size() - 640u * 480u;
  EXPECT_EQ(static_cast<unsigned char>(pnm[header]), 0u);            // (0, 0) drawn
  EXPECT_EQ(static_cast<unsigned char>(pnm[header + 639]), 255u);    // (639, 0) blank
  EXPECT_EQ(static_cast<unsigned char>(pnm[pnm.size() - 1]), 0u);    // (639, 479) drawn
}

// A screen drawing several pictures takes a new name for each new one and
// writes nothing again for a picture it has written.
TEST_F(PngScreenTest, EachNewPictureGoesToTheNextName) {
  int taken = 0;
  const std::string first = dir.file("a.png");
  const std::string second = dir.file("b.png");
  {
    // The screen asks this function for its names, and the counter shows when: once in the
    // constructor, not for a repeated present, and once more by the time the picture begun with
    // clear_screen has been presented.
    PngScreen screen([&] { return ++taken == 1 ? first : second; }, console.console);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(screen.path(), first);
    set_up_screen(screen);
    screen.move_to(0, 0);
    screen.line_to(10, 0);
    screen.present();
    screen.present();  // the same picture: not written again
    EXPECT_EQ(taken, 1);
    screen.clear_screen(0);
    screen.move_to(0, 5);
    screen.line_to(0, 15);
    screen.present();
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(screen.path(), second);
  }
  EXPECT_EQ(console.text(),
            "The screen picture is in " + first + "\nThe screen picture is in " + second + "\n");
  Picture a;
  Picture b;
  ASSERT_TRUE(read_png(first, a));
  ASSERT_TRUE(read_png(second, b));
  // Each dot checked is the far end of a line in one picture only. The first file must not have
  // been overwritten by the second drawing, and the second must not still hold the line drawn
  // before the clear.
  EXPECT_TRUE(a.dark(10, 0));
  EXPECT_FALSE(a.dark(0, 15));
  EXPECT_TRUE(b.dark(0, 15));
  EXPECT_FALSE(b.dark(10, 0));
}

TEST_F(PngScreenTest, UnwritablePlaceIsSaidNotHidden) {
  // The folder is never created, so the file cannot be opened. present() has to report that on the
  // console and return, since an exception here would fail the test.
  const std::string path = dir.file("no-such-folder/plotfile-preview.png");
  PngScreen screen(path, console.console);
  set_up_screen(screen);
  screen.present();
  const std::string text = console.text();
  // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
  // reason after the colon is left open, apart from the line count below.
  EXPECT_EQ(text.rfind("The screen picture could not be written to " + path + ": ", 0), 0u)
      << text;
  EXPECT_EQ(text.find("is in"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

}  // namespace
}  // namespace treeplot
