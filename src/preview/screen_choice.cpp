// Picking the screen, with fallbacks: a run never fails for want of a
// desktop or a terminal.
#include "preview/screen_choice.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

#include "base/console.h"
#include "base/module.h"
#include "base/stop.h"
#include "preview/backends.h"

namespace treeplot {
namespace {

// A variable set to an empty string counts as unset.
bool set_and_not_empty(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && v[0] != '\0';
}

// The window module, loaded by the first run that asks for a window and
// kept to the end of the process: a const result computed once, holding the
// library's handle (or why it could not be opened) and nothing that
// changes. SDL is not unloaded halfway: it keeps exit handlers and threads
// of the desktop libraries.
const LoadedModule& window_module() {
  static const LoadedModule module = LoadedModule::open("treeplot_window.so", module_folders());
  return module;
}

}  // namespace

std::unique_ptr<GraphicsScreen> open_window_screen(std::string& why_not) {
  std::string error;
  void* entry = window_module().symbol("treeplot_open_window_screen", error);
  if (entry == nullptr) {
    why_not = "the window module treeplot_window cannot be loaded: " + error;
    return nullptr;
  }
  // The symbol comes back as an untyped pointer, so the compiler cannot check that
  // OpenWindowScreen matches the module's function; the two must be changed together. The
  // unique_ptr takes ownership of the returned screen, and a null result passes through with the
  // reason left in `why_not`.
  const auto open = reinterpret_cast<OpenWindowScreen>(entry);
  return std::unique_ptr<GraphicsScreen>(open(why_not));
}

ScreenEnvironment read_screen_environment() {
  ScreenEnvironment env;
  // Tested first because a std::string cannot be made from the null pointer that getenv returns
  // for an unset variable.
  if (const char* choice = std::getenv("TREEPLOT_SCREEN")) env.choice = choice;
  env.display = set_and_not_empty("DISPLAY") || set_and_not_empty("WAYLAND_DISPLAY");
  env.terminal = isatty(STDOUT_FILENO) == 1;
  if (env.terminal) {
    winsize size{};
    // A failed query leaves columns and rows at 0, and try_open compares those with the terminal's
    // minimum size like any other numbers.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
      env.columns = size.ws_col;
      env.rows = size.ws_row;
    }
  }
  return env;
}

// These names are also the accepted values of TREEPLOT_SCREEN, since backend_order compares the
// choice with them; changing one here changes what users have to type.
const char* backend_name(ScreenBackend backend) {
  switch (backend) {
    case ScreenBackend::window: return "window";
    case ScreenBackend::terminal: return "terminal";
    case ScreenBackend::png: return "png";
    case ScreenBackend::none: return "none";
  }
  return "none";
}

std::vector<ScreenBackend> backend_order(const ScreenEnvironment& env) {
  for (ScreenBackend b : {ScreenBackend::window, ScreenBackend::terminal, ScreenBackend::png,
                          ScreenBackend::none}) {
    // The match is exact, so "PNG" in capitals fits no backend and falls through to the automatic
    // order below.
    if (env.choice != backend_name(b)) continue;
    if (b == ScreenBackend::none) return {ScreenBackend::none};
    if (b == ScreenBackend::png) return {ScreenBackend::png};
    return {b, ScreenBackend::png};
  }
  // With both a desktop and a terminal the order is window, terminal, png. The PNG picture needs
  // neither, so it goes in unconditionally and the list is never empty, which open_screen relies
  // on.
  std::vector<ScreenBackend> order;
  if (env.display) order.push_back(ScreenBackend::window);
  if (env.terminal) order.push_back(ScreenBackend::terminal);
  order.push_back(ScreenBackend::png);
  return order;
}

namespace {

// True when `name` is not a file in a folder of files: something that is
// there but no regular file (a device, a FIFO, a socket, a terminal), or a
// name in the system's folders of devices and processes (/dev/stdout,
// /dev/fd/1, /proc/self/fd/1), whatever it leads to. A picture beside it
// would be made among the devices, or fail.
bool is_special_file(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return true;
  const std::size_t slash = name.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : name.substr(0, slash);
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr), &std::free);
  const std::string where = real ? std::string(real.get()) + "/" : folder + "/";
  return where.rfind("/dev/", 0) == 0 || where.rfind("/proc/", 0) == 0;
}

}  // namespace

std::string ScreenProvider::next_picture_name() const {
  const std::string base = is_special_file(plot_file_name_) ? "treeplot" : plot_file_name_;
  if (pictures_ == 0) return base + "-preview.png";
  return base + "-preview-" + std::to_string(pictures_ + 1) + ".png";
}

std::unique_ptr<GraphicsScreen> ScreenProvider::try_open(ScreenBackend backend, bool is_output,
                                                         std::string& why_not) {
  switch (backend) {
    case ScreenBackend::window: {
      if (!env_.display) {
        why_not = "no desktop (DISPLAY and WAYLAND_DISPLAY are not set)";
        return nullptr;
      }
      return open_window_screen(why_not);
    }
    case ScreenBackend::terminal:
      if (!env_.terminal) {
        why_not = "standard output is not a terminal";
        return nullptr;
      }
      if (env_.columns < TerminalScreen::min_columns || env_.rows < TerminalScreen::min_rows) {
        why_not = "the terminal is smaller than " + std::to_string(TerminalScreen::min_columns) +
                  " x " + std::to_string(TerminalScreen::min_rows);
        return nullptr;
      }
      return std::make_unique<TerminalScreen>(console_.out(), env_.columns, env_.rows);
    case ScreenBackend::png: {
      return std::make_unique<PngScreen>(
          [this] {
            std::string name = next_picture_name();
            ++pictures_;
            return name;
          },
          console_, is_output,
          // Looked up the moment before each picture is written.
          [this](const std::string& name) {
            if (const GuardedInput* same = guarded_input_named(name, guarded_)) {
              throw RunStop(
                  "\nCannot write the screen picture " + name + ": it is the " + same->role + ".\n",
                  bad_input_status);
            }
          });
    }
    case ScreenBackend::none: return std::make_unique<NoScreen>();
  }
  return std::make_unique<NoScreen>();
}

std::unique_ptr<GraphicsScreen> ScreenProvider::open_screen(bool is_output) {
  const std::vector<ScreenBackend> order = backend_order(env_);
  // An empty or unknown choice equals no backend name, so this is false for the automatic order
  // and its fallbacks stay silent.
  const bool explicit_choice = env_.choice == backend_name(order.front());
  for (std::size_t i = 0; i < order.size(); ++i) {
    std::string why_not;
    std::unique_ptr<GraphicsScreen> screen = try_open(order[i], is_output, why_not);
    if (screen) return screen;
    // Only the screen the user asked for is reported. With "terminal" chosen and standard output
    // redirected, the order is terminal, png, and the line names both along with the reason from
    // try_open.
    if (explicit_choice && i == 0 && i + 1 < order.size()) {
      console_.print("The %s screen could not be opened (%s); the %s screen is used instead.\n",
                     backend_name(order[i]), why_not.c_str(), backend_name(order[i + 1]));
    }
  }
  return std::make_unique<NoScreen>();
}

}  // namespace treeplot
