// --page is honoured by every device whose row takes a page and refused,
// with its message, by every other one: never silently ignored.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "devices/catalogue.h"
#include "run/command_run.h"
#include "testkit.h"

namespace {

struct Outcome {
  int status;
  std::string err;
};

Outcome run_cli(std::vector<std::string> args) {
  args.insert(args.begin(), "treeplot");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream in;
  std::ostringstream out, err;
  treeplot::CommandLineStreams streams{in, out, err};
  const int status =
      treeplot::command_line_main(static_cast<int>(argv.size()), argv.data(), streams, {});
  return Outcome{status, err.str()};
}

class PageRule : public testing::Test {
 protected:
  void SetUp() override {
    testkit::write_file("tree.nwk", "((Alpha:1,Beta:2):1,Gamma:3);\n");
    testkit::copy_shipped_font();
  }
  testkit::ScratchDir dir;
};

bool takes_page(const treeplot::DeviceRow& row) {
  return row.surface_rule == treeplot::SurfaceRule::page ||
         row.surface_rule == treeplot::SurfaceRule::growing_page;
}

TEST_F(PageRule, EveryDeviceTakesThePageOrRefusesItByName) {
  for (const treeplot::DeviceRow& row : treeplot::device_table()) {
    const Outcome o = run_cli({"tree.nwk", "-d", row.name, "--page", "10x12", "-o", "out"});
    if (takes_page(row)) {
      EXPECT_EQ(o.status, 0) << row.name << ": " << o.err;
    } else {
      EXPECT_EQ(o.status, 2) << row.name;
      EXPECT_EQ(o.err, std::string("treeplot: --page: the ") + row.name +
                           " device has a fixed surface\n");
    }
  }
}

// The classic PostScript device: a 10 x 12 cm page is 283.46 x 340.16
// points, so the box is 284 x 341, and the drawing, moves and lines alike,
// lies inside it.
TEST_F(PageRule, ThePostScriptBoxIsThePage) {
  ASSERT_EQ(run_cli({"tree.nwk", "--look", "classic", "-o", "small.ps", "--page", "10x12"}).status, 0);
  const std::string ps = testkit::read_file("small.ps");
  EXPECT_NE(ps.find("\n%%BoundingBox: 0 0 284 341\n"), std::string::npos) << ps.substr(0, 200);
  std::istringstream lines(ps);
  std::string line;
  int points = 0;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    for (std::size_t i = 2; i < w.size(); ++i) {
      if (w[i] != "moveto" && w[i] != "lineto") continue;
      const double x = std::stod(w[i - 2]);
      const double y = std::stod(w[i - 1]);
      EXPECT_GE(x, 0.0) << line;
      EXPECT_LE(x, 284.0) << line;
      EXPECT_GE(y, 0.0) << line;
      EXPECT_LE(y, 341.0) << line;
      ++points;
    }
  }
  EXPECT_GT(points, 10);
  // Without --page the box is the whole letter page, as the dialogue writes it.
  ASSERT_EQ(run_cli({"tree.nwk", "--look", "classic", "-o", "letter.ps"}).status, 0);
  EXPECT_NE(testkit::read_file("letter.ps").find("\n%%BoundingBox: 0 0 612 792\n"),
            std::string::npos);
  ASSERT_EQ(run_cli({"tree.nwk", "--look", "classic", "-o", "a4.ps", "--page", "A4"}).status, 0);
  EXPECT_NE(testkit::read_file("a4.ps").find("\n%%BoundingBox: 0 0 596 842\n"), std::string::npos);
}

}  // namespace
