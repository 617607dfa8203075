// Whole runs of the program with a preview or the PC screen as device, and
// what real screens show of them: the off-screen picture dot for dot, the
// desktop window under Xvfb, the braille picture in tmux, the Tektronix
// bytes in xterm's Tektronix window and the ReGIS bytes in a ReGIS xterm.
//
// The drawing is the small tree ((A:1,B:2):1,C:3) on the US-letter
// PostScript surface (21.59 x 27.94 cm) unless said otherwise. On the PC
// screen (VGA, 25 pixels a cm across, 480 / 17.5 down) the usable area is
// 22.5 x 15.75 cm, the scale 15.75 / 27.94 = 0.56371, the frame 12.170 x
// 15.75 cm with its left edge at 6.4148 cm and its bottom at 0.875 cm:
// columns 160.37 -> 160 and 464.63 -> 465, rows 480 - 24 = 456 and
// 480 - 456 = 24 -- but the top's 16.625 cm x 27.4286 comes out a hair
// under 456 in binary floating point (0.9 x 17.5 and the scale's division
// are not exact), and the pen takes y down to the whole number below: 455,
// row 25.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "base/console.h"
#include "external.h"
#include "preview/screen_choice.h"
#include "run/driver.h"
#include "testkit.h"

namespace {

using screen_tests::Picture;
using screen_tests::read_png;
using screen_tests::shell;

const std::string tree = "((A:1,B:2):1,C:3);\n";
constexpr int frame_left = 160;
constexpr int frame_right = 465;
constexpr int frame_top = 25;
constexpr int frame_bottom = 456;

std::string program() { return testkit::binary_dir() + "/treeplot"; }

void prepare() {
  testkit::write_file("treefile", tree);
  testkit::copy_shipped_font();
}

// The run with the PNG picture in-process; the picture read back.
Picture png_run(const std::string& answers) {
  treeplot::ScreenEnvironment env;
  env.choice = "png";
  testkit::ScriptedConsole io(answers);
  EXPECT_EQ(treeplot::run_program(io.console, "treeplot", env), 0) << io.text();
  Picture picture;
  EXPECT_TRUE(read_png("plotfile-preview.png", picture));
  return picture;
}

// Both ends of every line of a PostScript plot file, in points (a move
// that no line follows, such as a glyph's start, inks nothing).
std::vector<std::pair<double, double>> postscript_points(const std::string& plot) {
  std::vector<std::pair<double, double>> points;
  std::istringstream in(plot);
  std::vector<std::string> words;
  std::pair<double, double> last{0.0, 0.0};
  for (std::string w; in >> w;) {
    if ((w == "moveto" || w == "lineto") && words.size() >= 2) {
      const std::pair<double, double> at{std::atof(words[words.size() - 2].c_str()),
                                         std::atof(words[words.size() - 1].c_str())};
      if (w == "lineto") {
        points.push_back(last);
        points.push_back(at);
      }
      last = at;
    }
    words.push_back(w);
  }
  return points;
}

TEST(WholeRunPicture, FrameAndTreeWhereTheGeometrySays) {
  testkit::ScratchDir dir;
  prepare();
  const Picture p = png_run("L\nI\nY\n\n\nY\n");
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 480);
  for (int x = frame_left; x <= frame_right; ++x) {
    EXPECT_TRUE(p.dark(x, frame_top)) << x;
    EXPECT_TRUE(p.dark(x, frame_bottom)) << x;
  }
  for (int y = frame_top; y <= frame_bottom; ++y) {
    EXPECT_TRUE(p.dark(frame_left, y)) << y;
    EXPECT_TRUE(p.dark(frame_right, y)) << y;
  }
  // Nothing outside the frame.
  int outside = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool in_frame = x >= frame_left && x <= frame_right && y >= frame_top && y <= frame_bottom;
      if (!in_frame && p.dark(x, y)) ++outside;
    }
  }
  EXPECT_EQ(outside, 0);

  // Every point of the real plot (branches and label strokes, in points of
  // 1/72 inch) is inked on the screen where the scale puts it: across
  // 160.37 + cm x 14.093 pixels (0.56371 x 25), up 24 + cm x 15.462
  // (0.56371 x 27.4286), one pixel either way for the plot file's rounding.
  const auto points = postscript_points(testkit::read_file("plotfile"));
  ASSERT_GT(points.size(), 10u);
  for (const auto& pt : points) {
    const double column = 160.37 + pt.first / 28.346456693 * 14.093;
    const double up = 24.0 + pt.second / 28.346456693 * 15.462;
    const int c = static_cast<int>(column + 0.5);
    const int r = 480 - static_cast<int>(up);
    bool inked = false;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) inked = inked || p.dark(c + dx, r + dy);
    }
    EXPECT_TRUE(inked) << pt.first << " " << pt.second << " -> " << c << ", " << r;
  }
}

