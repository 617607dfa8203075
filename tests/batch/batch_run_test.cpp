// Many trees in one run: every file a batch writes is the file a run of
// that one tree writes, whatever the number of threads; a bad tree is
// reported in its turn and the others are drawn; names from the file never
// take an output outside the pattern's folder.
#include "batch/batch_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testkit.h"

namespace {

namespace fs = std::filesystem;

// Calls the batch program's entry function inside the test process and judges it by the status and
// texts held here, together with the files it leaves in a scratch folder. Most tests write a tree
// file, call run with command-line arguments and compare the batch's files with those of
// single-tree runs or of another thread count. The remaining tests check which files exist, what
// the error text says and which command lines are refused. Paths are relative, so each test makes
// its ScratchDir before it writes or runs anything.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The program name goes in before argv is built, because argv holds pointers into the strings of
// args and a later insert could move them. The array has no closing null pointer, so argc alone
// bounds it.
Outcome run(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), "treeplot");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream in(input);
  std::ostringstream out, err;
  treeplot::CommandLineStreams streams{in, out, err};
  const int status =
      treeplot::batch::program_main(static_cast<int>(argv.size()), argv.data(), streams, {});
  return Outcome{status, out.str(), err.str()};
}

// A random rooted binary tree over tips 1..N (the TRANSLATE table's
// numbers), every branch with a length, from the test kit.
std::string random_tree(testkit::Rng& rng, int tips) {
  // Equal minimum and maximum give every tree exactly the tips that the TRANSLATE table lists; a
  // tree with more tips would use numbers the table lacks.
  testkit::RandomTreeShape shape;
  shape.min_tips = shape.max_tips = tips;
  shape.max_children = 2;
  shape.name_stems = {""};
  shape.first_number = 1;
  std::string tree = testkit::random_newick(rng, shape);
  tree.pop_back();  // the line end: the tree is one line of the TREES block
  return tree;
}

// A NEXUS file of `count` trees named STATE_k over a TRANSLATE table.
std::string nexus_sample(int count, int tips, unsigned seed) {
  // One generator serves all the trees and is passed on by reference, so each tree continues its
  // sequence. Making it anew from the seed inside the loop would repeat the same tree.
  testkit::Rng rng(seed);
  std::string text =
      "#NEXUS\nbegin taxa;\n  dimensions ntax=" + std::to_string(tips) + ";\n  taxlabels";
  for (int i = 1; i <= tips; ++i) text += " 'Taxon " + std::to_string(i) + "'";
  text += ";\nend;\nbegin trees;\n  translate\n";
  for (int i = 1; i <= tips; ++i) {
    // The last entry ends in a semicolon, which closes the TRANSLATE command; with 5 tips there
    // are four commas and then one semicolon.
    text += "    " + std::to_string(i) + " 'Taxon " + std::to_string(i) + "'" +
            (i < tips ? ",\n" : ";\n");
  }
  for (int t = 1; t <= count; ++t) {
    std::string tree = random_tree(rng, tips);
    // The number in the name is a hundred times the tree's position, so a file named by {name}
    // can't be mistaken for one named by {n}: tree 3 is STATE_300.
    text += "  tree STATE_" + std::to_string(t * 100) + " = [&R] " + tree + "\n";
  }
  return text + "end;\n";
}

// The element at index 3, the value after --fontfile, is only a place that with_look fills in. An
// option added before it would shift that index and put the font path in the wrong argument.
const std::vector<std::string> look = {"--reader", "newick",    "--fontfile", "",
                                       "--style",  "phenogram", "--grow",     "horizontal"};

std::vector<std::string> with_look(std::vector<std::string> args) {
  std::vector<std::string> l = look;
  l[3] = testkit::shipped_font_path();
  args.insert(args.end(), l.begin(), l.end());
  return args;
}

