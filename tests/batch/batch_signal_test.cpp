// A batch stopped by a signal leaves no hidden temporary file behind: not
// the one the thread that takes the signal is writing, nor those the other
// threads make while the signal is handled, nor one caught between its
// making and the change of its mode.
#include <gtest/gtest.h>

#include <string>

#include "testkit.h"

namespace {

// `count` small trees, one per line.
std::string many_trees(int count) {
  std::string text;
  for (int t = 1; t <= count; ++t) {
    text += "((a" + std::to_string(t) + ":1,b:2):1,(c:1,(d:2,e:1):1):2);\n";
  }
  return text;
}

TEST(BatchSignal, AStoppedBatchLeavesNoTemporaryFile) {
  testkit::ScratchDir dir;
  testkit::write_file("trees.nwk", many_trees(20000));
  const std::string program = testkit::binary_dir() + "/treeplot";
  int stopped = 0;
  for (const char* jobs : {"1", "4"}) {
    for (int wait : {20, 200, 2000}) {
      const std::string out = std::string("out-") + jobs + "-" + std::to_string(wait);
      // Started, stopped by SIGTERM once `wait` files are there, waited for.
      const std::string script =
          "'" + program + "' trees.nwk --all-trees --reader newick --look classic --fontfile '" +
          testkit::shipped_font_path() + "' -j " + jobs + " -o " + out +
          "/t{n}.ps 2>/dev/null & p=$!; "
          "while kill -0 $p 2>/dev/null && [ $(ls " +
          out + " 2>/dev/null | wc -l) -lt " + std::to_string(wait) +
          " ]; do sleep 0.002; done; kill -TERM $p 2>/dev/null; wait $p; "
          "echo $? > " +
          out + ".status; ls -a " + out + " | grep -c 'treeplot-' > " + out + ".left; true";
      ASSERT_EQ(testkit::run_command(script), 0);
      const std::string status = testkit::read_file(out + ".status");
      if (status == "143\n") ++stopped;  // ended by the signal, not done before it
      EXPECT_EQ(testkit::read_file(out + ".left"), "0\n") << "-j " << jobs << ", " << wait;
    }
  }
  EXPECT_GT(stopped, 0) << "every batch ended before its signal";
}

}  // namespace