// The device's own picture: the tree on the full 25 x 17.5 cm screen.
TEST(WholeRunPicture, PcScreenDeviceDrawsTheTree) {
  testkit::ScratchDir dir;
  prepare();
  const Picture p = png_run("I\nN\nY\n\n");
  ASSERT_EQ(p.width, 640);
  int ink = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) ink += p.dark(x, y) ? 1 : 0;
  }
  EXPECT_GT(ink, 300);
  EXPECT_EQ(testkit::read_file("plotfile"), "");
}

// The device's preview and its plot share one screen: the preview's
// picture stays beside the plot's instead of being overwritten by it.
TEST(WholeRunPicture, PcScreenDevicePreviewKeepsItsOwnPicture) {
  testkit::ScratchDir dir;
  prepare();
  treeplot::ScreenEnvironment env;
  env.choice = "png";
  testkit::ScriptedConsole io("I\nI\nY\n\n\nY\n\n");
  ASSERT_EQ(treeplot::run_program(io.console, "treeplot", env), 0) << io.text();
  const std::string text = io.text();
  EXPECT_NE(text.find("The screen picture is in plotfile-preview.png\n"), std::string::npos);
  EXPECT_NE(text.find("The screen picture is in plotfile-preview-2.png\n"), std::string::npos);
  Picture preview;
  Picture plot;
  ASSERT_TRUE(read_png("plotfile-preview.png", preview));
  ASSERT_TRUE(read_png("plotfile-preview-2.png", plot));
  int preview_ink = 0;
  int plot_ink = 0;
  int differing = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      preview_ink += preview.dark(x, y) ? 1 : 0;
      plot_ink += plot.dark(x, y) ? 1 : 0;
      differing += preview.dark(x, y) != plot.dark(x, y) ? 1 : 0;
    }
  }
  EXPECT_GT(preview_ink, 300);
  EXPECT_GT(plot_ink, 300);
  EXPECT_GT(differing, 0);  // the preview has its frame and its own scale
}

// The PC screen as the output device: its picture is the plot. One that
// cannot be written stops the run, which is not finished, and the earlier
// plot file stays as it was.
TEST(WholeRunPicture, PcScreenDevicePictureThatCannotBeWrittenStopsTheRun) {
  testkit::ScratchDir dir;
  prepare();
  testkit::write_file("plotfile", "an earlier plot\n");
  ASSERT_EQ(symlink("/dev/full", "plotfile-preview.png"), 0);
  treeplot::ScreenEnvironment env;
  env.choice = "png";
  testkit::ScriptedConsole io("I\nN\nY\n\n");
  EXPECT_EQ(treeplot::run_program(io.console, "treeplot", env), 1);
  const std::string text = io.text();
  EXPECT_NE(text.find("\nCannot write the screen picture plotfile-preview.png: "), std::string::npos)
      << text;
  EXPECT_EQ(text.find("Finished."), std::string::npos) << text;
  EXPECT_EQ(testkit::read_file("plotfile"), "an earlier plot\n");
}

// Darkness of a root-window screenshot, or false when it could not be taken.
bool screenshot(const std::string& display, const std::string& file, screen_tests::Shot& shot) {
  shell("xwd -root -silent -display " + display + " | xwdtopnm > " + file + " 2>/dev/null");
  return screen_tests::read_ppm(screen_tests::read_file(file), shot);
}

struct Box {
  int left = -1, top = -1, right = -1, bottom = -1;
};

