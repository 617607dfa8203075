// Scales and centres the tree-unit layout into the plotting surface, applies
// the direction of growth, and records where the stem starts.
#pragma once

namespace treeplot {

struct DrawingSettings;
struct PlotGeometry;
struct Tree;

// The plotting surface the tree is fitted into: cm, or pixels on a device
// whose units per cm are 1.
struct Paper {
  double width = 0.0;
  double height = 0.0;
};

// Writes every node's x and y in cm on the surface, and the scale, the
// stem base, the fitted label measures and the offsets (zero: the drawing
// stands where it was placed) into `geometry`. What is written here is the
// geometry the drawing and the devices read, and nothing changes it after.
void rescale_tree(Tree& tree, const DrawingSettings& settings, const Paper& paper,
                  PlotGeometry& geometry);

}  // namespace treeplot
