// The terminal picture: braille cells written to a stream, and the real
// thing inside tmux, read back with capture-pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/stop.h"
#include "external.h"
#include "preview/backends.h"
#include "testkit.h"

namespace treeplot {
namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const std::string top_dots = "\xE2\xA0\x89";     // U+2809: dots 1 and 4
const std::string left_column = "\xE2\xA1\x87";  // U+2847: dots 1, 2, 3, 7
const std::string right_column = "\xE2\xA2\xB8"; // U+28B8: dots 4, 5, 6, 8
const std::string bottom_dots = "\xE2\xA3\x80";  // U+28C0: dots 7 and 8
const std::string restore = "\x1b[?25h\x1b[?1049l";

TEST(TerminalScreen, CgaTopLinePaintsTheTopDotsOfTheFirstRow) {
  std::ostringstream out;
  {
    // 20 x 8 cells: 40 x 28 dots, which are 10 : 7 already.
    TerminalScreen screen(out, 20, 8);
    const ScreenUnits units = set_up_screen(screen);
    EXPECT_EQ(units.config.adapter, adapter_cga);
    EXPECT_EQ(units.config.x_pixels, 320);
    EXPECT_EQ(units.config.y_pixels, 200);
    EXPECT_EQ(screen.mode(), 4);
    EXPECT_EQ(out.str(), "");  // nothing reaches the terminal before the picture
    screen.move_to(0, 0);
    screen.line_to(319, 0);
    screen.present();
    EXPECT_EQ(out.str(), "\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J\x1b[1;1H" + repeat(top_dots, 20) +
                             "\x1b[8;1H");
  }
  EXPECT_EQ(out.str().substr(out.str().size() - restore.size()), restore);
}

TEST(TerminalScreen, RunStoppedDuringThePictureLeavesTheTerminalSane) {
  std::ostringstream out;
  testkit::ScriptedConsole console("");  // input ends before the key press
  bool stopped = false;
  try {
    TerminalScreen screen(out, 20, 8);
    set_up_screen(screen);
    screen.move_to(0, 0);
    screen.line_to(0, 199);
    pc_screen_finish(screen, console.console);
  } catch (const RunStop&) {
    stopped = true;
  }
  EXPECT_TRUE(stopped);
  const std::string text = out.str();
  ASSERT_GE(text.size(), restore.size());
  EXPECT_EQ(text.substr(text.size() - restore.size()), restore);
  EXPECT_NE(text.find(repeat(left_column, 1)), std::string::npos);
}

TEST(TerminalScreen, FinishReturnsToTheNormalScreenOnce) {
  std::ostringstream out;
  testkit::ScriptedConsole console("\n");
  {
    TerminalScreen screen(out, 20, 8);
    set_up_screen(screen);
    pc_screen_finish(screen, console.console);
  }
  const std::string text = out.str();
  EXPECT_EQ(text.substr(text.size() - restore.size()), restore);
  // Left once by the finish; the destructor has nothing more to put back.
  EXPECT_EQ(text.find(restore), text.size() - restore.size());
}

// One pane of a private tmux server, removed when the test ends.
class Tmux {
 public:
  Tmux() : socket_("treeplot-screen-test-" + std::to_string(getpid())) {}
  ~Tmux() { screen_tests::shell(tmux("kill-server") + " >/dev/null 2>&1"); }
  std::string tmux(const std::string& args) const {
    return "tmux -u -f /dev/null -L " + socket_ + " " + args;
  }
  std::string capture(const std::string& file) const {
    screen_tests::shell(tmux("capture-pane -p -t demo > " + file));
    return screen_tests::read_file(file);
  }
  std::string state(const std::string& file) const {
    screen_tests::shell(tmux("display -p -t demo '#{alternate_on} #{cursor_flag}' > " + file));
    return screen_tests::read_file(file);
  }

 private:
  std::string socket_;
};

using testkit::lines_of;

// The n-th character (0 first) of a UTF-8 line of single-width cells.
std::string cell(const std::string& line, int n) {
  std::size_t i = 0;
  for (int k = 0; i < line.size(); ++k) {
    const unsigned char lead = static_cast<unsigned char>(line[i]);
    const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (k == n) return line.substr(i, len);
    i += len;
  }
  return " ";  // past the end of a trimmed line
}

class TerminalInTmux : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalInTmux, BoxAndDiagonalInBrailleThenTheNormalScreenComesBack) {
  REQUIRE_TOOL("tmux");
  testkit::ScratchDir dir;
  Tmux tmux;
  const std::string marker = dir.file("marker");
  // The shell stays after the program so the pane can be looked at.
  const std::string program = "cd " + dir.path() + " && TREEPLOT_SCREEN=terminal " +
                              SCREEN_DEMO + " " + marker + "; echo status \\$? > " +
                              dir.file("status") + "; sleep 600";
  ASSERT_EQ(screen_tests::shell(tmux.tmux("new-session -d -s demo -x 100 -y 40 \"" + program +
                                          "\"")),
            0);
  ASSERT_TRUE(screen_tests::wait_for_text(marker, "presented", 20.0));
  EXPECT_EQ(tmux.state(dir.file("state")), "1 0\n");  // alternate screen, cursor hidden

  // 100 x 40 cells: 200 x 156 dots less the cursor line, cut to 10 : 7 gives
  // 200 x 140 dots, so the box spans cells 0..99 across and rows 0..34 down
  // (dot row 139 is the last of cell row 34).
  const std::vector<std::string> pane = lines_of(tmux.capture(dir.file("pane")));
  ASSERT_GE(pane.size(), 35u);
  EXPECT_EQ(cell(pane[0], 50), top_dots);
  EXPECT_EQ(cell(pane[34], 50), bottom_dots);
  for (int row = 1; row <= 33; ++row) {
    EXPECT_EQ(cell(pane[static_cast<std::size_t>(row)], 0), left_column) << row;
    EXPECT_EQ(cell(pane[static_cast<std::size_t>(row)], 99), right_column) << row;
  }
  // The diagonal runs from dot (0, 0) to (199, 139): dot row 70 (cell row
  // 17) is crossed near dot 70 x 199 / 139 = 100.2, cell 50.
  const std::string& middle = pane[17];
  bool diagonal_near_50 = false;
  for (int c = 49; c <= 51; ++c) diagonal_near_50 |= cell(middle, c) != " ";
  EXPECT_TRUE(diagonal_near_50) << middle;
  for (int c = 5; c <= 45; ++c) EXPECT_EQ(cell(middle, c), " ") << c;
  for (int c = 55; c <= 95; ++c) EXPECT_EQ(cell(middle, c), " ") << c;
  for (std::size_t row = 35; row < pane.size(); ++row) {
    EXPECT_EQ(pane[row].find_first_not_of(' '), std::string::npos) << row;
  }

  // Enter ends the picture; end of input (Ctrl-D) stops the run instead.
  // Either way the normal screen and the cursor are back.
  ASSERT_EQ(screen_tests::shell(tmux.tmux(std::string("send-keys -t demo ") + GetParam())), 0);
  ASSERT_TRUE(screen_tests::wait_for_text(dir.file("status"), "status", 20.0));
  EXPECT_EQ(tmux.state(dir.file("state")), "0 1\n");
  const std::string status = screen_tests::read_file(dir.file("status"));
  EXPECT_EQ(status, std::string(GetParam()) == "Enter" ? "status 0\n" : "status 1\n");
}

INSTANTIATE_TEST_SUITE_P(EnterOrEndOfInput, TerminalInTmux, ::testing::Values("Enter", "C-d"));

}  // namespace
}  // namespace treeplot
