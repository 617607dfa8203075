/*
 * Hands an already laid-out tree to the branch and label steps in turn, both drawing through the
 * caller's pen.
 */
#include "drawing/picture.h"

#include "drawing/branches.h"
#include "drawing/labels.h"
#include "tree/tree.h"

namespace treeplot {

void draw_picture(const Tree& tree, const DrawingSettings& settings, const PlotGeometry& geometry,
                  const StrokeFont& font, Pen& pen) {
  // A null root returns before any pen call, leaving the pen as it was.
  if (tree.root == nullptr) return;  // nothing has been read
  plot_tree(tree, settings, geometry, pen, tree.root, tree.root);
  plot_labels(tree, settings, geometry, font, pen);
}

}  // namespace treeplot
