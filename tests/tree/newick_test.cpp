// The strict Newick and NEXUS reader: the trees it builds, the exact stop
// messages for malformed files, agreement with the classic reader on plain
// files, and trees too deep for any recursive reader.
#include "tree/newick.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/stop.h"
#include "testkit.h"
#include "tree/reader.h"
#include "tree/source.h"
#include "tree/tree.h"

namespace {

using treeplot::NewickExtras;
using treeplot::NewickOptions;
using treeplot::NodeRecord;
using treeplot::Tree;

// Writes six significant digits at most, so 1e-3 becomes "0.001" and 2.5e2 becomes "250". That is
// enough for the short lengths in the tables below; exact values are compared as doubles in
// NewickLengths.
std::string number_text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Checks the model's invariants (every child a node of the table, tips
// without children, the table in preorder, counts and tip sums) and
// writes the tree back as text: names, "{label}" after a labelled group,
// ":length" wherever the length is not 0. Iterative, like the reader.
std::string describe(const Tree& t) {
  // Maps each record to its place in the table. It serves both to tell whether a child belongs to
  // the table and to check the preorder.
  std::unordered_map<const NodeRecord*, std::size_t> index;
  for (std::size_t i = 0; i < t.nodes.size(); ++i) index[t.nodes[i]] = i;
  EXPECT_FALSE(t.nodes.empty());
  // Uses at() so that an empty table throws here and fails the test, where an index would read
  // past the end.
  EXPECT_EQ(t.nodes.at(0), t.root);
  EXPECT_EQ(t.root->next_sibling, nullptr);
  EXPECT_EQ(t.root->subtree_tips, t.tip_count);

  std::string out;
  std::size_t next_preorder = 0;
  int tips = 0;
  // The walk keeps its own stack of steps in place of recursion, so a tree of any depth can be
  // written back. A group becomes one write step, which later leaves a close step behind its
  // children.
  enum class Do { write, close, comma };
  struct Step {
    const NodeRecord* node;
    Do what;
  };
  std::vector<Step> steps{{t.root, Do::write}};
  while (!steps.empty()) {
    // The step is copied before it is popped, because the pushes below may move the vector's
    // storage and a reference into it would dangle.
    const Step step = steps.back();
    steps.pop_back();
    const NodeRecord* n = step.node;
    // Comma steps carry a null node, so they must be dealt with before n is read.
    if (step.what == Do::comma) {
      out += ",";
    } else if (step.what == Do::close) {
      out += ")";
      const std::string label(t.name(n));
      if (!label.empty()) out += "{" + label + "}";
      // A length of 0 and a missing length both print as nothing. The tests therefore compare
      // lengths_present separately.
      if (n->length != 0.0) out += ":" + number_text(n->length);
    } else if (n->tip) {
      // Nodes leave the stack in preorder, so the running count must equal the node's place in the
      // table. A node that is not in the table makes at() throw.
      EXPECT_EQ(index.at(n), next_preorder++) << "table out of preorder";
      ++tips;
      EXPECT_EQ(n->subtree_tips, 1);
      EXPECT_EQ(n->first_child, nullptr);
      out += std::string(t.name(n));
      if (n->length != 0.0) out += ":" + number_text(n->length);
    } else {
      EXPECT_EQ(index.at(n), next_preorder++) << "table out of preorder";
      out += "(";
      // The close step goes in first and so comes out last, after everything the children push.
      steps.push_back({n, Do::close});
      std::vector<const NodeRecord*> kids;
      int sum = 0;
      for (const NodeRecord* q = n->first_child; q != nullptr; q = q->next_sibling) {
        // Uses count() rather than at(), so a stray child is reported with its own message before
        // the walk reaches it.
        EXPECT_EQ(index.count(q), 1u) << "a child outside the node table";
        kids.push_back(q);
        sum += q->subtree_tips;
      }
      EXPECT_FALSE(kids.empty());
      EXPECT_EQ(n->subtree_tips, sum);
      // Children are pushed last to first so that they pop in order. For (A,B) the pushes are
      // close, B, comma, A, and the text comes out as "(A,B)".
      for (std::size_t k = kids.size(); k-- > 0;) {
        steps.push_back({kids[k], Do::write});
        if (k > 0) steps.push_back({nullptr, Do::comma});
      }
    }
  }
  EXPECT_EQ(tips, t.tip_count);
  // Fewer nodes visited than the table holds means that some record cannot be reached from the
  // root.
  EXPECT_EQ(next_preorder, t.nodes.size());
  return out;
}

// Parses under the name "treefile", which the expected stop messages quote. Trees are counted from
// 1.
NewickExtras read_text(Tree& t, const std::string& text, int tree_number = 1) {
  NewickOptions options;
  options.tree_number = tree_number;
  return treeplot::read_newick_text(t, text, "treefile", options);
}

// The stop message for a text, or "" when it reads.
std::string stop_message(const std::string& text, int tree_number = 1) {
  // The status is checked here as well, so every malformed case also proves that the stop counts
  // as bad input. A text that reads gives "", which no expected message equals.
  Tree t;
  try {
    read_text(t, text, tree_number);
  } catch (const treeplot::RunStop& stop) {
    EXPECT_EQ(stop.status, treeplot::bad_input_status) << text;
    return stop.message;
  }
  return "";
}

// Puts a case's short text into the full stop message, with the newline before it and the full
// stop and newline after it. The tables then list only position and fault.
std::string invalid(const std::string& where_and_what) {
  return "\nThe tree file treefile is not a valid tree: " + where_and_what + ".\n";
}

struct ValidCase {
  std::string text;
  int tree_number;
  std::string tree;  // as written back by describe()
  // True when each node except the root was given a length: "(A:1,B:2)" is true, "(A,B:1)" is
  // false, and "A;" is true because its only node is the root.
  bool lengths_present;
};

class ValidNewick : public ::testing::TestWithParam<ValidCase> {};

// The stop is caught so that a failure shows the reader's own message and the text. FAIL() leaves
// the test at once, so an unread tree never reaches describe().
TEST_P(ValidNewick, BuildsTheTreeAsWritten) {
  const ValidCase& c = GetParam();
  Tree t;
  NewickExtras extras;
  try {
    extras = read_text(t, c.text, c.tree_number);
  } catch (const treeplot::RunStop& stop) {
    FAIL() << stop.message << " for: " << c.text;
  }
  EXPECT_EQ(describe(t), c.tree) << c.text;
  EXPECT_EQ(t.lengths_present, c.lengths_present) << c.text;
}

// The UTF-8 byte-order mark. It is a std::string so that bom + "..." joins texts; two plain
// literals cannot be added.
const std::string bom = "\xEF\xBB\xBF";

// Expected trees are in the form describe() writes. "B:-2.5E+2" comes back as a bare "B", since
// the length is stored as 0 and describe() leaves out zeros. Several texts that read here as tree
// 1 return in MalformedNewick with tree number 2, where the reader must go on into the faulty
// part.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidNewick,
    ::testing::Values(
        ValidCase{"(A:0.1,B:0.2,(C:0.3,D:0.4):0.5);\n", 1, "(A:0.1,B:0.2,(C:0.3,D:0.4):0.5)", true},
        // the root alone may lack a length, or carry one that is kept
        ValidCase{"(A:1,B:2):3;", 1, "(A:1,B:2):3", true},
        ValidCase{"(A,B:1);", 1, "(A,B:1)", false}, ValidCase{"((A,B),C);", 1, "((A,B),C)", false},
        ValidCase{"((A));", 1, "((A))", false}, ValidCase{"A;", 1, "A", true},
        ValidCase{"A:2;", 1, "A:2", true},
        // quoted names keep blanks and underscores; '' is one quote
        ValidCase{"('Homo sapiens':1,'O''Brien_x':2);", 1, "(Homo sapiens:1,O'Brien_x:2)", true},
        // unquoted, '_' is a blank
        ValidCase{"(Homo_sapiens,B);", 1, "(Homo sapiens,B)", false},
        // characters that are not punctuation belong to unquoted names
        ValidCase{"(a=b,x.y-z*#,\"q\");", 1, "(a=b,x.y-z*#,\"q\")", false},
        // blanks, tabs and line ends of either kind between any tokens
        ValidCase{" \n( A : 1 ,\r\n\tB\t:\n2 ) ;\r\n", 1, "(A:1,B:2)", true},
        // comments and annotations anywhere between tokens; comments nest
        ValidCase{"[head](A[&rate=0.1]:1[c],B:[x]2)[&R];[tail]", 1, "(A:1,B:2)", true},
        ValidCase{"[a [b] c](A[x[y]z],B[[[]]]);", 1, "(A,B)", false},
        // interior labels (support values), a root label and a root length
        ValidCase{"((A:1,B:1)95:0.5,(C:1,D:1)'0.87':1)root:0.1;", 1,
                  "((A:1,B:1){95}:0.5,(C:1,D:1){0.87}:1){root}:0.1", true},
        ValidCase{"((A,B)clade_one,C);", 1, "((A,B){clade one},C)", false},
        // lengths with signs and exponents; a negative length is kept as 0
        ValidCase{"(A:1e-3,B:-2.5E+2,C:+4,D:2.5e2,E:1.,F:.5);", 1,
                  "(A:0.001,B,C:4,D:250,E:1,F:0.5)", true},
        // a byte-order mark before the tree
        ValidCase{bom + "(A,B);\n", 1, "(A,B)", false},
        // several trees: the first, or the one asked for
        ValidCase{"(A,B);\n(C,(D,E));\n[third]((F,G),H);\n", 1, "(A,B)", false},
        ValidCase{"(A,B);\n(C,(D,E));\n[third]((F,G),H);\n", 2, "(C,(D,E))", false},
        ValidCase{"(A,B);\n(C,(D,E));\n[third]((F,G),H);\n", 3, "((F,G),H)", false},
        ValidCase{"(A:1,B:1);(C,D);", 1, "(A:1,B:1)", true},
        // nothing after the tree asked for is read, so what follows it is
        // not checked
        ValidCase{"(A,B);\nxyz", 1, "(A,B)", false},
        ValidCase{"(A,B); junk (C);", 1, "(A,B)", false},
        ValidCase{"(A,B);\n(C,D)\n", 1, "(A,B)", false},
        // whole names, however long
        ValidCase{"(ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghi:1,'123456789 123456789 123456789 12');", 1,
                  "(ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghi:1,123456789 123456789 123456789 12)",
                  false},
        // UTF-8 names travel unchanged, quoted or not
        ValidCase{"('\xC3\x85ngstr\xC3\xB6m sp.',\xCE\xB1\xCE\xB2_\xCE\xB3,'O''Brien_x');", 1,
                  "(\xC3\x85ngstr\xC3\xB6m sp.,\xCE\xB1\xCE\xB2 \xCE\xB3,O'Brien_x)", false}));

