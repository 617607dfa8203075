// The desktop window under Xvfb: the demo drawing is shown in a 640 x 480
// window, a screenshot of the root window is read back pixel by pixel, and
// the window goes when the user presses Enter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "external.h"
#include "testkit.h"

namespace {

using screen_tests::read_ppm;
using screen_tests::Shot;
using screen_tests::Xvfb;

TEST(WindowScreen, DemoDrawingAppearsInA640x480WindowUntilEnter) {
  REQUIRE_TOOL("Xvfb");
  REQUIRE_TOOL("xwd");
  REQUIRE_TOOL("xwdtopnm");
  testkit::ScratchDir dir;
  Xvfb xvfb(dir);
  ASSERT_FALSE(xvfb.display().empty()) << screen_tests::read_file(dir.file("xvfb.log"));

  const std::string marker = dir.file("marker");
  const std::string command = "cd " + dir.path() + " && DISPLAY=" + xvfb.display() +
                              " TREEPLOT_SCREEN=window " + SCREEN_DEMO + " " + marker + " > " +
                              dir.file("out") + " 2>&1";
  FILE* demo = popen(command.c_str(), "w");  // we are its console's keyboard
  ASSERT_NE(demo, nullptr);
  const bool shown = screen_tests::wait_for_text(marker, "presented", 20.0);

  // The window may take a moment to reach the screen after it is mapped:
  // look again a bounded number of times until something dark is there.
  Shot shot;
  int left = -1, top = -1, right = -1, bottom = -1;
  for (int attempt = 0; shown && attempt < 40 && left < 0; ++attempt) {
    const std::string ppm = dir.file("shot.ppm");
    screen_tests::shell("xwd -root -silent -display " + xvfb.display() + " | xwdtopnm > " + ppm +
                        " 2>/dev/null");
    if (!read_ppm(screen_tests::read_file(ppm), shot)) continue;
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        if (!shot.dark(x, y)) continue;
        if (left < 0 || x < left) left = x;
        if (top < 0 || y < top) top = y;
        if (x > right) right = x;
        if (y > bottom) bottom = y;
      }
    }
    if (left < 0) screen_tests::wait_for_text(marker, "never", 0.25);
  }
  std::fputs("\n", demo);  // Enter: the picture ends
  const int status = pclose(demo);
  ASSERT_TRUE(shown) << screen_tests::read_file(dir.file("out"));
  EXPECT_EQ(status, 0) << screen_tests::read_file(dir.file("out"));
  ASSERT_GE(left, 0) << "nothing was drawn on the desktop";

  // The box lies on the window's edges: the dark area is the whole window.
  EXPECT_EQ(right - left + 1, 640);
  EXPECT_EQ(bottom - top + 1, 480);
  if (right - left + 1 != 640 || bottom - top + 1 != 480) return;
  for (int x = 0; x < 640; ++x) {
    EXPECT_TRUE(shot.dark(left + x, top)) << x;
    EXPECT_TRUE(shot.dark(left + x, top + 479)) << x;
  }
  for (int y = 0; y < 480; ++y) {
    EXPECT_TRUE(shot.dark(left, top + y)) << y;
    EXPECT_TRUE(shot.dark(left + 639, top + y)) << y;
  }
  // The diagonal from (0, 0) to (639, 479) steps along x: one dot a column,
  // 640 in all, of which the first and the last are on the box, so 638 lie
  // inside. Row 240 is crossed near 240 x 639 / 479 = 320.2, row 120 near
  // 160.1.
  int inside = 0;
  for (int y = 1; y < 479; ++y) {
    for (int x = 1; x < 639; ++x) inside += shot.dark(left + x, top + y) ? 1 : 0;
  }
  EXPECT_EQ(inside, 638);
  auto dark_between = [&](int y, int from, int to) {
    for (int x = from; x <= to; ++x) {
      if (shot.dark(left + x, top + y)) return true;
    }
    return false;
  };
  EXPECT_TRUE(dark_between(240, 318, 322));
  EXPECT_TRUE(dark_between(120, 158, 162));
  EXPECT_FALSE(dark_between(240, 1, 300));
  EXPECT_FALSE(dark_between(240, 340, 638));
}

TEST(WindowScreen, UnreachableDesktopFallsBackToThePicture) {
  testkit::ScratchDir dir;
  // A display number no server listens on.
  const std::string command = "cd " + dir.path() +
                              " && printf '\\n' | DISPLAY=:31999 TREEPLOT_SCREEN=window " +
                              SCREEN_DEMO + " > " + dir.file("out") + " 2>&1";
  EXPECT_EQ(screen_tests::shell(command), 0);
  const std::string out = screen_tests::read_file(dir.file("out"));
  EXPECT_EQ(out.rfind("The window screen could not be opened (", 0), 0u) << out;
  EXPECT_NE(out.find("; the png screen is used instead.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("The screen picture is in demo-plot-preview.png\n"), std::string::npos)
      << out;
  EXPECT_FALSE(screen_tests::read_file(dir.file("demo-plot-preview.png")).empty());
}

}  // namespace
