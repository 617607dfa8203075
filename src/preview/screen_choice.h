// Which screen a run draws on. TREEPLOT_SCREEN=window|terminal|png|none
// chooses one; otherwise a window when there is a desktop, the terminal when
// standard output is one, and the PNG picture beside the plot file in any
// case. A screen that cannot start gives way to the next one.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/plot_file.h"
#include "preview/screen.h"

namespace treeplot {

class Console;

enum class ScreenBackend { window, terminal, png, none };

// What the choice depends on, read once from the process's environment.
struct ScreenEnvironment {
  std::string choice;     // TREEPLOT_SCREEN; empty when unset
  bool display = false;   // DISPLAY or WAYLAND_DISPLAY is set and not empty
  bool terminal = false;  // standard output is a terminal
  int columns = 0;        // the terminal's size in cells; 0 when unknown
  int rows = 0;
};

ScreenEnvironment read_screen_environment();

// The screens to try, in order. An explicit choice is tried first and falls
// back to the PNG picture; "none" has no fallback; anything else chooses as
// if unset.
std::vector<ScreenBackend> backend_order(const ScreenEnvironment& env);

const char* backend_name(ScreenBackend backend);

// Opens screens for a run, numbering the PNG pictures: the first is
// "<plot file>-preview.png", later ones "<plot file>-preview-2.png", ...
// The screens it opens take their names from it, so it outlives them.
class ScreenProvider {
 public:
  ScreenProvider(Console& console, std::string plot_file_name, ScreenEnvironment env)
      : console_(console), plot_file_name_(std::move(plot_file_name)), env_(std::move(env)) {}

  // The first screen in backend_order that starts. When an explicitly
  // chosen screen cannot start, one console line says so and which screen
  // is used instead.
  // `is_output`: the screen is the run's output, not a preview's.
  std::unique_ptr<GraphicsScreen> open_screen(bool is_output = false);

  // The file the next PNG picture goes to: beside the plot file, or in the
  // current folder as "treeplot-preview.png" when the plot file is no file
  // of a folder (a device, a pipe, a terminal, standard output's own name).
  std::string next_picture_name() const;

  // The files the run reads (and the earlier plot file): a picture whose
  // name reaches one of them stops the run rather than replace it.
  void guard(std::vector<GuardedInput> files) { guarded_ = std::move(files); }

 private:
  std::unique_ptr<GraphicsScreen> try_open(ScreenBackend backend, bool is_output,
                                           std::string& why_not);
  Console& console_;
  std::string plot_file_name_;
  ScreenEnvironment env_;
  int pictures_ = 0;
  std::vector<GuardedInput> guarded_;
};

}  // namespace treeplot
