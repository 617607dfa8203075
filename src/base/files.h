// The run's open files, the file-opening dialogue, and the two stops that any
// part of the program may need: exhausted memory and the end-of-file look-ahead.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

namespace treeplot {

class Console;

// Which file a name or a stream is: the device and inode pair.
struct FileIdentity {
  bool known = false;  // false for a name that names nothing, a stream in memory
  dev_t device = 0;
  ino_t inode = 0;
  bool same_as(const FileIdentity& other) const {
    return known && other.known && device == other.device && inode == other.inode;
  }
};
FileIdentity identity_of_name(const std::string& name);
FileIdentity identity_of_stream(std::FILE* stream);

// Opens an input file by name for reading; nullptr when it does not open
// (errno tells why). Tests and the whole-run fuzz target serve the tree and
// the font from memory through this; a run leaves it empty and opens files.
using InputOpener = std::function<std::FILE*(const std::string& name)>;

struct RunFiles {
  RunFiles() = default;
  RunFiles(const RunFiles&) = delete;
  RunFiles& operator=(const RunFiles&) = delete;
  ~RunFiles() { close_all(); }
  // Closes every stream unchecked and removes an unfinished temporary plot
  // file: the way out of a run that stops. A plot file that was there
  // before is left as it was.
  void close_all();

  std::FILE* plot_file = nullptr;  // text mode "w"; some devices reopen it "wb"
  std::FILE* tree_file = nullptr;  // text mode "r"
  std::string plot_file_name;      // the name the plot file was opened under
  // A regular plot file is written to this temporary file beside it, and
  // moved onto plot_file_target when the run has succeeded. Both are empty
  // when the plot file (a device, a pipe, a terminal) is written directly.
  std::string plot_temp_name;
  std::string plot_file_target;  // the plot file's path with symbolic links resolved
  // A regular plot file in a folder that takes no new file is written in
  // place: opened without emptying it, its new bytes held in memory until
  // the run has succeeded, then written over it and cut to their length.
  bool plot_in_place = false;
  // The plot file as it stood when it was chosen (unknown when there was
  // none): no input file may be the same file.
  FileIdentity plot_identity;
  // The temporary file as it was made: only this file is moved onto the
  // plot file.
  FileIdentity plot_temp_identity;
  // Asked for before the plot file is chosen: a plot file whose name is
  // not yet taken is written to a file with no name in its folder, given
  // the plot file's name only when the run has succeeded (one change of
  // the folder instead of a making and a move; a batch of thousands of
  // files into one folder waits on the folder's lock for each change).
  bool nameless_new_file = false;
  // The plot file is such a file: plot_file_target is the name it gets.
  bool plot_nameless = false;
  InputOpener open_input;  // empty: std::fopen(name, "r")
};

// Opens an input file (`what`: "tree file", "font file") with the retry
// dialogue of open_file_with_retry, through files.open_input. A name that
// opens the plot file itself is refused ("<program>:  can't read <name>: it
// is the plot file") and another name is asked for.
std::FILE* open_input_with_retry(Console& console, const RunFiles& files, const char* default_name,
                                 const std::string& program_name, std::string* opened_name);

// Asks "Please enter a new filename>" until a non-empty line is typed.
std::string ask_new_file_name(Console& console);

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

// The errno of the C library call that has just failed, or EIO when the call
// failed without setting one (a short fwrite may leave errno untouched).
int last_error();

// The folder of the running program's own file, wherever it was started
// from; when the system does not say, the folder of `invoked_as` made
// absolute. Empty when neither is known.
std::string program_folder(const std::string& invoked_as = {});

}  // namespace treeplot
