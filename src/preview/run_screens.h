// The screens of one run: the one the pc_screen device draws on, open from
// its set-up at start-up to the end of the run, and the fresh ones a
// preview opens and closes again. Pictures are numbered across the run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "preview/screen.h"
#include "preview/screen_choice.h"

namespace treeplot {

class Console;

class RunScreens {
 public:
  explicit RunScreens(ScreenEnvironment env = {}) : env_(std::move(env)) {}

  // The output device's screen, opened at the first call. `plot_file_name`
  // names the PNG picture when that is the screen.
  GraphicsScreen& device_screen(Console& console, const std::string& plot_file_name);
  // The output device's screen when it is open; else null.
  GraphicsScreen* open_device_screen() const { return device_screen_.get(); }

  // A screen for one preview, closed when the result goes; null when the
  // output device's own screen is open (the preview draws on that one).
  std::unique_ptr<GraphicsScreen> preview_screen(Console& console,
                                                 const std::string& plot_file_name);

  // The files no picture may replace (see ScreenProvider::guard), for the
  // screens open and to come.
  void guard(std::vector<GuardedInput> files);

 private:
  ScreenProvider& provider(Console& console, const std::string& plot_file_name);
  ScreenEnvironment env_;
  std::unique_ptr<ScreenProvider> provider_;
  std::unique_ptr<GraphicsScreen> device_screen_;
  std::vector<GuardedInput> guarded_;
};

}  // namespace treeplot
