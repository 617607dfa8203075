// libFuzzer target: one whole run. The input holds the console's answers,
// the tree file and the font file, parted by the first two NUL bytes; the
// tree and the font are served from memory, every other name fails to open.
// The run must end with status 0 or an orderly stop; a crash, a sanitizer
// report, a hang, or a temporary plot file left behind is a fault.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "base/console.h"
#include "base/files.h"
#include "run/driver.h"

namespace {

// A read-only stream over bytes that outlive it (the run's own copies).
std::FILE* served(const std::string& bytes) {
  return ::fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "r");
}

}  // namespace

// The fuzzer's own folder (its corpus paths are relative to it) and the
// scratch folder under $TMPDIR the runs write their plot files into; each
// run goes there and comes back, and the folder goes when the process ends.
struct Folders {
  int home = -1;
  int scratch = -1;
};

// The scratch folder's path, for its removal when the process ends (a
// crash never gets there; its input is kept elsewhere anyway).
std::string& scratch_path() {
  static std::string path;
  return path;
}

void remove_scratch() {
  std::error_code ignored;
  if (!scratch_path().empty()) std::filesystem::remove_all(scratch_path(), ignored);
}

Folders make_folders() {
  Folders f;
  std::string folder =
      (std::filesystem::temp_directory_path() / "treeplot-fuzz-run-XXXXXX").string();
  f.home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (f.home < 0 || ::mkdtemp(folder.data()) == nullptr) std::abort();
  scratch_path() = folder;
  std::atexit(remove_scratch);
  f.scratch = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (f.scratch < 0) std::abort();
  return f;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t first = input.find('\0');
  const std::size_t second = first == std::string::npos ? first : input.find('\0', first + 1);
  const std::string answers = input.substr(0, first);
  const std::string tree =
      first == std::string::npos ? "" : input.substr(first + 1, second - first - 1);
  const std::string font = second == std::string::npos ? "" : input.substr(second + 1);

  std::istringstream in(answers);
  std::ostringstream out;
  treeplot::Console console(in, out);
  // Made once: the folders stay the same for every input of the process.
  static const Folders folders = make_folders();
  if (::fchdir(folders.scratch) != 0) std::abort();
  const treeplot::InputOpener open = [&](const std::string& name) -> std::FILE* {
    if (name == "treefile") return served(tree);
    if (name == "fontfile") return served(font);
    return nullptr;
  };
  // No screen at all: a preview or the PC screen stops at its set-up, and
  // no picture file appears beside the plot.
  treeplot::ScreenEnvironment no_screen;
  no_screen.choice = "none";
  treeplot::run_program(console, "treeplot", no_screen, open);

  // Whatever the run did, it left the plot file or nothing: no temporary.
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    if (e.path().filename() != "plotfile") std::abort();
  }
  std::remove("plotfile");
  if (::fchdir(folders.home) != 0) std::abort();
  return 0;
}
