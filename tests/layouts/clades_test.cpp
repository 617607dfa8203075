/*
 * Checks how names given on the command line are turned into one clade of the tree. Trees are
 * handed over as a parent array and a matching name array, both indexed by node, and CladeFinder
 * answers from them. A second group of tests covers the splitting of an option's text into names
 * and value.
 */
#include "layouts/clades.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace treeplot::layouts {
namespace {

using figure::NodeId;

// (((A,B)3,C)2,(D,E)6)0 in preorder:
//   0 root; 1 (ABC); 2 (AB); 3 A; 4 B; 5 C; 6 (DE); 7 D; 8 E
struct Fixture {
  std::vector<NodeId> parent{-1, 0, 1, 2, 2, 1, 0, 6, 6};
  std::vector<std::string_view> names{"", "", "AB", "A", "B", "C", "", "D", "E"};
  // Declared last because members are initialised in order of declaration and this one is built
  // from the two vectors.
  CladeFinder finder{parent, names};
};

TEST(Clades, TheCommonAncestorOfNamesIsTheSmallestCladeHoldingThem) {
  Fixture f;
  struct Case {
    std::vector<std::string> names;
    NodeId want;
  };
  // A single name yields its own node, and the named interior node AB serves as well as a tip:
  // with C it gives 1.
  const Case cases[] = {
      {{"A", "B"}, 2}, {{"B", "A"}, 2}, {{"A", "C"}, 1}, {{"A", "B", "C"}, 1},
      {{"A", "E"}, 0}, {{"D", "E"}, 6}, {{"C"}, 5},      {{"AB", "C"}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(f.finder.clade(c.names, "--clade-label"), c.want);
  EXPECT_TRUE(f.finder.within(4, 1));
  EXPECT_TRUE(f.finder.within(1, 1));
  EXPECT_FALSE(f.finder.within(6, 1));
  // Nodes 1 to 5 are counted, interior ones too, not just the three tips.
  EXPECT_EQ(f.finder.clade_size(1), 5);
}

TEST(Clades, ANameNotInTheTreeIsNamedInTheMessage) {
  Fixture f;
  try {
    f.finder.clade({"A", "Homo", "B"}, "--color-clade");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "--color-clade: 'Homo' is not a name in the tree");
  }
}

TEST(Clades, AnUnderscoreFindsABlank) {
  std::vector<NodeId> parent{-1, 0, 0};
  std::vector<std::string_view> names{"", "Homo sapiens", "Pan_paniscus"};
  CladeFinder finder(parent, names);
  EXPECT_EQ(finder.clade({"Homo_sapiens"}, "--collapse"), 1);
  EXPECT_EQ(finder.clade({"Homo sapiens"}, "--collapse"), 1);
  EXPECT_EQ(finder.clade({"Pan paniscus"}, "--collapse"), 2);
}

TEST(Clades, ANameTwiceInTheTreeMeansBoth) {
  std::vector<NodeId> parent{-1, 0, 1, 1, 0};
  std::vector<std::string_view> names{"", "", "X", "Y", "X"};
  CladeFinder finder(parent, names);
  // X stands at nodes 2 and 4, whose paths meet at the root.
  EXPECT_EQ(finder.clade({"X"}, "--collapse"), 0);
}

TEST(CladeSpec, SplitsNamesAndValueAtTheFirstEquals) {
  const CladeSpec s = parse_clade_spec("Homo_sapiens,Pan=Great apes = big", "--clade-label");
  EXPECT_EQ(s.names, (std::vector<std::string>{"Homo_sapiens", "Pan"}));
  EXPECT_EQ(s.value, "Great apes = big");
  for (const char* bad : {"A,B", "=red", "A,,B=red", "A,=red", "A,B="}) {
    EXPECT_THROW(parse_clade_spec(bad, "--color-clade"), std::invalid_argument) << bad;
  }
  try {
    // The loop above already requires this text to throw; here the wording is checked.
    parse_clade_spec("A,B", "--color-clade");
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "--color-clade: 'A,B' has no '='; accepted: NAME,NAME=COLOUR");
  }
}

}  // namespace
}  // namespace treeplot::layouts
