// Every tree of a file, one at a time: numbers, NEXUS names, faults in the
// middle that the stream reports and reads past, and faults it cannot.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "base/stop.h"
#include "tree/newick.h"
#include "tree/tree.h"

namespace {

using treeplot::Tree;
using treeplot::TreeStream;

// One line per call of next(): "N name: tips A B ..." for a tree,
// "fault N L:C what (resumable)" for a fault, then "end".
std::vector<std::string> walk(const std::string& text) {
  std::istringstream in(text);
  TreeStream trees(in, "trees.nex");
  std::vector<std::string> seen;
  Tree tree;
  for (int calls = 0; calls < 100; ++calls) {
    const TreeStream::Result r = trees.next(tree);
    if (r == TreeStream::Result::end) {
      seen.push_back("end");
      break;
    }
    if (r == TreeStream::Result::fault) {
      const treeplot::TreeFault& f = trees.fault();
      seen.push_back("fault " + std::to_string(f.tree_number) + " " + std::to_string(f.line) + ":" +
                     std::to_string(f.column) + " " + f.what + (f.resumable ? " (resumable)" : ""));
      continue;
    }
    std::string line = std::to_string(trees.number()) + " " + trees.name() + ":";
    for (const treeplot::NodeRecord* p : tree.nodes)
      if (p->tip) line += " " + std::string(tree.name(p));
    seen.push_back(line);
  }
  return seen;
}

using Lines = std::vector<std::string>;

TEST(TreeStream, EveryTreeOfANexusFileWithItsNameAndTable) {
  const std::string text =
      "#NEXUS\n"
      "BEGIN TREES;\n"
      "  TRANSLATE 1 Homo_sapiens, 2 Pan, 3 Gorilla;\n"
      "  TREE first = ((1,2),3);\n"
      "  TREE 'second one' = (1,(2,3));\n"
      "END;\n"
      "BEGIN TREES;\n"
      "  TREE third = (x,y);\n"
      "END;\n";
  EXPECT_EQ(walk(text), (Lines{"1 first: Homo sapiens Pan Gorilla",
                               "2 second one: Homo sapiens Pan Gorilla", "3 third: x y", "end"}));
}

TEST(TreeStream, AMalformedTreeInTheMiddleIsReportedAndPassed) {
  EXPECT_EQ(
      walk("(A,B);\n(C,,D);\n(E,F);\n"),
      (Lines{"1 : A B", "fault 2 2:4 expected a tip name or '(' (resumable)", "3 : E F", "end"}));
  EXPECT_EQ(
      walk("#NEXUS\nBEGIN TREES;\n TREE a = (A,B);\n TREE b = (C,D;\n TREE c = (E,F);\n"
           " TREE d (G,H);\n TREE e = (I,J);\nEND;\n"),
      (Lines{"1 a: A B", "fault 2 4:15 ';' comes before a '(' is closed (resumable)", "3 c: E F",
             "fault 4 6:9 expected '=' after the tree's name (resumable)", "5 e: I J", "end"}));
  // A quote left open spoils its own tree alone; so does an unknown token.
  EXPECT_EQ(walk("('A,B);\n(C,D);\n"),
            (Lines{"fault 1 1:2 a quoted name that opens here is not closed on its line "
                   "(resumable)",
                   "2 : C D", "end"}));
  EXPECT_EQ(walk("#NEXUS\nBEGIN TREES; TRANSLATE 1 A; TREE a = (1,2); TREE b = (1,1); END;\n"),
            (Lines{"fault 1 2:41 the tip is not a token of the TRANSLATE table (resumable)",
                   "2 b: A A", "end"}));
}

TEST(TreeStream, AFaultOutsideEveryTreeEndsTheStream) {
  EXPECT_EQ(
      walk("#NEXUS\nBEGIN TREES; TREE a = (A,B);\n"),
      (Lines{"1 a: A B", "fault 0 2:1 the block that begins here does not end with END;", "end"}));
  EXPECT_EQ(walk(""), (Lines{"fault 0 1:1 the file holds no tree", "end"}));
  EXPECT_EQ(walk("(A,B);[open"),
            (Lines{"1 : A B", "fault 0 1:7 a comment that opens here is not closed", "end"}));
}

TEST(TreeStream, MessagesNameTheTreeAndWhere) {
  std::istringstream in("(A,B);\n(C D);\n");
  TreeStream trees(in, "genes.nwk");
  Tree tree;
  ASSERT_EQ(trees.next(tree), TreeStream::Result::tree);
  ASSERT_EQ(trees.next(tree), TreeStream::Result::fault);
  EXPECT_EQ(trees.number(), 2);
  EXPECT_EQ(trees.fault().message,
            "tree 2 of the tree file genes.nwk is not valid: line 2, column 4: expected ',' or "
            "')' after a name.");
  // The tree last read is left as it was.
  EXPECT_EQ(tree.tip_count, 2);
  EXPECT_EQ(tree.name(tree.nodes[1]), "A");
  EXPECT_EQ(trees.next(tree), TreeStream::Result::end);
}

TEST(TreeStream, ReadsFromAFile) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  const std::string text = "(A,B);\n((C,D),E);\n";
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  TreeStream trees(f, "t.nwk");
  Tree tree;
  ASSERT_EQ(trees.next(tree), TreeStream::Result::tree);
  ASSERT_EQ(trees.next(tree), TreeStream::Result::tree);
  EXPECT_EQ(tree.tip_count, 3);
  EXPECT_EQ(trees.number(), 2);
  EXPECT_EQ(trees.next(tree), TreeStream::Result::end);
  std::fclose(f);
}

