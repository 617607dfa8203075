// Answer lines of any length, and the three ways an answer can fail to
// come: the input ended, the input could not be read, memory ran out.
#include "base/console.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <istream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/stop.h"
#include "testkit.h"

namespace {

using treeplot::Console;
using treeplot::RunStop;

// Serves `count` copies of `fill` and then `tail`, a piece at a time, so a
// line of any length passes through without ever being held whole.
class GeneratedInput : public std::streambuf {
 public:
  // A count of 0 is allowed: the first read then goes straight to the tail, which is how the empty
  // answer is made.
  GeneratedInput(unsigned long long count, char fill, std::string tail)
      : left_(count), fill_(fill), tail_(std::move(tail)) {}

 protected:
  // The stream calls this whenever the current piece is used up, and each call replaces the get
  // area with the next piece. For 100000000 fill bytes it serves 1525 pieces of 65536 and a last
  // one of 57600, then the tail, then the end of input.
  int_type underflow() override {
    if (left_ > 0) {
      // The cast to size_t happens only when the remainder is smaller than a piece, so a huge
      // count is never narrowed.
      const std::size_t n = left_ < piece_.size() ? static_cast<std::size_t>(left_) : piece_.size();
      std::memset(piece_.data(), fill_, n);
      left_ -= n;
      setg(piece_.data(), piece_.data(), piece_.data() + n);
      // Going through to_int_type keeps a byte above 127 from turning into a negative value that
      // could pass for eof.
      return traits_type::to_int_type(piece_[0]);
    }
    // The flag lets the tail out once. Without it every later call would serve the tail again and
    // the input would never end. An empty tail falls through to eof in the same call.
    if (!tail_served_) {
      tail_served_ = true;
      if (!tail_.empty()) {
        setg(tail_.data(), tail_.data(), tail_.data() + tail_.size());
        return traits_type::to_int_type(tail_[0]);
      }
    }
    return traits_type::eof();
  }

 private:
  unsigned long long left_;
  char fill_;
  std::string tail_;
  bool tail_served_ = false;
  std::vector<char> piece_ = std::vector<char>(1 << 16);
};

// Serves `head`, then fails the way `fault` says on the next read.
template <typename Fault>
class FailingInput : public std::streambuf {
 public:
  // The get area covers the whole head, so underflow is first called for the byte after it. With
  // an empty head the very first read fails. The pointers refer to the member string, which must
  // therefore stay unchanged while the buffer is read.
  explicit FailingInput(std::string head) : head_(std::move(head)) {
    setg(head_.data(), head_.data(), head_.data() + head_.size());
  }

 protected:
  // Throwing, where a normal end would return eof, is what makes the two cases distinguishable.
  // The read functions of std::istream catch such an exception and set badbit, and rethrow it only
  // if the stream's exception mask asks for that.
  int_type underflow() override { throw Fault("the read failed"); }

