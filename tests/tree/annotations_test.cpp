// Node values the strict reader keeps beside the tree: interior labels,
// BEAST/FigTree and NHX annotations, and the helpers that read numbers,
// intervals and support values from them.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/stop.h"
#include "tree/newick.h"
#include "tree/tree.h"

namespace {

using treeplot::NodeRecord;
using treeplot::Tree;

// Reads with the default options under the file name "treefile". A text the reader refuses throws
// out of here and fails the calling test.
Tree read(const std::string& text) {
  Tree t;
  treeplot::read_newick_text(t, text, "treefile");
  return t;
}

// "key=value;key=value" for one node, in the order kept.
std::string listed(const Tree& t, const NodeRecord* p) {
  std::string out;
  const treeplot::NodeAnnotations a = t.annotations(p);
  for (std::size_t i = 0; i < a.size(); ++i) {
    // After the first entry out holds at least "=", so the separator goes between entries even
    // when a key and value are empty.
    if (!out.empty()) out += ";";
    out += std::string(a[i].key) + "=" + std::string(a[i].value);
  }
  return out;
}

// A missing name is recorded as a failure, and the root is returned in place of a null pointer, so
// the caller's next checks can still read a node.
const NodeRecord* tip(const Tree& t, const std::string& name) {
  for (const NodeRecord* p : t.nodes)
    if (p->tip && t.name(p) == name) return p;
  ADD_FAILURE() << "no tip " << name;
  return t.root;
}

// A comment belongs to the node just written, whether it follows the name (A), the length (B), the
// group's label (0.9) or the last ')' (the root).
TEST(Annotations, BeastCommentsAfterNameLabelAndLength) {
  // Table: node (preorder index) and what it carries.
  const Tree t = read(
      "((A[&rate=0.5,height_95%_HPD={1.25,3.5}]:1,B:2[&rate=2])"
      "0.9[&posterior=0.97,!color=#ff0000]:0.5,C[&name=\"x, y]z\",set={\"a\",\"b\"}]:1)[&R];");
  // nodes: 0 root, 1 (A,B), 2 A, 3 B, 4 C
  ASSERT_EQ(t.nodes.size(), 5u);
  // The comma inside braces does not split the entry: two pairs come out, not three.
  EXPECT_EQ(listed(t, t.nodes[2]), "rate=0.5;height_95%_HPD={1.25,3.5}");
  EXPECT_EQ(listed(t, t.nodes[3]), "rate=2");
  EXPECT_EQ(listed(t, t.nodes[1]), "posterior=0.97;!color=#ff0000");
  EXPECT_EQ(t.name(t.nodes[1]), "0.9");
  // Inside quotes neither ',' nor ']' ends the value or the comment. Quotes around a whole value
  // are dropped, while those within a braced set stay.
  EXPECT_EQ(listed(t, t.nodes[4]), "name=x, y]z;set={\"a\",\"b\"}");
  // A key without '=' is kept, with an empty value.
  EXPECT_EQ(listed(t, t.nodes[0]), "R=");
  EXPECT_DOUBLE_EQ(t.nodes[2]->length, 1.0);
  EXPECT_DOUBLE_EQ(t.nodes[3]->length, 2.0);
  EXPECT_TRUE(t.lengths_present);
}

// NHX entries are split at ':' and not at ','. Node 1 in preorder is the group x, after the root.
TEST(Annotations, NhxAfterTheLength) {
  const Tree t = read("((A:1[&&NHX:S=human:E=1.1.1.1],B:1)x:2[&&NHX:B=100:D=N],C:3);");
  EXPECT_EQ(listed(t, tip(t, "A")), "S=human;E=1.1.1.1");
  EXPECT_TRUE(t.annotations(tip(t, "A")).nhx());
  EXPECT_EQ(listed(t, t.nodes[1]), "B=100;D=N");
  // Given a key, the support comes from that annotation, so the label x does not matter.
  EXPECT_EQ(treeplot::support_value(t, t.nodes[1], "B"), 100.0);
  EXPECT_TRUE(t.annotations(tip(t, "B")).empty());
  EXPECT_FALSE(t.annotations(tip(t, "B")).nhx());
}

// The label 90 is a node name and puts nothing in the annotation table. Asking an unannotated node
// for a key gives nullopt, not a failure.
TEST(Annotations, OnlyAnnotatedNodesAreInTheTable) {
  const Tree plain = read("((A,B)90,C);");
  EXPECT_FALSE(plain.has_annotations());
  const Tree one = read("((A,B)90,C[&k=v]);");
  EXPECT_TRUE(one.has_annotations());
  EXPECT_EQ(listed(one, tip(one, "C")), "k=v");
  EXPECT_EQ(one.annotations(tip(one, "A")).find("k"), std::nullopt);
  EXPECT_EQ(one.annotations(tip(one, "C")).find("k"), std::optional<std::string_view>("v"));
}

// Only '&' directly after '[' makes an annotation: the blank in "[ &not]" leaves an ordinary
// comment.
TEST(Annotations, CommentsThatAreNotAnnotationsAreSkipped) {
  const Tree t = read("(A[a comment [nested] here]:1,B[ &not]:1);");
  EXPECT_FALSE(t.has_annotations());
  EXPECT_EQ(t.tip_count, 2);
}

TEST(Annotations, NumbersIntervalsAndSupport) {
  const Tree t = read(
      "((A,B)95[&posterior=0.99,hpd={0.5, 1.5},bad={1,x},three={1,2,3},word=abc]:1,"
      "(C,D)'clade one':1,(E,F)0.87:1)root;");
  // Each group fills three places in preorder, itself and its two tips, so the groups stand at 1,
  // 4 and 7.
  const NodeRecord* ab = t.nodes[1];
  const NodeRecord* cd = t.nodes[4];
  const NodeRecord* ef = t.nodes[7];
  EXPECT_EQ(treeplot::support_value(t, ab), 95.0);
  EXPECT_EQ(treeplot::support_value(t, ab, "posterior"), 0.99);
  EXPECT_EQ(treeplot::support_value(t, cd), std::nullopt);  // a clade name is no number
  EXPECT_EQ(treeplot::support_value(t, ef), 0.87);
  EXPECT_EQ(treeplot::support_value(t, t.root), std::nullopt);
  EXPECT_EQ(treeplot::support_value(t, t.nodes[2]), std::nullopt);  // a tip
  // With a key given there is no falling back on the label 0.87.
  EXPECT_EQ(treeplot::support_value(t, ef, "posterior"), std::nullopt);
  // An interval is exactly two numbers in braces, and a blank after the comma is allowed. One part
  // that is no number, or a third number, gives nullopt.
  EXPECT_EQ(treeplot::annotation_interval(t, ab, "hpd"), std::make_pair(0.5, 1.5));
  EXPECT_EQ(treeplot::annotation_interval(t, ab, "bad"), std::nullopt);
  EXPECT_EQ(treeplot::annotation_interval(t, ab, "three"), std::nullopt);
  EXPECT_EQ(treeplot::annotation_number(t, ab, "word"), std::nullopt);
  EXPECT_EQ(treeplot::annotation_number(t, ab, "hpd"), std::nullopt);
  EXPECT_EQ(t.name(cd), "clade one");
}

TEST(Annotations, ValueReadersTakeWholeNumbersOnly) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // Blanks around the number, a sign and an exponent are accepted. The words inf and nan,
  // hexadecimal, and a value too large for a double are refused, though strtod would parse the
  // first three.
  const Case cases[] = {{"1", 1.0},
                        {" 2.5 ", 2.5},
                        {"+3", 3.0},
                        {"-1e-3", -0.001},
                        {"", std::nullopt},
                        {"1x", std::nullopt},
                        {"inf", std::nullopt},
                        {"nan", std::nullopt},
                        {"1e999", std::nullopt},
                        {"0x10", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(treeplot::number_value(c.text), c.value) << c.text;
}

// The real BEAST maximum-clade-credibility tree of the shared test trees,
// when it is there: 12 primates, every node annotated.
TEST(Annotations, RealBeastTree) {
  const char* path = "/work/shared/trees/primates.beast.mcc.tre";
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) GTEST_SKIP() << path << " is not on this machine";
  Tree t;
  const treeplot::NewickExtras extras = treeplot::read_newick(t, f, path);
  std::fclose(f);
  EXPECT_EQ(extras.tree_name, "TREE1");
  EXPECT_EQ(t.tip_count, 12);
  int with_posterior = 0;
  for (const NodeRecord* p : t.nodes) {
    EXPECT_TRUE(treeplot::annotation_interval(t, p, "height_95%_HPD").has_value()) << t.name(p);
    // Tests that a value is present, not that it is nonzero, so a posterior of 0 would count too.
    if (!p->tip && treeplot::support_value(t, p, "posterior")) ++with_posterior;
  }
  // A tree of 12 tips whose groups all have two children has 11 groups.
  EXPECT_EQ(with_posterior, 11);  // every interior node, the root too
  // The helper tip() returns the root for a name it does not find, hence the comparison.
  EXPECT_NE(tip(t, "Homo sapiens"), t.root);
  EXPECT_NE(tip(t, "Tarsius syrichta"), t.root);
}

}  // namespace
