// The run's open files, the file-opening dialogue, and the two stops that any
// part of the program may need: exhausted memory and the end-of-file look-ahead.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace treeplot {

class Console;

struct RunFiles {
  RunFiles() = default;
  RunFiles(const RunFiles&) = delete;
  RunFiles& operator=(const RunFiles&) = delete;
  ~RunFiles() { close_all(); }
  void close_all();

  std::FILE* plot_file = nullptr;  // text mode "w"; some devices reopen it "wb"
  std::FILE* tree_file = nullptr;  // text mode "r"
  std::string plot_file_name;      // the name the plot file was opened under
};

// Opens `default_name` with `mode` ("r" or "w"); when that fails, says so and
// asks for other names until one opens. Returns the open stream; when
// `opened_name` is given it receives the name that worked. A typed name is
// the answer line's first Console::kept_answer_bytes bytes, which no usable
// path exceeds. The console is flushed before every attempt.
std::FILE* open_file_with_retry(Console& console, const char* default_name, const char* mode,
                                const std::string& program_name,
                                std::string* opened_name = nullptr);

// Stops the run with "Error allocating memory\n", status memory_status.
[[noreturn]] void memory_error();

// True when the stream is at its end (looks one character ahead). A failed
// read also counts as the end here; the stream's error flag tells them apart.
bool at_end_of_file(std::FILE* stream);

// The system's words for an errno value ("Is a directory"), for messages.
std::string system_reason(int error_number);

}  // namespace treeplot
