// The tree-file reader: the notation's rules, the child lists, and the
// stops for a text that ends too early.
#include "tree/reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/stop.h"
#include "testkit.h"
#include "tree/tree.h"

namespace {

using testkit::read_tree_text;
using treeplot::NodeRecord;
using treeplot::Tree;

std::string name_of(const Tree& t, const NodeRecord* n) { return std::string(t.name(n)); }

std::vector<std::string> tip_names(const Tree& t) {
  std::vector<std::string> names;
  for (const NodeRecord* n : t.nodes)
    if (n->tip) names.push_back(name_of(t, n));
  return names;
}

// Collects the children in ring order, so an index into the result is a position in the group,
// left to right.
std::vector<const NodeRecord*> children(const NodeRecord* p) {
  std::vector<const NodeRecord*> c;
  treeplot::for_each_child(p, [&](const NodeRecord* k) { c.push_back(k); });
  return c;
}

struct NameCase {
  const char* text;
  std::vector<std::string> names;
  // One missing length on a node other than the root makes this false: (A,B:1) gives false, while
  // a tree whose root alone has no length still gives true.
  bool lengths_present;
};

class TipNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(TipNames, AreReadByTheNotationRules) {
  Tree t;
  read_tree_text(t, GetParam().text);
  EXPECT_EQ(tip_names(t), GetParam().names) << GetParam().text;
  EXPECT_EQ(t.lengths_present, GetParam().lengths_present) << GetParam().text;
}

// In the 'e' case A has length 1, the 'e' stands where a comma would, and the next name starts at
// the minus sign: "-3B" with length 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, TipNames,
    ::testing::Values(
        NameCase{"(A:0.1,B:0.2,(C:0.3,D:0.4):0.5);\n", {"A", "B", "C", "D"}, true},
        NameCase{"(A,B:1);\n", {"A", "B"}, false},
        NameCase{"(A:1,B:2):3;\n", {"A", "B"}, true},
        NameCase{"(Homo_sapiens:1,B:1);\n", {"Homo sapiens", "B"}, true},
        // blanks before a name are skipped, blanks after it belong to it
        NameCase{"( A , B );\n", {"A ", "B "}, false},
        // a name broken by a line end runs on into the next line
        NameCase{"(Hom\no,B);\n", {"Homo", "B"}, false},
        NameCase{"(Hom\r\no,B);\r\n", {"Homo", "B"}, false},
        // a carriage return not before a line end is an ordinary character
        NameCase{"(A\rB,C\r\r);\n", {"A\rB", "C\r\r"}, false},
        // a label after ')' is dropped
        NameCase{"((A,B)anc:1,C);\n", {"A", "B", "C"}, false},
        // '[' after an inner ')' separates children; inside a name it is a character
        NameCase{"((A,B)[x],C);\n", {"A", "B", "x]", "C"}, false},
        NameCase{"(A[1],B);\n", {"A[1]", "B"}, false},
        NameCase{"(A,B)[note];\n", {"A", "B"}, false},
        // any character other than ')' separates children
        NameCase{"(A:1;B:2);\n", {"A", "B"}, true},
        // 'e' ends a number and then separates the next child
        NameCase{"(A:1e-3B:2);\n", {"A", "-3B"}, true},
        // tabs and blanks between tokens
        NameCase{"(\tA:1 ,\n B:2\t);\n", {"A", "B"}, true}));

TEST(Reader, NameCharacterMapping) {
  std::string text = "(";
  text += "a_b";
  text += static_cast<char>(255);
  text += static_cast<char>(128);  // 128..175 -> 64..111
  text += static_cast<char>(175);
  text += static_cast<char>(176);  // 176..254 -> 64..142 after both steps
  text += static_cast<char>(254);
  text += ",B);\n";
  Tree t;
  read_tree_text(t, text);
  std::string expected = "a b'";
  expected += static_cast<char>(64);
  expected += static_cast<char>(111);
  expected += static_cast<char>(64);
  expected += static_cast<char>(142);
  EXPECT_EQ(name_of(t, t.nodes[1]), expected);
}