TEST(Batch, EveryFileIsTheSingleTreeRunsFile) {
  testkit::ScratchDir dir;
  testkit::write_file("sample.trees", nexus_sample(6, 9, 1));
  for (const char* extension : {"ps", "hpgl"}) {
    const std::string pattern = std::string("out/tree-{n}.") + extension;
    // Both formats go into the same folder and differ only in the extension, so the second round
    // leaves the first round's files alone.
    const Outcome batch = run(with_look({"sample.trees", "--all-trees", "-j", "1", "-o", pattern}));
    ASSERT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(batch.err, "");
    for (int n = 1; n <= 6; ++n) {
      const std::string single = "single." + std::string(extension);
      // Each single run writes over the same file, so the comparison has to come before the next
      // tree's run.
      const Outcome one =
          run(with_look({"sample.trees", "--tree", std::to_string(n), "-o", single}));
      ASSERT_EQ(one.status, 0) << one.err;
      const std::string mine =
          testkit::read_file("out/tree-" + std::to_string(n) + "." + extension);
      // Two empty files would compare equal, so the batch's file must first be shown to have
      // content.
      EXPECT_FALSE(mine.empty());
      EXPECT_EQ(mine, testkit::read_file(single)) << extension << " tree " << n;
    }
  }
}

TEST(Batch, FourThreadsWriteWhatOneWrites) {
  testkit::ScratchDir dir;
  testkit::write_file("sample.trees", nexus_sample(40, 12, 2));
  ASSERT_EQ(
      run(with_look({"sample.trees", "--all-trees", "-j", "1", "-o", "one/{name}.ps"})).status, 0);
  const Outcome four =
      run(with_look({"sample.trees", "--all-trees", "-j", "4", "-o", "four/{name}.ps"}));
  ASSERT_EQ(four.status, 0) << four.err;
  int files = 0;
  for (const auto& entry : fs::directory_iterator("one")) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(testkit::read_file("one/" + name), testkit::read_file("four/" + name)) << name;
    ++files;
  }
  // The loop compares only what it finds in the folder, so an empty folder would pass it. The
  // count shows that all 40 trees were written and that no two shared a name.
  EXPECT_EQ(files, 40);
  EXPECT_FALSE(fs::exists("one/STATE_0.ps"));
  // The fortieth tree is named 40 * 100, so this is the last file of the batch.
  EXPECT_TRUE(fs::exists("four/STATE_4000.ps"));
}

TEST(Batch, AMalformedTreeIsReportedAndTheOthersAreDrawn) {
  testkit::ScratchDir dir;
  // Plain Newick trees one after another; the third lacks a parenthesis.
  testkit::write_file("trees.nwk",
                      "((A:1,B:2):1,C:3);\n(D:1,(E:1,F:2):0.5);\n((G:1,H:2):1,I:3;\n(J:1,K:2);\n");
  for (const char* jobs : {"1", "3"}) {
    // Each thread count has its own folder, so files from the first round can't satisfy the checks
    // of the second.
    const Outcome o = run(with_look(
        {"trees.nwk", "--all-trees", "-j", jobs, "-o", std::string("j") + jobs + "/t{n}.ps"}));
    EXPECT_EQ(o.status, 1);
    const std::string folder = std::string("j") + jobs;
    // Tree 4 is the telling one: the parenthesis missing from tree 3 must not swallow the tree
    // after it, and tree 4 must keep its number.
    for (int n : {1, 2, 4}) {
      EXPECT_TRUE(fs::exists(folder + "/t" + std::to_string(n) + ".ps")) << n;
    }
    EXPECT_FALSE(fs::exists(folder + "/t3.ps"));
    const std::vector<std::string> lines = testkit::lines_of(o.err);
    // This stops the test on a wrong count, since the checks below index both lines.
    ASSERT_EQ(lines.size(), 2u) << o.err;
    // The tree's number once: the reader's line names it already.
    EXPECT_EQ(lines[0].rfind("treeplot: tree 3 ", 0), 0u) << o.err;
    // The prefix "treeplot: " is 10 characters long, so the first mention starts at 10. A search
    // from 12 passes over it and finds only a second one.
    EXPECT_EQ(lines[0].find("tree 3", 12), std::string::npos) << o.err;
    EXPECT_EQ(lines[1], "treeplot: 1 of 4 trees could not be drawn");
  }
}

