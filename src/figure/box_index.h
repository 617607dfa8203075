// Boxes on a page, found again by the area they cover: what a layout asks
// before it places a text (is this box clear of every name, every branch,
// every text placed so far?). A uniform grid of cells; a box is listed in
// every cell it touches.
#pragma once

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "figure/model.h"

namespace treeplot::figure {

class BoxIndex {
 public:
  // Cells of cell_width x cell_height points.
  BoxIndex(double cell_width, double cell_height)
      : cw_(cell_width > 0 ? cell_width : 1), ch_(cell_height > 0 ? cell_height : 1) {}

  void add(const Box& b) {
    const auto id = static_cast<uint32_t>(boxes_.size());
    boxes_.push_back(b);
    for_cells(b, [&](int64_t key) { cells_[key].push_back(id); });
  }
  // Whether any box added intersects b.
  bool hits(const Box& b) const {
    bool hit = false;
    for_cells(b, [&](int64_t key) {
      if (hit) return;
      const auto found = cells_.find(key);
      if (found == cells_.end()) return;
      for (uint32_t id : found->second) {
        if (boxes_[id].intersects(b)) {
          hit = true;
          return;
        }
      }
    });
    return hit;
  }

 private:
  template <typename F>
  void for_cells(const Box& b, F&& f) const {
    const auto x0 = static_cast<int64_t>(std::floor(b.left / cw_));
    const auto x1 = static_cast<int64_t>(std::floor(b.right / cw_));
    const auto y0 = static_cast<int64_t>(std::floor(b.top / ch_));
    const auto y1 = static_cast<int64_t>(std::floor(b.bottom / ch_));
    for (int64_t y = y0; y <= y1; ++y)
      for (int64_t x = x0; x <= x1; ++x) f(y * 1000003 + x);
  }
  double cw_, ch_;
  std::vector<Box> boxes_;
  std::unordered_map<int64_t, std::vector<uint32_t>> cells_;
};

}  // namespace treeplot::figure
