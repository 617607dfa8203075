// stub
#include "devices/catalogue.h"
#include "run/context.h"
namespace treeplot {
const DeviceFacts& device_facts(PlotterKind kind) {
  static DeviceFacts f{};
  f.kind = kind;
  return f;
}
void choose_plotter(RunContext&) {}
void plotter_parameters(RunContext&) {}
}  // namespace treeplot
