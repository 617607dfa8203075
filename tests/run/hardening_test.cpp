// Whole command-line runs that an unlucky user or an attacker might try:
// pages beyond what the drawing library can hold, output names that are
// the run's own inputs, plots larger than the disk. Each ends with one line
// naming the trouble and a failing status, and writes nothing, or it draws
// the tree.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "testkit.h"

namespace {

using testkit::ScratchDir;

std::string program() { return testkit::binary_dir() + "/treeplot"; }

const char* const small_tree =
    "((Homo:0.21,Pan:0.23):0.32,(Gorilla:0.48,Pongo:0.61):0.09,Mus:1.02);\n";

std::string comb(int tips) {
  std::string text = "(";
  for (int i = 0; i < tips; ++i) text += (i ? ",t" : "t") + std::to_string(i) + ":1";
  return text + ");\n";
}

std::set<std::string> folder_names() {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    names.insert(e.path().filename().string());
  }
  return names;
}

// Runs the program with `arguments` (shell words) in the current folder;
// fills `said` with what it printed. Returns its status.
int run(const std::string& arguments, std::string* said, const std::string& input = "/dev/null") {
  return testkit::run_command(program() + " --fontfile " + testkit::shipped_font_path() + " " +
                                  arguments + " < " + input + " 2>&1",
                              said);
}

// A page grows with the tips until the labels are legible: a tiny character
// height over the tip spacing makes each tip's share of the page large, and
// 2000 tips then need a page of some 475,000 cm, beyond the 295,931 cm of
// cairo's coordinates. The run says so before it draws, for every vector
// format, and leaves no file.
TEST(CairoPage, AGrownPageBeyondTheLibrarysRangeIsRefusedBeforeDrawing) {
  ScratchDir dir;
  testkit::write_file("wide.nwk", comb(2000));
  for (const char* format : {"pdf", "svg"}) {
    SCOPED_TRACE(format);
    const std::set<std::string> before = folder_names();
    std::string said;
    const int status = run(std::string("wide.nwk --char-height 0.001 -o tree.") + format, &said);
    EXPECT_EQ(status, 1) << said;
    EXPECT_NE(said.find("cm is larger than cairo can draw: at most 295931 cm a side"),
              std::string::npos)
        << said;
    EXPECT_EQ(folder_names(), before);
  }
}

// A tree read from standard input is guarded like a named tree file: the
// plot may not go to the file standard input reads, under its own name or
// as /dev/stdin. The tree file keeps its bytes and no plot is made.
TEST(Inputs, TheTreeFromStandardInputIsNotReplacedByThePlot) {
  ScratchDir dir;
  for (const char* output : {"tf", "/dev/stdin", "./tf"}) {
    SCOPED_TRACE(output);
    testkit::write_file("tf", small_tree);
    std::string said;
    const int status = run(std::string("- -o ") + output, &said, "tf");
    EXPECT_EQ(status, 1) << said;
    EXPECT_NE(
        said.find(std::string("can't write ") + output + ": it is the tree file (standard input)"),
        std::string::npos)
        << said;
    EXPECT_EQ(testkit::read_file("tf"), small_tree);
  }
  // Through a pipe the tree is still read and drawn.
  std::string said;
  EXPECT_EQ(testkit::run_command("cat tf | " + program() + " --fontfile " +
                                     testkit::shipped_font_path() + " - -o piped.ps 2>&1",
                                 &said),
            0)
      << said;
  EXPECT_EQ(testkit::read_file("piped.ps").rfind("%!PS-Adobe", 0), 0u);
}

