// Boxes on a page, found again by the area they cover: what a layout asks
// before it places a text (is this box clear of every name, every branch,
// every text placed so far?). A uniform grid of cells over the page; a box
// is listed by number in every cell it touches, and its box is asked of the
// caller when a query meets it, so the index holds no copy of the boxes.
//
// Memory: a page of a million tips holds four million boxes (branches,
// connectors, names, support values). The boxes known before the placing
// are listed once in one flat array (cell by cell); those added while
// placing go into per-cell chains. About 8 bytes a box in all, where a copy
// of each box and a hash map of cell vectors took over 100.
//
// A box beyond the page falls into the edge cells (the clamp keeps
// intersecting boxes in a shared cell). Where tall boxes would list
// themselves in too many cells (a connector over many rows in every band),
// the cells grow taller until the listing is at most a few entries a box:
// the memory stays bounded by the boxes, whatever the tree's shape.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "figure/model.h"

namespace treeplot::figure {

class BoxIndex {
 public:
  // Boxes 0 .. count - 1, box_of(i) giving each, on a page of width x
  // height cut into cells of at least cell_width x cell_height points.
  template <typename BoxOf>
  BoxIndex(double width, double height, double cell_width, double cell_height, uint32_t count,
           const BoxOf& box_of) {
    cw_ = cell_width > 0 && std::isfinite(cell_width) ? cell_width : 1;
    ch_ = cell_height > 0 && std::isfinite(cell_height) ? cell_height : 1;
    const double w = width > 0 && std::isfinite(width) ? width : 1;
    const double h = height > 0 && std::isfinite(height) ? height : 1;
    cols_ = static_cast<uint32_t>(std::min(std::ceil(w / cw_), 64.0)) + 1;
    cw_ = std::max(cw_, w / (cols_ - 1));
    const double most_entries = 6.0 * count + 4096;
    // At most about one row of cells a box: an empty grid costs too.
    const double most_rows = std::min(static_cast<double>(count) + 4096, 67108864.0);
    for (;;) {
      rows_ = static_cast<uint32_t>(std::min(std::ceil(h / ch_), most_rows)) + 1;
      ch_ = std::max(ch_, h / (rows_ - 1));
      double entries = 0;
      for (uint32_t i = 0; i < count && entries <= most_entries; ++i) {
        const Box b = box_of(i);
        entries += static_cast<double>(col(b.right) - col(b.left) + 1) *
                   static_cast<double>(row(b.bottom) - row(b.top) + 1);
      }
      if (entries <= most_entries || rows_ <= 2) break;
      ch_ *= 2;
    }
    const std::size_t cells = static_cast<std::size_t>(cols_) * rows_;
    first_.assign(cells + 1, 0);
    for (uint32_t i = 0; i < count; ++i) for_cells(box_of(i), [&](std::size_t c) { ++first_[c]; });
    uint32_t sum = 0;
    for (std::size_t c = 0; c <= cells; ++c) {
      const uint32_t here = first_[c];
      first_[c] = sum;
      sum += here;
    }
    listed_.resize(sum);
    std::vector<uint32_t> fill(first_.begin(), first_.end() - 1);
    for (uint32_t i = 0; i < count; ++i)
      for_cells(box_of(i), [&](std::size_t c) { listed_[fill[c]++] = i; });
    head_.assign(cells, none);
  }

  // Box `id` (box_of(id) from now on) is added.
  void add(uint32_t id, const Box& b) {
    for_cells(b, [&](std::size_t c) {
      chain_.push_back(Link{id, head_[c]});
      head_[c] = static_cast<uint32_t>(chain_.size() - 1);
    });
  }

  // Whether any box listed intersects b.
  template <typename BoxOf>
  bool hits(const Box& b, const BoxOf& box_of) const {
    const uint32_t c0 = col(b.left), c1 = col(b.right), r0 = row(b.top), r1 = row(b.bottom);
    for (uint32_t r = r0; r <= r1; ++r) {
      for (uint32_t c = c0; c <= c1; ++c) {
        const std::size_t cell = static_cast<std::size_t>(r) * cols_ + c;
        for (uint32_t k = first_[cell]; k < first_[cell + 1]; ++k)
          if (box_of(listed_[k]).intersects(b)) return true;
        for (uint32_t k = head_[cell]; k != none; k = chain_[k].next)
          if (box_of(chain_[k].id).intersects(b)) return true;
      }
    }
    return false;
  }

 private:
  static constexpr uint32_t none = UINT32_MAX;
  struct Link {
    uint32_t id, next;
  };
  static uint32_t clamp_cell(double v, double size, uint32_t count) {
    const double c = std::floor(v / size);
    if (!(c > 0)) return 0;  // NaN too
    if (c >= count - 1) return count - 1;
    return static_cast<uint32_t>(c);
  }
  uint32_t col(double x) const { return clamp_cell(x, cw_, cols_); }
  uint32_t row(double y) const { return clamp_cell(y, ch_, rows_); }
  template <typename F>
  void for_cells(const Box& b, F&& f) const {
    const uint32_t c0 = col(b.left), c1 = col(b.right), r0 = row(b.top), r1 = row(b.bottom);
    for (uint32_t r = r0; r <= r1; ++r)
      for (uint32_t c = c0; c <= c1; ++c) f(static_cast<std::size_t>(r) * cols_ + c);
  }

  double cw_ = 1, ch_ = 1;
  uint32_t cols_ = 1, rows_ = 1;
  std::vector<uint32_t> first_;   // cell c's static boxes: listed_[first_[c] .. first_[c + 1])
  std::vector<uint32_t> listed_;  // box numbers, cell by cell
  std::vector<uint32_t> head_;    // cell c's last added box, in chain_
  std::vector<Link> chain_;
};

}  // namespace treeplot::figure
