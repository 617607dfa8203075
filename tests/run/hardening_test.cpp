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

}  // namespace
