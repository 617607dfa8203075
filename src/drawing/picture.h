// The one drawing entry point: the branches, then the labels, through a
// pen. The plot, each raster strip and the preview all draw through it.
#pragma once

namespace treeplot {

class Pen;
struct DrawingSettings;
struct PlotGeometry;
struct StrokeFont;
struct Tree;

void draw_picture(const Tree& tree, const DrawingSettings& settings, const PlotGeometry& geometry,
                  const StrokeFont& font, Pen& pen);

}  // namespace treeplot
