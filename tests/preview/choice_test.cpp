// Which screen a run draws on, the fallbacks, and the picture file names.
#include <gtest/gtest.h>

#include <vector>

#include "base/stop.h"
#include "preview/backends.h"
#include "preview/screen_choice.h"
#include "testkit.h"

namespace treeplot {
namespace {

using B = ScreenBackend;
using Order = std::vector<ScreenBackend>;

// A terminal made here is 100 x 40, well above the 20 x 8 minimum named in the notes below, and
// without one both counts are 0. A test that wants a terminal too small for a picture has to
// overwrite columns or rows afterwards.
ScreenEnvironment env(const std::string& choice, bool display, bool terminal) {
  ScreenEnvironment e;
  e.choice = choice;
  e.display = display;
  e.terminal = terminal;
  e.columns = terminal ? 100 : 0;
  e.rows = terminal ? 40 : 0;
  return e;
}

TEST(ScreenChoice, OrderForEachEnvironment) {
  struct Case {
    std::string choice;
    bool display, terminal;
    Order order;
  };
  // With an empty choice the order holds just the screens whose flag is set, window before
  // terminal, and png last. A named window or terminal is listed even when its flag is false, so
  // that opening it can fail with a note, and png is its one fallback. "none" has no fallback.
  const Case cases[] = {
      {"", true, true, {B::window, B::terminal, B::png}},
      {"", true, false, {B::window, B::png}},
      {"", false, true, {B::terminal, B::png}},
      {"", false, false, {B::png}},
      {"window", false, false, {B::window, B::png}},
      {"terminal", true, false, {B::terminal, B::png}},
      {"png", true, true, {B::png}},
      {"none", true, true, {B::none}},
      {"Window", false, true, {B::terminal, B::png}},  // not a name: as if unset
      {"sixel", true, false, {B::window, B::png}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(backend_order(env(c.choice, c.display, c.terminal)), c.order)
        << "'" << c.choice << "' display " << c.display << " terminal " << c.terminal;
  }
}

TEST(ScreenChoice, NoneReportsAnAdapterTheSetUpRefuses) {
  testkit::ScriptedConsole console;
  ScreenProvider provider(console.console, "plotfile", env("none", true, true));
  // Opening stands outside the try block: the provider must hand back a screen even for "none",
  // and the stop may come no earlier than set_up_screen.
  std::unique_ptr<GraphicsScreen> screen = provider.open_screen();
  try {
    set_up_screen(*screen);
    FAIL() << "a run without a screen went into graphics mode";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.message, "Your display hardware is unsupported by this program.\n");
    EXPECT_EQ(stop.status, -1);
  }
  // The message travels in the exception alone; nothing has been printed by the time it is caught.
  EXPECT_EQ(console.text(), "");
}

TEST(ScreenChoice, PicturesBesideThePlotFileAreNumbered) {
  testkit::ScriptedConsole console;
  // One provider serves the whole loop, because successive names are expected from successive
  // open_screen calls on it. The first name carries no number, the second gets 2, and the folder
  // of the plot file is kept.
  ScreenProvider provider(console.console, "out/plotfile", env("png", false, false));
  const char* expected[] = {"out/plotfile-preview.png", "out/plotfile-preview-2.png",
                            "out/plotfile-preview-3.png"};
  for (const char* name : expected) {
    std::unique_ptr<GraphicsScreen> screen = provider.open_screen();
    auto* png = dynamic_cast<PngScreen*>(screen.get());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->path(), name);
  }
}

TEST(ScreenChoice, ChosenScreenThatCannotStartGivesWayToThePicture) {
  struct Case {
    ScreenEnvironment e;
    const char* note;
  };
  // The terminal flag stays true while 12 x 5 is below both limits, so the refusal must come from
  // the size and not from a missing terminal.
  ScreenEnvironment tiny = env("terminal", false, true);
  tiny.columns = 12;
  tiny.rows = 5;
  const Case cases[] = {
      {env("terminal", false, false),
       "The terminal screen could not be opened (standard output is not a terminal); the png "
       "screen is used instead.\n"},
      {tiny,
       "The terminal screen could not be opened (the terminal is smaller than 20 x 8); the png "
       "screen is used instead.\n"},
      {env("window", false, false),
       "The window screen could not be opened (no desktop (DISPLAY and WAYLAND_DISPLAY are not "
       "set)); the png screen is used instead.\n"},
  };
  for (const Case& c : cases) {
    // A new console for each case, since its whole text is compared with a single note.
    testkit::ScriptedConsole console;
    ScreenProvider provider(console.console, "plotfile", c.e);
    std::unique_ptr<GraphicsScreen> screen = provider.open_screen();
    EXPECT_NE(dynamic_cast<PngScreen*>(screen.get()), nullptr) << c.note;
    EXPECT_EQ(console.text(), c.note);
  }
}

TEST(ScreenChoice, AutomaticFallbackIsQuiet) {
  testkit::ScriptedConsole console;
  // This gives the order terminal, png. The terminal is refused for its 5 columns, as in the test
  // above, but nobody asked for it by name, so the picture takes over without a note.
  ScreenEnvironment e = env("", false, true);
  e.columns = 5;  // too small for a picture
  ScreenProvider provider(console.console, "plotfile", e);
  std::unique_ptr<GraphicsScreen> screen = provider.open_screen();
  EXPECT_NE(dynamic_cast<PngScreen*>(screen.get()), nullptr);
  EXPECT_EQ(console.text(), "");
}

}  // namespace
}  // namespace treeplot