 private:
  std::string head_;
};

// std::bad_alloc takes no message.
struct OutOfMemory : std::bad_alloc {
  // Takes the text and drops it, so that the throw in FailingInput compiles for this type just as
  // it does for std::runtime_error.
  explicit OutOfMemory(const char*) {}
};

TEST(ConsoleLimits, AnswerLinesKeepTheirFirstBytes) {
  const std::size_t kept = Console::kept_answer_bytes;
  struct Case {
    const char* name;
    unsigned long long length;
    const char* ending;
    std::size_t returned;
  };
  // Lengths count the fill bytes without the line end. In the two DOS rows the carriage return is
  // the last byte within the limit or the first one beyond it, and in neither may it show up in
  // the answer.
  const Case cases[] = {
      {"empty", 0, "\n", 0},
      {"one short of the limit", kept - 1, "\n", kept - 1},
      {"at the limit", kept, "\n", kept},
      {"one past the limit", kept + 1, "\n", kept},
      {"DOS line end at the limit", kept - 1, "\r\n", kept - 1},
      {"DOS line end past the limit", kept, "\r\n", kept},
      {"100 MB", 100000000ULL, "\n", kept},
      {"100 MB that ends the input", 100000000ULL, "", kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool more = *c.ending != '\0';
    // The second line proves that the unkept rest of a long answer was consumed: if it were left
    // in the stream, the next read would return more x's instead of "next". With no line end there
    // is no second line, and the next read has to stop the run.
    GeneratedInput source(c.length, 'x', more ? std::string(c.ending) + "next\n" : "");
    std::istream in(&source);
    std::ostringstream out;
    Console console(in, out);
    const std::string line = console.read_line("a long answer");
    EXPECT_EQ(line, std::string(c.returned, 'x'));
    if (more) {
      EXPECT_EQ(console.read_line("the next answer"), "next");
    } else {
      EXPECT_THROW(console.read_line("the next answer"), RunStop);
    }
  }
}

TEST(ConsoleLimits, LongLineBeforeAChoiceBringsThePromptBack) {
  GeneratedInput source(100000000ULL, 'q', "\nb\n");
  std::istream in(&source);
  std::ostringstream out;
  Console console(in, out);
  EXPECT_EQ(console.read_choice("pick>", "AB", "the pick"), 'B');
  // Exactly two prompts: the whole run of q's counts as one wrong answer, not as one per piece or
  // per character. The lower-case b is then accepted as B.
  EXPECT_EQ(out.str(), "pick>pick>");
}

struct Stop {
  std::string message;
  int status = 0;
};

// Runs the read and copies the message and status out of the RunStop, so they can be compared
// after the handler ends. Another exception type is not caught here and fails the test by itself.
template <typename Read>
Stop stop_of(Read read) {
  try {
    read();
  } catch (const RunStop& stop) {
    return Stop{stop.message, stop.status};
  }
  // ADD_FAILURE rather than FAIL, because FAIL returns without a value and so cannot be used in a
  // function that returns a Stop.
  ADD_FAILURE() << "the read did not stop the run";
  return Stop{};
}

TEST(ConsoleLimits, EndOfInputReadErrorAndMemoryAreToldApart) {
  {
    // A last line without a line end still counts as an answer; only the read after it finds the
    // end of the input.
    std::istringstream in("half a line");
    std::ostringstream out;
    Console console(in, out);
    EXPECT_EQ(console.read_line("the first"), "half a line");
    Stop s = stop_of([&] { console.read_line("the second"); });
    EXPECT_EQ(s.message, "\nEnd of console input: no answer was given for the second.\n");
    EXPECT_EQ(s.status, treeplot::bad_input_status);
  }
  {
    // The fault strikes after "no" has been read. Unlike the unfinished line at a plain end of
    // input, this one must not come back as an answer.
    FailingInput<std::runtime_error> source("yes\nno");
    std::istream in(&source);
    std::ostringstream out;
    Console console(in, out);
    EXPECT_EQ(console.read_line("the first"), "yes");
    Stop s = stop_of([&] { console.read_line("the second"); });
    EXPECT_EQ(s.message,
              "\nCannot read the console input: Input/output error; no answer was given for "
              "the second.\n");
    EXPECT_EQ(s.status, treeplot::bad_input_status);
    // The same console is asked again after its failure, and must report the read error once more
    // instead of an end of input.
    s = stop_of([&] { console.read_char("a key"); });
    EXPECT_EQ(s.message,
              "\nCannot read the console input: Input/output error; no answer was given for "
              "a key.\n");
  }
  {
    FailingInput<OutOfMemory> source("partial");
    std::istream in(&source);
    std::ostringstream out;
    Console console(in, out);
    Stop s = stop_of([&] { console.read_line("the answer"); });
    EXPECT_EQ(s.message, "Error allocating memory\n");
    EXPECT_EQ(s.status, -1);
    // With an empty head the fault comes on the first byte, so read_char cannot succeed before
    // meeting it.
    FailingInput<OutOfMemory> again("");
    std::istream in2(&again);
    Console console2(in2, out);
    s = stop_of([&] { console2.read_char("a key"); });
    EXPECT_EQ(s.message, "Error allocating memory\n");
  }
}

void prepare_run() {
  testkit::write_file("treefile", "(A:1,B:2);\n");
  testkit::copy_shipped_font();
}

// Standard input that is a folder: every read fails with EISDIR, which the
// program must not report as the end of the input.
TEST(ConsoleLimits, StandardInputThatCannotBeRead) {
  testkit::ScratchDir dir;
  prepare_run();
  ASSERT_EQ(mkdir("answers", 0755), 0);
  const std::string exe = testkit::binary_dir() + "/treeplot";
  std::string output;
  EXPECT_NE(testkit::run_command(exe + " < answers", &output), 0);
  EXPECT_NE(output.find("\nCannot read the console input: Is a directory; no answer was given "
                        "for the output device.\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("End of console input"), std::string::npos) << output;
}

// A 100 MB answer through a pipe, as a user's paste or a runaway script
// would send it: Q is no device, so the device menu asks again and the run
// goes on.
TEST(ConsoleLimits, HugeAnswerThroughAPipe) {
  testkit::ScratchDir dir;
  prepare_run();
  const std::string exe = testkit::binary_dir() + "/treeplot";
  std::string output;
  // The first line end closes the answer of q's, and L, N and Y then answer the questions that
  // follow. The doubled backslashes reach the shell as single ones, for tr and printf to
  // interpret.
  EXPECT_EQ(testkit::run_command("{ head -c 100000000 /dev/zero | tr '\\0' q; "
                                 "printf '\\nL\\nN\\nY\\n'; } | " +
                                     exe + " > out.txt"),
            0);
  const std::string out = testkit::read_file("out.txt");
  EXPECT_NE(out.find("Finished.\nEnd of run.\n"), std::string::npos);
  // Searching backwards from position 0 can match only at position 0, so this checks how the file
  // begins.
  EXPECT_EQ(testkit::read_file("plotfile").rfind("%!PS-Adobe-2.0 EPSF-2.0\n", 0), 0u);
}

}  // namespace
