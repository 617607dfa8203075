// The user's drawing settings: what the layout and the drawing read. The
// settings menu (run/settings.h) shows and changes them.
#pragma once

#include <string>

namespace treeplot {

enum class TreeStyle { cladogram = 0, phenogram = 1, curvogram = 2, eurogram = 3, swoopogram = 4 };

enum class NodePositioning {
  weighted = 0,
  intermediate = 1,
  centered = 2,
  inner = 3,
  v_shaped = 4
};

struct DrawingSettings {
  bool grows_horizontally = false;
  TreeStyle style = TreeStyle::cladogram;
  bool use_lengths = false;
  double label_angle = 45.0;       // degrees
  double horizontal_margin = 0.0;  // cm (pixels for the ray tracer)
  double vertical_margin = 0.0;
  bool auto_scale = true;
  double cm_per_unit_length = 1.0;
  double depth_to_breadth = 10.0 / 19.0;
  double stem_fraction = 0.05;
  double tip_space_over_char_height = 3.0;  // the menu shows its reciprocal
  NodePositioning node_positioning = NodePositioning::v_shaped;
  std::string font_name = "Hershey";  // "Hershey": the stroke font
};

}  // namespace treeplot
