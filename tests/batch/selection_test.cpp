// Tree ranges of --trees, and output patterns: {n} and {name}, with names
// from a file made safe so that no tree's output leaves the pattern's folder.
#include "batch/selection.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using treeplot::batch::expand_pattern;
using treeplot::batch::parse_tree_selection;
using treeplot::batch::safe_name_piece;

TEST(TreeSelection, RangesListsAndOpenEnds) {
  std::string error;
  const auto s = parse_tree_selection("1-3,250,20-", error);
  ASSERT_TRUE(s) << error;
  for (int64_t n : {1, 2, 3, 20, 21, 250, 100000}) EXPECT_TRUE(s->wants(n)) << n;
  for (int64_t n : {4, 19}) EXPECT_FALSE(s->wants(n)) << n;
  EXPECT_FALSE(s->done_after(300));  // 20- never ends

  const auto closed = parse_tree_selection("5,2-3", error);
  ASSERT_TRUE(closed);
  EXPECT_FALSE(closed->done_after(4));
  EXPECT_TRUE(closed->done_after(5));
  // Asked for 5 and 2-3 of a file of two trees: 3 and 5 are missing.
  EXPECT_EQ(closed->missing(2), (std::vector<int64_t>{3, 5}));
  EXPECT_TRUE(closed->missing(5).empty());
}

TEST(TreeSelection, RefusesWhatIsNoTreeNumber) {
  for (const char* bad : {"", "0", "-3", "3-2", "1e3", "1,,2", "1-2-3", "x", " 4", "2.5", "1,"}) {
    std::string error;
    EXPECT_FALSE(parse_tree_selection(bad, error)) << bad;
    EXPECT_NE(error.find("accepted"), std::string::npos) << bad;
  }
}

TEST(OutputPattern, NumbersAndNames) {
  EXPECT_EQ(expand_pattern("out/tree-{n}.svg", 7, "STATE_0"), "out/tree-7.svg");
  EXPECT_EQ(expand_pattern("{name}-{n}.pdf", 12, "STATE_1000"), "STATE_1000-12.pdf");
  EXPECT_EQ(expand_pattern("a{n}{n}.ps", 3, ""), "a33.ps");
  EXPECT_EQ(expand_pattern("{name}.svg", 4, ""), "tree-4.svg");
}

TEST(OutputPattern, HostileNamesStayOneFileNameInsideTheFolder) {
  const struct {
    const char* name;
    const char* piece;
  } cases[] = {
      {"../x", "_._x"},          // no step up: the leading dot and the slash go
      {"/", "_"},                // no absolute path
      {"..", "_."},              // not the parent folder
      {".", "_"},                // not the folder itself
      {".hidden", "_hidden"},    // not a hidden file
      {"a b\tc\nd", "a_b_c_d"},  // blanks and control characters
      {"Homo sapiens (2)", "Homo_sapiens__2_"},
      {"caf\xc3\xa9", "caf__"},  // each byte of a multi-byte character
      {"ok-name_1.2+x", "ok-name_1.2+x"},
      {"-rf", "_rf"},            // not taken for an option by a later command
      {"--", "_-"},
  };
  for (const auto& c : cases) {
    const std::string piece = safe_name_piece(c.name, 1);
    EXPECT_EQ(piece, c.piece) << c.name;
    EXPECT_EQ(piece.find('/'), std::string::npos);
    EXPECT_NE(piece, ".");
    EXPECT_NE(piece, "..");
    EXPECT_NE(piece[0], '.');
    EXPECT_NE(piece[0], '-');
  }
  EXPECT_EQ(safe_name_piece(std::string(300, 'a'), 1).size(), 100u);
}

}  // namespace
