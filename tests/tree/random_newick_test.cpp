// The test kit's random trees as the classic reader takes them: the plain
// shapes read whole with the tips, names and lengths they were made with;
// the hostile shape makes every hostile feature it promises, and the reader
// takes each of its trees or stops on it with a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "base/stop.h"
#include "testkit.h"
#include "tree/tree.h"

namespace {

TEST(RandomNewick, PlainShapesReadWithTheirTipsNamesAndLengths) {
  const struct {
    int min_tips, max_tips, max_children;
    bool lengths;
    std::vector<std::string> stems;
  } shapes[] = {{2, 8, 3, true, {}}, {1, 30, 4, false, {}}, {2, 8, 3, true, {"Bo", "Cyx"}}};
  for (const auto& s : shapes) {
    testkit::RandomTreeShape shape;
    shape.min_tips = s.min_tips;
    shape.max_tips = s.max_tips;
    shape.max_children = s.max_children;
    shape.lengths = s.lengths;
    shape.name_stems = s.stems;
    testkit::Rng rng(5);
    for (int i = 0; i < 50; ++i) {
      const std::string text = testkit::random_newick(rng, shape);
      SCOPED_TRACE(text);
      treeplot::Tree tree;
      testkit::read_tree_text(tree, text);
      EXPECT_GE(tree.tip_count, s.min_tips);
      EXPECT_LE(tree.tip_count, s.max_tips);
      EXPECT_EQ(tree.lengths_present, s.lengths);
      int tip = 0;
      for (const treeplot::NodeRecord* p : tree.nodes) {
        if (!p->tip) continue;
        const std::string name(tree.name(p));
        if (s.stems.empty()) {
          EXPECT_EQ(name[0], 'A' + tip % 26);
        } else {
          EXPECT_TRUE(name == "Bo" + std::to_string(tip) || name == "Cyx" + std::to_string(tip))
              << name;
        }
        ++tip;
      }
    }
  }
}

// The shapes of the support-value and batch tests: unique names of
// lowercase letters and numbers counted from 1, and a digit-only value on
// every interior node but the root.
TEST(RandomNewick, LetterNamesNumbersAndSupportValuesAreWhatTheShapeAsks) {
  const struct {
    int tips;
    int letters;  // 0: numbered names from 1
  } shapes[] = {{2, 3}, {9, 3}, {40, 3}, {700, 3}, {5, 0}, {12, 0}};
  for (const auto& s : shapes) {
    testkit::RandomTreeShape shape;
    shape.min_tips = shape.max_tips = s.tips;
    shape.max_children = 2;
    if (s.letters > 0) {
      shape.letter_number_names = s.letters;
    } else {
      shape.name_stems = {""};
      shape.first_number = 1;
    }
    shape.interior_label_percent = 100;
    shape.interior_label_texts = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    shape.label_root = false;
    testkit::Rng rng(static_cast<uint64_t>(s.tips));
    const std::string text = testkit::random_newick(rng, shape);
    SCOPED_TRACE(text.substr(0, 200));
    // A binary tree of n tips has n - 2 interior nodes below its root.
    int labelled = 0;
    for (std::size_t at = text.find(')'); at != std::string::npos; at = text.find(')', at + 1)) {
      const char next = text[at + 1];
      if (next >= '1' && next <= '9') {
        ++labelled;
        EXPECT_EQ(text[at + 2], ':');
      } else {
        EXPECT_EQ(text.substr(at + 1), ";\n") << "only the root is unlabelled";
      }
    }
    EXPECT_EQ(labelled, s.tips - 2);
    treeplot::Tree tree;
    testkit::read_tree_text(tree, text);
    ASSERT_EQ(tree.tip_count, s.tips);
    std::set<std::string> names;
    int tip = 0;
    for (const treeplot::NodeRecord* p : tree.nodes) {
      if (!p->tip) continue;
      const std::string name(tree.name(p));
      names.insert(name);
      if (s.letters > 0) {
        ASSERT_EQ(name.size(), 3u);
        EXPECT_EQ(name[0], 'a' + tip % 26);
        EXPECT_EQ(name[1], 'a' + tip / 26 % 26);
        EXPECT_TRUE(
            std::all_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
      } else {
        EXPECT_EQ(name, std::to_string(tip + 1));
      }
      ++tip;
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(s.tips)) << "names are unique";
  }
}

TEST(RandomNewick, TheHostileShapeMakesEveryHostileFeature) {
  testkit::RandomTreeShape shape;
  shape.max_tips = 12;
  shape.max_children = 4;
  shape.hostile_names = true;
  shape.hostile_lengths = true;
  shape.length_percent = 60;
  shape.root_length_percent = 20;
  shape.spaced_comma_percent = 15;
  shape.interior_label_percent = 10;
  shape.lone_group_percent = 5;
  const struct {
    const char* feature;
    const char* part;
  } features[] = {{"a byte above 127", "\xff"},
                  {"a name broken across lines", "x\n"},
                  {"a tab", "\t"},
                  {"a blank after a comma", ", "},
                  {"a line end after a comma", ",\n"},
                  {"an interior label", ")n"},
                  {"a group of one", "(("},
                  {"a length of two points", "1.2.5"},
                  {"a length with blanks", ": 0.3\t"},
                  {"a length without its zero", ":."}};
  std::vector<int> seen(std::size(features), 0);
  int long_names = 0, read = 0, stopped = 0;
  testkit::Rng rng(11);
  for (int i = 0; i < 300; ++i) {
    const std::string text = testkit::random_newick(rng, shape);
    for (std::size_t f = 0; f < std::size(features); ++f) {
      if (text.find(features[f].part) != std::string::npos) ++seen[f];
    }
    treeplot::Tree tree;
    try {
      testkit::read_tree_text(tree, text);
      ++read;
      for (const treeplot::NodeRecord* p : tree.nodes) {
        if (p->tip && p->name_length >= 30) ++long_names;
      }
    } catch (const treeplot::RunStop& stop) {
      ++stopped;
      EXPECT_FALSE(stop.message.empty());
    }
  }
  for (std::size_t f = 0; f < std::size(features); ++f) {
    EXPECT_GT(seen[f], 0) << features[f].feature;
  }
  EXPECT_GT(long_names, 0) << "no name reached the 30 characters a name keeps";
  EXPECT_GT(read, 200) << "most hostile trees are trees";
  EXPECT_EQ(read + stopped, 300);
}

}  // namespace
