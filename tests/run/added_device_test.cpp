// A device added as one file and one row (null_device.cpp) is listed by the
// menus and --help, chosen by its name and by its extension, and draws the
// tree, with no other line of the program changed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "devices/catalogue.h"
#include "null_device.h"
#include "run/command_line.h"
#include "run/command_run.h"
#include "testkit.h"

namespace {

const treeplot::DeviceTable& with_null() {
  static const treeplot::DeviceTable table = treeplot::device_table().with(testkit::null_device_row());
  return table;
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome run_cli(std::vector<std::string> args) {
  args.insert(args.begin(), "treeplot");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream in;
  std::ostringstream out, err;
  treeplot::CommandLineStreams streams{in, out, err};
  const int status = treeplot::command_line_main(static_cast<int>(argv.size()), argv.data(),
                                                 streams, {}, with_null());
  return Outcome{status, out.str(), err.str()};
}

class AddedDevice : public testing::Test {
 protected:
  void SetUp() override {
    testkit::write_file("tree.nwk", "((A:1,B:2):1,C:3);\n");
    testkit::copy_shipped_font();
  }
  testkit::ScratchDir dir;
};

TEST_F(AddedDevice, HelpListsItsNameAndExtensions) {
  const Outcome o = run_cli({"--help"});
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.out.find(", null}"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find(".png .html .htm .null .nul)"), std::string::npos) << o.out;
  // The program's own table knows nothing of it.
  EXPECT_EQ(treeplot::device_table().named("null"), nullptr);
}

TEST_F(AddedDevice, ChosenByNameAndByExtensionItDrawsTheTree) {
  const Outcome by_name = run_cli({"tree.nwk", "-d", "null", "-o", "by-name"});
  ASSERT_EQ(by_name.status, 0) << by_name.err;
  const std::string drawn = testkit::read_file("by-name");
  EXPECT_EQ(drawn.rfind("null 3 tips\n", 0), 0u) << drawn;
  EXPECT_EQ(drawn.substr(drawn.size() - 4), "end\n");
  // Three tips and their two joins: at least five lines, and the label
  // strokes of A, B and C after them.
  std::size_t lines = 0;
  for (std::size_t at = drawn.find("\nL "); at != std::string::npos; at = drawn.find("\nL ", at + 1)) {
    ++lines;
  }
  EXPECT_GT(lines, 5u);
  // Every point lies on its 20 x 20 cm page, at 10 units per cm.
  std::istringstream points(drawn);
  std::string word;
  long x = 0;
  long y = 0;
  std::getline(points, word);
  while (points >> word && word != "end") {
    ASSERT_TRUE(points >> x >> y);
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 200);
    EXPECT_GE(y, 0);
    EXPECT_LE(y, 200);
  }

  for (const char* file : {"tree.null", "TREE.NUL"}) {
    const Outcome by_extension = run_cli({"tree.nwk", "-o", file});
    ASSERT_EQ(by_extension.status, 0) << by_extension.err;
    EXPECT_EQ(testkit::read_file(file), drawn) << file;
  }
}

TEST_F(AddedDevice, TheDialogueMenuListsItAndItsLetterChoosesIt) {
  testkit::ScriptedRun run("Z\nN\n");
  run.ctx.device.devices = &with_null();
  treeplot::choose_plotter(run.console, run.ctx.device);
  EXPECT_EQ(run.ctx.device.kind, testkit::null_kind);
  EXPECT_NE(run.text().find(testkit::null_device_row().menu_line), std::string::npos);
  treeplot::plotter_parameters(run.console, run.ctx.device);
  EXPECT_EQ(run.ctx.device.paper_width, 20.0);
  EXPECT_EQ(run.ctx.device.x_units_per_cm, 10.0);
}

TEST_F(AddedDevice, ItsPageRuleTakesAPageSize) {
  const Outcome o = run_cli({"tree.nwk", "-d", "null", "--page", "10x10", "-o", "small"});
  ASSERT_EQ(o.status, 0) << o.err;
  std::istringstream points(testkit::read_file("small"));
  std::string word;
  long x = 0;
  long y = 0;
  std::getline(points, word);
  long widest = 0;
  while (points >> word && word != "end") {
    ASSERT_TRUE(points >> x >> y);
    EXPECT_LE(x, 100);
    EXPECT_LE(y, 100);
    if (x > widest) widest = x;
  }
  EXPECT_GT(widest, 50);
}

}  // namespace
