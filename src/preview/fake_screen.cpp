// The recording screen of the tests.
#include "preview/fake_screen.h"

namespace treeplot {

// The base class fills `config` before the entry is built, so the log shows the answer given: a
// VGA screen still in text mode gives "query_video_config 6 0x0".
void FakeScreen::query_video_config(VideoConfig& config) {
  CanvasScreen::query_video_config(config);
  calls_.push_back("query_video_config " + std::to_string(config.adapter) + " " +
                   std::to_string(config.x_pixels) + "x" + std::to_string(config.y_pixels));
}

bool FakeScreen::set_video_mode(int16_t mode) {
  calls_.push_back("set_video_mode " + std::to_string(mode));
  // The request is logged before it is refused, so a test sees the attempt. text_mode still
  // passes, and a refusal leaves the mode and the canvas as they were.
  if (refuse_ && mode != text_mode) return false;
  return CanvasScreen::set_video_mode(mode);
}

void FakeScreen::set_line_style(uint16_t mask) {
  calls_.push_back("set_line_style " + std::to_string(mask));
  CanvasScreen::set_line_style(mask);
}

void FakeScreen::move_to(int16_t x, int16_t y) {
  calls_.push_back("move_to " + std::to_string(x) + " " + std::to_string(y));
  CanvasScreen::move_to(x, y);
}

void FakeScreen::line_to(int16_t x, int16_t y) {
  calls_.push_back("line_to " + std::to_string(x) + " " + std::to_string(y));
  CanvasScreen::line_to(x, y);
}

void FakeScreen::clear_screen(int area) {
  calls_.push_back("clear_screen " + std::to_string(area));
  CanvasScreen::clear_screen(area);
}

void FakeScreen::present() {
  calls_.push_back("present");
  ++presented_;
}

// `console_in` is not read, so the character that pc_screen_finish waits for afterwards is still
// there.
void FakeScreen::hold(std::istream&) { calls_.push_back("hold"); }

}  // namespace treeplot
