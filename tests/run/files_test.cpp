// The file-opening dialogue, the end-of-input stop and the console rules.
#include "base/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "base/console.h"
#include "base/stop.h"
#include "testkit.h"

namespace {

using testkit::ScratchDir;
using testkit::ScriptedConsole;

TEST(OpenFileWithRetry, MissingFileAsksUntilANameOpens) {
  ScratchDir dir;
  testkit::write_file("other", "x");
  // Two empty answers and then a name that opens: three prompts but one complaint, because an
  // empty line only repeats the question.
  ScriptedConsole io("\n\nother\n");
  std::string name;
  std::FILE* f = treeplot::open_file_with_retry(io.console, "treefile", "r", "./treeplot", &name);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(name, "other");
  EXPECT_EQ(io.text(),
            "./treeplot:  can't read treefile\n"
            "Please enter a new filename>Please enter a new filename>Please enter a new filename>");
}

TEST(OpenFileWithRetry, EachFailedNameIsReported) {
  ScratchDir dir;
  testkit::write_file("third", "x");
  ScriptedConsole io("second\nthird\n");
  // Here the caller leaves out the pointer that would receive the name finally opened.
  std::FILE* f = treeplot::open_file_with_retry(io.console, "treefile", "r", "tp");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // Each complaint carries the name that has just failed, not the first one asked for.
  EXPECT_EQ(io.text(),
            "tp:  can't read treefile\nPlease enter a new filename>"
            "tp:  can't read second\nPlease enter a new filename>");
}

TEST(OpenFileWithRetry, UnwritablePlotFile) {
  ScratchDir dir;
  // A read-only file stops everyone but root; a folder of that name stops
  // root as well, and CI runs as root.
  ASSERT_EQ(mkdir("plotfile", 0755), 0);
  ScriptedConsole io("newplot\n");
  std::string name;
  std::FILE* f = treeplot::open_file_with_retry(io.console, "plotfile", "w", "treeplot", &name);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(name, "newplot");
  // The write message has one space after the colon where the read message has two; the comparison
  // is exact, so both spacings are fixed.
  EXPECT_EQ(io.text(), "treeplot: can't write plotfile\nPlease enter a new filename>");
}

TEST(OpenFileWithRetry, LongNamesAreUsedWhole) {
  ScratchDir dir;
  // 180 characters stay within the usual 255-byte limit for one file name, so a failure here means
  // that the name was cut short.
  std::string long_name(180, 'n');
  testkit::write_file(long_name, "x");
  ScriptedConsole io(long_name + "\n");
  std::string name;
  std::FILE* f = treeplot::open_file_with_retry(io.console, "treefile", "r", "tp", &name);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(name, long_name);
}

TEST(OpenFileWithRetry, EndOfInputStopsInsteadOfLooping) {
  ScratchDir dir;
  // One empty answer, then the end: the question is repeated once and the next read finds nothing.
  ScriptedConsole io("\n");
  try {
    treeplot::open_file_with_retry(io.console, "treefile", "r", "tp");
    // Reached only if the call returns; the expected way out is the throw.
    FAIL() << "expected a stop";
  } catch (const treeplot::RunStop& stop) {
    EXPECT_NE(stop.status, 0);
    EXPECT_NE(stop.message.find("file name"), std::string::npos) << stop.message;
  }
}

TEST(Console, AnswerRules) {
  // Every read takes at least one whole line. The integer read passes over the empty and the blank
  // line to get 7 from "7abc", and "xyz" is used up by the failed read, which leaves -3 for the
  // last one.
  ScriptedConsole io("yes please\n\nlaser\n  12.5 cm\n\n   \n7abc\nxyz\n-3\n");
  EXPECT_EQ(io.console.read_letter("a"), 'Y');
  EXPECT_EQ(io.console.read_letter("a"), '\0');  // an empty line gives no letter
  EXPECT_EQ(io.console.read_letter("a"), 'L');
  EXPECT_EQ(io.console.read_number("n"), 12.5);
  EXPECT_EQ(io.console.read_integer("n"), 7L);   // blank lines are passed over
  EXPECT_EQ(io.console.read_number("n"), std::nullopt);
  EXPECT_EQ(io.console.read_integer("n"), -3L);
}

TEST(Console, NonFiniteNumbersAreNotNumbers) {
  // C's own number parsing accepts both words as numbers, so the console has to refuse them
  // itself.
  ScriptedConsole io("nan\ninf\n");
  EXPECT_EQ(io.console.read_number("n"), std::nullopt);
  EXPECT_EQ(io.console.read_number("n"), std::nullopt);
}

TEST(Console, UpcaseAnswer) {
  for (char c = 'a'; c <= 'z'; ++c) {
    char d = c;
    treeplot::upcase_answer(d);
    EXPECT_EQ(d, c - 'a' + 'A');
  }
  // '{' follows 'z' directly in ASCII, so a range test that runs one too far would change it.
  for (char c : std::string("AZ09 _\n{")) {
    char d = c;
    treeplot::upcase_answer(d);
    EXPECT_EQ(d, c);
  }
}

TEST(AtEndOfFile, LooksAheadWithoutConsuming) {
  // The first look must put its character back, or the getc that follows would return 'b'.
  std::FILE* f = testkit::text_stream("ab");
  EXPECT_FALSE(treeplot::at_end_of_file(f));
  EXPECT_EQ(std::getc(f), 'a');
  EXPECT_EQ(std::getc(f), 'b');
  // Both earlier reads returned real characters, so the stream has not yet met its end; only
  // looking ahead can find it.
  EXPECT_TRUE(treeplot::at_end_of_file(f));
  std::fclose(f);
}

TEST(MemoryError, ExhaustedMemoryStopsWithStatusMinusOne) {
  // memory_error reports by throwing, so the FAIL after it runs only if the call returns.
  try {
    treeplot::memory_error();
    FAIL();
  } catch (const treeplot::RunStop& stop) {
    EXPECT_EQ(stop.message, "Error allocating memory\n");
    EXPECT_EQ(stop.status, -1);
  }
}

}  // namespace
