// stub
#include "layout/fitting.h"
#include "run/context.h"
namespace treeplot {
void rescale_tree(RunContext&) {}
}  // namespace treeplot
