// The settings file: --config reads the long option names as TOML keys,
// options on the command line override it, --print-config writes the
// options given in the same form, and a key that names no option, a bad
// value or a missing file is refused with status 2.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run/command_line.h"
#include "run/command_run.h"
#include "testkit.h"

namespace {

// Runs the command-line program in-process through run_cli, which hands back the exit status and
// both output streams for the tests to judge. The tables of looks and refusals feed the
// parameterised tests, while two plain tests cover precedence and what the printed settings leave
// out. Drawings are compared as whole files, so a setting lost between option, settings file and
// printout shows up as a difference in the PostScript. The tests set up a ScratchDir before
// writing any file, because inputs and outputs go by bare relative names.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The whole command-line program in this process, in the current folder.
Outcome run_cli(std::vector<std::string> args) {
  // The program name must be in place before argv is built: argv holds pointers into these
  // strings, and a later insert could move them and leave the pointers dangling.
  args.insert(args.begin(), "treeplot");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  // Standard input is an empty stream, so a run that tried to read an answer would meet end of
  // file instead of waiting.
  std::istringstream in;
  std::ostringstream out, err;
  treeplot::CommandLineStreams streams{in, out, err};
  const int status = treeplot::command_line_main(static_cast<int>(argv.size()), argv.data(),
                                                 streams, {});
  return Outcome{status, out.str(), err.str()};
}

// Tips end at unequal depths, for instance Homo at 0.32 + 0.21 = 0.53 and Hylobates at 1.02.
const char* const tree_text = "((Homo:0.21,Pan:0.23):0.32,(Gorilla:0.4,Pongo:0.7):0.1,Hylobates:1.02);\n";

// Each row: the same look as options and as a settings file.
struct Look {
  // Becomes the suffix of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  std::vector<std::string> options;
  const char* file;
};

// The two halves of a row must be changed together. In the file choices are quoted, numbers are
// bare, and a flag such as --support becomes support = true; a short option such as -s appears
// under its long name.
const Look looks[] = {
    {"phenogram_right", {"--style", "phenogram", "--grow", "horizontal", "--label-angle", "90"},
     "style = \"phenogram\"\ngrow = \"horizontal\"\nlabel-angle = 90\n"},
    {"curvogram_scaled", {"-s", "curvogram", "--fixed-scale", "2.5", "--stem", "0.2"},
     "# a comment line\nstyle = \"curvogram\"\nfixed-scale = 2.5\nstem = 0.2\n"},
    {"strict_reader_support", {"--reader", "newick", "--support", "--nodes", "centered"},
     "reader = \"newick\"\nsupport = true\nnodes = \"centered\"\n"},
};

class ConfigLook : public ::testing::TestWithParam<Look> {};

TEST_P(ConfigLook, TheFileDrawsWhatTheOptionsDraw) {
  const Look& look = GetParam();
  testkit::ScratchDir dir;
  testkit::write_file("tree.nwk", tree_text);
  testkit::write_file("look.toml", look.file);
  for (const char* out : {"by-options.ps", "by-file.ps"}) {
    std::vector<std::string> args = {"tree.nwk", "--fontfile", testkit::shipped_font_path(), "-o",
                                     out};
    // The std::string makes this a comparison of text; two const char pointers would be compared
    // by address.
    if (std::string(out) == "by-options.ps") {
      args.insert(args.end(), look.options.begin(), look.options.end());
    } else {
      args.insert(args.end(), {"--config", "look.toml"});
    }
    const Outcome o = run_cli(args);
    ASSERT_EQ(o.status, 0) << o.err;
  }
  const std::string by_options = testkit::read_file("by-options.ps");
  // Two empty files would also be equal, so the comparison below needs this check first.
  EXPECT_FALSE(by_options.empty());
  EXPECT_EQ(by_options, testkit::read_file("by-file.ps"));
}

TEST_P(ConfigLook, PrintedSettingsReadBackToTheSameDrawing) {
  const Look& look = GetParam();
  testkit::ScratchDir dir;
  testkit::write_file("tree.nwk", tree_text);
  std::vector<std::string> print = {"tree.nwk", "--print-config"};
  print.insert(print.end(), look.options.begin(), look.options.end());
  const Outcome printed = run_cli(print);
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.err, "");
  // Nothing was drawn.
  std::FILE* plot = std::fopen("plotfile", "rb");
  // An expectation rather than an assertion, so that a file found by mistake still gets closed on
  // the next line.
  EXPECT_EQ(plot, nullptr);
  if (plot != nullptr) std::fclose(plot);
  // Standard output is saved unaltered, so it must be a valid settings file by itself, with no
  // other text mixed in.
  testkit::write_file("printed.toml", printed.out);

