// What the drawing code draws through: a pen that moves or draws to a point
// in device units (y upwards) and switches between the branch and the label
// line width. The plot, each raster strip, the preview and the tests' call
// recorder are all pens.
#pragma once

namespace treeplot {

enum class PenAction { pen_up = 0, pen_down = 1 };
enum class PenChoice { tree_pen = 0, label_pen = 1 };

}  // namespace treeplot
