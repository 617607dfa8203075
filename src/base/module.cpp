#include "base/module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "base/files.h"

#ifndef TREEPLOT_MODULES_BESIDE_PROGRAM
#define TREEPLOT_MODULES_BESIDE_PROGRAM "../lib/treeplot"
#endif

namespace treeplot {

LoadedModule LoadedModule::open(const std::string& file, const std::vector<std::string>& folders) {
  std::string first_present_error;
  std::string last_error = "no folder to look in for " + file;
  for (const std::string& folder : folders) {
    const std::string path = (std::filesystem::path(folder) / file).string();
    // The module's own symbols are bound now (it is linked to be bound at
    // its load), so a module that does not fit this program is refused here
    // rather than failing halfway through a plot; the libraries it brings
    // (cairo, Pango, glib, fontconfig and thirty more) bind theirs as they
    // are first called, which takes a millisecond off every start.
    if (void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL))
      return LoadedModule(handle, {});
    const char* why = dlerror();
    last_error = why != nullptr ? why : path + ": cannot be loaded";
    std::error_code ec;
    if (first_present_error.empty() && std::filesystem::exists(path, ec)) {
      first_present_error = last_error;
    }
  }
  return LoadedModule(nullptr, first_present_error.empty() ? last_error : first_present_error);
}

void* LoadedModule::symbol(const char* name, std::string& why_not) const {
  if (handle_ == nullptr) {
    why_not = error_;
    return nullptr;
  }
  dlerror();  // clear an earlier word, so a null that is not an error is told apart
  void* address = dlsym(handle_, name);
  if (address == nullptr) {
    const char* why = dlerror();
    why_not = why != nullptr ? why : std::string(name) + " is null";
  }
  return address;
}

std::vector<std::string> module_folders() {
  std::vector<std::string> folders;
  const std::string here = program_folder();
  if (here.empty()) return folders;
  folders.push_back(here);
  folders.push_back(
      (std::filesystem::path(here) / TREEPLOT_MODULES_BESIDE_PROGRAM).lexically_normal().string());
  return folders;
}

}  // namespace treeplot

// The libraries under the modules keep a few allocations for the life of
// the process (D-Bus connection data, X11 locale tables, SDL's own); the
// leak checker of a sanitizer build is told not to count them against us.
// This lives in the program, not in a module: the checker reads it at start.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libX11.so\nleak:libSDL2-2.0.so\n";
}
