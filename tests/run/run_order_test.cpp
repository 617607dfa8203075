// The order of the run's console messages around the two file dialogues,
// and the closing lines for every vector device.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "run/driver.h"
#include "testkit.h"

namespace {

using testkit::ScratchDir;
using testkit::ScriptedConsole;

bool exists(const char* name) {
  struct stat st;
  return stat(name, &st) == 0;
}

// The plot file's dialogue comes first, the tree file's second, and the
// banner only once both files are open.
TEST(RunOrder, PlotFileDialogueThenTreeFileDialogueThenBanner) {
  ScratchDir dir;
  testkit::copy_shipped_font();
  ASSERT_EQ(mkdir("plotfile", 0755), 0);  // cannot be opened for writing, even by root
  testkit::write_file("mytree", "((A:1,B:2):1,C:3);\n");
  ScriptedConsole io("myplot\n\nmytree\nL\nN\nY\n");
  EXPECT_EQ(treeplot::run_program(io.console, "tp"), 0);
  const std::string expected_start =
      "tp: can't write plotfile\n"
      "Please enter a new filename>"
      "tp:  can't read treefile\n"
      "Please enter a new filename>Please enter a new filename>"
      "TREEPLOT from ARBORA version 2.108k\n"
      "Reading tree ... \n"
      "Tree has been read.\nLoading the font .... \n"
      "Font loaded.\n";
  EXPECT_EQ(io.text().substr(0, expected_start.size()), expected_start);
  EXPECT_EQ(testkit::read_file("myplot").rfind("%!PS-Adobe-2.0 EPSF-2.0\n", 0), 0u);
}

// The plot file is chosen before the tree file is asked for, but a run that
// then stops leaves no plot file where there was none (nor a temporary one).
TEST(RunOrder, PlotFileIsChosenFirstButAStoppedRunLeavesNone) {
  ScratchDir dir;
  testkit::copy_shipped_font();
  ScriptedConsole io("");
  EXPECT_NE(treeplot::run_program(io.console, "tp"), 0);
  EXPECT_FALSE(exists("plotfile"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            1);  // the font file alone
  EXPECT_EQ(io.text().rfind("tp:  can't read treefile\nPlease enter a new filename>", 0), 0u)
      << io.text();
  EXPECT_EQ(io.text().find("TREEPLOT from"), std::string::npos);
}

// After the accepted menu: "Writing plot file ...\n" for every device that
// writes one, nothing for the PC screen, then the closing lines.
TEST(RunOrder, ClosingLinesPerDevice) {
  struct Case {
    char letter;
    bool writes_plot_file;
  };
  const Case cases[] = {{'L', true}, {'M', true}, {'K', true}, {'H', true}, {'D', true},
                        {'B', true}, {'F', true}, {'U', true}, {'I', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    ScratchDir dir;
    testkit::copy_shipped_font();
    testkit::write_file("treefile", "((A:1,B:2):1,C:3);\n");
    // The PC screen shows its picture (here the PNG file) until Enter.
    ScriptedConsole io(std::string(1, c.letter) + "\nN\nY\n" + (c.writes_plot_file ? "" : "\n"));
    EXPECT_EQ(treeplot::run_program(io.console, "tp"), 0);
    const std::string tail = std::string(" of the one to change:\n") +
                             (c.writes_plot_file ? "Writing plot file ...\n"
                                                 : "The screen picture is in plotfile-preview.png\n") +
                             "Finished.\nEnd of run.\n";
    const std::string text = io.text();
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  }
}

}  // namespace