Box dark_box(const screen_tests::Shot& shot) {
  Box b;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (!shot.dark(x, y)) continue;
      if (b.left < 0 || x < b.left) b.left = x;
      if (b.top < 0 || y < b.top) b.top = y;
      if (x > b.right) b.right = x;
      if (y > b.bottom) b.bottom = y;
    }
  }
  return b;
}

TEST(WholeRunWindow, ThePreviewWindowShowsTheFrameAndTheTree) {
  REQUIRE_TOOL("Xvfb");
  REQUIRE_TOOL("xwd");
  REQUIRE_TOOL("xwdtopnm");
  testkit::ScratchDir dir;
  prepare();
  const Picture expected = png_run("L\nI\nY\n\n\nY\n");
  screen_tests::Xvfb xvfb(dir);
  ASSERT_FALSE(xvfb.display().empty());

  // Under the sanitizers the X libraries SDL loads and unloads again leave
  // blocks the leak checker can only name "<unknown module>"; the run's own
  // memory is checked by the in-process runs above.
  const std::string command = "cd " + dir.path() + " && DISPLAY=" + xvfb.display() +
                              " TREEPLOT_SCREEN=window ASAN_OPTIONS=detect_leaks=0 " + program() +
                              " > " + dir.file("out") + " 2>&1";
  FILE* run = popen(command.c_str(), "w");  // we are its console's keyboard
  ASSERT_NE(run, nullptr);
  std::fputs("L\nI\nY\n\n", run);
  std::fflush(run);
  // Look a bounded number of times until the frame is on the desktop and
  // the window holds the whole picture (a screenshot taken while a busy
  // machine is still painting the window catches it half drawn).
  screen_tests::Shot shot;
  Box box;
  int differing = -1;
  const auto compare = [&] {
    // The window holds the very picture of the off-screen screen.
    const int ox = box.left - frame_left;
    const int oy = box.top - frame_top;
    int count = 0;
    for (int y = frame_top; y <= frame_bottom; ++y) {
      for (int x = frame_left; x <= frame_right; ++x) {
        if (shot.dark(ox + x, oy + y) != expected.dark(x, y)) ++count;
      }
    }
    return count;
  };
  for (int attempt = 0; attempt < 120; ++attempt) {
    if (screenshot(xvfb.display(), dir.file("shot.ppm"), shot)) box = dark_box(shot);
    if (box.right - box.left == frame_right - frame_left &&
        box.bottom - box.top == frame_bottom - frame_top) {
      differing = compare();
      if (differing == 0) break;
    }
    screen_tests::wait_for_text(dir.file("out"), "\x01never", 0.25);
  }
  std::fputs("\nY\n", run);  // Enter ends the picture; Y plots
  EXPECT_EQ(pclose(run), 0) << screen_tests::read_file(dir.file("out"));
  ASSERT_EQ(box.right - box.left, frame_right - frame_left) << "no frame on the desktop";
  ASSERT_EQ(box.bottom - box.top, frame_bottom - frame_top);
  EXPECT_EQ(differing, 0);
  // After the run the window is gone.
  ASSERT_TRUE(screenshot(xvfb.display(), dir.file("after.ppm"), shot));
  EXPECT_LT(dark_box(shot).left, 0);
  EXPECT_NE(screen_tests::read_file(dir.file("out")).find("Finished.\nEnd of run.\n"),
            std::string::npos);
}

// A private tmux server, removed when the test ends.
class Tmux {
 public:
  Tmux() : socket_("treeplot-run-test-" + std::to_string(getpid())) {}
  ~Tmux() { shell(tmux("kill-server") + " >/dev/null 2>&1"); }
  std::string tmux(const std::string& args) const {
    return "tmux -u -f /dev/null -L " + socket_ + " " + args;
  }
  std::string run(const std::string& args, const std::string& file) const {
    shell(tmux(args) + " > " + file);
    return screen_tests::read_file(file);
  }
  bool wait_for_state(const std::string& file, const std::string& state) const {
    for (int i = 0; i < 400; ++i) {
      if (run("display -p -t run '#{alternate_on} #{cursor_flag}'", file) == state) return true;
      screen_tests::wait_for_text(file, "\x01never", 0.05);
    }
    return false;
  }

 private:
  std::string socket_;
};

using testkit::lines_of;

