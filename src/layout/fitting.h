// Scales and centres the tree-unit layout into the plotting surface, applies
// the direction of growth, and records where the stem starts.
#pragma once

namespace treeplot {

struct RunContext;

void rescale_tree(RunContext& ctx);

}  // namespace treeplot
