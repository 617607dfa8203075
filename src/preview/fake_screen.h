// A screen for tests: it reports the adapter it was given, keeps a log of
// every call in a readable form ("move_to 10 20") and draws into memory like
// the real backends, so both the calls and the dots can be checked.
#pragma once

#include <string>
#include <vector>

#include "preview/canvas_screen.h"

namespace treeplot {

class FakeScreen final : public CanvasScreen {
 public:
  explicit FakeScreen(int16_t adapter = adapter_vga) : CanvasScreen(adapter) {}

  void query_video_config(VideoConfig& config) override;
  bool set_video_mode(int16_t mode) override;
  void set_line_style(uint16_t mask) override;
  void move_to(int16_t x, int16_t y) override;
  void line_to(int16_t x, int16_t y) override;
  void clear_screen(int area) override;
  void present() override;
  void hold(std::istream& console_in) override;

  // Refuse every graphics mode, as a screen that cannot start would.
  void refuse_modes() { refuse_ = true; }

  const std::vector<std::string>& calls() const { return calls_; }
  bool pixel(int x, int y) const { return canvas().dot(x, y); }
  int presented() const { return presented_; }

 private:
  std::vector<std::string> calls_;
  bool refuse_ = false;
  int presented_ = 0;
};

}  // namespace treeplot