// The cells of a UTF-8 line, one string each.
std::vector<std::string> cells_of(const std::string& line) {
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < line.size();) {
    const unsigned char lead = static_cast<unsigned char>(line[i]);
    const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    cells.push_back(line.substr(i, len));
    i += len;
  }
  return cells;
}

TEST(WholeRunTerminal, TheBraillePictureShowsTheFrameAndTheTree) {
  REQUIRE_TOOL("tmux");
  testkit::ScratchDir dir;
  prepare();
  Tmux tmux;
  const std::string command = "cd " + dir.path() + " && TREEPLOT_SCREEN=terminal " + program() +
                              "; echo status \\$? > " + dir.file("status") + "; sleep 600";
  ASSERT_EQ(shell(tmux.tmux("new-session -d -s run -x 100 -y 40 \"" + command + "\"")), 0);
  shell(tmux.tmux("send-keys -t run L Enter I Enter Y Enter Enter"));
  ASSERT_TRUE(tmux.wait_for_state(dir.file("state"), "1 0\n"));  // picture up, cursor hidden
  std::vector<std::string> pane;
  // Bounded look until the picture is painted.
  for (int i = 0; i < 100; ++i) {
    pane = lines_of(tmux.run("capture-pane -p -t run", dir.file("pane")));
    bool painted = false;
    for (const std::string& l : pane) painted = painted || l.find("\xe2\xa0") != std::string::npos;
    if (painted) break;
    screen_tests::wait_for_text(dir.file("pane"), "\x01never", 0.05);
  }
  // The frame: the box around every drawn cell has drawn cells all along
  // its edges; the tree: drawn cells inside it.
  std::vector<std::vector<bool>> drawn;
  int left = -1, right = -1, top = -1, bottom = -1;
  for (std::size_t r = 0; r < pane.size(); ++r) {
    const std::vector<std::string> cells = cells_of(pane[r]);
    drawn.emplace_back(100, false);
    for (std::size_t c = 0; c < cells.size() && c < 100; ++c) {
      if (cells[c] == " " || cells[c] == "\xe2\xa0\x80") continue;
      drawn[r][c] = true;
      const int ci = static_cast<int>(c), ri = static_cast<int>(r);
      if (left < 0 || ci < left) left = ci;
      if (ci > right) right = ci;
      if (top < 0) top = ri;
      bottom = ri;
    }
  }
  ASSERT_GE(left, 0) << "no picture in the pane";
  // A tall frame (the letter page) in the middle of a wide picture.
  EXPECT_GT(left, 10);
  EXPECT_LT(right, 90);
  EXPECT_GT(bottom - top, 20);
  for (int c = left; c <= right; ++c) {
    EXPECT_TRUE(drawn[static_cast<std::size_t>(top)][static_cast<std::size_t>(c)]) << c;
    EXPECT_TRUE(drawn[static_cast<std::size_t>(bottom)][static_cast<std::size_t>(c)]) << c;
  }
  int inside = 0;
  for (int r = top; r <= bottom; ++r) {
    EXPECT_TRUE(drawn[static_cast<std::size_t>(r)][static_cast<std::size_t>(left)]) << r;
    EXPECT_TRUE(drawn[static_cast<std::size_t>(r)][static_cast<std::size_t>(right)]) << r;
    for (int c = left + 1; c < right; ++c) {
      if (r > top && r < bottom) inside += drawn[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    }
  }
  EXPECT_GT(inside, 15);

  // Enter ends the picture: the dialogue's screen and the cursor are back.
  shell(tmux.tmux("send-keys -t run Enter"));
  ASSERT_TRUE(tmux.wait_for_state(dir.file("state"), "0 1\n"));
  shell(tmux.tmux("send-keys -t run Y Enter"));
  ASSERT_TRUE(screen_tests::wait_for_text(dir.file("status"), "status", 20.0));
  EXPECT_EQ(screen_tests::read_file(dir.file("status")), "status 0\n");
  const std::string after = tmux.run("capture-pane -p -t run", dir.file("pane"));
  EXPECT_EQ(after.find("\xe2\xa0"), std::string::npos);
  EXPECT_NE(after.find("End of run."), std::string::npos);
}

// The bytes a terminal preview sent to the console: from `from` (which is
// kept) to `to` (kept when `keep_to`).
std::string console_slice(const std::string& text, const std::string& after,
                          const std::string& to, bool keep_to) {
  const std::size_t a = text.find(after);
  if (a == std::string::npos) return "";
  const std::size_t start = a + after.size();
  const std::size_t b = text.find(to, start + 2);
  if (b == std::string::npos) return "";
  return text.substr(start, b - start + (keep_to ? to.size() : 0));
}

TEST(WholeRunTektronix, XtermsTektronixWindowDrawsTheFrameAndTheTree) {
  REQUIRE_TOOL("Xvfb");
  REQUIRE_TOOL("xterm");
  REQUIRE_TOOL("xwd");
  REQUIRE_TOOL("xwdtopnm");
  testkit::ScratchDir dir;
  prepare();
  testkit::ScriptedConsole io("L\nK\nY\n\n\nY\n");
  ASSERT_EQ(treeplot::run_program(io.console, "treeplot"), 0);
  // From the clear (ESC FF) to the clear that ends the preview, left out so
  // the drawing stays up.
  const std::string tek =
      console_slice(io.text(), "press on that key again.\n", "\x1b\f", false);
  ASSERT_EQ(tek.rfind("\x1b\f\x1d", 0), 0u);
  testkit::write_file(dir.file("preview.tek"), tek);

  screen_tests::Xvfb xvfb(dir);
  ASSERT_FALSE(xvfb.display().empty());
  shell("DISPLAY=" + xvfb.display() + " xterm -t -bg white -fg black -e sh -c 'cat " +
        dir.file("preview.tek") + "; read x' >/dev/null 2>&1 & echo $! > " + dir.file("xterm.pid"));
  // xterm's window has a border; the preview's frame is the first dark
  // column and row met from the border inwards along the window's middle.
  screen_tests::Shot shot;
  Box window, frame;
  for (int attempt = 0; attempt < 80; ++attempt) {
    if (screenshot(xvfb.display(), dir.file("shot.ppm"), shot)) {
      window = dark_box(shot);
      if (window.left >= 0 && window.right - window.left > 100) {
        const int mid_y = (window.top + window.bottom) / 2;
        for (int x = window.left + 2; x < window.right && frame.left < 0; ++x) {
          if (shot.dark(x, mid_y)) frame.left = x;
        }
        for (int x = window.right - 2; x > window.left && frame.right < 0; --x) {
          if (shot.dark(x, mid_y)) frame.right = x;
        }
        const int x_in = frame.left + 1;
        for (int y = window.top + 2; y < window.bottom && frame.top < 0; ++y) {
          if (shot.dark(x_in, y)) frame.top = y;
        }
        for (int y = window.bottom - 2; y > window.top && frame.bottom < 0; --y) {
          if (shot.dark(x_in, y)) frame.bottom = y;
        }
        if (frame.left > 0 && frame.top > 0 && frame.bottom - frame.top > 100) break;
      }
    }
    frame = Box{};
    screen_tests::wait_for_text(dir.file("shot.ppm"), "\x01never", 0.25);
  }
  const std::string pid = screen_tests::read_file(dir.file("xterm.pid"));
  if (!pid.empty()) kill(static_cast<pid_t>(std::stol(pid)), SIGTERM);
  ASSERT_GT(frame.bottom - frame.top, 100) << "no frame in the Tektronix window";
  // The frame is 543 x 702 Tektronix units (240..783, 39..741): the same
  // proportions on the screen, within a pixel or two.
  const double ratio = double(frame.right - frame.left) / double(frame.bottom - frame.top);
  EXPECT_NEAR(ratio, 543.0 / 702.0, 0.01);
  for (int x = frame.left; x <= frame.right; ++x) {
    EXPECT_TRUE(shot.dark(x, frame.top) || shot.dark(x, frame.top + 1)) << x;
    EXPECT_TRUE(shot.dark(x, frame.bottom) || shot.dark(x, frame.bottom - 1)) << x;
  }
  int inside = 0;
  for (int y = frame.top + 3; y < frame.bottom - 2; ++y) {
    for (int x = frame.left + 3; x < frame.right - 2; ++x) inside += shot.dark(x, y) ? 1 : 0;
  }
  EXPECT_GT(inside, 200);  // the tree and its labels
}

std::string regis_reader() { return testkit::source_dir() + "/../shared/readers/regis2png.sh"; }

#define REQUIRE_REGIS_READER()                                                      \
  do {                                                                              \
    if (shell("test -f " + regis_reader()) != 0) {                                  \
      if (screen_tests::in_ci()) FAIL() << regis_reader() << " is missing";         \
      GTEST_SKIP() << regis_reader() << " is missing: the ReGIS reader is needed";   \
    }                                                                               \
  } while (0)

Picture regis_picture(const testkit::ScratchDir& dir, const std::string& bytes) {
  testkit::write_file(dir.file("in.regis"), bytes);
  EXPECT_EQ(shell("bash " + regis_reader() + " " + dir.file("in.regis") + " " +
                  dir.file("regis.png") + " > " + dir.file("reader.log") + " 2>&1"),
            0)
      << screen_tests::read_file(dir.file("reader.log"));
  Picture p;
  EXPECT_TRUE(read_png(dir.file("regis.png"), p));
  return p;
}

// The ReGIS preview of the HP 7470's surface: the frame on rows 51 and 456
// and columns 105 and 645 (worked out in the run's transcript test), the
// tree inside, nothing outside.
TEST(WholeRunRegis, TheReGISPreviewDrawsTheFrameAndTheTree) {
  REQUIRE_REGIS_READER();
  testkit::ScratchDir dir;
  prepare();
  testkit::ScriptedConsole io("H\nD\nY\n\n\nY\n");
  ASSERT_EQ(treeplot::run_program(io.console, "treeplot"), 0);
  const std::string regis =
      console_slice(io.text(), "press on that key again.\n", "\x1b\\", true);
  ASSERT_EQ(regis.rfind("\x1b[2J\x1bPp", 0), 0u);
  const Picture p = regis_picture(dir, regis);
  ASSERT_EQ(p.width, 800);
  ASSERT_EQ(p.height, 480);
  for (int x = 105; x <= 645; ++x) {
    EXPECT_TRUE(p.dark(x, 51)) << x;
    EXPECT_TRUE(p.dark(x, 456)) << x;
  }
  for (int y = 51; y <= 456; ++y) {
    EXPECT_TRUE(p.dark(105, y)) << y;
    EXPECT_TRUE(p.dark(645, y)) << y;
  }
  int inside = 0, outside = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 800; ++x) {
      if (!p.dark(x, y)) continue;
      if (x > 106 && x < 644 && y > 52 && y < 455) {
        ++inside;
      } else if (x < 105 || x > 645 || y < 51 || y > 456) {
        ++outside;
      }
    }
  }
  EXPECT_GT(inside, 300);
  EXPECT_EQ(outside, 0);
}

