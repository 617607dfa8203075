// Opening a file that is a FIFO waits for the other end; whatever the run
// printed before must already be on the user's screen by then.
#include "base/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <mutex>
#include <sstream>
#include <ostream>
#include <streambuf>
#include <string>
#include <thread>

#include "base/console.h"
#include "testkit.h"

namespace {

// An output buffer that shows text only once it is flushed, as a pipe or a
// terminal does; `shown` is read from the thread at the FIFO's other end.
class Screen : public std::streambuf {
 public:
  std::string shown() {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
  }

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) pending_ += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pending_.append(s, static_cast<std::size_t>(n));
    return n;
  }
  int sync() override {
    std::lock_guard<std::mutex> lock(mutex_);
    shown_ += pending_;
    pending_.clear();
    return 0;
  }

 private:
  std::mutex mutex_;
  std::string pending_;
  std::string shown_;
};

TEST(OpenFileFlush, TextBeforeAFifoIsShownWhileItsOpenWaits) {
  testkit::ScratchDir dir;
  ASSERT_EQ(mkfifo("treefile", 0600), 0);
  Screen screen;
  std::ostream out(&screen);
  std::istringstream in("");
  treeplot::Console console(in, out);
  console.print("Reading tree ... \n");

  // The writer's open returns only once the reader has opened too, so what
  // it sees then was shown before (or while) the reader's open waited.
  std::string seen_by_writer;
  std::thread writer([&] {
    std::FILE* w = std::fopen("treefile", "w");
    seen_by_writer = screen.shown();
    if (w != nullptr) {
      std::fputs("(A,B);\n", w);
      std::fclose(w);
    }
  });
  std::FILE* f = treeplot::open_file_with_retry(console, "treefile", "r", "treeplot");
  writer.join();
  ASSERT_NE(f, nullptr);
  char buf[16] = {};
  EXPECT_NE(std::fgets(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, "(A,B);\n");
  std::fclose(f);
  EXPECT_EQ(seen_by_writer, "Reading tree ... \n");
}

}  // namespace
