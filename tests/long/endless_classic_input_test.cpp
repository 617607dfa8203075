// /dev/zero through the classic reader: a name that never ends. The reader
// keeps 30 characters of it and holds nothing else, so its memory stays
// small; it stops at its limit of 4 GiB with a message (tens of seconds).
#include <gtest/gtest.h>

#include <string>

#include "testkit.h"

namespace {

TEST(LongInput, ZerosStopTheClassicReaderAtItsLimit) {
  const std::string folder = testkit::binary_dir() + "/endless-classic-test";
  testkit::run_command("rm -rf '" + folder + "' && mkdir -p '" + folder + "'");
  // The address sanitizer reserves more address space than the limit.
#if defined(__SANITIZE_ADDRESS__)
  const std::string memory_limit;
#else
  const std::string memory_limit = "ulimit -v 200000 && ";
#endif
  std::string said;
  const int status = testkit::run_command("cd '" + folder + "' && " + memory_limit +
                                              "timeout 300 '" + testkit::binary_dir() +
                                              "/treeplot' /dev/zero --reader classic --fontfile '" +
                                              testkit::shipped_font_path() + "' -o z.ps",
                                          &said);
  EXPECT_EQ(status, 1) << said;
  EXPECT_EQ(said,
            "treeplot: The tree file /dev/zero holds more than 4294967296 bytes before its tree "
            "ends; nothing has been drawn.\n");
}

}  // namespace