// The ReGIS device's own plot file: the tree within its 25 x 15 cm surface
// (750 x 450 units, rows 29 .. 479), inside the 8 % margins.
TEST(WholeRunRegis, TheReGISPlotFileDrawsTheTree) {
  REQUIRE_REGIS_READER();
  testkit::ScratchDir dir;
  prepare();
  testkit::ScriptedConsole io("D\nN\nY\n");
  ASSERT_EQ(treeplot::run_program(io.console, "treeplot"), 0);
  const Picture p = regis_picture(dir, testkit::read_file("plotfile"));
  ASSERT_EQ(p.width, 800);
  int ink = 0;
  Box box;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 800; ++x) {
      if (!p.dark(x, y)) continue;
      ++ink;
      if (box.left < 0 || x < box.left) box.left = x;
      if (box.top < 0 || y < box.top) box.top = y;
      if (x > box.right) box.right = x;
      if (y > box.bottom) box.bottom = y;
    }
  }
  EXPECT_GT(ink, 500);
  // Margins: 2 cm (60 units) across, 1.2 cm (36 units) down.
  EXPECT_GE(box.left, 60 - 2);
  EXPECT_LE(box.right, 750 - 60 + 2);
  EXPECT_GE(box.top, 479 - 450 + 36 - 2);
  EXPECT_LE(box.bottom, 479 - 36 + 2);
}

}  // namespace
