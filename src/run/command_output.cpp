// The command line's plot file: opened the dialogue's way but without its
// questions (the first refusal ends the run with its reason), or a
// temporary file for standard output.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "base/files.h"
#include "base/plot_file.h"
#include "base/stop.h"
#include "run/command_parts.h"

namespace treeplot {

// Why `name` cannot be written, as the system says it.
std::string write_failure(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : name.substr(0, slash);
  errno = 0;
  if (::access(name.c_str(), W_OK) == 0) return "can't write " + name;
  if (errno == ENOENT && ::access(folder.c_str(), W_OK | X_OK) == 0) return "can't write " + name;
  return "can't write " + name + ": " + system_reason(errno != 0 ? errno : EACCES);
}

OutputFile::OutputFile(const std::string& name, const std::vector<GuardedInput>& inputs,
                       RunFiles& files)
    : files_(files) {
  if (name == "-") {
    // The plot is made in a file without a name (removed the moment it is
    // made), read back through a second descriptor at the end: a run that
    // stops, even by a signal, leaves nothing, and no one can give its name
    // to another file meanwhile.
    std::string pattern = (std::filesystem::temp_directory_path() / "treeplot-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw RunStop("can't make a temporary file: " + system_reason(errno) + "\n", 1);
    ::unlink(pattern.c_str());
    read_back_ = ::dup(fd);
    files_.plot_file = read_back_ < 0 ? nullptr : fdopen(fd, "w");
    if (files_.plot_file == nullptr) {
      const int error = errno;
      ::close(fd);
      if (read_back_ >= 0) ::close(read_back_);
      read_back_ = -1;
      throw RunStop("can't write a temporary file: " + system_reason(error) + "\n", 1);
    }
    files_.plot_file_name = pattern;
    return;
  }
  std::optional<std::string> refusal;
  try {
    refusal = plot_file_refusal(files_, name, inputs);
  } catch (const RunStop&) {
    refusal = std::string();
  }
  if (!refusal) return;
  // A name that cannot be written: the system's reason is added.
  throw RunStop(
      (refusal->empty() ? write_failure(name) : "can't write " + name + ": " + *refusal) + "\n",
      bad_input_status);
}

OutputFile::OutputFile(RunFiles& files) : files_(files) {
  files_.plot_file_name = "/dev/null";
  files_.plot_file = std::fopen(files_.plot_file_name.c_str(), "w");
  if (files_.plot_file == nullptr) {
    throw RunStop("can't open /dev/null: " + system_reason(errno) + "\n", 1);
  }
}

OutputFile::~OutputFile() {
  files_.close_all();
  if (read_back_ >= 0) ::close(read_back_);
}

void OutputFile::finish(std::ostream& out) {
  files_.close_all();
  if (read_back_ < 0) return;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(read_back_, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw RunStop("can't read back the plot: " + system_reason(errno) + "\n", 1);
    if (n == 0) break;
    out.write(buffer, static_cast<std::streamsize>(n));
    at += n;
  }
  out.flush();
  if (!out) throw RunStop("can't write the plot to standard output\n", 1);
}

}  // namespace treeplot
