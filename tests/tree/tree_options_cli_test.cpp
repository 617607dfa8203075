// The tree operations through the program: the drawing is of the tree as
// --write-newick writes it, and a request the tree cannot meet ends with
// one line and status 2.
#include <gtest/gtest.h>

#include <string>

#include "testkit.h"

namespace {

std::string program() { return testkit::binary_dir() + "/treeplot"; }

struct Outcome {
  int status;
  std::string said;
};

// Runs the program with `args` in a folder of the test's own holding
// tree.nwk, the font and what the run writes.
Outcome run_here(const std::string& tree, const std::string& args) {
  // The folder carries the running test's name, so tests do not meet each other's files.
  // folder_file builds the same path and must change with it.
  const std::string folder = testkit::binary_dir() + "/tree-options-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // The folder is emptied on each call, so a test that calls this in a loop cannot find the output
  // of an earlier case.
  testkit::run_command("rm -rf '" + folder + "' && mkdir -p '" + folder + "'");
  testkit::write_file(folder + "/tree.nwk", tree);
  Outcome r{};
  // The arguments go to the shell unquoted: it splits them into words, and they may go on with
  // "&&" and further commands, which then run in the same folder.
  r.status = testkit::run_command("cd '" + folder + "' && '" + program() + "' --fontfile '" +
                                      testkit::shipped_font_path() + "' " + args,
                                  &r.said);
  return r;
}

std::string folder_file(const std::string& name) {
  return testkit::read_file(testkit::binary_dir() + "/tree-options-" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/" +
                            name);
}

const char* const five = "((A:1,B:2)90:3,(C:4,D:5)80:6,E:7);\n";

TEST(TreeOptions, TheDrawingIsOfTheTreeWritten) {
  // Three runs joined by "&&", so a failure in any of them shows in the status: a.ps is drawn with
  // the options, b.ps from the tree written, c.ps from the tree as given.
  const Outcome r = run_here(
      five,
      "tree.nwk -o a.ps --root-outgroup E --ladderize up --write-newick a.nwk "
      "&& '" +
          program() + "' --fontfile '" + testkit::shipped_font_path() + "' a.nwk -o b.ps && '" +
          program() + "' --fontfile '" + testkit::shipped_font_path() + "' tree.nwk -o c.ps");
  ASSERT_EQ(r.status, 0) << r.said;
  // The new root halves E's branch of 7 into 3.5 and 3.5. Ladderizing up puts the single tip E
  // before the group of four, and the labels 90 and 80 stay with their groups.
  EXPECT_EQ(folder_file("a.nwk"), "(E:3.5,((A:1,B:2)90:3,(C:4,D:5)80:6):3.5);\n");
  EXPECT_EQ(folder_file("a.ps"), folder_file("b.ps"));
  // Without this check, options that did nothing at all would pass, as a.ps and b.ps would still
  // agree.
  EXPECT_NE(folder_file("a.ps"), folder_file("c.ps"));
}

TEST(TreeOptions, MidpointAndLadderDown) {
  // D to E is the longest path (5 + 6 + 7 = 18): the root 9 from each.
  const Outcome r = run_here(five,
                             "tree.nwk -o a.ps --root-midpoint --ladderize down --write-newick "
                             "a.nwk");
  ASSERT_EQ(r.status, 0) << r.said;
  // The branch of 6 is cut into 4 and 2: D lies 5 + 4 = 9 from the root and E 7 + 2 = 9.
  // Ladderizing down puts the group of three tips before the group of two.
  EXPECT_EQ(folder_file("a.nwk"), "(((A:1,B:2)90:3,E:7):2,(C:4,D:5)80:4);\n");
}

TEST(TreeOptions, BadRequestsEndWithOneLineAndStatus2) {
  struct Case {
    const char* tree;
    const char* args;
    const char* said;
  };
  const Case cases[] = {
      {five, "--root-outgroup E,Q", "treeplot: --root-outgroup: 'Q' is not a tip of the tree\n"},
      {five, "--root-outgroup A,B,C,D,E",
       "treeplot: --root-outgroup: the outgroup holds every tip of the tree\n"},
      {five, "--root-outgroup A,,B",
       "treeplot: --root-outgroup: 'A,,B' is not a list of tip names; accepted: "
       "NAME[,NAME...]\n"},
      {five, "--ladderize sideways",
       "treeplot: --ladderize: 'sideways' is not one of: up, down (treeplot --help lists the "
       "options)\n"},
      {five, "--root-midpoint --root-outgroup A",
       "treeplot: --root-midpoint: not with --root-outgroup (the tree has one root)\n"},
      {"((A,B),C);\n", "--root-midpoint",
       "treeplot: --root-midpoint: the tree does not give every branch a length\n"},
      {five, "--write-newick tree.nwk",
       "treeplot: --write-newick: tree.nwk is a file this run reads or writes\n"},
  };
  for (const Case& c : cases) {
    const Outcome r = run_here(c.tree, std::string("tree.nwk -o out.ps ") + c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.said, c.said) << c.args;
    // The input must come through each refusal unchanged, which matters most for the last case,
    // where the file to write is the input itself.
    EXPECT_EQ(folder_file("tree.nwk"), c.tree) << c.args;
  }
}

}  // namespace
