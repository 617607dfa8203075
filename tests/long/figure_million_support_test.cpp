// A random tree of 1,000,000 tips whose interior nodes carry bootstrap
// values, drawn with --support under a memory limit of 1 GiB: SVG, PDF and
// PostScript either draw every name and every value within it, or stop up
// front with a message naming the limit and status 1; a stopped run leaves
// no file, temporary or not.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testkit.h"

namespace {

struct SupportTree {
  std::string text;
  std::size_t supports = 0;  // interior nodes but the root, each labelled
};

// Tips t1, t2, ... with random lengths; neighbours joined at random, level
// by level (so any size is built without recursion, in a few passes), each
// join labelled with a whole number from 0 to 100.
SupportTree random_support_tree(int tips, uint64_t seed) {
  testkit::Rng rng(seed);
  const auto length = [&] { return ":0." + std::to_string(1000 + rng.below(9000)); };
  std::vector<std::string> level;
  level.reserve(static_cast<std::size_t>(tips));
  for (int i = 1; i <= tips; ++i) level.push_back("t" + std::to_string(i) + length());
  SupportTree tree;
  while (level.size() > 1) {
    std::vector<std::string> up;
    up.reserve(level.size());
    for (std::size_t i = 0; i < level.size(); ++i) {
      if (i + 1 < level.size() && rng.chance(70)) {
        std::string joined = "(" + level[i] + "," + level[i + 1] + ")";
        i += 1;
        if (level.size() == 2) {
          up.push_back(std::move(joined));  // the root: no label, no length
          break;
        }
        joined += std::to_string(rng.below(101)) + length();
        ++tree.supports;
        up.push_back(std::move(joined));
      } else {
        up.push_back(std::move(level[i]));
      }
    }
    level = std::move(up);
  }
  tree.text = level.front() + ";\n";
  return tree;
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(LongFigure, AMillionTipsWithSupportValuesDrawWithinAGibibyteOrStop) {
  const std::string folder = testkit::binary_dir() + "/figure-million-support-test";
  testkit::run_command("rm -rf '" + folder + "' && mkdir -p '" + folder + "'");
  const SupportTree tree = random_support_tree(1000000, 7);
  ASSERT_GT(tree.supports, 900000u);
  testkit::write_file(folder + "/tree.nwk", tree.text);
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
  for (const char* format : {"svg", "pdf", "ps"}) {
    SCOPED_TRACE(format);
    std::string said;
    const int status = testkit::run_command(
        "cd '" + folder + "' && ulimit -v 1048576 && timeout 900 '" + testkit::binary_dir() +
            "/treeplot' tree.nwk --support -o million." + format,
        &said);
    std::string listing;
    testkit::run_command("ls -A '" + folder + "'", &listing);
    if (status == 0) {
      EXPECT_EQ(said, "");
      const std::string out = testkit::read_file(folder + "/million." + format);
      EXPECT_GT(out.size(), 1000000u * 5);
      if (std::string(format) == "svg") {
        // Every name, every support value (the layout draws them all or
        // stops) and the scale bar's label.
        EXPECT_EQ(count_of(out, "<text "), 1000000u + tree.supports + 1);
      }
      EXPECT_EQ(listing, std::string("million.") + format + "\ntree.nwk\n");
      std::remove((folder + "/million." + format).c_str());
    } else {
      EXPECT_EQ(status, 1) << said;
      EXPECT_NE(said.find("1 GiB"), std::string::npos) << said;
      EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
      EXPECT_EQ(listing, "tree.nwk\n") << said;
    }
  }
}

}  // namespace
