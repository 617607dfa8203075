// The preview's fit of the final surface into the screen.
#include <gtest/gtest.h>

#include <cmath>

#include "preview/preview_geometry.h"

namespace treeplot {
namespace {

// The PC screen after its set-up on a 640 x 480 VGA screen.
PreviewSurface vga_screen() {
  PreviewSurface s;
  s.paper_width = 25.0;
  s.paper_height = 17.5;
  s.x_units_per_cm = 25.0;
  s.y_units_per_cm = 480 / 17.5;
  return s;
}

TEST(PreviewGeometry, UsLetterPostScriptOnTheVgaScreen) {
  const PreviewGeometry g = preview_geometry(21.59, 27.94, vga_screen());
  // The middle 90 %: 22.5 x 15.75 cm from (1.25, 0.875).
  EXPECT_DOUBLE_EQ(g.paper_width, 22.5);
  EXPECT_DOUBLE_EQ(g.paper_height, 15.75);
  EXPECT_DOUBLE_EQ(g.origin_x, 1.25);
  EXPECT_DOUBLE_EQ(g.origin_y, 0.875);
  // Height limits: 15.75 / 27.94 = 0.563708 (width would allow 1.0421).
  EXPECT_NEAR(g.preview_scale, 0.563708, 5e-7);
  // The frame on the screen, in cm: 21.59 x 0.563708 = 12.170 wide, 15.75
  // high, left edge (22.5 - 12.170) / 2 + 1.25 = 6.415, bottom 0.875.
  const double px_per_cm_across = 25.0;
  const double px_per_cm_down = 480 / 17.5;
  EXPECT_NEAR(g.frame[0].x / px_per_cm_across, 6.415, 5e-4);
  EXPECT_NEAR(g.frame[0].y / px_per_cm_down, 0.875, 1e-9);
  EXPECT_NEAR((g.frame[2].x - g.frame[0].x) / px_per_cm_across, 12.17, 5e-4);
  EXPECT_NEAR((g.frame[2].y - g.frame[0].y) / px_per_cm_down, 15.75, 1e-9);
  // In device units the bottom is 0.875 x 27.43 = 24 and the top
  // 16.625 x 27.43 = 456: rows 456 and 24 of the screen.
  EXPECT_NEAR(g.frame[0].y, 24.0, 1e-9);
  EXPECT_NEAR(g.frame[1].y, 456.0, 1e-9);
  // Offsets are in final-surface cm: 6.415 / 0.563708 = 11.380.
  EXPECT_NEAR(g.x_offset, 11.380, 5e-4);
  EXPECT_NEAR(g.y_offset, 0.875 / 0.563708, 1e-5);
  EXPECT_NEAR(g.x_scale, 0.563708 * 25.0, 2e-5);
}

TEST(PreviewGeometry, FrameGoesUpAcrossDownAndBack) {
  const PreviewGeometry g = preview_geometry(21.59, 27.94, vga_screen());
  const DevicePoint& start = g.frame[0];
  EXPECT_EQ(g.frame[1].x, start.x);  // up the left side
  EXPECT_GT(g.frame[1].y, start.y);
  EXPECT_EQ(g.frame[2].y, g.frame[1].y);  // across the top
  EXPECT_GT(g.frame[2].x, start.x);
  EXPECT_EQ(g.frame[3].x, g.frame[2].x);  // down the right side
  EXPECT_EQ(g.frame[3].y, start.y);
  EXPECT_EQ(g.frame[4].x, start.x);  // back to the start
  EXPECT_EQ(g.frame[4].y, start.y);
}

TEST(PreviewGeometry, WideSurfaceIsLimitedByTheWidth) {
  // HP 7470, 24 x 18 cm: the height limits, 15.75 / 18 = 0.875 (the width
  // would allow 22.5 / 24 = 0.9375). A 50 x 10 cm strip is width-limited:
  // 22.5 / 50 = 0.45; it is 4.5 cm high, centred: bottom (15.75 - 4.5) / 2
  // + 0.875 = 6.5 cm, left edge at the usable area's, 1.25 cm.
  const PreviewGeometry hp = preview_geometry(24.0, 18.0, vga_screen());
  EXPECT_DOUBLE_EQ(hp.preview_scale, 0.875);
  const PreviewGeometry strip = preview_geometry(50.0, 10.0, vga_screen());
  EXPECT_DOUBLE_EQ(strip.preview_scale, 0.45);
  EXPECT_NEAR(strip.frame[0].x / 25.0, 1.25, 1e-9);
  EXPECT_NEAR(strip.frame[0].y / (480 / 17.5), 6.5, 1e-9);
}

TEST(PreviewGeometry, SurfaceWithoutAreaGetsScaleOne) {
  for (double w : {0.0, -3.0}) {
    const PreviewGeometry g = preview_geometry(w, 0.0, vga_screen());
    EXPECT_EQ(g.preview_scale, 1.0) << w;
    for (const DevicePoint& p : g.frame) {
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << w;
    }
  }
}

}  // namespace
}  // namespace treeplot
