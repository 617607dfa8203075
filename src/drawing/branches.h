// The root's stem and every branch, in the five styles, as pen moves.
#pragma once

namespace treeplot {

class Pen;
struct DrawingSettings;
struct NodeRecord;
struct PlotGeometry;
struct Tree;

// Draws the branch to `node` and the whole subtree below it through `pen`;
// `parent` is the node's parent head record (callers pass the root for both,
// which draws the root's stem first).
void plot_tree(const Tree& tree, const DrawingSettings& settings, const PlotGeometry& geometry,
               Pen& pen, const NodeRecord* node, const NodeRecord* parent);

}  // namespace treeplot