TEST(Reader, LongNamesKeepTheirFirstThirtyCharacters) {
  Tree t;
  read_tree_text(t, "(ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghi:1,B:1);\n");
  ASSERT_EQ(t.nodes[1]->name_length, 30);
  EXPECT_EQ(name_of(t, t.nodes[1]), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd");
  EXPECT_EQ(t.nodes[1]->length, 1.0);
}

// The text is placed between "A:" and the comma, so an empty string means a colon with no digits
// after it.
struct LengthCase {
  const char* number;
  double value;
};

class Lengths : public ::testing::TestWithParam<LengthCase> {};

TEST_P(Lengths, FollowTheNumberGrammar) {
  Tree t;
  read_tree_text(t, std::string("(A:") + GetParam().number + ",B:1);\n");
  EXPECT_DOUBLE_EQ(t.nodes[1]->length, GetParam().value) << GetParam().number;
}

// A second point doesn't restart the fraction: 1.2.5 reads as 1 + 0.2 + 0.05. A blank between
// digits is passed over, so "1 2" is 12. A minus sign, leading or in the middle, gives 0 and not a
// negative length.
INSTANTIATE_TEST_SUITE_P(Cases, Lengths,
                         ::testing::Values(LengthCase{"1.2.5", 1.25}, LengthCase{"2-1", 0.0},
                                           LengthCase{"-3", 0.0}, LengthCase{".5", 0.5},
                                           LengthCase{"12", 12.0}, LengthCase{"", 0.0},
                                           LengthCase{"1 2", 12.0}, LengthCase{"0.25", 0.25}));

// The digits are summed in doubles, value * 10 + digit, and divided by 10
// per decimal: every length, to the last bit, whatever its digit count
// (past 16 digits the sum is no longer exact, and the rounding of each
// step shows), with the point anywhere.
// Names and lengths are read in place from the reader's buffer while they
// can be: those that run across a refill (every 64 KiB of the file, met
// here at many offsets) read as every other.
TEST(Reader, NamesAndLengthsAcrossTheBufferRefillsReadWhole) {
  std::string text = "(";
  std::vector<std::string> names;
  std::vector<double> lengths;
  for (int i = 0; text.size() < 300000; ++i) {
    names.push_back("n" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 13), 'x'));
    const int digits = i % 9973;
    lengths.push_back((i % 7 * 10000 + digits) / 10000.0);  // "3.0262" is 30262 / 10^4
    char length[16];
    std::snprintf(length, sizeof length, "%d.%04d", i % 7, digits);
    if (i > 0) text += ',';
    text += names.back() + ":" + length;
  }
  text += ");\n";
  Tree t;
  read_tree_text(t, text);
  ASSERT_EQ(t.tip_count, static_cast<int>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(name_of(t, t.nodes[i + 1]), names[i]);
    EXPECT_EQ(t.nodes[i + 1]->length, lengths[i]);
  }
}

TEST(Reader, LengthsAreTheDoubleSumsOfTheirDigitsToTheLastBit) {
  std::mt19937_64 rng(53);
  long mismatches = 0;
  std::string first;
  for (int i = 0; i < 20000; ++i) {
    const int digits = 1 + static_cast<int>(rng() % 26);
    const int point_at = static_cast<int>(rng() % static_cast<std::uint64_t>(digits + 2)) - 1;
    std::string number;
    double value = 0.0;
    double divisor = 1.0;
    bool point = false;
    for (int d = 0; d < digits; ++d) {
      if (d == point_at) {
        number += '.';
        point = true;
      }
      // Mostly nines and zeros beside random digits: the sums at the edge
      // of 2^53 and far past it.
      const int digit = rng() % 3 == 0 ? 9 : static_cast<int>(rng() % 10);
      number += static_cast<char>('0' + digit);
      value = value * 10.0 + digit;
      if (point) divisor *= 10.0;
    }
    const double want = value / divisor;
    Tree t;
    read_tree_text(t, "(A:" + number + ",B:1);\n");
    if (t.nodes[1]->length != want && mismatches++ == 0) first = number;
  }
  for (const char* edge : {"9007199254740991", "9007199254740992", "9007199254740993",
                           "900719925474099.9", "9007199254740999", "99999999999999999999",
                           "0.00000000000000000000000001", "18014398509481985"}) {
    double value = 0.0;
    double divisor = 1.0;
    bool point = false;
    for (const char* c = edge; *c != '\0'; ++c) {
      if (*c == '.') {
        point = true;
        continue;
      }
      value = value * 10.0 + (*c - '0');
      if (point) divisor *= 10.0;
    }
    Tree t;
    read_tree_text(t, std::string("(A:") + edge + ",B:1);\n");
    EXPECT_EQ(t.nodes[1]->length, value / divisor) << edge;
  }
  EXPECT_EQ(mismatches, 0) << first;
}

TEST(Reader, PreorderTableAndChildLists) {
  Tree t;
  read_tree_text(t, "((A,B),C);\n");
  ASSERT_EQ(static_cast<int>(t.nodes.size()), 5);
  EXPECT_EQ(t.tip_count, 3);
  EXPECT_EQ(t.nodes[0], t.root);
  EXPECT_EQ(t.root->subtree_tips, 3);
  EXPECT_EQ(t.root->next_sibling, nullptr);
  EXPECT_FALSE(t.nodes[1]->tip);
  EXPECT_EQ(name_of(t, t.nodes[2]), "A");
  EXPECT_EQ(name_of(t, t.nodes[3]), "B");
  EXPECT_EQ(name_of(t, t.nodes[4]), "C");
  EXPECT_EQ(t.nodes[1]->subtree_tips, 2);
  EXPECT_EQ(t.nodes[1]->name_length, 0);

  // Every interior node lists two children, each a node of the table.
  for (const NodeRecord* n : t.nodes) {
    if (n->tip) {
      EXPECT_EQ(n->first_child, nullptr);
      continue;
    }
    int k = 0;
    for (const NodeRecord* q = n->first_child; q != nullptr; q = q->next_sibling, ++k)
      EXPECT_NE(std::find(t.nodes.begin(), t.nodes.end(), q), t.nodes.end());
    EXPECT_EQ(k, 2);
  }
  EXPECT_EQ(t.nodes[1]->first_child, t.nodes[2]);
  EXPECT_EQ(t.nodes[2]->next_sibling, t.nodes[3]);
  EXPECT_EQ(t.nodes[3]->next_sibling, nullptr);
  EXPECT_EQ(children(t.root).size(), 2u);
  EXPECT_EQ(children(t.root)[1], t.nodes[4]);
}

