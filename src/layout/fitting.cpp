// Fitting: the tree-unit layout becomes centimetres on the plotting surface.
// The scale comes from the tighter of the two axes (or from the user), the
// drawing is centred between the margins, and horizontal growth swaps axes.
#include "layout/fitting.h"

#include <cmath>

#include "layout/coordinates.h"
#include "layout/geometry.h"
#include "layout/settings.h"
#include "tree/tree.h"

namespace treeplot {

namespace {

// The automatic scale: the room along the tip axis over the breadth, replaced by the
// depth candidate only when that is strictly smaller. Extents are taken by
// size, and one of zero sets no limit, so odd settings (a negative character
// height, labels narrower than the tip gap) never give an infinite scale.
double automatic_scale(double room_along_tips, double breadth, double room_along_depth,
                       double depth_extent) {
  const double b = std::fabs(breadth);
  const double e = std::fabs(depth_extent);
  if (b == 0.0 && e == 0.0) return 1.0;
  if (b == 0.0) return room_along_depth / e;
  double scale = room_along_tips / b;
  if (e != 0.0 && room_along_depth / e < scale) scale = room_along_depth / e;
  return scale;
}

}  // namespace

void rescale_tree(Tree& tree, const DrawingSettings& s, const Paper& paper,
                  PlotGeometry& geo) {
  double max_y = 0.0;
  for (const NodeRecord* p : tree.nodes) {
    if (p->y > max_y) max_y = p->y;
  }
  double breadth = (tree.tip_count - 1) * geo.tip_spacing + geo.last_tip_overhang +
                   geo.first_tip_overhang;

  // The label measures follow the coordinates into the frame that the
  // normalisation left them in.
  if (s.auto_scale) {
    const double f = 1.0 - s.stem_fraction;
    geo.first_tip_overhang *= f;
    geo.last_tip_overhang *= f;
    breadth *= f;
  } else if (s.use_lengths) {
    // The same stretch as the tip axis got: span over depth/breadth, with
    // the root at depth 0 so that the span is max_depth.
    const double f = usable_depth_span(geo.max_depth, 0.0);
    const double ratio = usable_depth_to_breadth(s.depth_to_breadth);
    geo.char_height = geo.char_height * f / ratio;
    geo.label_depth_extent = geo.label_depth_extent * f / ratio;
    geo.first_tip_overhang = geo.first_tip_overhang * f / ratio;
    geo.last_tip_overhang = geo.last_tip_overhang * f / ratio;
    breadth = breadth * f / ratio;
  }

  const double depth_extent = max_y + geo.label_depth_extent;
  const double w = paper.width - 2.0 * s.horizontal_margin;
  const double h = paper.height - 2.0 * s.vertical_margin;

  double x_shift = 0.0;
  double y_shift = 0.0;
  if (!s.grows_horizontally) {
    geo.scale = s.auto_scale ? automatic_scale(w, breadth, h, depth_extent) : s.cm_per_unit_length;
    x_shift = (w - breadth * geo.scale) * 0.5;
    y_shift = (h - depth_extent * geo.scale) * 0.5;
  } else {
    geo.scale = s.auto_scale ? automatic_scale(h, breadth, w, depth_extent) : s.cm_per_unit_length;
    x_shift = (w - depth_extent * geo.scale) * 0.5;
    y_shift = (h - breadth * geo.scale) * 0.5;
  }

  for (NodeRecord* p : tree.nodes) {
    double x = (p->x + geo.first_tip_overhang) * geo.scale;
    double y = p->y * geo.scale;
    if (s.grows_horizontally) {
      // Root at the left, first tip at the top.
      const double old_x = x;
      x = y;
      y = geo.scale * breadth - old_x;
    }
    p->x = s.horizontal_margin + x_shift + x;
    p->y = s.vertical_margin + y_shift + y;
  }

  geo.stem_base = s.grows_horizontally ? s.horizontal_margin + x_shift : s.vertical_margin + y_shift;
  // The fitted drawing stands on the surface where it was placed: no offset.
  // (A viewport that shows it elsewhere, the preview's, shifts a copy.)
  geo.x_offset = 0.0;
  geo.y_offset = 0.0;
}

}  // namespace treeplot