struct LengthCase {
  const char* number;
  double value;
};

class NewickLengths : public ::testing::TestWithParam<LengthCase> {};

// Compares with EXPECT_EQ and no tolerance: the length must be exactly the double that the
// compiler makes of the same decimal. Node 1 is A, the first tip after the root.
TEST_P(NewickLengths, ReadToTheNearestDouble) {
  Tree t;
  read_text(t, std::string("(A:") + GetParam().number + ",B:1);");
  EXPECT_EQ(t.nodes[1]->length, GetParam().value) << GetParam().number;
}

// Numbers too small for a double become 0 and are not refused, unlike 1e999 in MalformedNewick.
// The last two cases look alike but differ: 0.000001e-330 is 1e-336, below the smallest double,
// while 0.000001e-310 is 1e-316, which a subnormal double can still hold and must not be flushed
// to 0.
INSTANTIATE_TEST_SUITE_P(Cases, NewickLengths,
                         ::testing::Values(LengthCase{"1e-3", 0.001}, LengthCase{"0.1", 0.1},
                                           LengthCase{"12", 12.0}, LengthCase{"2.5E+2", 250.0},
                                           LengthCase{"+0.25", 0.25}, LengthCase{"-2.5", 0.0},
                                           LengthCase{"-0", 0.0}, LengthCase{"7E0", 7.0},
                                           LengthCase{"1e-400", 0.0},
                                           LengthCase{"0.000001e-330", 0.0},
                                           LengthCase{"0.000001e-310", 1e-316}));

