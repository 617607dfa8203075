// The part every drawing backend shares: the adapter it reports, the mode
// in force, the current position and dash mask, and the canvas the lines go
// into. A backend adds how the canvas reaches the user.
#pragma once

#include "preview/canvas.h"
#include "preview/screen.h"

namespace treeplot {

class CanvasScreen : public GraphicsScreen {
 public:
  void query_video_config(VideoConfig& config) override;
  bool set_video_mode(int16_t mode) override;
  void set_line_style(uint16_t mask) override { mask_ = mask; }
  void move_to(int16_t x, int16_t y) override;
  void line_to(int16_t x, int16_t y) override;
  void clear_screen(int area) override;

  const Canvas& canvas() const { return canvas_; }
  bool in_graphics() const { return graphics_; }
  int16_t mode() const { return mode_; }

 protected:
  explicit CanvasScreen(int16_t adapter) : adapter_(adapter) {}
  // The canvas for a mode of the given size; by default one dot a pixel.
  virtual void size_canvas(Canvas& canvas, ModeSize size) {
    canvas.reset(size.x_pixels, size.y_pixels, size.x_pixels, size.y_pixels);
  }
  // Called when graphics mode ends (text_mode asked for).
  virtual void leave_graphics() {}
  // Called after the canvas was blanked by clear_screen.
  virtual void cleared() {}

 private:
  int16_t adapter_;
  bool graphics_ = false;
  int16_t mode_ = text_mode;
  ModeSize size_{0, 0};
  uint16_t mask_ = 0xFFFF;
  int16_t x_ = 0;
  int16_t y_ = 0;
  Canvas canvas_;
};

}  // namespace treeplot
