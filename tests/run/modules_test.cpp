// The program without its modules beside it (a copy alone in a folder):
// every device outside them still draws, and the cairo devices stop the
// run with one line naming the module.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "testkit.h"

namespace {

// The names in a folder, less . and ..
std::vector<std::string> listing(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  return names;
}

class WithoutModules : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::run_command("mkdir -p alone/bin");
    ASSERT_EQ(testkit::run_command("cp '" + testkit::binary_dir() + "/treeplot' alone/bin/tp"), 0);
    testkit::write_file("alone/tree.nwk", "((A:1,B:2):1,C:3);\n");
    testkit::copy_shipped_font("alone");
  }
  int run(const std::string& arguments, std::string* output) {
    return testkit::run_command("cd alone && bin/tp " + arguments + " < /dev/null", output);
  }
  testkit::ScratchDir dir_;
};

TEST_F(WithoutModules, PostScriptStillDraws) {
  std::string output;
  ASSERT_EQ(run("tree.nwk --look classic -o tree.ps", &output), 0) << output;
  EXPECT_EQ(testkit::read_file("alone/tree.ps").rfind("%!PS-Adobe", 0), 0u);
}

TEST_F(WithoutModules, CairoDeviceStopsTheRunAndLeavesNoFile) {
  for (const char* format : {"svg", "pdf", "png"}) {
    std::string output;
    EXPECT_NE(run(std::string("tree.nwk --look classic -o tree.") + format, &output), 0) << format;
    std::string upper = format;
    for (char& ch : upper) ch = static_cast<char>(ch - 'a' + 'A');
    // One line: the device, the module, and the loader's reason for the
    // installed module folder, the last place looked in.
    const std::string head = "tp: The " + upper +
                             " device cannot be used: its module treeplot_cairo cannot be "
                             "loaded: " + dir_.path() + "/alone/";
    const std::string tail =
        "/treeplot/treeplot_cairo.so: cannot open shared object file: No such file or directory\n";
    EXPECT_EQ(output.rfind(head, 0), 0u) << output;
    ASSERT_GE(output.size(), tail.size()) << output;
    EXPECT_EQ(output.substr(output.size() - tail.size()), tail) << output;
    EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
    const std::vector<std::string> left = listing("alone");
    EXPECT_EQ(left.size(), 3u) << "a plot file was left behind for " << format;
  }
}

// A program that carries its C++ runtime (the release build) starts by
// loading the C library alone, with libm and the shared unwinder: libpng
// and zlib are carried too, since each shared library costs every start
// its mapping and its symbol binding.
TEST(ProgramStart, TheProgramCarriesLibpngAndZlibWithItsRuntime) {
  if (!testkit::have_program("readelf")) GTEST_SKIP() << "no readelf (binutils)";
  std::string needed;
  ASSERT_EQ(testkit::run_command("readelf -d '" + testkit::binary_dir() + "/treeplot'", &needed), 0)
      << needed;
  if (needed.find("[libstdc++") != std::string::npos) {
    GTEST_SKIP() << "this build links the shared C++ runtime";
  }
  for (const char* carried : {"[libpng", "[libz."}) {
    EXPECT_EQ(needed.find(carried), std::string::npos) << carried << " is loaded:\n" << needed;
  }
}

}  // namespace
