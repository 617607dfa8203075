// The page of a device whose page grows with the tree (its row's surface
// rule): as large as the tips' labels need to be legible, no larger than its
// largest picture side.
#include <algorithm>
#include <limits>

#include "drawing/font.h"
#include "layout/coordinates.h"
#include "layout/page_size.h"
#include "run/command_line.h"
#include "run/command_parts.h"
#include "run/context.h"

namespace treeplot {

// A tree of many tips on a page that grows: the page grows until the labels
// are legible, unless --page or a fixed scale sets the size. A picture grows
// no further than its largest side.
void fit_page_to_tips(const CommandLineOptions& o, RunContext& ctx) {
  const DeviceRow& f = device_row(ctx.device);
  if (o.page || f.surface_rule != SurfaceRule::growing_page) return;
  compute_coordinates(ctx.tree, ctx.settings, label_measure(ctx.font), ctx.geometry);
  const PageFit fit = page_for_tips(ctx.tree.tip_count, ctx.settings, ctx.geometry,
                                    ctx.device.paper_width, ctx.device.paper_height);
  double most = std::numeric_limits<double>::infinity();
  // A pixel inside the largest side: a side of 32766.6 pixels is rounded to
  // 32767.
  if (f.largest_side_pixels > 0.0) most = (f.largest_side_pixels - 1.0) / ctx.device.x_units_per_cm;
  ctx.device.paper_width = std::min(fit.paper_width, std::max(most, ctx.device.paper_width));
  ctx.device.paper_height = std::min(fit.paper_height, std::max(most, ctx.device.paper_height));
  ctx.settings.depth_to_breadth = fit.depth_to_breadth;
}

}  // namespace treeplot
