// Inputs of more than 2^31 characters, fed through a pipe from a generator
// (never a file on disk): no counter of input may wrap. They take tens of
// seconds each, so they carry the CTest label "long".
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/stop.h"
#include "drawing/font.h"
#include "testkit.h"
#include "tree/reader.h"
#include "tree/tree.h"

namespace {

// 2^31 + 10: past the largest 32-bit signed count.
const char* const past_int = "2147483658";

// Reads from a shell pipeline's output; closing it ends the generator.
struct Generated {
  explicit Generated(const std::string& command) : stream(popen(command.c_str(), "r")) {}
  ~Generated() {
    if (stream != nullptr) pclose(stream);
  }
  std::FILE* stream;
};

TEST(LongInput, TipNameOfMoreThanTwoToTheThirtyOneCharacters) {
  // A name of 30 distinct characters followed by 2^31 - 20 more.
  Generated gen(std::string("printf '(abcdefghijklmnopqrstuvwxyz0123'; "
                            "head -c $((") + past_int + " - 30)) /dev/zero | tr '\\0' q; "
                "printf ',B);\\n'");
  ASSERT_NE(gen.stream, nullptr);
  treeplot::Tree tree;
  treeplot::read_tree(tree, gen.stream, "treefile");
  ASSERT_EQ(tree.tip_count, 2);
  const treeplot::NodeRecord* a = tree.nodes[1];
  EXPECT_EQ(tree.name(a), "abcdefghijklmnopqrstuvwxyz0123");
  EXPECT_EQ(a->name_length, 30);
  EXPECT_EQ(tree.name(tree.nodes[2]), "B");
}

TEST(LongInput, FontFaultAfterMoreThanTwoToTheThirtyOneLineEnds) {
  // Header on line 1; 2147483653 line ends (2^31 + 5) from line 2 on put
  // the stray 'x' on line 2 + 2147483653 = 2147483655.
  Generated gen("printf ' A 1 21 18\\n'; head -c 2147483653 /dev/zero | tr '\\0' '\\n'; "
                "printf 'x\\n'");
  ASSERT_NE(gen.stream, nullptr);
  treeplot::StrokeFont font;
  try {
    treeplot::read_font(font, gen.stream, "fontfile");
    ADD_FAILURE() << "a stray letter among the strokes was read";
  } catch (const treeplot::RunStop& stop) {
    EXPECT_EQ(stop.message,
              "\nThe font file fontfile has no number where one should stand "
              "(line 2147483655).\n");
  }
}

TEST(LongInput, AnswerLineOfMoreThanTwoToTheThirtyOneBytes) {
  testkit::ScratchDir dir;
  testkit::write_file("treefile", "(A:1,B:2);\n");
  testkit::copy_shipped_font();
  const std::string exe = testkit::binary_dir() + "/treeplot";
  // Q is no device: the menu asks again and L is taken.
  EXPECT_EQ(testkit::run_command(std::string("{ head -c ") + past_int +
                                 " /dev/zero | tr '\\0' q; printf '\\nL\\nN\\nY\\n'; } | " + exe +
                                 " > out.txt"),
            0);
  EXPECT_NE(testkit::read_file("out.txt").find("Finished.\nEnd of run.\n"), std::string::npos);
}

}  // namespace
