/*
 * Drives sinks that gather bytes in a buffer and hand them on when flushed, and compares what
 * arrives with strings built alongside. Most tests collect into memory; two use real streams, for
 * a full device and for bytes the stream already held. A small failing sink shows that a block
 * whose hand-over threw is dropped. Flush comes before the sink goes out of scope wherever the
 * test checks a file or an error.
 */
#include "base/sink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "base/stop.h"

using treeplot::FileSink;
using treeplot::RunStop;
using treeplot::StringSink;

TEST(Sink, CountsBytesAndWritesWordsHighByteFirst) {
  StringSink s;
  s.write("ab");
  s.put_word(-1);
  s.put_word(0x1234);
  s.print("%5ld", 42L);
  // 2 text bytes, two words of 2 bytes and a number padded to 5 make 11.
  EXPECT_EQ(s.offset(), 11u);
  EXPECT_EQ(s.bytes(), std::string("ab\xff\xff\x12\x34   42", 11));
}

TEST(Sink, PatchRewritesAnEarlierWordInBufferAndAfterFlush) {
  StringSink s;
  s.write(std::string(600, 'x'));
  const char w[2] = {'\x02', '\x24'};
  EXPECT_TRUE(s.patch(512, w, 2));
  s.flush();
  EXPECT_TRUE(s.patch(0, w, 2));
  EXPECT_EQ(s.bytes().substr(512, 2), std::string("\x02\x24", 2));
  EXPECT_EQ(s.bytes().substr(0, 2), std::string("\x02\x24", 2));
  // A patch must fit inside what was written: 599 + 2 passes the end at 600.
  EXPECT_FALSE(s.patch(599, w, 2));
}

TEST(Sink, WriteErrorToAFullDeviceStopsTheRunNamingTheFile) {
  std::FILE* full = std::fopen("/dev/full", "w");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full here";
  {
    FileSink s(full, "/dev/full");
    s.write(std::string(100, 'x'));
    try {
      s.flush();
      FAIL() << "a write to /dev/full was reported as done";
    } catch (const RunStop& stop) {
      EXPECT_NE(stop.message.find("/dev/full"), std::string::npos);
      EXPECT_NE(stop.message.find("No space left on device"), std::string::npos);
      EXPECT_NE(stop.status, 0);
    }
  }
  // The stream stays the test's to close, after the sink is gone.
  std::fclose(full);
}

// Lines of every length written in place and written whole, past the
// buffer's end many times: the bytes come out in order, each once.
TEST(Sink, LinesInPlaceAndWholeWritesKeepTheirOrderAcrossFlushes) {
  StringSink s;
  std::string want;
  for (int i = 0; i < 20000; ++i) {
    const std::string line =
        std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), '.') + "\n";
    if (i % 3 == 0) {
      char* out = s.room(line.size());
      std::memcpy(out, line.data(), line.size());
      // commit takes the address just past the last byte filled in, which may be no further than
      // room was asked for.
      s.commit(out + line.size());
    } else if (i % 3 == 1) {
      s.write(line);
    } else {
      for (char c : line) s.put(c);
    }
    want += line;
    if (i % 5000 == 0) {
      const std::string big(200000, static_cast<char>('a' + i % 26));  // larger than the buffer
      s.write(big);
      want += big;
    }
  }
  EXPECT_EQ(s.offset(), want.size());
  EXPECT_EQ(s.bytes(), want);
}

namespace {

// A destination that refuses its first hand-over and records the rest.
class FailingOnceSink final : public treeplot::Sink {
 public:
  std::string received;

 protected:
  void emit(const char* data, std::size_t count) override {
    if (!failed_) {
      // Set before the throw, so that the next hand-over succeeds.
      failed_ = true;
      throw RunStop("refused", 1);
    }
    received.append(data, count);
  }

 private:
  bool failed_ = false;
};

}  // namespace

TEST(Sink, BytesARefusedWriteCarriedAreNotHandedOnAgain) {
  FailingOnceSink s;
  s.write("first");
  EXPECT_THROW(s.flush(), RunStop);
  s.write("second");
  s.flush();
  EXPECT_EQ(s.received, "second");
}

// The file sink writes its blocks straight to the file, but bytes a stream
// already holds stay first.
TEST(Sink, AFileSinkKeepsWhatItsStreamAlreadyHeld) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  // Left unflushed in the stream's own buffer, so a direct write could overtake it.
  std::fputs("held ", f);
  {
    FileSink s(f, "tmpfile");
    s.write(std::string(70000, 'x'));
    s.write("end");
    s.flush();
  }
  std::rewind(f);
  std::string back;
  for (int c; (c = std::getc(f)) != EOF;) back += static_cast<char>(c);
  std::fclose(f);
  EXPECT_EQ(back, "held " + std::string(70000, 'x') + "end");
}