struct BadCase {
  std::string text;
  int tree_number;
  std::string message;  // line, column and what, as in the stop message
};

// Two tables feed this suite, "Cases" for plain files and "Nexus" further down. Their prefixes
// must stay different, or the test names would clash.
class MalformedNewick : public ::testing::TestWithParam<BadCase> {};

// Compares the whole message, so changing a word of the reader's text or moving a column breaks
// the case.
TEST_P(MalformedNewick, StopsWithLineAndColumn) {
  EXPECT_EQ(stop_message(GetParam().text, GetParam().tree_number), invalid(GetParam().message))
      << GetParam().text;
}

// A column names the character where the fault shows: in "(((A;" the ';' is the fifth. At the end
// of the file it is one past the last character, so "(A,B)" gives column 6, and after a final
// newline column 1 of the next line. Things left open point back to where they open instead. The
// literal with \x01 is split in two because a hex escape would swallow the B that follows it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedNewick,
    ::testing::Values(
        BadCase{"", 1, "line 1, column 1: the file holds no tree"},
        BadCase{"  \n[only a comment]\n", 1, "line 3, column 1: the file holds no tree"},
        BadCase{bom, 1, "line 1, column 1: the file holds no tree"},
        // missing ';'
        BadCase{"(A,B)", 1, "line 1, column 6: the tree does not end with ';'"},
        BadCase{"(A,B)\n", 1, "line 2, column 1: the tree does not end with ';'"},
        // unbalanced parentheses
        BadCase{"((A,B),C;", 1, "line 1, column 9: ';' comes before a '(' is closed"},
        BadCase{"(((A;", 1, "line 1, column 5: ';' comes before 3 '(' are closed"},
        BadCase{"(((A", 1, "line 1, column 5: the file ends before 3 '(' are closed"},
        BadCase{"(A,", 1, "line 1, column 4: the file ends before a '(' is closed"},
        BadCase{"(A,B));", 1, "line 1, column 6: a ')' closes no '('"},
        BadCase{"(A,B),C;", 1, "line 1, column 6: a ',' stands outside every '('"},
        // what may follow a name, a length, a group, a label
        BadCase{"(A,\n B,\n (Homo sapiens,C));", 1,
                "line 3, column 8: expected ',' or ')' after a name"},
        BadCase{"(A:1:2,B);", 1, "line 1, column 5: expected ',' or ')' after a branch length"},
        BadCase{"((A,B)(C,D));", 1, "line 1, column 7: expected ',' or ')' after a group"},
        BadCase{"((A,B)x y,C);", 1, "line 1, column 9: expected ',' or ')' after a label"},
        BadCase{"(A,B)x y;", 1, "line 1, column 8: expected ';' after a label"},
        BadCase{"('A'B,C);", 1, "line 1, column 5: expected ',' or ')' after a name"},
        // tips without names
        BadCase{"(,A);", 1, "line 1, column 2: expected a tip name or '('"},
        BadCase{"();", 1, "line 1, column 2: expected a tip name or '('"},
        BadCase{"(A,B,]);", 1, "line 1, column 6: expected a tip name or '('"},
        BadCase{"('',A);", 1, "line 1, column 2: a tip has an empty name"},
        // lengths that are not numbers
        BadCase{"(A:x,B);", 1, "line 1, column 4: a branch length is not a number"},
        BadCase{"(A:1.2.3,B);", 1, "line 1, column 4: a branch length is not a number"},
        BadCase{"(A:1e,B);", 1, "line 1, column 4: a branch length is not a number"},
        BadCase{"(A:--1,B);", 1, "line 1, column 4: a branch length is not a number"},
        BadCase{"(A:inf,B);", 1, "line 1, column 4: a branch length is not a number"},
        BadCase{"(A:,B);", 1, "line 1, column 4: expected a number after ':'"},
        BadCase{"(A: [c] ,B);", 1, "line 1, column 9: expected a number after ':'"},
        BadCase{"(A:1e999,B);", 1, "line 1, column 4: a branch length is too large"},
        // unterminated quotes and comments point at where they open
        BadCase{"(A,\n  'Homo sapiens,B);", 1,
                "line 2, column 3: a quoted name that opens here is not closed on its line"},
        BadCase{"(A[note,B);\n", 1, "line 1, column 3: a comment that opens here is not closed"},
        BadCase{"(A[a [b] c,B);\n", 1, "line 1, column 3: a comment that opens here is not closed"},
        BadCase{"(A[&x={1,2],B);\n", 1,
                "line 1, column 3: a comment that opens here is not closed"},
        BadCase{"(A[&x=\"a],B);\n", 1, "line 1, column 3: a comment that opens here is not closed"},
        BadCase{"(A\x01"
                "B,C);",
                1, "line 1, column 3: a name holds a control character"},
        // text after a tree's ';' that is not another tree
        BadCase{"(A,B);\nxyz", 2, "line 2, column 4: the tree does not end with ';'"},
        BadCase{"(A,B); junk (C);", 2, "line 1, column 13: expected ';' after a name"},
        BadCase{"(A,B);\n(C,D)\n", 2, "line 3, column 1: the tree does not end with ';'"},
        // a fault in a tree before the one asked for
        BadCase{"(A,B;\n(C,D);\n", 2, "line 1, column 5: ';' comes before a '(' is closed"},
        // a NEXUS block without its #NEXUS line
        BadCase{"\nBEGIN TREES;\n TREE t = (A,B);\nEND;\n", 1,
                "line 2, column 1: the file begins with BEGIN, as a NEXUS block does, but has no "
                "#NEXUS line first"},
        BadCase{"[written by hand] begin\ttaxa;", 1,
                "line 1, column 19: the file begins with BEGIN, as a NEXUS block does, but has no "
                "#NEXUS line first"},
        // columns count characters, not bytes, and not the byte-order mark
        BadCase{"(Caf\xC3\xA9 B);", 1, "line 1, column 7: expected ',' or ')' after a name"},
        BadCase{bom + "(A B);", 1, "line 1, column 4: expected ',' or ')' after a name"},
        BadCase{"(A,\r\nB C);", 1, "line 2, column 3: expected ',' or ')' after a name"},
        // a tree beyond the last
        BadCase{"(A,B);\n(C,D);\n", 3,
                "line 3, column 1: the file holds 2 trees, so there is no tree 3"},
        BadCase{"(A,B);", 2, "line 1, column 7: the file holds 1 tree, so there is no tree 2"}));

