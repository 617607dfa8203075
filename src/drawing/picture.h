// The one drawing entry point: the branches, then the labels, through a
// pen. The plot, each raster strip and the preview all draw through it.
// Labels in a printer font (settings.font_name other than "Hershey") are
// set by the pen's printer text; a preview shows them in the stroke font,
// so its caller passes settings whose font_name is "Hershey".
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