// The reading thread cuts each tree's text out, and another thread parses
// it: the trees, their names and where each fault lies are those a reader
// of the one tree finds, however quotes, comments and annotations hide a
// ';' or a ']'.
TEST(TreeStream, CutTextParsesToTheTreeTheOneTreeReaderReads) {
  const std::string text =
      "\xEF\xBB\xBF#NEXUS\n"
      "BEGIN TAXA; TAXLABELS 'Homo sapiens' Pan 'it''s;'; END;\n"
      "BEGIN TREES;\n"
      "  TREE first = [&R] ((1[&note=\"a];b\",rate={1,\"2;]\"}]:0.5,2):1e-3,3)x[a [nested;] ];\n"
      "  TREE 'two;' = (Pan,'it''s;'[&&NHX:S=y;z]);\n"
      "END;\n"
      "BEGIN TREES; TRANSLATE a 'Homo sapiens', b Pan;\n"
      "  TREE t3 = ('a':2,b[&k='];'])'label one':1;\n"
      "END;\n";
  std::istringstream in(text);
  TreeStream trees(in, "mixed.nex");
  for (int n = 1; n <= 3; ++n) {
    treeplot::TreeText cut;
    ASSERT_EQ(trees.next_text(cut), TreeStream::Result::tree) << trees.fault().message;
    EXPECT_EQ(cut.number, n);
    EXPECT_EQ(cut.text.back(), ';');
    Tree parsed;
    treeplot::TreeFault fault;
    ASSERT_TRUE(treeplot::parse_tree_text(cut, parsed, fault)) << fault.message;
    Tree one;
    treeplot::NewickOptions options;
    options.tree_number = n;
    const treeplot::NewickExtras extras =
        treeplot::read_newick_text(one, text, "mixed.nex", options);
    EXPECT_EQ(cut.name, extras.tree_name);
    ASSERT_EQ(parsed.nodes.size(), one.nodes.size()) << n;
    for (std::size_t i = 0; i < one.nodes.size(); ++i) {
      EXPECT_EQ(parsed.name(parsed.nodes[i]), one.name(one.nodes[i])) << n << " node " << i;
      EXPECT_EQ(parsed.nodes[i]->length, one.nodes[i]->length);
      EXPECT_EQ(parsed.annotations(parsed.nodes[i]).size(), one.annotations(one.nodes[i]).size());
    }
  }
  EXPECT_EQ(walk(text).size(), 4u);  // three trees and the end
  // The names of the cut trees, as a {name} pattern would take them.
  EXPECT_EQ(walk(text)[1].substr(0, 9), "2 two;: P");
}

TEST(TreeStream, AFaultTheCuttingCannotSeeLiesWhereTheOneTreeReaderFindsIt) {
  // Tree 2's tip c is in no table, tree 3's length is beyond a double; the
  // cutting sees their grammar whole, the parse finds what is wrong, at the
  // line and column a run of that tree alone says, and the trees after
  // them are read.
  const std::string text =
      "#NEXUS\nBEGIN TREES; TRANSLATE a A, b B;\n TREE one = (a,b);\n"
      " TREE two = (a[&x=\"];\"],\n   c);\n TREE three = (a:1e999,b);\n TREE four = (b,a);\nEND;\n";
  EXPECT_EQ(
      walk(text),
      (Lines{"1 one: A B", "fault 2 5:4 the tip is not a token of the TRANSLATE table (resumable)",
             "fault 3 6:18 a branch length is too large (resumable)", "4 four: B A", "end"}));
  // The reader of one tree stops at the first fault before it: tree 3's
  // is checked in the file without tree 2, where it is the second tree.
  std::string without_two = text;
  const std::size_t two = without_two.find(" TREE two");
  without_two.erase(two, without_two.find(" TREE three") - two);
  const struct {
    const std::string* file;
    const char* where;
  } alone[] = {{&text, "line 5, column 4"}, {&without_two, "line 4, column 18"}};
  for (const auto& one_tree : alone) {
    Tree one;
    treeplot::NewickOptions options;
    options.tree_number = 2;
    try {
      treeplot::read_newick_text(one, *one_tree.file, "trees.nex", options);
      ADD_FAILURE() << "the tree was read";
    } catch (const treeplot::RunStop& stop) {
      EXPECT_NE(stop.message.find(one_tree.where), std::string::npos) << stop.message;
    }
  }
}

// The real posterior sample of the shared test trees, when it is there:
// 1,001 trees of 33 tips, every one named and annotated.
TEST(TreeStream, RealPosteriorSample) {
  const char* path = "/work/shared/trees/pythonidae.beast.mcmc.trees";
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) GTEST_SKIP() << path << " is not on this machine";
  TreeStream trees(f, path);
  Tree tree;
  int count = 0;
  TreeStream::Result r;
  while ((r = trees.next(tree)) == TreeStream::Result::tree) {
    ++count;
    EXPECT_EQ(tree.tip_count, 33);
    // An unquoted '_' of a NEXUS word is a blank, in a tree's name too.
    EXPECT_EQ(trees.name(), "STATE " + std::to_string((count - 1) * 10000));
    EXPECT_TRUE(treeplot::annotation_number(tree, tree.nodes[1], "rate").has_value());
  }
  std::fclose(f);
  EXPECT_EQ(r, TreeStream::Result::end) << trees.fault().message;
  EXPECT_EQ(count, 1001);
}

}  // namespace