// The preview picture FILE-preview.png is one more file the run writes: it
// may not be the tree file, the font file or the earlier plot file (under
// any name), and a plot that goes to a device puts no picture beside it
// (no /dev/null-preview.png) but makes treeplot-preview.png here.
TEST(Inputs, ThePreviewPictureReplacesNoInputAndSitsBesideNoDevice) {
  ScratchDir dir;
  struct Case {
    const char* what;
    const char* setup;      // shell commands
    const char* arguments;  // after the program and its font
    const char* refusal;    // "" when the run must succeed
    const char* kept;       // a file that must keep its bytes
  };
  const Case cases[] = {
      {"the tree file", "cp tree out.ps-preview.png", "out.ps-preview.png -o out.ps",
       "Cannot write the screen picture out.ps-preview.png: it is the tree file.",
       "out.ps-preview.png"},
      {"the font file", "cp " TREEPLOT_SOURCE_DIR "/data/fontfile out.ps-preview.png",
       "tree --fontfile out.ps-preview.png -o out.ps",
       "Cannot write the screen picture out.ps-preview.png: it is the font file.",
       "out.ps-preview.png"},
      {"the earlier plot file through a link",
       "echo earlier > out.ps && ln -s out.ps out.ps-preview.png", "tree -o out.ps",
       "Cannot write the screen picture out.ps-preview.png: it is the plot file.", "out.ps"},
      {"a device as the plot file", "", "tree -o /dev/null", "", "tree"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::run_command("rm -rf ./* && rm -f /dev/null-preview.png");
    testkit::write_file("tree", small_tree);
    testkit::copy_shipped_font();  // found in the current folder
    ASSERT_EQ(testkit::run_command(c.setup), 0);
    const std::string kept = testkit::read_file(c.kept);
    std::string said;
    const int status =
        testkit::run_command("TREEPLOT_SCREEN=png " + program() + " --preview pcscreen " +
                                 c.arguments + " < /dev/null 2>&1",
                             &said);
    EXPECT_TRUE(testkit::read_file(c.kept) == kept) << c.kept << " was changed";
    if (std::string(c.refusal).empty()) {
      EXPECT_EQ(status, 0) << said;
      EXPECT_NE(access("treeplot-preview.png", F_OK), -1) << said;
      EXPECT_EQ(access("/dev/null-preview.png", F_OK), -1)
          << "a picture was made among the devices";
    } else {
      EXPECT_EQ(status, 1) << said;
      EXPECT_NE(said.find(c.refusal), std::string::npos) << said;
    }
  }
}

// An X bitmap's file is as large as its page, whatever is drawn: 1073741816
// x 1000000 dots is some 7 x 10^14 bytes, which no disk here holds. The run
// compares it with the free space of the plot file's file system before it
// writes a byte, and names both; a page that fits is drawn as before.
TEST(RasterPlot, AnXBitmapLargerThanTheDiskIsRefusedBeforeWriting) {
  ScratchDir dir;
  testkit::write_file("tree", small_tree);
  testkit::write_file("out.xbm", "an earlier plot\n");
  std::string said;
  const int status = run("tree -d xbitmap --xbitmap-size 1073741816x1000000 -o out.xbm", &said);
  EXPECT_EQ(status, 1) << said;
  // 134217727 bytes a row, 10^6 rows: 5 bytes each and a line end every 15.
  EXPECT_NE(
      said.find("The plot file out.xbm would take at least 680036483466666 bytes (an X bitmap "
                "of 1073741816 x 1000000 dots), but its file system has "),
      std::string::npos)
      << said;
  EXPECT_NE(said.find(" bytes free; nothing has been written."), std::string::npos) << said;
  EXPECT_EQ(testkit::read_file("out.xbm"), "an earlier plot\n");
  EXPECT_EQ(folder_names(), (std::set<std::string>{"out.xbm", "tree"}));
  ASSERT_EQ(run("tree -d xbitmap --xbitmap-size 640x480 -o small.xbm", &said), 0) << said;
  EXPECT_NE(testkit::read_file("small.xbm").find("#define treeplot_width   640"),
            std::string::npos);
}

// The plot for standard output is made in a file without a name, in
// $TMPDIR: a run killed while it is held up (here by a pipe that is never
// read) leaves nothing there, and a run that ends well leaves nothing either.
TEST(StandardOutput, ThePlotForStandardOutputLeavesNoFileBehind) {
  ScratchDir dir;
  testkit::write_file("wide.nwk", comb(20000));
  ASSERT_EQ(mkdir("tmp", 0700), 0);
  const std::string prog = program() + " --fontfile " + testkit::shipped_font_path();
  std::string said;
  ASSERT_EQ(
      testkit::run_command("TMPDIR=$PWD/tmp " + prog + " wide.nwk -o - | wc -c > size.out", &said),
      0)
      << said;
  EXPECT_GT(std::stol(testkit::read_file("size.out")), 1000000L);
  EXPECT_EQ(testkit::run_command("ls -A tmp", &said), 0);
  EXPECT_EQ(said, "");
  testkit::run_command(
      "(sh -c 'echo $$ > pid.out; TMPDIR=$PWD/tmp exec " + prog +
          " wide.nwk -o -' | sleep 4) & "
          "for i in $(seq 100); do [ -s pid.out ] && break; sleep 0.05; done; sleep 1.5; "
          "ls -A tmp > during.out; kill -TERM $(cat pid.out); wait",
      &said);
  EXPECT_EQ(testkit::run_command("ls -A tmp", &said), 0);
  EXPECT_EQ(said, "") << "left in $TMPDIR";
}

}  // namespace