// The tree number is refused without a position in the file, so the message does not have the
// shape that invalid() builds.
TEST(Newick, TreeNumbersCountFromOne) {
  EXPECT_EQ(stop_message("(A,B);", 0),
            "\nThere is no tree 0 in the tree file treefile: trees are counted from 1.\n");
}

// The second text ends with a group still open, after C, D and E have been read. None of them may
// show in t: the caller keeps the three nodes of the first read, the root, A and B.
TEST(Newick, AFailedReadLeavesTheTreeAsItWas) {
  Tree t;
  read_text(t, "(A,B);");
  EXPECT_THROW(read_text(t, "(C,(D,E)"), treeplot::RunStop);
  ASSERT_EQ(t.nodes.size(), 3u);
  EXPECT_EQ(t.name(t.nodes[1]), "A");
}

TEST(Newick, KeepsHighBytesAsTheyAre) {
  // The classic reader folds these into the stroke font's codes; the
  // strict reader hands every byte on.
  Tree t;
  // These bytes are not valid UTF-8, so the name must pass without any check of its encoding.
  read_text(t, "(a\xFF\x80\xAF\xB0\xFE,B);");
  EXPECT_EQ(t.name(t.nodes[1]), "a\xFF\x80\xAF\xB0\xFE");
}

// The stream and FILE* overloads must read alike. The extras report which tree was read, 1 by
// default, and for a plain Newick file the tree's name stays empty.
TEST(Newick, ReadsFromAStreamAndFromAFile) {
  const std::string text = "((A:1,B:2)90:1,C:3);\n(D,E);\n";
  NewickOptions second;
  second.tree_number = 2;

  std::istringstream in(text);
  Tree from_stream;
  NewickExtras a = treeplot::read_newick(from_stream, in, "treefile");
  EXPECT_EQ(describe(from_stream), "((A:1,B:2){90}:1,C:3)");
  EXPECT_EQ(a.tree_number, 1);
  EXPECT_TRUE(a.tree_name.empty());

  std::FILE* f = testkit::text_stream(text);
  Tree from_file;
  NewickExtras b = treeplot::read_newick(from_file, f, "treefile", second);
  // The file stays open after the read, and closing it is left to the caller.
  std::fclose(f);
  EXPECT_EQ(describe(from_file), "(D,E)");
  EXPECT_EQ(b.tree_number, 2);
}

// NEXUS files.

const std::string nexus_with_translate =
    "#NEXUS\n"
    "[written by hand]\n"
    "Begin Taxa;\n"
    "  Dimensions ntax=3;\n"
    "  TaxLabels 'Homo sapiens' Pan_troglodytes Gorilla;\n"
    "End;\n"
    "BEGIN TREES;\n"
    "\tTRANSLATE\n"
    "\t\t1 'Homo sapiens',\n"
    "\t\t2 Pan_troglodytes,\n"
    "\t\t3 Gorilla\n"
    "\t;\n"
    "\tTREE * best = [&R] ((1:0.1,2:0.2)90:0.05,3:0.3);\n"
    "\tTREE 'second one' = [&U] (1,(2,3));\n"
    "END;\n";

