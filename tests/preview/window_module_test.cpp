// A program whose window module cannot be loaded falls back as it does
// without a desktop: the picture, with the line that says why.
#include <gtest/gtest.h>

#include <string>

#include "testkit.h"

namespace {

TEST(WindowModule, MissingModuleFallsBackToThePicture) {
  testkit::ScratchDir dir;
  // The demo alone in a folder: no module beside it, none installed.
  ASSERT_EQ(testkit::run_command("mkdir -p alone/bin && cp '" + std::string(SCREEN_DEMO) +
                                 "' alone/bin/demo"),
            0);
  std::string out;
  ASSERT_EQ(testkit::run_command(
                "cd alone && printf '\\n' | DISPLAY=:31999 TREEPLOT_SCREEN=window bin/demo", &out),
            0)
      << out;
  // The reason is the loader's for the installed module folder, the last
  // place looked in.
  const std::string head =
      "The window screen could not be opened (the window module treeplot_window cannot be "
      "loaded: " + dir.path() + "/alone/";
  const std::string tail =
      "/treeplot/treeplot_window.so: cannot open shared object file: No such file or directory); "
      "the png screen is used instead.\n"
      "The screen picture is in demo-plot-preview.png\n";
  EXPECT_EQ(out.rfind(head, 0), 0u) << out;
  ASSERT_GE(out.size(), tail.size()) << out;
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
  EXPECT_FALSE(testkit::read_file("alone/demo-plot-preview.png").empty());
}

}  // namespace
