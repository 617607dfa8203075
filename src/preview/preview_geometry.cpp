// The preview's fit of the final surface into the screen.
#include "preview/preview_geometry.h"

#include <algorithm>
#include <cmath>

namespace treeplot {

PreviewGeometry preview_geometry(double final_width, double final_height,
                                 const PreviewSurface& screen) {
  PreviewGeometry g;
  g.origin_x = screen.origin_x + 0.05 * screen.paper_width;
  g.origin_y = screen.origin_y + 0.05 * screen.paper_height;
  g.paper_width = 0.9 * screen.paper_width;
  g.paper_height = 0.9 * screen.paper_height;

  // The smaller ratio makes both sides fit. On a 25 x 17.5 cm screen the usable part is 22.5 x
  // 15.75, so a 50 x 20 surface gets min(0.45, 0.7875) = 0.45. A zero size may be divided by here
  // because the test below replaces the result, and its negated comparisons also catch NaN.
  double scale = std::min(g.paper_width / final_width, g.paper_height / final_height);
  if (!(final_width > 0.0) || !(final_height > 0.0) || !std::isfinite(scale) || !(scale > 0.0)) {
    scale = 1.0;
  }
  g.preview_scale = scale;
  // Half the spare room centres the surface; dividing by the scale is needed because the offset is
  // added before scaling.
  g.x_offset = ((g.paper_width - final_width * scale) * 0.5 + g.origin_x) / scale;
  g.y_offset = ((g.paper_height - final_height * scale) * 0.5 + g.origin_y) / scale;
  g.x_scale = scale * screen.x_units_per_cm;
  g.y_scale = scale * screen.y_units_per_cm;

  const double left = g.x_scale * g.x_offset;
  const double right = g.x_scale * (g.x_offset + final_width);
  const double bottom = g.y_scale * g.y_offset;
  const double top = g.y_scale * (g.y_offset + final_height);
  g.frame = {DevicePoint{left, bottom}, DevicePoint{left, top}, DevicePoint{right, top},
             DevicePoint{right, bottom}, DevicePoint{left, bottom}};
  return g;
}

}  // namespace treeplot
