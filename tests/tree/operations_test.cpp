// Tree operations through the Newick writer, on trees whose answers are
// worked out by hand: ladderizing, outgroup and midpoint rooting, and the
// labels and annotations that go with their branches when the root moves.
#include "tree/operations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tree/newick.h"
#include "tree/newick_writer.h"
#include "tree/tree.h"

namespace {

using treeplot::Tree;

Tree read(const std::string& text) {
  Tree t;
  treeplot::read_newick_text(t, text, "treefile");
  return t;
}

// The tree written, without its line end.
std::string written(const Tree& t) {
  std::string text = treeplot::newick_text(t);
  EXPECT_EQ(text.back(), '\n');
  text.pop_back();
  // The records hang together: read back, it writes the same text.
  if (t.root != nullptr) {
    Tree again = read(text);
    EXPECT_EQ(treeplot::newick_text(again), text + "\n");
    EXPECT_EQ(again.tip_count, t.tip_count);
    EXPECT_EQ(again.lengths_present, t.lengths_present);
  }
  return text;
}

std::string laddered(const std::string& text, treeplot::Ladder direction) {
  Tree t = read(text);
  treeplot::ladderize(t, direction);
  return written(t);
}

std::string outgroup(const std::string& text, const std::vector<std::string>& names) {
  Tree t = read(text);
  treeplot::root_on_outgroup(t, names);
  return written(t);
}

std::string midpoint(const std::string& text) {
  Tree t = read(text);
  treeplot::root_at_midpoint(t);
  return written(t);
}

TEST(NewickWriter, WritesWhatWasRead) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"(A,B);", "(A,B);"},
      {"((A:1,B:2)90:0.5,C:3):0.25;", "((A:1,B:2)90:0.5,C:3):0.25;"},
      // blanks and underscores come back quoted; a quote is doubled
      {"('Homo sapiens':1,Pan_paniscus:2,'O''Brien_x':3);",
       "('Homo sapiens':1,'Pan paniscus':2,'O''Brien_x':3);"},
      // whole names and UTF-8 untouched
      {"(\xC3\x85ngstr\xC3\xB6m,\xCE\xB1\xCE\xB2\xCE\xB3);",
       "(\xC3\x85ngstr\xC3\xB6m,\xCE\xB1\xCE\xB2\xCE\xB3);"},
      // lengths to the last bit: the shortest text that reads back the same
      {"(A:0.1,B:0.30000000000000004,C:1e-7,D:12345678901234567890,E:0);",
       "(A:0.1,B:0.30000000000000004,C:1e-07,D:12345678901234567168,E:0);"},
      // only the lengths that were given; a negative one was read as 0
      {"(A,B:2,C:-1);", "(A,B:2,C:0);"},
      // annotations where they stood: BEAST before the length, NHX after
      {"((A[&rate=0.5,hpd={1.5,2}]:1,B:2)90[&posterior=0.97]:0.5,C:1[&&NHX:S=human:E=1.1]);",
       "((A[&rate=0.5,hpd={1.5,2}]:1,B:2)90[&posterior=0.97]:0.5,C:1[&&NHX:S=human:E=1.1]);"},
      {"(A[&name=\"x, y\",!color=#ff0000,q=\"say \"\"hi\"\"\"],B)[&R];",
       "(A[&name=\"x, y\",!color=#ff0000,q=\"say \"\"hi\"\"\"],B)[&R];"},
      // a key that would turn the comment into NHX, a brace with a quote,
      // a name that would read as the #NEXUS line
      {"(A[&,&NHX:S=a:b],B[&k=\"{x\"\"}\"]);", "(A[&\"&NHX:S\"=a:b],B[&k=\"{x\"\"}\"]);"},
      {"'#NEXUS';", "'#NEXUS';"},
      // a name that begins with a byte-order mark (after a blank, so the
      // reader keeps it): unquoted first in the file, the mark would be
      // skipped on reading back
      {"\f\xEF\xBB\xBFXA;", "'\xEF\xBB\xBFXA';"},
  };
  for (const Case& c : cases) EXPECT_EQ(written(read(c.in)), c.out) << c.in;
  EXPECT_EQ(written(read("('a,b','c:d','(e)','[f]','g;h',i_j);")),
            "('a,b','c:d','(e)','[f]','g;h','i j');");
}

TEST(NewickWriter, ADeepTreeWritesWithoutRecursion) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "(";
  text += "A";
  for (int i = 0; i < 100000; ++i) text += ",B)";
  text += ";";
  EXPECT_EQ(treeplot::newick_text(read(text)), text + "\n");
}

TEST(Ladderize, FewerTipsFirstOrLastTiesInFileOrder) {
  using treeplot::Ladder;
  EXPECT_EQ(laddered("((A,(B,C)),D,(E,F));", Ladder::up), "(D,(E,F),(A,(B,C)));");
  EXPECT_EQ(laddered("((A,(B,C)),D,(E,F));", Ladder::down), "(((B,C),A),(E,F),D);");
  EXPECT_EQ(laddered("((A,B),(C,D),E);", Ladder::up), "(E,(A,B),(C,D));");
  EXPECT_EQ(laddered("((A,B),(C,D),E);", Ladder::down), "((A,B),(C,D),E);");
  // labels, lengths and annotations stay with their nodes
  EXPECT_EQ(laddered("(((A:1,B:1)x[&p=1]:2,C:3)y:1,D:4);", Ladder::up),
            "(D:4,(C:3,(A:1,B:1)x[&p=1]:2)y:1);");
}

