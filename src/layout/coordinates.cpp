// stub
#include "layout/coordinates.h"
#include "run/context.h"
namespace treeplot {
void compute_coordinates(RunContext&) {}
}  // namespace treeplot
