// Scales and centres the tree-unit layout into the plotting surface, applies
// the direction of growth, and records where the stem starts.
#pragma once

namespace treeplot {

struct DeviceSettings;
struct DrawingSettings;
struct PlotGeometry;
struct Tree;

// Writes every node's x and y in cm on the surface, and the scale, the
// stem base and the fitted label measures into `geometry`.
void rescale_tree(Tree& tree, const DrawingSettings& settings, const DeviceSettings& device,
                  PlotGeometry& geometry);

}  // namespace treeplot
