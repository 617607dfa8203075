#include "base/sink.h"

#include <gtest/gtest.h>

#include <cstdio>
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
  std::fclose(full);
}
