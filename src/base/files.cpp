// File opening with its retry dialogue, and the memory stop.
#include "base/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/console.h"
#include "base/interruption.h"
#include "base/stop.h"

namespace treeplot {

void RunFiles::close_all() {
  if (plot_file != nullptr) std::fclose(plot_file);
  plot_file = nullptr;
  if (!plot_temp_name.empty()) {
    remove_on_signal("");
    ::unlink(plot_temp_name.c_str());
  }
  plot_temp_name.clear();
  plot_nameless = false;  // closed, a file with no name is gone
  if (tree_file != nullptr) std::fclose(tree_file);
  tree_file = nullptr;
}

namespace {
FileIdentity identity_from(const struct stat& st) {
  FileIdentity id;
  id.known = true;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  return id;
}
}  // namespace

FileIdentity identity_of_name(const std::string& name) {
  struct stat st {};
  if (name.empty() || ::stat(name.c_str(), &st) != 0) return FileIdentity{};
  return identity_from(st);
}

FileIdentity identity_of_stream(std::FILE* stream) {
  struct stat st {};
  const int fd = stream != nullptr ? ::fileno(stream) : -1;
  if (fd < 0 || ::fstat(fd, &st) != 0) return FileIdentity{};
  return identity_from(st);
}

std::string ask_new_file_name(Console& console) {
  std::string name;
  while (name.empty()) {
    console.print("Please enter a new filename>");
    name = console.read_line("the new file name");
  }
  return name;
}

std::FILE* open_input_with_retry(Console& console, const RunFiles& files, const char* default_name,
                                 const std::string& program_name, std::string* opened_name) {
  std::string name = default_name;
  for (;;) {
    console.flush();  // a FIFO's open waits: the question must be shown
    std::FILE* f = files.open_input ? files.open_input(name) : std::fopen(name.c_str(), "r");
    if (f != nullptr && files.plot_identity.same_as(identity_of_stream(f))) {
      // Reading the plot file as input would read what the run then
      // replaces with its drawing.
      std::fclose(f);
      console.print("%s:  can't read %s: it is the plot file\n", program_name.c_str(),
                    name.c_str());
    } else if (f != nullptr) {
      if (opened_name != nullptr) *opened_name = name;
      return f;
    } else {
      console.print("%s:  can't read %s\n", program_name.c_str(), name.c_str());
    }
    name = ask_new_file_name(console);
  }
}

std::FILE* open_file_with_retry(Console& console, const char* default_name, const char* mode,
                                const std::string& program_name, std::string* opened_name) {
  std::string name = default_name;
  for (;;) {
    // Opening a FIFO waits for its other end: what has been printed so far
    // (the banner, the question) must be on the screen while it waits.
    console.flush();
    std::FILE* f = std::fopen(name.c_str(), mode);
    if (f != nullptr) {
      if (opened_name != nullptr) *opened_name = name;
      return f;
    }
    if (mode[0] == 'r') {
      console.print("%s:  can't read %s\n", program_name.c_str(), name.c_str());
    } else if (mode[0] == 'w') {
      console.print("%s: can't write %s\n", program_name.c_str(), name.c_str());
    } else {
      continue;  // no caller opens with another mode
    }
    name = ask_new_file_name(console);
  }
}

void memory_error() { throw RunStop("Error allocating memory\n", memory_status); }

std::string system_reason(int error_number) { return std::strerror(error_number); }

int last_error() { return errno != 0 ? errno : EIO; }

std::string program_folder(const std::string& invoked_as) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec && !invoked_as.empty()) self = std::filesystem::absolute(invoked_as, ec);
  if (ec || !self.has_parent_path()) return {};
  return self.parent_path().string();
}

bool at_end_of_file(std::FILE* stream) {
  // An end already met counts first, even on the console; otherwise the
  // console is never read ahead, since that would wait for a key.
  if (std::feof(stream)) return true;
  if (stream == stdin) return false;
  int c = std::getc(stream);
  if (c == EOF) return true;
  std::ungetc(c, stream);
  return false;
}

}  // namespace treeplot
