// stub
#include "drawing/branches.h"
#include "run/context.h"
namespace treeplot {
void plot_tree(RunContext&, const NodeRecord*, const NodeRecord*) {}
}  // namespace treeplot
