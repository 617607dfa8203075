// The index a layout asks before it places a text: every box it lists that
// intersects a query is found (boxes beyond the page, boxes many cells
// tall, boxes added while placing), and a box only touching one is not.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "figure/box_index.h"
#include "testkit.h"

namespace treeplot::figure {
namespace {

struct Listed {
  std::vector<Box> boxes;
  Box operator()(uint32_t id) const { return boxes[id]; }
};

bool brute_hit(const std::vector<Box>& boxes, const Box& q) {
  for (const Box& b : boxes)
    if (b.intersects(q)) return true;
  return false;
}

TEST(BoxIndex, FindsWhatIntersectsAndNotWhatTouches) {
  Listed l;
  l.boxes = {
      {10, 10, 20, 20},       // inside the page
      {-50, -50, -40, -40},   // beyond the top left corner
      {400, 900, 450, 2000},  // past the bottom right
      {100, 0, 101, 1000},    // a connector as tall as the page
  };
  const BoxIndex ix(300, 1000, 75, 10, static_cast<uint32_t>(l.boxes.size()), l);
  struct Case {
    Box query;
    bool hit;
  } cases[] = {
      {{15, 15, 16, 16}, true},       // inside the first
      {{20, 10, 30, 20}, false},      // touches its right edge
      {{0, 20, 40, 30}, false},       // touches its bottom edge
      {{-45, -45, -44, -44}, true},   // beyond the page, clamped into the corner cell
      {{-30, -30, -20, -20}, false},  // in the corner cell, clear of it
      {{420, 1500, 430, 1600}, true},
      {{99, 500, 100.5, 501}, true},  // the connector, half-way down
      {{101, 500, 110, 501}, false},  // beside it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ix.hits(c.query, l), c.hit)
        << c.query.left << " " << c.query.top << " " << c.query.right << " " << c.query.bottom;
  }
}

TEST(BoxIndex, AgreesWithEveryBoxOnRandomPages) {
  testkit::Rng rng(19);
  for (int round = 0; round < 20; ++round) {
    Listed l;
    const double w = 100 + rng.below(500), h = 100 + rng.below(50000);
    const int count = rng.below(400);
    for (int i = 0; i < count; ++i) {
      const double x = rng.below(static_cast<int>(w) + 40) - 20.0;
      const double y = rng.below(static_cast<int>(h) + 40) - 20.0;
      // Now and then a tall one: the cells grow taller to list it.
      const double bh = rng.chance(10) ? rng.below(static_cast<int>(h)) : rng.below(20);
      l.boxes.push_back({x, y, x + rng.below(60), y + bh});
    }
    BoxIndex ix(w, h, w / 2, 5, static_cast<uint32_t>(l.boxes.size()), l);
    for (int i = 0; i < 300; ++i) {
      const double x = rng.below(static_cast<int>(w) + 40) - 20.0;
      const double y = rng.below(static_cast<int>(h) + 40) - 20.0;
      const Box q{x, y, x + 1 + rng.below(30), y + 1 + rng.below(12)};
      ASSERT_EQ(ix.hits(q, l), brute_hit(l.boxes, q)) << "round " << round;
      if (rng.chance(30)) {
        // Placed: listed from now on.
        l.boxes.push_back(q);
        ix.add(static_cast<uint32_t>(l.boxes.size() - 1), q);
      }
    }
  }
}

}  // namespace
}  // namespace treeplot::figure
