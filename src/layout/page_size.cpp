#include "layout/page_size.h"

#include <algorithm>
#include <cmath>

#include "layout/geometry.h"
#include "layout/settings.h"

namespace treeplot {

PageFit page_for_tips(int32_t tip_count, const DrawingSettings& s, const PlotGeometry& g,
                      double paper_width, double paper_height, double char_height_cm) {
  PageFit fit{paper_width, paper_height, s.depth_to_breadth};
  if (!s.auto_scale || tip_count < 2) return fit;
  if (!(g.char_height > 0.0) || !(char_height_cm > 0.0) || !(s.depth_to_breadth > 0.0)) return fit;

  // The scale (cm per tree unit) at which a label is char_height_cm high.
  const double scale = char_height_cm / g.char_height;
  // The tip axis as the fitting measures it: tips and end overhangs, shrunk
  // by the stem's share as the coordinates were.
  const double breadth = ((tip_count - 1) * g.tip_spacing + g.first_tip_overhang +
                          g.last_tip_overhang) *
                         (1.0 - s.stem_fraction);
  // The depth axis: the deepest node stands at depth_to_breadth, the labels
  // reach beyond it.
  const double labels = std::max(g.label_depth_extent, 0.0);
  if (!std::isfinite(scale) || !std::isfinite(breadth) || !std::isfinite(labels)) return fit;

  const bool horizontal = s.grows_horizontally;
  double& tip_side = horizontal ? fit.paper_height : fit.paper_width;
  double& depth_side = horizontal ? fit.paper_width : fit.paper_height;
  const double tip_margins = 2.0 * (horizontal ? s.vertical_margin : s.horizontal_margin);
  const double depth_margins = 2.0 * (horizontal ? s.horizontal_margin : s.vertical_margin);

  const double tip_room = scale * breadth;
  if (tip_side - tip_margins < tip_room) tip_side = tip_room + tip_margins;

  const double depth_room = depth_side - depth_margins;
  if (scale * (s.depth_to_breadth + labels) > depth_room) {
    // The tree as deep as the page allows beside its labels, but never
    // shallower than the labels are long: past that the page widens.
    fit.depth_to_breadth = std::max(depth_room / scale - labels, labels);
    fit.depth_to_breadth = std::min(fit.depth_to_breadth, s.depth_to_breadth);
    const double needed = scale * (fit.depth_to_breadth + labels);
    if (needed > depth_room) depth_side = needed + depth_margins;
  }
  return fit;
}

}  // namespace treeplot
