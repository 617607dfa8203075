// The root's stem and every branch, in the five styles, as pen moves.
#pragma once

namespace treeplot {

struct NodeRecord;
struct RunContext;

// Draws the branch to `node` and the whole subtree below it; `parent` is the
// node's parent head record (callers pass the root for both).
void plot_tree(RunContext& ctx, const NodeRecord* node, const NodeRecord* parent);

}  // namespace treeplot
