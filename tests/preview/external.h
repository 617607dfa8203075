// Running the outside programs the screen tests look through (tmux, Xvfb,
// xwd, pngtopnm): a shell command's status, whether a tool is there, and a
// bounded wait for a file another process writes.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace screen_tests {

// The exit status of `command` run by /bin/sh, or -1 when it did not end.
inline int shell(const std::string& command) {
  const int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

inline bool have_tool(const std::string& name) {
  return shell("command -v " + name + " >/dev/null 2>&1") == 0;
}

inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Polls for `path` to hold `text`; gives up after about `seconds`. The wait
// only bounds how long another process may take to start; nothing is
// asserted about how long it took.
inline bool wait_for_text(const std::string& path, const std::string& text, double seconds) {
  const int tries = static_cast<int>(seconds * 20);
  for (int i = 0; i < tries; ++i) {
    if (read_text(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

inline bool in_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && ci[0] != '\0';
}

}  // namespace screen_tests

// A missing outside program fails the test in CI and skips it elsewhere.
#define REQUIRE_TOOL(name)                                                   \
  do {                                                                       \
    if (!screen_tests::have_tool(name)) {                                    \
      if (screen_tests::in_ci()) FAIL() << name << " is missing";            \
      GTEST_SKIP() << name << " is missing; install it to run this test";    \
    }                                                                        \
  } while (0)
