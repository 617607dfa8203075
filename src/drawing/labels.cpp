// stub
#include "drawing/labels.h"
#include "run/context.h"
namespace treeplot {
void plot_labels(RunContext&, const std::string&) {}
void plot_text(RunContext&, const char*, int, double, double, double, double, double,
               const std::string&) {}
}  // namespace treeplot
