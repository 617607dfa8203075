// The same tree and options give the same bytes in every format, whatever
// the time of the run: no creation date in a PDF, none in PostScript
// unless SOURCE_DATE_EPOCH gives one.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "testkit.h"

namespace {

std::string program() { return testkit::binary_dir() + "/treeplot"; }

// The shell reads `env` as NAME=value settings before the quoted program, so they hold for that
// one run.
std::string draw(const std::string& look, const std::string& out, const std::string& env = "") {
  const int status = testkit::run_command(env + " '" + program() + "' tree.nwk --look " + look +
                                          " -o " + out + " 2>&1");
  // A failed run is recorded but does not end the test; the file is still read.
  EXPECT_EQ(status, 0) << look << " " << out;
  return testkit::read_file(out);
}

TEST(ReproducibleBytes, TwoRunsASecondApartWriteTheSameFile) {
  testkit::ScratchDir dir;
  testkit::write_file("tree.nwk", "((Homo:0.21,Pan:0.23):0.32,(Gorilla:0.4,Pongo:0.7):0.1);\n");
  for (const char* look : {"figure", "classic"}) {
    for (const char* extension : {"pdf", "ps", "svg", "png"}) {
      const std::string first = draw(look, std::string("first.") + extension);
      // 1.1 s always crosses a whole second, so a time written to the second would differ; eight
      // waits take 8.8 s.
      std::this_thread::sleep_for(std::chrono::milliseconds(1100));
      const std::string second = draw(look, std::string("second.") + extension);
      // Two empty results would compare equal below.
      EXPECT_FALSE(first.empty());
      // The output names differ too, so a file that held its own name would fail here.
      EXPECT_EQ(first, second) << look << " " << extension;
      EXPECT_EQ(first.find("CreationDate"), std::string::npos) << look << " " << extension;
    }
  }
}

TEST(ReproducibleBytes, PostScriptTakesItsDateFromSourceDateEpoch) {
  testkit::ScratchDir dir;
  testkit::write_file("tree.nwk", "((A:1,B:2):1,C:3);\n");
  // 2021-01-01 00:00:00 UTC.
  const std::string ps = draw("figure", "dated.ps", "SOURCE_DATE_EPOCH=1609459200");
  EXPECT_NE(ps.find("%%CreationDate: "), std::string::npos);
  // The moment is midnight UTC on New Year, so local time west of Greenwich would give 2020.
  EXPECT_NE(ps.find("2021"), std::string::npos);
  EXPECT_EQ(ps, draw("figure", "again.ps", "SOURCE_DATE_EPOCH=1609459200"));
}

}  // namespace
