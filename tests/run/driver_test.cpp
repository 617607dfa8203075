// Whole runs through the driver, with the console scripted: the exact
// transcript of a normal run, and the orderly stops.
#include "run/driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dialogue_texts.h"
#include "testkit.h"

namespace {

using testkit::ScratchDir;
using testkit::ScriptedConsole;

// Writes under relative names into the current folder, so each test makes its ScratchDir before
// calling this. "treefile" is the name the run tries first for its tree.
void prepare(const std::string& tree) {
  testkit::write_file("treefile", tree);
  testkit::copy_shipped_font();
}

TEST(Run, NormalPostScriptRunTranscript) {
  ScratchDir dir;
  prepare("((A:1,B:2):1,C:3);\n");
  // One answer per menu in the transcript below: L picks the PostScript device, N answers the
  // preview menu, Y accepts the settings as they stand.
  ScriptedConsole io("L\nN\nY\n");
  int status = treeplot::run_program(io.console, "treeplot");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(io.text(), std::string("TREEPLOT from ARBORA version 2.108k\n"
                                   "Reading tree ... \n"
                                   "Tree has been read.\nLoading the font .... \n"
                                   "Font loaded.\n") +
                           testkit::device_menu + testkit::choose_one + testkit::preview_menu +
                           testkit::choose_one + "\n\n\n" + testkit::postscript_startup_menu +
                           " Type Y or N or the number (1-11) of the one to change:\n" +
                           "Writing plot file ...\n"
                           "Finished.\nEnd of run.\n");
  std::string plot = testkit::read_file("plotfile");
  // rfind from position 0 can match only at the very start, so this is a "starts with" test.
  EXPECT_EQ(plot.rfind("%!PS-Adobe-2.0 EPSF-2.0\n", 0), 0u);
  // Must stop the test here: on a shorter file size() - 18 would wrap to a huge number and substr
  // would throw.
  ASSERT_GE(plot.size(), 18u);
  EXPECT_EQ(plot.substr(plot.size() - 18), "stroke showpage \n\n");
}

TEST(Run, MissingTreeFileIsAskedForBeforeTheBanner) {
  ScratchDir dir;
  prepare("");
  std::remove("treefile");
  testkit::write_file("mytree", "(A:1,B:1);\n");
  // The empty first line is answered by a second prompt without a second complaint; "mytree" then
  // opens and the last three lines go to the menus.
  ScriptedConsole io("\nmytree\nL\nN\nY\n");
  EXPECT_EQ(treeplot::run_program(io.console, "./treeplot"), 0);
  EXPECT_EQ(io.text().rfind("./treeplot:  can't read treefile\n"
                            "Please enter a new filename>Please enter a new filename>"
                            "TREEPLOT from ARBORA version 2.108k\n",
                            0),
            0u)
      << io.text();
}

TEST(Run, EndOfInputAtTheDeviceMenuStops) {
  ScratchDir dir;
  prepare("(A:1,B:1);\n");
  // With no answers at all, the first question asked, the device menu, meets the end of input.
  ScriptedConsole io("");
  int status = treeplot::run_program(io.console, "treeplot");
  EXPECT_NE(status, 0);
  std::string text = io.text();
  EXPECT_NE(text.find(" Choose one: \n\nEnd of console input"), std::string::npos) << text;
  EXPECT_EQ(text.find("Finished."), std::string::npos);
}

TEST(Run, TruncatedTreeFileStopsAndDrawsNothing) {
  ScratchDir dir;
  prepare("((A,B),(C");
  // A full set of answers is supplied, so the stop below cannot come from the console running dry.
  ScriptedConsole io("L\nN\nY\n");
  int status = treeplot::run_program(io.console, "treeplot");
  EXPECT_NE(status, 0);
  EXPECT_NE(io.text().find("treefile"), std::string::npos);
  // The font is loaded after the tree, so the absence of this line shows that the run stopped at
  // the tree.
  EXPECT_EQ(io.text().find("Font loaded."), std::string::npos);
  EXPECT_EQ(testkit::read_file("plotfile"), "");
}

TEST(Run, ProgramExitStatusesFromTheExecutable) {
  ScratchDir dir;
  prepare("(A:1,B:1);\n");
  std::string exe = testkit::binary_dir() + "/treeplot";
  // The doubled backslashes leave \n for the shell's printf to turn into line ends. A pipeline's
  // status is that of its last command, here the program's.
  EXPECT_EQ(testkit::run_command("printf 'L\\nN\\nY\\n' | " + exe + " > out.txt"), 0);
  EXPECT_NE(testkit::run_command(exe + " < /dev/null > out.txt"), 0);
  // The second command has overwritten out.txt, so this is the text of the run that had no input.
  std::string out = testkit::read_file("out.txt");
  EXPECT_NE(out.find("End of console input"), std::string::npos) << out;
}

}  // namespace

namespace {

// A plot file that cannot take the drawing (a full disk) is not reported as
// a finished run: the run stops naming the file and the system's reason.
TEST(Run, AFullDiskStopsTheRunInsteadOfFinishing) {
  if (std::FILE* probe = std::fopen("/dev/full", "w")) {
    std::fclose(probe);
  } else {
    GTEST_SKIP() << "this system has no /dev/full";
  }
  ScratchDir dir;
  prepare("((A:1,B:2):1,C:3);\n");
  // /dev/full opens normally and refuses only the written bytes, so the failure comes after the
  // opening dialogue has succeeded.
  ASSERT_EQ(testkit::run_command("ln -s /dev/full plotfile"), 0);
  ScriptedConsole io("L\nN\nY\n");
  EXPECT_NE(treeplot::run_program(io.console, "treeplot"), 0);
  const std::string text = io.text();
  EXPECT_NE(text.find("\nCannot write the plot file plotfile: No space left on device.\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Finished."), std::string::npos);
}

}  // namespace