// A fault outside every tree (here a block left without END) ends the
// reading: the trees before it are drawn, and the fault is the file's, not
// said as the last tree's nor counted as a tree.
TEST(Batch, AFaultOfTheFileIsTheFilesNotTheLastTrees) {
  testkit::ScratchDir dir;
  // The text ends after the second tree's semicolon, so both trees are whole and only the block is
  // left open.
  testkit::write_file("trees.nex", "#NEXUS\nBEGIN TREES;\n TREE a = (A,B);\n TREE b = (C,D);\n");
  for (const char* jobs : {"1", "3"}) {
    const std::string folder = std::string("j") + jobs;
    const Outcome o =
        run(with_look({"trees.nex", "--all-trees", "-j", jobs, "-o", folder + "/t{n}.ps"}));
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(fs::exists(folder + "/t1.ps"));
    EXPECT_TRUE(fs::exists(folder + "/t2.ps"));
    // The whole error text is compared, so an added line for tree 2 or a closing count of undrawn
    // trees would fail here. The position given is where the block begins, not where the text ran
    // out.
    EXPECT_EQ(o.err,
              "treeplot: The tree file trees.nex is not a valid tree: line 2, column 1: the block "
              "that begins here does not end with END;.\n")
        << jobs;
  }
}

TEST(Batch, NamesFromTheFileStayInsideTheOutputFolder) {
  testkit::ScratchDir dir;
  const std::string tree = "((A:1,B:2):1,C:3);";
  testkit::write_file("hostile.trees",
                      "#NEXUS\nbegin trees;\n"
                      "  tree '../x' = " +
                          tree + "\n  tree '/' = " + tree + "\n  tree '..' = " + tree +
                          "\n  tree '' = " + tree + "\n  tree '/etc/passwd' = " + tree +
                          "\n  tree '.hidden' = " + tree + "\nend;\n");
  // The folder is made before the first listing; otherwise it would itself show up as a difference
  // between the two listings.
  fs::create_directory("out");
  const std::set<std::string> before = [] {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
    return names;
  }();
  const Outcome o = run(with_look({"hostile.trees", "--all-trees", "-o", "out/{name}.ps"}));
  EXPECT_EQ(o.status, 0) << o.err;
  std::set<std::string> after;
  for (const auto& e : fs::directory_iterator(".")) after.insert(e.path().filename().string());
  EXPECT_EQ(before, after) << "a file was written beside the output folder";
  std::set<std::string> written;
  for (const auto& e : fs::recursive_directory_iterator("out")) {
    // The walk goes into subfolders, so a slash in a tree's name that became a folder under out
    // would be met here as an entry that is not a regular file.
    EXPECT_TRUE(e.is_regular_file()) << e.path();
    const std::string name = e.path().filename().string();
    EXPECT_NE(name[0], '.') << name;
    written.insert(name);
  }
  // The set holds distinct names, so six entries mean that the six trees got six different files,
  // even where little of a name can be kept.
  EXPECT_EQ(written.size(), 6u);
}

TEST(Batch, SelectedTreesOnlyAndTheMissingOnesNamed) {
  testkit::ScratchDir dir;
  testkit::write_file("sample.trees", nexus_sample(5, 6, 3));
  const Outcome o = run(with_look({"sample.trees", "--trees", "2,4-5", "-o", "sel/{n}.ps"}));
  ASSERT_EQ(o.status, 0) << o.err;
  std::set<std::string> written;
  for (const auto& e : fs::directory_iterator("sel")) written.insert(e.path().filename().string());
  EXPECT_EQ(written, (std::set<std::string>{"2.ps", "4.ps", "5.ps"}));

  const Outcome beyond = run(with_look({"sample.trees", "--trees", "5-7", "-o", "far/{n}.ps"}));
  // The range 5-7 runs past a file of five trees: tree 5 is still drawn, the absent ones are
  // reported, and the status is 1, as for a malformed tree.
  EXPECT_EQ(beyond.status, 1);
  EXPECT_TRUE(fs::exists("far/5.ps"));
  EXPECT_NE(beyond.err.find("tree 6: not in sample.trees, which holds 5 trees"), std::string::npos)
      << beyond.err;
}

TEST(Batch, TreesFromStandardInput) {
  testkit::ScratchDir dir;
  const Outcome o =
      run(with_look({"-", "--all-trees", "-o", "in/{n}.ps"}), "(A:1,B:2);\n((C:1,D:1):1,E:2);\n");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(fs::exists("in/1.ps"));
  EXPECT_TRUE(fs::exists("in/2.ps"));
}

// A command line that must be refused. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits and underscores. The args leave out the input file, which the
// test puts first, and message_part is a piece of the error text that shows the refusal came for
// the expected reason.
struct Refusal {
  const char* name;
  std::vector<std::string> args;
  const char* message_part;
};

class BatchRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(BatchRefusal, OneLineAndStatusTwoAndNothingWritten) {
  const Refusal& r = GetParam();
  testkit::ScratchDir dir;
  testkit::write_file("sample.trees", nexus_sample(3, 5, 4));
  std::vector<std::string> args = {"sample.trees"};
  args.insert(args.end(), r.args.begin(), r.args.end());
  const Outcome o = run(args);
  EXPECT_EQ(o.status, 2) << o.err;
  EXPECT_NE(o.err.find(r.message_part), std::string::npos) << o.err;
  EXPECT_EQ(testkit::count_of(o.err, "\n"), 1u) << o.err;
  // The one entry left is sample.trees, so a refusal must come before any output file or folder is
  // made.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST(Batch, TheFigureLookToo) {
  testkit::ScratchDir dir;
  testkit::write_file("sample.trees", nexus_sample(5, 8, 5));
  // The arguments skip with_look, so the program's own defaults for reader and look apply here.
  const Outcome batch = run({"sample.trees", "--all-trees", "-j", "3", "-o", "fig/{n}.svg"});
  ASSERT_EQ(batch.status, 0) << batch.err;
  for (int n = 1; n <= 5; ++n) {
    const Outcome one = run({"sample.trees", "--tree", std::to_string(n), "-o", "one.svg"});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(testkit::read_file("fig/" + std::to_string(n) + ".svg"),
              testkit::read_file("one.svg"))
        << n;
  }
}

// The classic look through cairo: cairo numbers an SVG page's group from a
// counter of the whole process, so in one process the third tree's page
// would be "surface3" unless the writer numbers it by the page alone.
TEST(Batch, TheClassicLookThroughCairoIsTheSingleRunsFileInEveryFormat) {
  testkit::ScratchDir dir;
  testkit::write_file("sample.trees", nexus_sample(4, 7, 6));
  for (const char* extension : {"svg", "pdf", "ps", "png"}) {
    std::vector<std::string> singles;
    for (int n = 1; n <= 4; ++n) {
      const std::string single = "single-" + std::to_string(n) + "." + extension;
      const Outcome one =
          run({"sample.trees", "--look", "classic", "--tree", std::to_string(n), "-o", single});
      ASSERT_EQ(one.status, 0) << one.err;
      // The contents are kept in tree order from index 0, so tree n is found at n - 1 when both
      // batches are compared below.
      singles.push_back(testkit::read_file(single));
      ASSERT_FALSE(singles.back().empty());
    }
    // Two batches in one process: the second's surfaces come after the first's.
    for (const char* jobs : {"1", "4"}) {
      const std::string folder = std::string(extension) + "-j" + jobs;
      const Outcome batch = run({"sample.trees", "--look", "classic", "--all-trees", "-j", jobs,
                                 "-o", folder + "/{n}." + extension});
      ASSERT_EQ(batch.status, 0) << batch.err;
      for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(testkit::read_file(folder + "/" + std::to_string(n) + "." + extension),
                  singles[static_cast<std::size_t>(n - 1)])
            << folder << " tree " << n;
      }
    }
  }
}

// Where a pattern has no placeholder, the message must name {n}; in the other rows it must name
// the option or reader at fault. For example, the range 3-1 runs backwards and must be answered
// with --trees.
const Refusal refusals[] = {
    {"no_placeholder", {"--reader", "newick", "--all-trees", "-o", "all.svg"}, "{n}"},
    {"classic_look_in_one_file", {"--all-trees", "--look", "classic", "-o", "all.ps"}, "{n}"},
    {"standard_output", {"--reader", "newick", "--all-trees", "-o", "-"}, "{n}"},
    {"one_tree_asked_too",
     {"--reader", "newick", "--all-trees", "--tree", "2", "-o", "{n}.ps"},
     "--tree"},
    {"classic_reader", {"--reader", "classic", "--all-trees", "-o", "{n}.ps"}, "classic"},
    {"bad_range", {"--reader", "newick", "--trees", "3-1", "-o", "{n}.ps"}, "--trees"},
    {"no_threads", {"--reader", "newick", "--all-trees", "-j", "0", "-o", "{n}.ps"}, "-j"},
};

// The row's name replaces the default index, so a failure reads as BatchRefusal with, say,
// bad_range at its end.
INSTANTIATE_TEST_SUITE_P(Refusals, BatchRefusal, ::testing::ValuesIn(refusals),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
