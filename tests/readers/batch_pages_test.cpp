// Many trees into one PDF or PostScript file: a page per tree, in the
// file's order, each page holding its own tree's names, as the real readers
// (poppler, Ghostscript) see the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "readers/render.h"
#include "testkit.h"

namespace {

// What a run leaves for a test to judge: the program's status and its error text. Standard output
// is collected in run() but not kept.
struct Outcome {
  int status;
  std::string err;
};

Outcome run(std::vector<std::string> args) {
  args.insert(args.begin(), "treeplot");
  std::vector<const char*> argv;
  // These pointers borrow the strings in args, so args must not change between this loop and the
  // call.
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream in;
  std::ostringstream out, err;
  treeplot::CommandLineStreams streams{in, out, err};
  // The program runs inside the test process, so relative file names and variables set with setenv
  // reach it directly.
  const int status =
      treeplot::batch::program_main(static_cast<int>(argv.size()), argv.data(), streams, {});
  return Outcome{status, err.str()};
}

// Tree k of four: tips named Kkx1 .. Kkx5, so a page tells whose it is.
std::string four_trees(bool third_broken) {
  std::string text;
  for (int k = 1; k <= 4; ++k) {
    const std::string p = "K" + std::to_string(k) + "x";
    // For k = 1 this gives ((K1x1:1,K1x2:2):1,(K1x3:1,(K1x4:1,K1x5:0.5):0.5):1); and no tip name
    // occurs inside another tree's names.
    std::string tree =
        "((" + p + "1:1," + p + "2:2):1,(" + p + "3:1,(" + p + "4:1," + p + "5:0.5):0.5):1);\n";
    // The outer parenthesis is never closed, but the semicolon stays, so the text still holds four
    // ends of tree.
    if (third_broken && k == 3) tree = "((" + p + "1:1," + p + "2:2):1;\n";
    text += tree;
  }
  return text;
}

std::string page_text(const std::string& pdf, int page) {
  std::string text;
  // The same number for first and last page limits the text to one page, and the final dash sends
  // it to standard output for capture. The exit status is not looked at here.
  testkit::run_command(
      "pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -",
      &text);
  return text;
}

TEST(BatchPages, APdfPagePerTreeEachWithItsOwnNames) {
  TREEPLOT_REQUIRE_READER("pdftotext");
  TREEPLOT_REQUIRE_READER("pdfinfo");
  TREEPLOT_REQUIRE_READER("qpdf");
  testkit::ScratchDir dir;
  testkit::write_file("four.nwk", four_trees(false));
  // One job and four must give the same page order; the second round writes over the first one's
  // file.
  for (const char* jobs : {"1", "4"}) {
    const Outcome o = run({"four.nwk", "--all-trees", "-j", jobs, "-o", "all.pdf"});
    ASSERT_EQ(o.status, 0) << o.err;
    std::string info;
    testkit::run_command("pdfinfo all.pdf", &info);
    // The newline after the 4 keeps a count such as 40 from matching.
    EXPECT_NE(info.find("Pages:           4\n"), std::string::npos) << info;
    // qpdf exits with 0 only when it has neither errors nor warnings.
    EXPECT_EQ(testkit::run_command("qpdf --check all.pdf > /dev/null"), 0);
    for (int page = 1; page <= 4; ++page) {
      const std::string text = page_text("all.pdf", page);
      for (int k = 1; k <= 4; ++k) {
        const std::string name = "K" + std::to_string(k) + "x3";
        // Checks both ways: page 2 must hold K2x3 and must lack K1x3, K3x3 and K4x3.
        EXPECT_EQ(text.find(name) != std::string::npos, k == page)
            << "page " << page << " and " << name << " (-j " << jobs << "):\n"
            << text;
      }
    }
  }
}

TEST(BatchPages, ABrokenTreeLeavesOutItsPageAndIsReported) {
  TREEPLOT_REQUIRE_READER("pdftotext");
  TREEPLOT_REQUIRE_READER("pdfinfo");
  testkit::ScratchDir dir;
  testkit::write_file("four.nwk", four_trees(true));
  const Outcome o = run({"four.nwk", "--all-trees", "-o", "three.pdf"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("treeplot: tree 3 of "), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("1 of 4 trees could not be drawn"), std::string::npos) << o.err;
  std::string info;
  testkit::run_command("pdfinfo three.pdf", &info);
  EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
  // Tree 4 moves up to page 3, so the broken tree leaves no blank page behind.
  EXPECT_NE(page_text("three.pdf", 3).find("K4x1"), std::string::npos);
}

// A preview frames one plot file: pages of many trees in one file show
// none, and the run says so instead of dropping the option without a word.
TEST(BatchPages, APreviewOfManyTreesInOneFileIsNotShownAndTheRunSaysSo) {
  TREEPLOT_REQUIRE_READER("pdfinfo");
  testkit::ScratchDir dir;
  testkit::write_file("four.nwk", four_trees(false));
  setenv("TREEPLOT_SCREEN", "png", 1);
  const Outcome o = run({"four.nwk", "--all-trees", "--preview", "pcscreen", "-o", "all.pdf"});
  // Unset before the first ASSERT, which would return early and leave the variable set for later
  // tests.
  unsetenv("TREEPLOT_SCREEN");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.err.find("treeplot: --preview: no preview is shown when every tree goes into one "
                       "file"),
            std::string::npos)
      << o.err;
  std::string info;
  testkit::run_command("pdfinfo all.pdf", &info);
  EXPECT_NE(info.find("Pages:           4\n"), std::string::npos) << info;
  EXPECT_FALSE(std::filesystem::exists("all.pdf-preview.png"));
}

TEST(BatchPages, APostScriptPagePerTreeThatGhostscriptReads) {
  TREEPLOT_REQUIRE_READER("gs");
  testkit::ScratchDir dir;
  testkit::write_file("four.nwk", four_trees(false));
  const Outcome o = run({"four.nwk", "--all-trees", "-o", "all.ps"});
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string ps = testkit::read_file("all.ps");
  // The colon keeps the %%Pages: line out of the count, and the newline ties the match to a line's
  // start.
  EXPECT_EQ(testkit::count_of(ps, "\n%%Page: "), 4u);
  // Ghostscript draws four pages with ink on each.
  std::string said;
  // The bbox device reports on standard error, hence the redirection.
  ASSERT_EQ(
      testkit::run_command("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=bbox all.ps 2>&1", &said), 0)
      << said;
  EXPECT_EQ(testkit::count_of(said, "%%HiResBoundingBox: "), 4u) << said;
  // A page without ink would be reported as a box of four zeros.
  EXPECT_EQ(said.find("%%BoundingBox: 0 0 0 0"), std::string::npos) << said;
}

}  // namespace
