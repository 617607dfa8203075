// A tree of 1,000,000 tips in the figure look, under a memory limit of
// 1 GiB: SVG, PDF and PostScript either draw within it or stop with a
// message and status 1; a stopped run leaves no file, temporary or not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit.h"

namespace {

// A balanced tree of `tips` tips named t1, t2, ..., each branch 0.1 long:
// neighbours joined level by level.
std::string balanced_tree(int tips) {
  std::vector<std::string> level;
  level.reserve(static_cast<std::size_t>(tips));
  for (int i = 1; i <= tips; ++i) level.push_back("t" + std::to_string(i) + ":0.1");
  while (level.size() > 1) {
    std::vector<std::string> up;
    up.reserve(level.size() / 2 + 1);
    for (std::size_t i = 0; i + 1 < level.size(); i += 2) {
      up.push_back("(" + level[i] + "," + level[i + 1] + "):0.1");
    }
    if (level.size() % 2 == 1) up.push_back(std::move(level.back()));
    level = std::move(up);
  }
  return level.front() + ";\n";
}

TEST(LongFigure, AMillionTipsDrawWithinAGibibyteOrStop) {
  const std::string folder = testkit::binary_dir() + "/figure-million-test";
  testkit::run_command("rm -rf '" + folder + "' && mkdir -p '" + folder + "'");
  testkit::write_file(folder + "/tree.nwk", balanced_tree(1000000));
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
  for (const char* format : {"svg", "pdf", "ps"}) {
    SCOPED_TRACE(format);
    std::string said;
    const int status =
        testkit::run_command("cd '" + folder + "' && ulimit -v 1048576 && timeout 600 '" +
                                 testkit::binary_dir() + "/treeplot' tree.nwk -o million." + format,
                             &said);
    std::string listing;
    testkit::run_command("ls -A '" + folder + "'", &listing);
    if (status == 0) {
      EXPECT_EQ(said, "");
      const std::string out = testkit::read_file(folder + "/million." + format);
      EXPECT_GT(out.size(), 1000000u * 4);
      EXPECT_EQ(listing, std::string("million.") + format + "\ntree.nwk\n");
      std::remove((folder + "/million." + format).c_str());
    } else {
      EXPECT_EQ(status, 1) << said;
      EXPECT_FALSE(said.empty());
      EXPECT_EQ(listing, "tree.nwk\n") << said;
    }
  }
}

}  // namespace
