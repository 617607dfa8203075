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

// A binary PPM (P6) as xwdtopnm writes it: one or two bytes a sample (high
// byte first) by its maximum value. Kept as one darkness flag a pixel.
struct Shot {
  int width = 0;
  int height = 0;
  std::vector<bool> dark_pixels;
  bool dark(int x, int y) const {
    return dark_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)];
  }
};

bool read_ppm(const std::string& bytes, Shot& shot) {
  std::istringstream in(bytes);
  std::string magic;
  long maximum = 0;
  in >> magic >> shot.width >> shot.height >> maximum;
  if (magic != "P6" || maximum <= 0 || maximum > 65535 || shot.width <= 0 || shot.height <= 0) {
    return false;
  }
  in.get();  // the one blank after the header
  const std::size_t sample_bytes = maximum > 255 ? 2 : 1;
  const std::size_t pixels = static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height);
  std::string data(pixels * 3 * sample_bytes, '\0');
  if (!in.read(&data[0], static_cast<std::streamsize>(data.size()))) return false;
  shot.dark_pixels.assign(pixels, false);
  for (std::size_t p = 0; p < pixels; ++p) {
    bool dark = true;
    for (std::size_t c = 0; c < 3; ++c) {
      const unsigned char high = static_cast<unsigned char>(data[(p * 3 + c) * sample_bytes]);
      // Dark: below half of the maximum in every colour.
      const long value = sample_bytes == 2
                             ? high * 256L + static_cast<unsigned char>(data[(p * 3 + c) * 2 + 1])
                             : high;
      dark = dark && value * 2 < maximum;
    }
    shot.dark_pixels[p] = dark;
  }
  return true;
}

// An Xvfb server on a free display (it picks the number), white root so
// that only drawn lines are dark. Stopped by its process id when the test
// ends.
class Xvfb {
 public:
  explicit Xvfb(const testkit::ScratchDir& dir) : dir_(dir) {
    screen_tests::shell("Xvfb -displayfd 3 -wr -nolisten tcp -screen 0 1024x768x24 3>" +
                        dir.file("display") + " 2>" + dir.file("xvfb.log") + " & echo $! > " +
                        dir.file("xvfb.pid"));
    if (screen_tests::wait_for_text(dir.file("display"), "\n", 20.0)) {
      std::string number = screen_tests::read_text(dir.file("display"));
      number.erase(number.find('\n'));
      display_ = ":" + number;
    }
  }
  ~Xvfb() {
    const std::string pid = screen_tests::read_text(dir_.file("xvfb.pid"));
    if (!pid.empty()) kill(static_cast<pid_t>(std::stol(pid)), SIGTERM);
  }
  const std::string& display() const { return display_; }

 private:
  const testkit::ScratchDir& dir_;
  std::string display_;
};

TEST(WindowScreen, DemoDrawingAppearsInA640x480WindowUntilEnter) {
  REQUIRE_TOOL("Xvfb");
  REQUIRE_TOOL("xwd");
  REQUIRE_TOOL("xwdtopnm");
  testkit::ScratchDir dir;
  Xvfb xvfb(dir);
  ASSERT_FALSE(xvfb.display().empty()) << screen_tests::read_text(dir.file("xvfb.log"));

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
    if (!read_ppm(screen_tests::read_text(ppm), shot)) continue;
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
  ASSERT_TRUE(shown) << screen_tests::read_text(dir.file("out"));
  EXPECT_EQ(status, 0) << screen_tests::read_text(dir.file("out"));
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
  const std::string out = screen_tests::read_text(dir.file("out"));
  EXPECT_EQ(out.rfind("The window screen could not be opened (", 0), 0u) << out;
  EXPECT_NE(out.find("; the png screen is used instead.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("The screen picture is in demo-plot-preview.png\n"), std::string::npos)
      << out;
  EXPECT_FALSE(screen_tests::read_text(dir.file("demo-plot-preview.png")).empty());
}

}  // namespace