  std::vector<std::string> direct = {"tree.nwk", "--fontfile", testkit::shipped_font_path(), "-o",
                                     "direct.ps"};
  direct.insert(direct.end(), look.options.begin(), look.options.end());
  ASSERT_EQ(run_cli(direct).status, 0);
  // No look option is given here: the style and its companions can come only from printed.toml.
  const Outcome again = run_cli({"tree.nwk", "--fontfile", testkit::shipped_font_path(), "-o",
                                 "again.ps", "--config", "printed.toml"});
  ASSERT_EQ(again.status, 0) << again.err << "\n" << printed.out;
  EXPECT_EQ(testkit::read_file("direct.ps"), testkit::read_file("again.ps")) << printed.out;
}

// Three rows through two test bodies give six tests, with names ending in, for example,
// /phenogram_right.
INSTANTIATE_TEST_SUITE_P(Looks, ConfigLook, ::testing::ValuesIn(looks),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Config, TheCommandLineOverridesTheFile) {
  testkit::ScratchDir dir;
  testkit::write_file("look.toml", "style = \"curvogram\"\nlabel-angle = 30\n");
  const Outcome o = run_cli({"--config", "look.toml", "--style", "eurogram", "--print-config"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("style=\"eurogram\""), std::string::npos) << o.out;
  // The overridden value must be gone altogether, not printed beside the new one; label-angle, set
  // only in the file, must survive.
  EXPECT_EQ(o.out.find("curvogram"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("label-angle=30"), std::string::npos) << o.out;
}

TEST(Config, TheTreeAndTheOutputAreNotPartOfTheLook) {
  testkit::ScratchDir dir;
  const Outcome o = run_cli({"mine.nwk", "-o", "mine.svg", "--style", "phenogram", "--print-config"});
  ASSERT_EQ(o.status, 0) << o.err;
  // Both the tree and the output name start with "mine", so one search rules out the two of them.
  EXPECT_EQ(o.out.find("mine"), std::string::npos) << o.out;
  EXPECT_EQ(o.out.find("print-config"), std::string::npos) << o.out;
  testkit::write_file("look.toml", "output = \"elsewhere.svg\"\n");
  const Outcome refused = run_cli({"--config", "look.toml", "--print-config"});
  EXPECT_EQ(refused.status, 2);
}

struct Refusal {
  const char* name;
  const char* file;  // nullptr: the file is missing
  const char* message_part;
};

// The valid style line ahead of the misspelt key shows that one good key does not save the file.
const Refusal refusals[] = {
    {"unknown_key", "style = \"phenogram\"\nstlye = \"curvogram\"\n", "stlye"},
    {"bad_value", "label-angle = 100\n", "--label-angle"},
    {"bad_choice", "style = \"bushogram\"\n", "bushogram"},
    {"missing_file", nullptr, "look.toml"},
};

class ConfigRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ConfigRefusal, EndsWithOneLineAndStatusTwo) {
  const Refusal& r = GetParam();
  testkit::ScratchDir dir;
  testkit::write_file("tree.nwk", tree_text);
  if (r.file != nullptr) testkit::write_file("look.toml", r.file);
  const Outcome o = run_cli({"tree.nwk", "--config", "look.toml", "-o", "out.ps"});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find(r.message_part), std::string::npos) << o.err;
  // Exactly one newline means the refusal is a single line, with no usage text after it.
  EXPECT_EQ(testkit::count_of(o.err, "\n"), 1u) << o.err;
  std::FILE* plot = std::fopen("out.ps", "rb");
  EXPECT_EQ(plot, nullptr);
  if (plot != nullptr) std::fclose(plot);
}

INSTANTIATE_TEST_SUITE_P(Refusals, ConfigRefusal, ::testing::ValuesIn(refusals),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
