// The page a tree with many tips needs so that its labels come out at a
// character height a reader can read: the fitting shrinks a tree to its
// page, and on a fixed page a tree of thousands of tips gets labels far too
// small to see. The command line calls this before the fitting.
#pragma once

#include <cstdint>

namespace treeplot {

struct DrawingSettings;
struct PlotGeometry;

// A label character height that reads well on paper: about 7 points.
constexpr double legible_char_height_cm = 0.25;

struct PageFit {
  double paper_width = 0.0;   // cm
  double paper_height = 0.0;  // cm
  double depth_to_breadth = 0.0;  // the tree's shape, narrowed to fit the page's other side
};

// The page, at least `paper_width` x `paper_height` cm, on which the tree
// is drawn with its labels at `char_height_cm` or larger, and the depth to
// breadth ratio that keeps the tree within the page's other side.
//
// `measured` is the geometry compute_coordinates left for the tree (tree
// units): its character height, tip spacing, end overhangs and label depth.
// The page grows along the tip axis (its height for a tree that grows
// horizontally, its width for one that grows vertically) until the tips
// have the room; the depth axis keeps its size and the tree's depth is
// lowered to fit it, unless the labels alone need more, when that side
// grows to give the tree as much depth as its labels take. The margins are
// those of `settings`, kept as they are. A page that already has the room
// is returned unchanged, as is every page with a fixed scale (the user's
// scale sets the size), a tree of one tip, or measures that are not usable.
PageFit page_for_tips(int32_t tip_count, const DrawingSettings& settings,
                      const PlotGeometry& measured, double paper_width, double paper_height,
                      double char_height_cm = legible_char_height_cm);

}  // namespace treeplot
