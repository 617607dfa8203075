// Line rasterising shared by the off-screen picture, the window, the
// terminal and the tests' fake screen, so that all of them agree dot for dot.
#include "preview/canvas.h"

#include <cstdlib>

namespace treeplot {

void Canvas::reset(int width, int height, int screen_width, int screen_height) {
  width_ = width > 0 ? width : 0;
  height_ = height > 0 ? height : 0;
  screen_width_ = screen_width;
  screen_height_ = screen_height;
  dots_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
}

void Canvas::clear() { dots_.assign(dots_.size(), 0); }

bool Canvas::dot(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return dots_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x)] != 0;
}

void Canvas::set(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  dots_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
        static_cast<std::size_t>(x)] = 1;
}

int Canvas::to_dot(int v, int screen_size, int size) const {
  if (screen_size == size || screen_size <= 1 || size <= 1) return v;
  // Nearest dot, with pixel 0 on dot 0 and the last pixel on the last dot;
  // 64-bit so that far-off 16-bit points cannot overflow.
  const int64_t num = static_cast<int64_t>(v) * (size - 1);
  const int64_t den = screen_size - 1;
  const int64_t twice = 2 * num + (num >= 0 ? den : -den);
  return static_cast<int>(twice / (2 * den));
}

void Canvas::line(int x0, int y0, int x1, int y1, uint16_t mask) {
  int x = to_dot(x0, screen_width_, width_);
  int y = to_dot(y0, screen_height_, height_);
  const int xe = to_dot(x1, screen_width_, width_);
  const int ye = to_dot(y1, screen_height_, height_);
  const int dx = std::abs(xe - x);
  const int dy = -std::abs(ye - y);
  const int sx = x < xe ? 1 : -1;
  const int sy = y < ye ? 1 : -1;
  int err = dx + dy;
  // Each step moves one dot nearer the end, so the loop ends after at most
  // dx - dy + 1 dots (about 131 000 for the widest 16-bit line).
  for (unsigned i = 0;; ++i) {
    if ((mask >> (15u - i % 16u)) & 1u) set(x, y);
    if (x == xe && y == ye) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace treeplot
