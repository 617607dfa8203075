// Parts of the program that pull in large libraries (SDL2 for the desktop
// window, cairo for SVG, PDF and PNG) are built as loadable modules, so a run
// that never opens a window or draws on a cairo page starts without them.
// A module is looked for beside the program (the build folder) and then in
// the installed module folder, which the program knows relative to itself.
#pragma once

#include <string>
#include <vector>

// Marks a module's entry points, the only symbols a module shows: the rest
// of its code is built hidden, so it binds to itself even in a program that
// holds another copy of the same sources (a test linking them directly).
#define TREEPLOT_MODULE_ENTRY __attribute__((visibility("default")))

namespace treeplot {

// The result of one attempt to load a module: the open library, or why it
// could not be opened. The library stays loaded until the process ends:
// objects made by its code (their vtables, the libraries' own process-wide
// caches and exit handlers) may live as long as the run does.
class LoadedModule {
 public:
  // Opens `file` from the first of `folders` that holds a loadable copy.
  // When none does, the reason is the loader's word for the first folder
  // that holds the file, else for the last one tried.
  static LoadedModule open(const std::string& file, const std::vector<std::string>& folders);

  bool loaded() const { return handle_ != nullptr; }
  // Why the module is not loaded, or why the last symbol was not found.
  const std::string& error() const { return error_; }
  // The address of `name` in the module, or null with `why_not` set.
  void* symbol(const char* name, std::string& why_not) const;

 private:
  LoadedModule(void* handle, std::string error) : handle_(handle), error_(std::move(error)) {}
  void* handle_;
  std::string error_;
};

// Where the running program looks for its modules, in order: its own
// folder, then the installed module folder relative to it.
std::vector<std::string> module_folders();

}  // namespace treeplot
