// The in-memory picture every backend draws into: one bit per dot, lines by
// Bresenham's rule with the screen's dash mask. A canvas can be smaller than
// the mode it stands for (the terminal's braille dots); screen pixels are
// then scaled onto dots so that the screen's corners land on its corners.
#pragma once

#include <cstdint>
#include <vector>

namespace treeplot {

class Canvas {
 public:
  // A canvas of width x height dots standing for a screen of
  // screen_width x screen_height pixels.
  void reset(int width, int height, int screen_width, int screen_height);
  void clear();

  // A line between two screen pixels, both ends drawn; dot i along the line
  // (counted from the start, 0 first) is drawn when bit 15 - i % 16 of
  // `mask` is set. Dots off the canvas are left out.
  void line(int x0, int y0, int x1, int y1, uint16_t mask);

  int width() const { return width_; }
  int height() const { return height_; }
  // Whether the dot at (x, y) is drawn; false off the canvas.
  bool dot(int x, int y) const;
  // Row-major, one byte per dot: 1 drawn, 0 blank.
  const std::vector<uint8_t>& dots() const { return dots_; }

 private:
  int to_dot(int v, int screen_size, int size) const;
  void set(int x, int y);

  int width_ = 0;
  int height_ = 0;
  int screen_width_ = 0;
  int screen_height_ = 0;
  std::vector<uint8_t> dots_;
};

}  // namespace treeplot
