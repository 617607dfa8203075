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
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
  errno = 0;
  if (::access(name.c_str(), W_OK) == 0) return "can't write " + name;
  if (errno == ENOENT && ::access(folder.c_str(), W_OK | X_OK) == 0) return "can't write " + name;
  return "can't write " + name + ": " + system_reason(errno != 0 ? errno : EACCES);
}

OutputFile::OutputFile(const std::string& name, const std::vector<GuardedInput>& inputs,
                       RunFiles& files)
    : files_(files) {
  if (name == "-") {
    std::string pattern = (std::filesystem::temp_directory_path() / "treeplot-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw RunStop("can't make a temporary file: " + system_reason(errno) + "\n", 1);
    path_ = pattern;
    temporary_ = true;
    files_.plot_file = fdopen(fd, "w");
    if (files_.plot_file == nullptr) {
      ::close(fd);
      ::unlink(path_.c_str());
      throw RunStop("can't write a temporary file: " + system_reason(errno) + "\n", 1);
    }
    files_.plot_file_name = path_;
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
  throw RunStop((refusal->empty() ? write_failure(name) : "can't write " + name + ": " + *refusal) +
                    "\n",
                bad_input_status);
}

OutputFile::~OutputFile() {
  files_.close_all();
  if (temporary_) std::remove(path_.c_str());
}

void OutputFile::finish(std::ostream& out) {
  files_.close_all();
  if (!temporary_) return;
  std::FILE* f = std::fopen(path_.c_str(), "rb");
  if (f == nullptr) throw RunStop("can't read back " + path_ + "\n", 1);
  ClosingStream closing{f};
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    out.write(buffer, static_cast<std::streamsize>(n));
  }
  out.flush();
  if (!out) throw RunStop("can't write the plot to standard output\n", 1);
}

}  // namespace treeplot