// Tips are looked up in the TRANSLATE table, while the group label 90 is kept although it is no
// token of it. The '*' before "best" is not part of the tree's name, and a quoted tree name loses
// its quotes.
TEST(Nexus, TranslatesTokensToNames) {
  Tree t;
  NewickExtras extras = read_text(t, nexus_with_translate);
  EXPECT_EQ(describe(t), "((Homo sapiens:0.1,Pan troglodytes:0.2){90}:0.05,Gorilla:0.3)");
  EXPECT_TRUE(t.lengths_present);
  EXPECT_EQ(extras.tree_name, "best");

  Tree second;
  extras = read_text(second, nexus_with_translate, 2);
  EXPECT_EQ(describe(second), "(Homo sapiens,(Pan troglodytes,Gorilla))");
  EXPECT_EQ(extras.tree_name, "second one");
}

// The skipped block hides an ';' and a '[' inside a quoted word, and an "end;" inside a comment;
// none of them may end a command or the block. ENDBLOCK closes a block as END does. Trees are
// counted through the whole file, so tree 2 is the only tree of the second TREES block.
TEST(Nexus, KeywordsInAnyCaseAndOtherBlocksSkipped) {
  const std::string text =
      "#nexus\n"
      "begin notes; text taxon=A text='a; b ''quoted'' [not a comment]\n spanning lines';"
      " [end; in a comment] end;\n"
      "BEGIN characters; matrix A 01 B 10; ENDBLOCK;\n"
      "begin trees;\n"
      "  title Mine; tree one = (A,B);\n"
      "End;\n"
      "BEGIN Trees; Tree two=((C,D)x,E); end;\n";
  Tree t;
  NewickExtras extras = read_text(t, text, 2);
  EXPECT_EQ(describe(t), "((C,D){x},E)");
  EXPECT_EQ(extras.tree_name, "two");
  EXPECT_EQ(extras.tree_number, 2);
}

// The second block has no table of its own. If the first one's were carried over, tree 2 would
// read as (A,B); here 1 and 2 remain names.
TEST(Nexus, ATranslateTableHoldsForItsOwnBlock) {
  const std::string text =
      "#NEXUS\n"
      "BEGIN TREES; TRANSLATE 1 A, 2 B; TREE t = (1,2); END;\n"
      "BEGIN TREES; TREE u = (1,2); END;\n";
  Tree t;
  read_text(t, text, 2);
  EXPECT_EQ(describe(t), "(1,2)");
}

// Without TRANSLATE and TAXA there is nothing to look a tip up in, so names are taken as written
// and the two files must give equal trees.
TEST(Nexus, BuildsWhatThePlainFileBuilds) {
  const std::string tree = "((A:1,'B b':2)95:0.5,(C_c:1.5,D:0.25):1);";
  Tree plain;
  read_text(plain, tree + "\n");
  Tree nexus;
  read_text(nexus, "#NEXUS\nBEGIN TREES;\nTREE t = " + tree + "\nEND;\n");
  EXPECT_EQ(describe(nexus), describe(plain));
  EXPECT_EQ(nexus.lengths_present, plain.lengths_present);
}

