// Layout measures, the drawing's scale, where the stem starts, and the
// mapping from centimetres on the surface to device units.
#pragma once

namespace treeplot {

struct PlotGeometry {
  double max_depth = 0.0;           // tree units
  double tip_spacing = 0.0;
  double char_height = 0.0;
  double label_depth_extent = 0.0;
  double first_tip_overhang = 0.0;
  double last_tip_overhang = 0.0;
  double scale = 0.0;               // cm per tree unit
  double stem_base = 0.0;           // cm, on the depth axis of the surface
  double x_scale = 0.0;             // device units per cm
  double y_scale = 0.0;
  double x_offset = 0.0;            // cm, added before scaling
  double y_offset = 0.0;
};

}  // namespace treeplot
