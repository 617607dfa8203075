// Mode bookkeeping and drawing for the canvas backends.
#include "preview/canvas_screen.h"

namespace treeplot {

void CanvasScreen::query_video_config(VideoConfig& config) {
  config.adapter = adapter_;
  config.x_pixels = graphics_ ? size_.x_pixels : int16_t{0};
  config.y_pixels = graphics_ ? size_.y_pixels : int16_t{0};
}

bool CanvasScreen::set_video_mode(int16_t mode) {
  if (mode == text_mode) {
    if (graphics_) {
      graphics_ = false;
      mode_ = text_mode;
      leave_graphics();
    }
    return true;
  }
  const std::optional<int16_t> offered = video_mode_for_adapter(adapter_);
  const std::optional<ModeSize> size = mode_size(mode);
  if (!offered || *offered != mode || !size) return false;
  // Entering a mode blanks the screen and homes the position, as a mode
  // switch on the hardware does.
  graphics_ = true;
  mode_ = mode;
  size_ = *size;
  x_ = 0;
  y_ = 0;
  size_canvas(canvas_, size_);
  return true;
}

void CanvasScreen::move_to(int16_t x, int16_t y) {
  x_ = x;
  y_ = y;
}

void CanvasScreen::line_to(int16_t x, int16_t y) {
  if (graphics_) canvas_.line(x_, y_, x, y, mask_);
  x_ = x;
  y_ = y;
}

void CanvasScreen::clear_screen(int) {
  canvas_.clear();
  cleared();
}

}  // namespace treeplot
