// A signal that ends the process removes the temporary file of every thread
// that was writing one (a batch run draws several trees at once), and only
// those still unfinished.
#include "base/interruption.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testkit.h"

namespace {

TEST(Interruption, ASignalRemovesTheFileOfEveryThread) {
  testkit::ScratchDir dir;
  const std::vector<std::string> pending = {dir.file("a.tmp"), dir.file("b.tmp"),
                                            dir.file("c.tmp")};
  const std::string finished = dir.file("done.tmp");
  for (const std::string& p : pending) testkit::write_file(p, "unfinished");
  testkit::write_file(finished, "finished, kept");
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // The writers are still at work when the signal comes.
    std::atomic<int> ready{0};
    for (const std::string& p : pending) {
      std::thread([p, &ready] {
        treeplot::remove_on_signal(p);
        ++ready;
        for (;;) pause();
      }).detach();
    }
    // A thread whose plot is done has nothing for the signal to remove.
    std::thread done([&] {
      treeplot::remove_on_signal(finished);
      treeplot::remove_on_signal("");
    });
    done.join();
    while (ready.load() < 3) std::this_thread::yield();
    std::raise(SIGTERM);
    _exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the process did not end by its signal";
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  for (const std::string& p : pending) EXPECT_FALSE(std::filesystem::exists(p)) << p;
  EXPECT_TRUE(std::filesystem::exists(finished));
}

}  // namespace
