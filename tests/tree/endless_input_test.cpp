// Endless input through the whole program: a pipe that never ends, and
// /dev/zero. Each run must end on its own, within a memory limit far below
// what the input would take if it were held.
#include <gtest/gtest.h>

#include <string>

#include "testkit.h"

namespace {

std::string program() { return testkit::binary_dir() + "/treeplot"; }

// The address sanitizer reserves more address space than any such limit
// allows; under it the runs are held to the time limit alone.
std::string memory_limit() {
#if defined(__SANITIZE_ADDRESS__)
  return "";
#else
  return "ulimit -v 400000 && ";
#endif
}

// Runs `command` under a 400 MB address-space limit and a time limit,
// from a scratch folder; the status of the program (the last command).
// Each test has a folder of its own: ctest runs them side by side.
int limited(const std::string& command, std::string* said) {
  const std::string folder = testkit::binary_dir() + "/endless-input-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
  testkit::run_command("rm -rf '" + folder + "' && mkdir -p '" + folder + "'");
  return testkit::run_command("cd '" + folder + "' && " + memory_limit() + "timeout 60 " + command,
                              said);
}

TEST(EndlessInput, APipeOfTreesStopsAfterTheFirstTree) {
  for (const char* reader : {"newick", "classic"}) {
    SCOPED_TRACE(reader);
    std::string said;
    const int status =
        limited("sh -c \"yes '(A,B);' | '" + program() + "' - --reader " + reader +
                    " --fontfile '" + testkit::shipped_font_path() + "' -o y.ps\" && test -s y.ps",
                &said);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said, "");
  }
}

TEST(EndlessInput, ZerosAreRefusedByTheStrictReaderAtOnce) {
  std::string said;
  const int status = limited("'" + program() + "' /dev/zero --reader newick --fontfile '" +
                                 testkit::shipped_font_path() + "' -o z.ps",
                             &said);
  EXPECT_EQ(status, 1) << said;
  EXPECT_EQ(said,
            "treeplot: The tree file /dev/zero is not a valid tree: line 1, column 1: a name "
            "holds a control character.\n");
}

TEST(EndlessInput, AnEndlessNameStopsTheStrictReaderAtItsLimit) {
  // 1 GiB and one byte of one name, from a pipe: held whole it would pass
  // the memory limit; the reader stops at the longest name it holds.
  std::string said;
  const int status =
      limited("sh -c \"head -c 1073741825 /dev/zero | tr '\\\\0' a | '" + program() +
                  "' - --reader newick --fontfile '" + testkit::shipped_font_path() + "' -o n.ps\"",
              &said);
  EXPECT_EQ(status, 1) << said;
  EXPECT_EQ(said,
            "treeplot: The tree file standard input is not a valid tree: line 1, column 1: a name "
            "is longer than 1048576 bytes.\n");
}

}  // namespace