TEST(RootOnOutgroup, OnATipOrAClade) {
  // The root goes halfway along the outgroup's branch.
  EXPECT_EQ(outgroup("((A:1,B:2)90:3,(C:4,D:5)80:6,E:7);", {"E"}),
            "(E:3.5,((A:1,B:2)90:3,(C:4,D:5)80:6):3.5);");
  EXPECT_EQ(outgroup("((A:1,B:2)90:3,(C:4,D:5)80:6,E:7);", {"A", "B"}),
            "((A:1,B:2)90:1.5,((C:4,D:5)80:6,E:7):1.5);");
  // the smallest clade holding them, even when it holds more
  EXPECT_EQ(outgroup("(((A:1,B:1):1,C:1):1,D:1,E:1);", {"A", "C"}),
            "(((A:1,B:1):1,C:1):0.5,(D:1,E:1):0.5);");
}

TEST(RootOnOutgroup, LabelsGoWithTheirBranches) {
  // Before: x labels {A,B}, y labels {A,B,C}, z labels {D,E}; y and z are
  // the root's two branches, one split. After rooting on A each label is
  // on the branch with the same split: x on {C,D,E}, z on {D,E}; y's
  // split is z's, and z keeps its own.
  EXPECT_EQ(outgroup("(((A:1,B:1)x:1,C:1)y:1,(D:1,E:1)z:1);", {"A"}),
            "(A:0.5,(B:1,(C:1,(D:1,E:1)z:2)x:1):0.5);");
  // Annotations go the same way; a joined branch without a label of its
  // own takes the one of the branch it is joined to.
  EXPECT_EQ(outgroup("(((A:1,B:1)[&s=0.9]:1,C:1)[&s=0.8]:1,(D:1,E:1):1);", {"A"}),
            "(A:0.5,(B:1,(C:1,(D:1,E:1)[&s=0.8]:2)[&s=0.9]:1):0.5);");
}

TEST(RootOnOutgroup, AnUnderscoreGivenMatchesABlank) {
  EXPECT_EQ(outgroup("(('Homo sapiens':1,Pan:1):1,Gorilla:2);", {"Gorilla"}),
            "(('Homo sapiens':1,Pan:1):1,Gorilla:2);");
  EXPECT_EQ(outgroup("(('Homo sapiens':1,Pan:1):1,Gorilla:2,Pongo:3);", {"Homo_sapiens"}),
            "('Homo sapiens':0.5,(Pan:1,(Gorilla:2,Pongo:3):1):0.5);");
  EXPECT_EQ(outgroup("(('Homo_x':1,Pan:1):1,Gorilla:2,Pongo:3);", {"Homo_x"}),
            "('Homo_x':0.5,(Pan:1,(Gorilla:2,Pongo:3):1):0.5);");
}

TEST(RootOnOutgroup, NamesAcrossTheRoot) {
  // A and B straddle the root: the root goes above the largest clade
  // without them, (C,D), and they fall together on the other side.
  EXPECT_EQ(outgroup("(A:1,(B:1,(C:1,D:1):1):1);", {"A", "B"}), "((C:1,D:1):0.5,(B:1,A:2):0.5);");
}

TEST(RootOnOutgroup, AlreadyRootedThereIsLeftAsItIs) {
  EXPECT_EQ(outgroup("((A:1,B:1)x:2,(C:1,D:1)y:3);", {"A", "B"}), "((A:1,B:1)x:2,(C:1,D:1)y:3);");
  EXPECT_EQ(outgroup("((A:1,B:1)x:2,(C:1,D:1)y:3);", {"D", "C"}), "((A:1,B:1)x:2,(C:1,D:1)y:3);");
}

TEST(RootOnOutgroup, RefusesNamesNotInTheTreeAndTheWholeTree) {
  Tree t = read("((A,B),C);");
  try {
    treeplot::root_on_outgroup(t, {"A", "Q"});
    FAIL();
  } catch (const treeplot::TreeOperationError& e) {
    EXPECT_STREQ(e.what(), "'Q' is not a tip of the tree");
  }
  try {
    treeplot::root_on_outgroup(t, {"A", "B", "C"});
    FAIL();
  } catch (const treeplot::TreeOperationError& e) {
    EXPECT_STREQ(e.what(), "the outgroup holds every tip of the tree");
  }
  EXPECT_EQ(written(t), "((A,B),C);");
}

TEST(RootAtMidpoint, TheMiddleOfTheLongestPath) {
  // B to C is the longest path (3 + 1 + 6 = 10); its middle is 5 from
  // each, on C's branch, 1 below the old root.
  EXPECT_EQ(midpoint("((A:1,B:3):1,C:6);"), "(C:5,(A:1,B:3):2);");
  // the middle on a node: the tree is rooted there already
  EXPECT_EQ(midpoint("((A:2,B:2):1,C:3);"), "((A:2,B:2):1,C:3);");
  // C to D is the longest (3 + 1 + 2 = 6): the middle is on y, which
  // becomes the root; the old root, left with D alone, is taken out
  EXPECT_EQ(midpoint("(((A:1,B:1)x:1,C:3)y:1,D:2);"), "((A:1,B:1)x:1,C:3,D:3);");
  // the middle on a branch above a clade (B to D: 2 + 5 + 4 = 11), 1.5
  // above (C,D), in an unrooted tree of three branches out of its root
  EXPECT_EQ(midpoint("(A:1,B:2,(C:3,D:4):5);"), "((C:3,D:4):1.5,(A:1,B:2):3.5);");
}

TEST(RootAtMidpoint, NeedsLengths) {
  Tree none = read("((A,B),C);");
  EXPECT_THROW(treeplot::root_at_midpoint(none), treeplot::TreeOperationError);
  Tree zeros = read("((A:0,B:0):0,C:0);");
  EXPECT_THROW(treeplot::root_at_midpoint(zeros), treeplot::TreeOperationError);
}

}  // namespace