// A second table for the same test. Where the fault lies after the first tree, the case asks for
// tree 2, because the reader stops as soon as it has the tree asked for. An unclosed block or
// quote points to where it opens, although it is only noticed at the end of the file.
INSTANTIATE_TEST_SUITE_P(
    Nexus, MalformedNewick,
    ::testing::Values(
        BadCase{"#NEXUS\nBEGIN TAXA;\n DIMENSIONS NTAX=2;\nEND;\n", 1,
                "line 5, column 1: the NEXUS file has no TREES block"},
        BadCase{"#NEXUS\n", 1, "line 2, column 1: the NEXUS file has no TREES block"},
        BadCase{"#NEXUS\nBEGIN TREES;\nEND;\n", 1, "line 4, column 1: the file holds no tree"},
        BadCase{"#NEXUS\nBEGIN TREES;\n TRANSLATE 1 A, 2 B;\n TREE t = (1,3);\nEND;\n", 1,
                "line 4, column 14: the tip is not a token of the TRANSLATE table"},
        BadCase{"#NEXUS\nBEGIN TREES;\n TRANSLATE 1 A, 1 B;\n TREE t = (1,1);\nEND;\n", 1,
                "line 3, column 17: the TRANSLATE token is given twice"},
        BadCase{"#NEXUS\nBEGIN TREES;\n TRANSLATE 1 A 2 B;\nEND;\n", 1,
                "line 3, column 16: expected ',' or ';' after a TRANSLATE name"},
        BadCase{"#NEXUS\nBEGIN TREES;\n TRANSLATE 1 A, 2;\nEND;\n", 1,
                "line 3, column 18: expected a name after the TRANSLATE token"},
        BadCase{"#NEXUS\nbegin trees;\ntree t = (A,B);\n", 2,
                "line 2, column 1: the block that begins here does not end with END;"},
        BadCase{"#NEXUS\nbegin notes; text    'A;\n", 1,
                "line 2, column 22: a quoted word that opens here is not closed"},
        BadCase{"#NEXUS\nbegin taxa; taxlabels 'A;\n", 1,
                "line 2, column 23: a quoted name that opens here is not closed on its line"},
        BadCase{"#NEXUS\nBEGIN TREES;\nTREE t (A,B);\nEND;\n", 1,
                "line 3, column 8: expected '=' after the tree's name"},
        BadCase{"#NEXUS\nBEGIN TREES;\nTREE = (A,B);\nEND;\n", 1,
                "line 3, column 6: expected the tree's name after TREE"},
        BadCase{"#NEXUS\nBEGIN TREES;\nTREE t = (A,B):1\nEND;\n", 1,
                "line 4, column 1: expected ';' after a branch length"},
        BadCase{"#NEXUS\nBEGIN TREES;\nTREE t = (A:1,(B,C);\nEND;\n", 1,
                "line 3, column 20: ';' comes before a '(' is closed"},
        BadCase{"#NEXUS\ntree t = (A,B);\n", 1,
                "line 2, column 1: expected BEGIN and the name of a block"},
        BadCase{"#NEXUS\nBEGIN TREES\nTREE t = (A,B);\nEND;\n", 1,
                "line 3, column 1: expected ';' after the block's name"},
        BadCase{"#NEXUS\nBEGIN TREES; TREE t = (A,B); END\n", 2,
                "line 3, column 1: expected ';' after END"},
        BadCase{"#NEXUS\nBEGIN TAXA; TAXLABELS A B; END;\nBEGIN TREES; TREE t = (1,C); END;\n", 1,
                "line 3, column 26: the tip is neither a taxon of the TAXA block nor a taxon's "
                "number"},
        BadCase{"#NEXUS\nBEGIN TAXA; TAXLABELS A B; END;\nBEGIN TREES; TREE t = (1,3); END;\n", 1,
                "line 3, column 26: the tip is neither a taxon of the TAXA block nor a taxon's "
                "number"},
        BadCase{"#NEXUS\nBEGIN TREES; [a [b] TREE t = (A,B); END;\n", 1,
                "line 2, column 14: a comment that opens here is not closed"},
        BadCase{"#NEXUS\nBEGIN TREES; TREE t = (A,B); END;\n", 2,
                "line 3, column 1: the file holds 1 tree, so there is no tree 2"}));

// Agreement with the classic reader on plain files that both can read: the
// same records, names, lengths, counts and shape.

void expect_same_tree(const std::string& text) {
  Tree classic;
  testkit::read_tree_text(classic, text);
  Tree strict;
  read_text(strict, text);
  // Must come first and must be an ASSERT: the loop below indexes both tables with the same i, so
  // tables of different size would be read out of bounds.
  ASSERT_EQ(strict.nodes.size(), classic.nodes.size()) << text;
  EXPECT_EQ(strict.tip_count, classic.tip_count) << text;
  EXPECT_EQ(strict.lengths_present, classic.lengths_present) << text;

  // The parent of each node as an index into the table; -1 for the root.
  const auto parents = [](const Tree& t) {
    // Records of two trees have different addresses, so parents are compared by their place in the
    // table. For (A,(B,C)) the list is -1, 0, 0, 2, 2.
    std::unordered_map<const NodeRecord*, int> index;
    for (std::size_t i = 0; i < t.nodes.size(); ++i) index[t.nodes[i]] = static_cast<int>(i);
    std::vector<int> parent(t.nodes.size(), -1);
    for (std::size_t i = 0; i < t.nodes.size(); ++i)
      if (!t.nodes[i]->tip) treeplot::for_each_child(t.nodes[i], [&](const NodeRecord* c) {
        parent[static_cast<std::size_t>(index.at(c))] = static_cast<int>(i);
      });
    return parent;
  };
  // Equal parent lists over tables in the same order mean the same shape, with the children in the
  // same order too.
  EXPECT_EQ(parents(strict), parents(classic)) << text;
  for (std::size_t i = 0; i < strict.nodes.size(); ++i) {
    const NodeRecord* s = strict.nodes[i];
    const NodeRecord* c = classic.nodes[i];
    EXPECT_EQ(s->tip, c->tip) << text << " node " << i;
    // The classic reader keeps 30 characters and folds them for the
    // stroke font; the strict reader keeps the name whole and unchanged.
    std::string folded;
    // The strict name is cut before it is folded, to match what the classic reader stores: the
    // 35-letter name in the list below is compared by its first 30, which end in "abcd".
    for (char ch : strict.name(s).substr(0, treeplot::max_name_length))
      folded += treeplot::fold_name_char(static_cast<unsigned char>(ch));
    // Only tip names are compared; the labels of groups are left out.
    if (s->tip) {
      EXPECT_EQ(folded, classic.name(c)) << text << " node " << i;
    }
    EXPECT_EQ(s->subtree_tips, c->subtree_tips) << text << " node " << i;
    // Compared exactly, so both readers must round a decimal to the same double.
    EXPECT_EQ(s->length, c->length) << text << " node " << i;
  }
}

