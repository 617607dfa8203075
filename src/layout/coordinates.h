// Node positions in tree units (x along the tip axis, y from the root) for
// every placement rule, and the label measures the fitting needs.
#pragma once

namespace treeplot {

struct RunContext;

void compute_coordinates(RunContext& ctx);

}  // namespace treeplot
