// A picture on a screen or a terminal waits for its viewer by the rule in
// the device record (the command line's), and reads nothing from the
// console when the rule says otherwise; the picture is cleared after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_fixture.h"

namespace {

using device_fixture::DeviceRun;
using treeplot::DeviceRole;
using treeplot::GraphicsScreen;
using treeplot::PlotterKind;
using treeplot::ViewerKey;

struct Wait {
  ViewerKey key;
  std::string what;
  GraphicsScreen* screen;
};

TEST(ViewerWait, EveryScreenPictureWaitsByTheRecordsRuleAndNotAtTheConsole) {
  const struct {
    PlotterKind kind;
    DeviceRole role;
    ViewerKey key;
    const char* what;
    std::string cleared;  // what the end of the picture leaves on the console
  } cases[] = {
      {PlotterKind::tektronix, DeviceRole::preview, ViewerKey::line,
       "the key that ends the Tektronix preview", "\x1b\f"},
      {PlotterKind::regis, DeviceRole::preview, ViewerKey::key,
       "the key that ends the ReGIS preview", "\x1b[2J"},
      {PlotterKind::pc_screen, DeviceRole::plot, ViewerKey::key,
       "the key press that ends the screen picture", ""},
      {PlotterKind::pc_screen, DeviceRole::preview, ViewerKey::key,
       "the key press that ends the screen picture", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceRun run(c.kind, "", c.role);  // a console with no answers: a read would stop
    std::vector<Wait> waits;
    std::size_t console_at_wait = 0;
    run.ctx.device.viewer_wait = [&](ViewerKey key, const char* what, GraphicsScreen* screen) {
      waits.push_back(Wait{key, what, screen});
      console_at_wait = run.text().size();
    };
    run.start();
    run.plot(device_fixture::up, 10, 10);
    run.plot(device_fixture::down, 100, 100);
    ASSERT_NO_THROW(run.finish());
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].key, c.key);
    EXPECT_EQ(waits[0].what, c.what);
    const std::string text = run.text();
    // Cleared after the wait, not before.
    EXPECT_EQ(text.substr(console_at_wait), c.cleared);
    if (c.kind == PlotterKind::pc_screen) {
      EXPECT_EQ(waits[0].screen, &run.screen);
      const std::vector<std::string>& calls = run.screen.calls();
      ASSERT_GE(calls.size(), 3u);
      // Shown, then (no console to hold for) cleared and back to text.
      EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
                (std::vector<std::string>{"present", "clear_screen 0", "set_video_mode -1"}));
      EXPECT_FALSE(run.screen.in_graphics());
    }
  }
}

// A rule that stops the run (the terminal's input ended) still leaves the
// terminal's picture wiped, so that the stop's message is read on a clean
// screen.
TEST(ViewerWait, AStopInTheWaitStillClearsTheTerminal) {
  DeviceRun run(PlotterKind::tektronix, "", DeviceRole::preview);
  run.ctx.device.viewer_wait = [](ViewerKey, const char*, GraphicsScreen*) {
    throw treeplot::RunStop("\nstopped\n", 1);
  };
  run.start();
  run.plot(device_fixture::down, 100, 100);
  EXPECT_THROW(run.finish(), treeplot::RunStop);
  const std::string text = run.text();
  EXPECT_EQ(text.substr(text.size() - 2), "\x1b\f");
}

}  // namespace
