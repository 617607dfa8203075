// libFuzzer target: one command-line run. The input holds the arguments,
// one a line, then a NUL byte, then the tree's bytes: these are both the
// file "tree" in a scratch folder and standard input, so "tree" and "-"
// name them. The shipped font is "fontfile" there. The run must end with a
// status and no crash, sanitizer report or hang; it may write only in the
// scratch folder (an argument holding a '/' is dropped, so no name leads
// out of it) and must leave no temporary file there.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "run/command_run.h"

#ifndef TREEPLOT_SOURCE_DIR
#define TREEPLOT_SOURCE_DIR "."
#endif

namespace {

// The scratch folder, made once per process under $TMPDIR and removed when
// the process ends (it is never reached by a crash, whose input is kept
// elsewhere anyway).
std::string& scratch_path() {
  static std::string path;
  return path;
}

void remove_scratch() {
  std::error_code ignored;
  if (!scratch_path().empty()) std::filesystem::remove_all(scratch_path(), ignored);
}

struct Folders {
  int home = -1;
  int scratch = -1;
};

Folders make_folders() {
  Folders f;
  std::string folder =
      (std::filesystem::temp_directory_path() / "treeplot-fuzz-cli-XXXXXX").string();
  f.home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (f.home < 0 || ::mkdtemp(folder.data()) == nullptr) std::abort();
  scratch_path() = folder;
  std::atexit(remove_scratch);
  f.scratch = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (f.scratch < 0) std::abort();
  // A plot of many megabytes is no finding but costs the run its time:
  // past 64 MB a write fails (EFBIG, the signal ignored as the program
  // does), and the run stops naming the plot file.
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit most {};
  most.rlim_cur = most.rlim_max = rlim_t{64} << 20;
  ::setrlimit(RLIMIT_FSIZE, &most);
  return f;
}

void write_bytes(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string argument_text = input.substr(0, nul);
  const std::string tree = nul == std::string::npos ? "" : input.substr(nul + 1);

  std::vector<std::string> arguments{"treeplot"};
  std::istringstream lines(argument_text);
  for (std::string line; std::getline(lines, line);) {
    if (line.find('/') != std::string::npos) continue;  // no way out of the folder
    arguments.push_back(line);
  }
  if (arguments.size() == 1) arguments.emplace_back("tree");  // a run, not the dialogue
  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());

  static const Folders folders = make_folders();
  if (::fchdir(folders.scratch) != 0) std::abort();
  static const std::string font = [] {
    std::ifstream in(TREEPLOT_SOURCE_DIR "/data/fontfile", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  write_bytes("fontfile", font);
  write_bytes("tree", tree);

  std::istringstream in(tree);
  std::ostringstream out, err;
  // No screen: a preview or the PC screen draws on none, and no picture
  // file appears.
  treeplot::ScreenEnvironment no_screen;
  no_screen.choice = "none";
  treeplot::CommandLineStreams streams{in, out, err, false, no_screen};
  treeplot::batch::program_main(static_cast<int>(argv.size()), argv.data(), streams, {});

  // Whatever the run did, it left its plots or nothing: no hidden
  // temporary file. Everything is cleared for the next input.
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    const std::string name = e.path().filename().string();
    if (name.rfind(".", 0) == 0 && name.find(".treeplot-") != std::string::npos) std::abort();
  }
  std::error_code ignored;
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    std::filesystem::remove_all(e.path(), ignored);
  }
  if (::fchdir(folders.home) != 0) std::abort();
  return 0;
}