// Only texts both readers accept belong here. They include a lone tip, a group with one child, a
// root with a length, a name over the classic limit and bytes above 0x7F.
TEST(NewickAgreement, SameTreeAsTheClassicReader) {
  const char* texts[] = {
      "(A:0.1,B:0.2,(C:0.3,D:0.4):0.5);\n",
      "((A,B),C);\n",
      "(A,B:1);\n",
      "(A:1,B:2):3;\n",
      "A:1;\n",
      "(A,(B),C);\n",
      "((Homo_sapiens:0.0123,Pan_paniscus:0.25)anc:1.5,(x.y-z*#:12,\xE9t\xE9:0.125):0.75);\n",
      "(ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghi:1,B:1);\n",
  };
  for (const char* text : texts) expect_same_tree(text);
}

TEST(NewickAgreement, SameTreeOnAGeneratedTree) {
  // A tree of 2,000 tips grown by a fixed-seed generator: each tip in turn
  // opens a group, joins the current one, or closes some, at random.
  unsigned state = 12345;
  // A linear congruential generator. Unsigned overflow wraps by definition, and the result is
  // taken from the upper bits because the low bits of such a generator repeat after a short
  // period.
  const auto next = [&state](unsigned range) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % range;
  };
  std::string s = "(";
  int depth = 1;
  // One entry for each open group, the innermost last: whether something has been written in it
  // yet. It decides if a comma is due.
  std::vector<bool> has_child{false};
  for (int tip = 0; tip < 2000; ++tip) {
    // The comma separates the coming tip, or the groups opened around it, from the previous child.
    // It must be written before any '(' is added.
    if (has_child.back()) s += ",";
    has_child.back() = true;
    // Opens groups with a chance of one in three each time, up to a depth of 40. Each starts with
    // has_child false, so no comma follows its '('.
    while (next(3) == 0 && depth < 40) {
      has_child.back() = true;  // the new group is a child of the open one
      s += "(";
      ++depth;
      has_child.push_back(false);
    }
    has_child.back() = true;
    s += "t_" + std::to_string(tip) + ":" + std::to_string(next(1000)) + "." +
         std::to_string(next(100));
    // Closes groups with a chance of one in four. No "()" can arise, since the innermost group has
    // just received a tip and an outer one holds the group just closed. The outermost stays open,
    // or the next tip would fall outside the tree.
    while (depth > 1 && next(4) == 0) {
      s += "):0." + std::to_string(next(10000));
      --depth;
      has_child.pop_back();
    }
  }
  // Closes what the loop left open, down to the outermost group, which is then closed without a
  // length, as a root may be.
  while (depth > 1) {
    s += "):1";
    --depth;
  }
  s += ");\n";
  expect_same_tree(s);
}

// Builds "(((...(A,B)...,T2),T1);" nested `depth` levels.
std::string ladder(int depth) {
  // Opens all groups at once; "A:1,B:1)" closes the innermost, and each turn of the loop closes
  // one more after adding a tip. ladder(3) is "(((A:1,B:1):1,T2:1):1,T1:1);", so the tree has
  // depth groups and depth + 1 tips. The depth must be at least 1 for the parentheses to balance.
  std::string s(static_cast<std::size_t>(depth), '(');
  s += "A:1,B:1)";
  for (int i = depth - 1; i >= 1; --i) s += ":1,T" + std::to_string(i) + ":1)";
  s += ";\n";
  return s;
}

// A reader that called itself for each level would need 100,000 nested calls here and could
// overflow the stack.
TEST(Newick, DeepLadderReadsWithoutRecursion) {
  Tree t;
  read_text(t, ladder(100000));
  EXPECT_EQ(t.tip_count, 100001);
  // 100,001 tips and 100,000 groups. In preorder the groups take places 0 to 99,999, one inside
  // the other, so A stands at 100,000.
  EXPECT_EQ(t.nodes.size(), 200001u);
  EXPECT_EQ(t.root->subtree_tips, 100001);
  EXPECT_TRUE(t.lengths_present);
  // A is the deepest tip: 100,000 branches below the root.
  const NodeRecord* a = t.nodes[100000];
  ASSERT_TRUE(a->tip);
  EXPECT_EQ(t.name(a), "A");
  // Maps each child to its parent. The root is nobody's child and has no entry, which ends the
  // climb below.
  std::unordered_map<const NodeRecord*, const NodeRecord*> parent;
  for (const NodeRecord* n : t.nodes)
    for_each_child(n, [&](const NodeRecord* q) { parent[q] = n; });
  int steps = 0;
  const NodeRecord* n = a;
  for (auto up = parent.find(n); up != parent.end(); up = parent.find(n)) {
    n = up->second;
    ++steps;
  }
  // The climb must end at the root after exactly one step for each group, which shows that no
  // level was lost or joined to another.
  EXPECT_EQ(n, t.root);
  EXPECT_EQ(steps, 100000);
}

}  // namespace

namespace {

// Numbers count the TAXLABELS from 1, so 1 is Homo sapiens and 3 is Gorilla. Labels and numbers
// may be mixed in one tree, as u does.
TEST(Nexus, TaxonNumbersWithoutATranslateTableNameTheTaxaBlocksLabels) {
  const std::string text =
      "#NEXUS\n"
      "BEGIN TAXA; DIMENSIONS NTAX=3; TAXLABELS Homo_sapiens 'Pan paniscus' Gorilla; END;\n"
      "BEGIN TREES; TREE t = ((1,2),3); TREE u = ((Gorilla,'Pan paniscus'),1); END;\n";
  Tree t;
  read_text(t, text);
  EXPECT_EQ(describe(t), "((Homo sapiens,Pan paniscus),Gorilla)");
  Tree u;
  read_text(u, text, 2);
  EXPECT_EQ(describe(u), "((Gorilla,Pan paniscus),Homo sapiens)");
}

// An endless input: `pattern` again and again, counting what is taken.
class EndlessBuffer : public std::streambuf {
 public:
  // The pattern needs at least one byte: an empty one would leave nothing to step over.
  explicit EndlessBuffer(std::string pattern) : pattern_(std::move(pattern)) {}
  // Counts bytes by whole patterns as they are handed out, even if the reader uses only part of
  // the last one. The tests use it as an upper bound on what was taken.
  std::size_t given = 0;