// A group around one tip keeps its own node. The order is root, A, the group, B, C, which puts the
// group at index 2.
TEST(Reader, BasalTrifurcationAndSingleChildGroups) {
  Tree t;
  read_tree_text(t, "(A,(B),C);\n");
  EXPECT_EQ(children(t.root).size(), 3u);
  const NodeRecord* single = t.nodes[2];
  ASSERT_FALSE(single->tip);
  EXPECT_EQ(children(single).size(), 1u);
  EXPECT_EQ(single->subtree_tips, 1);
}

TEST(Reader, SingleTipTree) {
  Tree t;
  read_tree_text(t, "A:1;\n");
  EXPECT_TRUE(t.root->tip);
  EXPECT_EQ(static_cast<int>(t.nodes.size()), 1);
  EXPECT_EQ(t.tip_count, 1);
  EXPECT_TRUE(t.lengths_present);
  EXPECT_EQ(name_of(t, t.root), "A");
}

// The length after the label goes to the group's node, at index 1, and the label doesn't hide it.
TEST(Reader, InteriorLengthBelongsToTheGroup) {
  Tree t;
  read_tree_text(t, "((A:1,B:2)anc:0.5,C:3);\n");
  EXPECT_DOUBLE_EQ(t.nodes[1]->length, 0.5);
  EXPECT_TRUE(t.lengths_present);
}

// Reading the tree uses up the rest of its line, so the next fgets starts at the second line. The
// stream stays open and the caller closes it.
TEST(Reader, NothingAfterTheTreeLineIsRead) {
  std::FILE* f = testkit::text_stream("(A,B);rest of line\nsecond line\n");
  Tree t;
  treeplot::read_tree(t, f, "treefile");
  char buf[64] = {};
  ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, "second line\n");
  std::fclose(f);
}

class Truncated : public ::testing::TestWithParam<const char*> {};

TEST_P(Truncated, StopsWithAMessageNamingTheFile) {
  Tree t;
  try {
    read_tree_text(t, GetParam(), "mytree.txt");
    FAIL() << "no stop for: " << GetParam();
  } catch (const treeplot::RunStop& stop) {
    EXPECT_NE(stop.message.find("mytree.txt"), std::string::npos);
    EXPECT_NE(stop.status, 0);
  }
}

// The cases run from empty input to a tree that lacks just its semicolon. "A;" stops as well,
// though "A:1;" reads as a tree of one tip.
INSTANTIATE_TEST_SUITE_P(Cases, Truncated,
                         ::testing::Values("", "   \n\n", "(", "(A", "(A,B", "((A,B)", "((A,B)xyz",
                                           "(A:1,", "(A,B)\n", "A", "A;\n"));

// Builds "(((...(A,B)...,T2),T1)" nested `depth` levels.
std::string ladder(int depth) {
  // For depth 3 this gives "(((A,B),T2),T1);". Each level outside the innermost adds one tip, so
  // there are depth + 1 tips and depth groups.
  std::string s(depth, '(');
  s += "A,B)";
  for (int i = depth - 1; i >= 1; --i) s += ",T" + std::to_string(i) + ")";
  s += ";\n";
  return s;
}

// 100000 groups and 100001 tips make 200001 nodes. A reader that called itself once per level
// could run out of stack at this depth.
TEST(Reader, DeepLadderReadsWithoutRecursion) {
  Tree t;
  read_tree_text(t, ladder(100000));
  EXPECT_EQ(t.tip_count, 100001);
  EXPECT_EQ(static_cast<int>(t.nodes.size()), 200001);
  EXPECT_EQ(t.root->subtree_tips, 100001);
}

TEST(Reader, WideTreeGrowsTheNodeTable) {
  std::string s = "(";
  for (int i = 0; i < 200000; ++i) s += (i ? ",t" : "t") + std::to_string(i) + ":1";
  s += ");\n";
  Tree t;
  read_tree_text(t, s);
  EXPECT_EQ(t.tip_count, 200000);
  EXPECT_EQ(static_cast<int>(t.nodes.size()), 200001);
  EXPECT_EQ(name_of(t, t.nodes[200000]), "t199999");
  EXPECT_TRUE(t.lengths_present);
}

}  // namespace
