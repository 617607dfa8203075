// The whole program drawing figures: the same tree gives the same bytes in
// every figure format, and a run that draws no figure loads neither cairo
// nor Pango nor fontconfig (the loader's own record says what it loaded).
#include <gtest/gtest.h>

#include <string>

#include "testkit.h"

namespace {

class FigureProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::write_file("tree.nwk",
                        "(('\xC3\x85ngstr\xC3\xB6m sp.':1,'\xCE\xB1\xCE\xB2\xCE\xB3':2):1,"
                        "('\xE6\x9D\xBE\xE9\xBC\xA0':1.5,'O''Brien''s frog':0.5):1,Homo:3);\n");
  }
  // Runs the program with `environment` before it; returns its status.
  int run(const std::string& environment, const std::string& arguments,
          std::string* output = nullptr) {
    return testkit::run_command(environment + " '" + testkit::binary_dir() + "/treeplot' " +
                                    arguments + " < /dev/null 2>&1",
                                output);
  }
  testkit::ScratchDir dir_;
};

TEST_F(FigureProgram, SameTreeSameBytesInEveryFormat) {
  for (const char* format : {"pdf", "ps", "png", "svg"}) {
    const std::string a = std::string("a.") + format, b = std::string("b.") + format;
    std::string out;
    ASSERT_EQ(run("", "tree.nwk -o " + a, &out), 0) << out;
    ASSERT_EQ(run("", "tree.nwk -o " + b, &out), 0) << out;
    const std::string first = testkit::read_file(a);
    EXPECT_GT(first.size(), 100u) << format;
    EXPECT_TRUE(first == testkit::read_file(b)) << format << " differs between two runs";
    EXPECT_EQ(first.find("CreationDate"), std::string::npos) << format;
  }
}

TEST_F(FigureProgram, PostScriptDateIsSourceDateEpoch) {
  std::string out;
  ASSERT_EQ(run("SOURCE_DATE_EPOCH=1000000000", "tree.nwk -o t.ps", &out), 0) << out;
  EXPECT_NE(testkit::read_file("t.ps").find("\n%%CreationDate: Sun Sep  9 01:46:40 2001\n"),
            std::string::npos);
}

// LD_DEBUG=files makes the loader name every library it opens.
TEST_F(FigureProgram, OnlyAFigureRunLoadsCairoAndPango) {
  std::string classic, figure;
  ASSERT_EQ(run("LD_DEBUG=files", "tree.nwk --look classic -o t.ps", &classic), 0) << classic;
  ASSERT_EQ(run("LD_DEBUG=files", "tree.nwk -o t.pdf", &figure), 0) << figure;
  for (const char* library :
       {"libcairo.so", "libpango-1.0.so", "libpangocairo", "libfontconfig", "libharfbuzz"}) {
    EXPECT_EQ(classic.find(library), std::string::npos) << library << " loaded by a classic run";
    EXPECT_NE(figure.find(library), std::string::npos) << library << " not seen in a figure run";
  }
}

}  // namespace
