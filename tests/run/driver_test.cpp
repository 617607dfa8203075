// Whole runs through the driver, with the console scripted: the exact
// transcript of a normal run, and the orderly stops.
#include "run/driver.h"

#include <gtest/gtest.h>

#include <string>

#include "testkit.h"

namespace {

using testkit::ScratchDir;
using testkit::ScriptedConsole;

const char* const device_menu =
    "\nWhich plotter or printer will the tree be drawn on?\n"
    "(many other brands or models are compatible with these)\n\n"
    "   type:       to choose one compatible with:\n\n"
    "        L         Apple Laserwriter (with Postscript)\n"
    "        M         MacDraw PICT format\n"
    "        R         Rayshade 3D rendering program file\n"
    "        J         Hewlett-Packard Laserjet\n"
    "        K         TeKtronix 4010 graphics terminal\n"
    "        H         Hewlett-Packard 7470 plotter\n"
    "        I         IBM PC graphics screens\n"
    "        D         DEC ReGIS graphics (VT240 terminal)\n"
    "        B         Houston Instruments plotter\n"
    "        E         Epson MX-80 dot-matrix printer\n"
    "        C         Prowriter/Imagewriter dot-matrix printer\n"
    "        O         Okidata dot-matrix printer\n"
    "        T         Toshiba 24-pin dot-matrix printer\n"
    "        P         PC Paintbrush monochrome PCX file format\n"
    "        X         X Bitmap format                         \n"
    "        F         FIG 2.0 format                          \n"
    "        U         other: one you have inserted code for\n"
    " Choose one: \n";

const char* const preview_menu =
    "\nWhich type of screen will it be previewed on?\n\n"
    "   type:       to choose one compatible with:\n\n"
    "        N         will not be previewed\n"
    "        I         IBM PC graphics screens\n"
    " Choose one: \n"
    "\n\n\n";

std::string postscript_menu() {
  return std::string(25, '\n') +
         "Here are the settings: \n\n"
         " (1)               Tree grows:  Vertically\n"
         " (2)            Style of tree:  Cladogram\n"
         " (3)       Use branch lengths:  Yes\n"
         " (4)          Angle of labels:  45.0\n"
         " (5)       Horizontal margins:  1.73 cm\n"
         " (5)         Vertical margins:  2.24 cm\n"
         " (6)   Scale of branch length:  Automatically rescaled\n"
         " (7)    Depth/Breadth of tree:  0.53\n"
         " (8)   Stem-length/tree-depth:  0.05\n"
         " (9) Character ht / tip space:  0.3333\n"
         "(10)          Ancestral nodes:  Intermediate\n"
         "(11)          Font           :  Hershey\n"
         "\n Do you want to accept these? (Yes or No)\n"
         " Type Y or N or the number (1-11) of the one to change:\n";
}

void prepare(const std::string& tree) {
  testkit::write_file("treefile", tree);
  testkit::write_file("fontfile", testkit::read_file(testkit::source_dir() + "/data/fontfile"));
}

TEST(Run, NormalPostScriptRunTranscript) {
  ScratchDir dir;
  prepare("((A:1,B:2):1,C:3);\n");
  ScriptedConsole io("L\nN\nY\n");
  int status = treeplot::run_program(io.console, "treeplot");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(io.text(), std::string("TREEPLOT from ARBORA version 2.108k\n"
                                   "Reading tree ... \n"
                                   "Tree has been read.\nLoading the font .... \n"
                                   "Font loaded.\n") +
                           device_menu + preview_menu + postscript_menu() +
                           "Writing plot file ...\n"
                           "Finished.\nEnd of run.\n");
  std::string plot = testkit::read_file("plotfile");
  EXPECT_EQ(plot.rfind("%!PS-Adobe-2.0 EPSF-2.0\n", 0), 0u);
  ASSERT_GE(plot.size(), 18u);
  EXPECT_EQ(plot.substr(plot.size() - 18), "stroke showpage \n\n");
}

TEST(Run, MissingTreeFileIsAskedForBeforeTheBanner) {
  ScratchDir dir;
  prepare("");
  std::remove("treefile");
  testkit::write_file("mytree", "(A:1,B:1);\n");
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
  ScriptedConsole io("L\nN\nY\n");
  int status = treeplot::run_program(io.console, "treeplot");
  EXPECT_NE(status, 0);
  EXPECT_NE(io.text().find("treefile"), std::string::npos);
  EXPECT_EQ(io.text().find("Font loaded."), std::string::npos);
  EXPECT_EQ(testkit::read_file("plotfile"), "");
}

TEST(Run, ProgramExitStatusesFromTheExecutable) {
  ScratchDir dir;
  prepare("(A:1,B:1);\n");
  std::string exe = testkit::binary_dir() + "/treeplot";
  EXPECT_EQ(testkit::run_command("printf 'L\\nN\\nY\\n' | " + exe + " > out.txt"), 0);
  EXPECT_NE(testkit::run_command(exe + " < /dev/null > out.txt"), 0);
  std::string out = testkit::read_file("out.txt");
  EXPECT_NE(out.find("End of console input"), std::string::npos) << out;
}

}  // namespace
