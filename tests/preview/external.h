// Running the outside programs the screen tests look through (tmux, Xvfb,
// xwd, pngtopnm): a shell command's status, whether a tool is there, and a
// bounded wait for a file another process writes.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstring>
#include <vector>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "testkit.h"

namespace screen_tests {

// The exit status of `command` run by /bin/sh, or -1 when it did not end.
inline int shell(const std::string& command) {
  const int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

using testkit::read_file;
using testkit::have_program;

// Polls for `path` to hold `text`; gives up after about `seconds`. The wait
// only bounds how long another process may take to start; nothing is
// asserted about how long it took.
inline bool wait_for_text(const std::string& path, const std::string& text, double seconds) {
  const int tries = static_cast<int>(seconds * 20);
  for (int i = 0; i < tries; ++i) {
    if (read_file(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

inline bool in_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && ci[0] != '\0';
}

// A binary PPM (P6) as xwdtopnm writes it: one or two bytes a sample (high
// byte first) by its maximum value. Kept as one darkness flag a pixel.
struct Shot {
  int width = 0;
  int height = 0;
  std::vector<bool> dark_pixels;
  bool dark(int x, int y) const {
    return dark_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)];
  }
};

inline bool read_ppm(const std::string& bytes, Shot& shot) {
  std::istringstream in(bytes);
  std::string magic;
  long maximum = 0;
  in >> magic >> shot.width >> shot.height >> maximum;
  if (magic != "P6" || maximum <= 0 || maximum > 65535 || shot.width <= 0 || shot.height <= 0) {
    return false;
  }
  in.get();  // the one blank after the header
  const std::size_t sample_bytes = maximum > 255 ? 2 : 1;
  const std::size_t pixels = static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height);
  std::string data(pixels * 3 * sample_bytes, '\0');
  if (!in.read(&data[0], static_cast<std::streamsize>(data.size()))) return false;
  shot.dark_pixels.assign(pixels, false);
  for (std::size_t p = 0; p < pixels; ++p) {
    bool dark = true;
    for (std::size_t c = 0; c < 3; ++c) {
      const unsigned char high = static_cast<unsigned char>(data[(p * 3 + c) * sample_bytes]);
      // Dark: below half of the maximum in every colour.
      const long value = sample_bytes == 2
                             ? high * 256L + static_cast<unsigned char>(data[(p * 3 + c) * 2 + 1])
                             : high;
      dark = dark && value * 2 < maximum;
    }
    shot.dark_pixels[p] = dark;
  }
  return true;
}

// An Xvfb server on a free display (it picks the number), white root so
// that only drawn lines are dark. Stopped by its process id when the test
// ends.
class Xvfb {
 public:
  explicit Xvfb(const testkit::ScratchDir& dir) : dir_(dir) {
    shell("Xvfb -displayfd 3 -wr -nolisten tcp -screen 0 1024x768x24 3>" +
                        dir.file("display") + " 2>" + dir.file("xvfb.log") + " & echo $! > " +
                        dir.file("xvfb.pid"));
    if (wait_for_text(dir.file("display"), "\n", 20.0)) {
      std::string number = read_file(dir.file("display"));
      number.erase(number.find('\n'));
      display_ = ":" + number;
    }
  }
  ~Xvfb() {
    const std::string pid = read_file(dir_.file("xvfb.pid"));
    if (!pid.empty()) kill(static_cast<pid_t>(std::stol(pid)), SIGTERM);
  }
  const std::string& display() const { return display_; }

 private:
  const testkit::ScratchDir& dir_;
  std::string display_;
};

// A PNG picture read as grey, one byte a pixel.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<png_byte> grey;  // one byte a pixel
  bool dark(int x, int y) const { return grey[static_cast<std::size_t>(y * width + x)] < 128; }
};

inline bool read_png(const std::string& path, Picture& picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  image.format = PNG_FORMAT_GRAY;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.grey.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, picture.grey.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace screen_tests

// A missing outside program fails the test in CI and skips it elsewhere.
#define REQUIRE_TOOL(name)                                                   \
  do {                                                                       \
    if (!screen_tests::have_program(name)) {                                    \
      if (screen_tests::in_ci()) FAIL() << name << " is missing";            \
      GTEST_SKIP() << name << " is missing; install it to run this test";    \
    }                                                                        \
  } while (0)
