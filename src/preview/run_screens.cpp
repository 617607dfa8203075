/*
 * Hands out a run's screens from one provider made on demand, so that picture numbers carry on
 * from screen to screen.
 */
#include "preview/run_screens.h"

#include <utility>

namespace treeplot {

ScreenProvider& RunScreens::provider(Console& console, const std::string& plot_file_name) {
  // Made at the first screen, when the plot file's name is settled.
  if (!provider_) {
    // Later calls get this provider whatever name they pass.
    provider_ = std::make_unique<ScreenProvider>(console, plot_file_name, env_);
    provider_->guard(guarded_);
  }
  return *provider_;
}

void RunScreens::guard(std::vector<GuardedInput> files) {
  // Kept here too, as the provider may not exist yet; provider() passes the list on when it makes
  // one.
  guarded_ = std::move(files);
  if (provider_) provider_->guard(guarded_);
}

GraphicsScreen& RunScreens::device_screen(Console& console, const std::string& plot_file_name) {
  if (!device_screen_) device_screen_ = provider(console, plot_file_name).open_screen(true);
  return *device_screen_;
}

std::unique_ptr<GraphicsScreen> RunScreens::preview_screen(Console& console,
                                                           const std::string& plot_file_name) {
  if (device_screen_) return nullptr;
  return provider(console, plot_file_name).open_screen();
}

}  // namespace treeplot