 protected:
  int_type underflow() override {
    // Both pointers are null at first, so the first call fills the buffer too. Each refill sets
    // the pointers back to the start of the same string, which never changes, so they remain
    // valid.
    if (gptr() == egptr()) {
      given += pattern_.size();
      setg(&pattern_[0], &pattern_[0], &pattern_[0] + pattern_.size());
    }
    // Converts through to_int_type so that a byte 0xFF is not mistaken for the end of input. No
    // call returns the end of input, so code that waits for it would never finish.
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string pattern_;
};

TEST(EndlessInput, TheStrictReaderStopsAfterTheTreeAskedFor) {
  EndlessBuffer endless("(A,B);\n");
  std::istream in(&endless);
  Tree t;
  NewickOptions third;
  third.tree_number = 3;
  treeplot::read_newick(t, in, "standard input", third);
  EXPECT_EQ(describe(t), "(A,B)");
  // The pattern is 7 bytes and each holds one tree, so tree 3 must be finished without a fourth
  // pattern being asked for. On a live pipe, reading further could block.
  EXPECT_LE(endless.given, 3u * 7u);
}

TEST(EndlessInput, TheClassicReaderStopsAfterTheTreesLine) {
  EndlessBuffer endless("(A,B); and more\n");
  std::istream in(&endless);
  treeplot::StreamSource source(in);
  Tree t;
  treeplot::read_tree(t, source, "standard input");
  EXPECT_EQ(describe(t), "(A,B)");
  // One pattern is 16 bytes with its newline, so exactly one line was taken.
  EXPECT_EQ(endless.given, 16u);
}

TEST(EndlessInput, AnEndlessNameStopsAtTheLimit) {
  // A name that never ends, as from `tr '\0' a < /dev/zero`: the strict
  // reader would hold it all, the classic reader would read for ever.
  for (const bool strict : {true, false}) {
    // Names the reader in the output of a failure, as both turns share the checks below.
    SCOPED_TRACE(strict ? "strict" : "classic");
    EndlessBuffer endless("aaaaaaaaaa");
    std::istream in(&endless);
    Tree t;
    try {
      if (strict) {
        NewickOptions small;
        // The strict reader takes its limit from the options, the classic one as its last
        // argument.
        small.limit = 1000;
        treeplot::read_newick(t, in, "standard input", small);
      } else {
        treeplot::StreamSource source(in);
        treeplot::read_tree(t, source, "standard input", 1000);
      }
      // Reached only if the read returns normally, which would mean that the limit did not hold.
      FAIL() << "no stop";
    } catch (const treeplot::RunStop& stop) {
      EXPECT_EQ(stop.status, treeplot::bad_input_status);
      // The strict reader gives a position, column 1001, the first byte over the limit of 1000.
      // The classic message has none.
      EXPECT_EQ(stop.message,
                strict ? "\nThe tree file standard input holds a tree longer than 1000 bytes, the "
                         "most one tree may take (line 1, column 1001); nothing has been drawn.\n"
                       : "\nThe tree file standard input holds more than 1000 bytes before its "
                         "tree ends; nothing has been drawn.\n");
    }
    // Leaves 64 KiB beyond the limit for input that a reader fetches ahead in blocks; it must not
    // go on much past the limit.
    EXPECT_LE(endless.given, 1000u + 65536u);
  }
}

// The name "/dev/zero" is only a label for the message: the bytes come from the buffer, so no such
// device is needed.
TEST(EndlessInput, ZerosAreRefusedAtOnce) {
  // /dev/zero: the strict reader stops at the first byte, a control character.
  EndlessBuffer endless(std::string(4096, '\0'));
  std::istream in(&endless);
  Tree t;
  try {
    treeplot::read_newick(t, in, "/dev/zero");
    FAIL() << "no stop";
  } catch (const treeplot::RunStop& stop) {
    EXPECT_EQ(stop.message,
              "\nThe tree file /dev/zero is not a valid tree: line 1, column 1: a "
              "name holds a control character.\n");
  }
  // The fault is in the first byte, so at most 64 KiB may have been fetched by then.
  EXPECT_LE(endless.given, 65536u);
}

TEST(EndlessInput, EachTreeHasTheWholeLimit) {
  // Three trees of 7 bytes under a limit of 10 bytes a tree.
  NewickOptions small;
  // With its newline each tree takes 7 bytes and the text 21. A limit on the whole input would
  // stop in the second tree, so reading tree 3 shows that the count starts afresh for each tree.
  small.limit = 10;
  small.tree_number = 3;
  Tree t;
  // The same text is read first with the default limit. The next call then replaces the contents
  // of t, and that result is the one checked.
  read_text(t, "(A,B);\n(C,D);\n(E,F);\n", 3);
  treeplot::read_newick_text(t, "(A,B);\n(C,D);\n(E,F);\n", "treefile", small);
  EXPECT_EQ(describe(t), "(E,F)");
}

}  // namespace
