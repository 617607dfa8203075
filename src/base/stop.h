// The one way a run ends early: library code throws RunStop, main prints the
// message and returns the status. Nothing below main calls exit().
#pragma once

#include <stdexcept>
#include <string>

namespace treeplot {

struct RunStop : std::runtime_error {
  RunStop(std::string text, int exit_status)
      : std::runtime_error(text), message(std::move(text)), status(exit_status) {}
  std::string message;  // printed on the console as it stands
  int status;
};

// Status for input that cannot be used (console input ended, a truncated file).
constexpr int bad_input_status = 1;

// Status when memory ran out.
constexpr int memory_status = -1;

// Status when the output device cannot be used (no supported screen, a plot
// file that does not open again for binary output).
constexpr int device_failure_status = -1;

}  // namespace treeplot
