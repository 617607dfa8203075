// The test kit's random trees as the classic reader takes them: the plain
// shapes read whole with the tips, names and lengths they were made with;
// the hostile shape makes every hostile feature it promises, and the reader
// takes each of its trees or stops on it with a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include "base/stop.h"
#include "testkit.h"
#include "tree/newick.h"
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
    // The generator is seeded anew for each shape and then runs on through its fifty trees, so a
    // shape's texts stay the same when another shape is added or moved.
    testkit::Rng rng(5);
    for (int i = 0; i < 50; ++i) {
      const std::string text = testkit::random_newick(rng, shape);
      SCOPED_TRACE(text);
      treeplot::Tree tree;
      testkit::read_tree_text(tree, text);
      EXPECT_GE(tree.tip_count, s.min_tips);
      EXPECT_LE(tree.tip_count, s.max_tips);
      EXPECT_EQ(tree.lengths_present, s.lengths);
      // Tips are numbered from 0 in the order of tree.nodes, so the name checks below also hold
      // the reader to the order of the names in the text.
      int tip = 0;
      for (const treeplot::NodeRecord* p : tree.nodes) {
        if (!p->tip) continue;
        const std::string name(tree.name(p));
        if (s.stems.empty()) {
          // Only the first letter is checked, and the alphabet starts again after 26 tips: tip 25
          // begins with 'Z' and tip 26 with 'A'. The second shape, of up to 30 tips, can get that
          // far.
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
  // 700 tips are more than the 26 * 26 = 676 pairs of first letters, so the last of them stay
  // unique only through their third letter.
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
    // Each value is a single digit, which lets the scan of the text below expect the ':' of the
    // length two places after the ')'.
    shape.interior_label_texts = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    shape.label_root = false;
    testkit::Rng rng(static_cast<uint64_t>(s.tips));
    const std::string text = testkit::random_newick(rng, shape);
    SCOPED_TRACE(text.substr(0, 200));
    // A binary tree of n tips has n - 2 interior nodes below its root.
    int labelled = 0;
    // The labels are counted in the text itself, before the reader is called, so the count does
    // not depend on what the reader does with a label.
    for (std::size_t at = text.find(')'); at != std::string::npos; at = text.find(')', at + 1)) {
      const char next = text[at + 1];
      if (next >= '1' && next <= '9') {
        ++labelled;
        EXPECT_EQ(text[at + 2], ':');
      } else {
        // A ')' with no digit after it must be the last one: the rest of the text has to be the
        // closing ";\n" and nothing more.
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
        // The size is asserted, not just expected, because the next checks index into the name.
        ASSERT_EQ(name.size(), 3u);
        EXPECT_EQ(name[0], 'a' + tip % 26);
        // The second letter moves on once in 26 tips: tip 27 begins "bb" (27 % 26 = 1, 27 / 26 =
        // 1). Tip 676 begins "aa" again, as tip 0 does.
        EXPECT_EQ(name[1], 'a' + tip / 26 % 26);
        EXPECT_TRUE(
            std::all_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
      } else {
        EXPECT_EQ(name, std::to_string(tip + 1));
      }
      ++tip;
    }
    // The set keeps equal names once, so any duplicate leaves it smaller than the tip count.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(s.tips)) << "names are unique";
  }
}

// The figure fixtures' shape: quoted names "tN" with a tail of letters,
// blanks and "_-." (read back whole by the strict reader), lengths from 0
// to 2, and mostly two children with a third now and then.
TEST(RandomNewick, QuotedTailedNamesEvenLengthsAndAThirdChildNowAndThen) {
  testkit::RandomTreeShape shape;
  shape.min_tips = shape.max_tips = 400;
  shape.max_children = 3;
  shape.extra_child_percent = 14;
  shape.name_stems = {"t"};
  shape.first_number = 1;
  shape.name_tail = 38;
  shape.quoted_names = true;
  shape.longest_length = 2;
  testkit::Rng rng(3);
  std::istringstream text(testkit::random_newick(rng, shape));
  treeplot::Tree tree;
  treeplot::read_newick(tree, text, "random.nwk");
  ASSERT_EQ(tree.tip_count, 400);
  int tip = 0, blanks = 0, underscores = 0, threes = 0, interior = 0;
  std::size_t longest = 0;
  // The two start at the opposite ends of the range from 0 to 2, so that the lengths met pull them
  // apart.
  double least = 2, most = 0;
  for (const treeplot::NodeRecord* p : tree.nodes) {
    // The root is left out because a zero in its length field would meet the check for a least
    // length below 0.05 without any branch being that short.
    if (p != tree.nodes[0]) {
      least = std::min(least, p->length);
      most = std::max(most, p->length);
    }
    if (!p->tip) {
      int children = 0;
      treeplot::for_each_child(p, [&](const treeplot::NodeRecord*) { ++children; });
      EXPECT_TRUE(children == 2 || children == 3) << children;
      threes += children == 3;
      ++interior;
      continue;
    }
    const std::string name(tree.name(p));
    // The count goes up before it is used, so the first tip must be "t1", in step with
    // first_number.
    const std::string number = "t" + std::to_string(++tip);
    EXPECT_EQ(name.substr(0, number.size()), number);
    // The number must be followed by the end of the name or a blank. Without this, "t12" would
    // pass for tip 1, since it begins with "t1".
    EXPECT_TRUE(name.size() == number.size() || name[number.size()] == ' ') << name;
    EXPECT_NE(name.back(), ' ') << name;
    EXPECT_LE(name.size(), number.size() + 38);
    longest = std::max(longest, name.size());
    // The search starts past the blank that opens the tail, so only blanks further inside count.
    // For a name without a tail the start lies beyond its end, and find returns npos.
    blanks += name.find(' ', number.size() + 1) != std::string::npos;
    underscores += name.find('_') != std::string::npos;
  }
  // "tN" takes at most 4 characters here ("t400"), so a name of 38 has a tail of at least 34.
  EXPECT_GE(longest, 38u);
  EXPECT_GT(blanks, 0) << "blanks inside names read as blanks";
  EXPECT_GT(underscores, 0) << "quoted underscores stay";
  EXPECT_GT(threes, 0);
  EXPECT_LT(threes, interior / 4) << "mostly two children";
  EXPECT_GE(least, 0);
  EXPECT_LT(least, 0.05);
  EXPECT_LE(most, 2);
  EXPECT_GT(most, 1.9);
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
      // A feature counts once per text however often it occurs, so seen[f] is the number of trees
      // that show it, at most 300.
      if (text.find(features[f].part) != std::string::npos) ++seen[f];
    }
    // Each text gets a new tree, so nothing of a read that stopped halfway reaches the next one.
    treeplot::Tree tree;
    try {
      testkit::read_tree_text(tree, text);
      // This comes after the read, so a tree that stops the reader is counted in stopped alone.
      ++read;
      for (const treeplot::NodeRecord* p : tree.nodes) {
        if (p->tip && p->name_length >= 30) ++long_names;
      }
    } catch (const treeplot::RunStop& stop) {
      // Only a RunStop counts as a proper refusal; an exception of another type leaves the loop
      // and fails the test.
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
