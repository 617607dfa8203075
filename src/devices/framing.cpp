// stub
#include "devices/framing.h"
#include "run/context.h"
namespace treeplot {
void init_plotter(RunContext&, int32_t) {}
void finish_plotter(RunContext&) {}
}  // namespace treeplot
