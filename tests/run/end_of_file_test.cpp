// The end-of-file look-ahead on the console stream, checked in a child
// process so that this test program's own standard input is left alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "base/files.h"

namespace {

// An end already met on the console counts, although the console is never
// read ahead.
TEST(AtEndOfFile, ConsoleWhoseEndWasMetIsAtItsEnd) {
  EXPECT_EXIT(
      {
        if (std::freopen("/dev/null", "r", stdin) == nullptr) std::exit(2);
        (void)std::getc(stdin);
        std::exit(treeplot::at_end_of_file(stdin) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(AtEndOfFile, ConsoleNotYetAtItsEndIsNotReadAhead) {
  EXPECT_EXIT(
      {
        if (std::freopen("/dev/null", "r", stdin) == nullptr) std::exit(2);
        // Nothing has been read yet, so the end is not known: false.
        std::exit(treeplot::at_end_of_file(stdin) ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
