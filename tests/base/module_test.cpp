// Loading a module: found in the first folder that holds it, refused with
// the loader's own reason when it is missing or not a library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/module.h"
#include "testkit.h"

namespace {

TEST(LoadedModule, FoundInTheFirstFolderThatHoldsIt) {
  testkit::ScratchDir dir;
  testkit::run_command("mkdir empty");
  // The test programs' folder holds copies of the modules.
  const std::string tests = testkit::binary_dir() + "/tests";
  const treeplot::LoadedModule m =
      treeplot::LoadedModule::open("treeplot_cairo.so", {dir.file("empty"), tests});
  ASSERT_TRUE(m.loaded()) << m.error();
  std::string why;
  EXPECT_NE(m.symbol("treeplot_make_cairo_device", why), nullptr) << why;
  EXPECT_EQ(m.symbol("treeplot_no_such_entry", why), nullptr);
  EXPECT_NE(why.find("treeplot_no_such_entry"), std::string::npos) << why;
}

// The program loads its modules lazily; each module is marked to be bound
// whole at its load, so one that needs a symbol its libraries lack is
// refused by the load, not halfway through a plot.
TEST(LoadedModule, EveryModuleIsBoundAtItsLoad) {
  if (!testkit::have_program("readelf")) GTEST_SKIP() << "readelf is missing (binutils)";
  for (const char* module : {"treeplot_cairo.so", "treeplot_window.so"}) {
    SCOPED_TRACE(module);
    const std::string path = testkit::binary_dir() + "/" + module;
    EXPECT_EQ(testkit::run_command("readelf -d '" + path + "' | grep -q 'BIND_NOW'"), 0);
  }
}

TEST(LoadedModule, RefusedWithTheLoadersReason) {
  testkit::ScratchDir dir;
  testkit::run_command("mkdir empty other broken");
  testkit::write_file("broken/treeplot_cairo.so", "not a library\n");
  struct Case {
    std::vector<std::string> folders;
    std::string reason_holds;  // a piece of the reason
  };
  const Case cases[] = {
      {{}, "no folder to look in for treeplot_cairo.so"},
      // Missing everywhere: the reason names the last place tried.
      {{dir.file("empty"), dir.file("other")},
       dir.file("other") + "/treeplot_cairo.so: cannot open shared object file"},
      // A file that is there but is no library says so, even when a later
      // folder does not have it either.
      {{dir.file("empty"), dir.file("broken"), dir.file("other")},
       dir.file("broken") + "/treeplot_cairo.so"},
  };
  for (const Case& c : cases) {
    const treeplot::LoadedModule m = treeplot::LoadedModule::open("treeplot_cairo.so", c.folders);
    EXPECT_FALSE(m.loaded());
    EXPECT_NE(m.error().find(c.reason_holds), std::string::npos) << m.error();
    std::string why;
    EXPECT_EQ(m.symbol("treeplot_make_cairo_device", why), nullptr);
    EXPECT_EQ(why, m.error());
  }
}

// The running program's own folder first, then the installed folder.
TEST(LoadedModule, FoldersStartBesideTheProgram) {
  const std::vector<std::string> folders = treeplot::module_folders();
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0], testkit::binary_dir() + "/tests");
  EXPECT_NE(folders[1], folders[0]);
}

// The program and a module it loads share one unwinder: a stop raised
// inside the module (a page too small for cairo) or raised by the program
// under the module's frames (the file refusing the module's bytes) reaches
// the program's handler, which says why and ends the run with status 1
// instead of aborting, and leaves no temporary file behind.
TEST(LoadedModule, StopsInsideAModuleEndTheRunWithTheirMessage) {
  testkit::ScratchDir dir;
  testkit::write_file("tree.nwk", "((A:1,B:2):1,C:3);\n");
  const std::string program =
      testkit::binary_dir() + "/treeplot tree.nwk --fontfile " + testkit::shipped_font_path();
  struct Case {
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {"-d svg -o /dev/full", "treeplot: Cannot write the plot file /dev/full: No space left"},
      {"-d pdf -o /dev/full", "treeplot: Cannot write the plot file /dev/full: No space left"},
      {"-d png -o /dev/full", "treeplot: Cannot write the plot file /dev/full: No space left"},
      {"--look classic --page 0.001x0.001 -o small.svg",
       "treeplot: The SVG page of 0.001000 x 0.001000 cm is"},
      {"--look classic --page 0.001x0.001 -o small.png",
       "treeplot: The PNG page of 0.001000 x 0.001000 cm is"},
      {"--page 0.001x0.001 -o small.svg", "treeplot: a page 0.0 x 0.0 cm leaves no room"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::string output;
    EXPECT_EQ(testkit::run_command(program + " " + c.arguments + " < /dev/null", &output), 1)
        << output;
    EXPECT_EQ(output.rfind(c.message, 0), 0u) << output;
    std::string left;
    testkit::run_command("ls -A", &left);
    EXPECT_EQ(left, "tree.nwk\n");
  }
}

}  // namespace
