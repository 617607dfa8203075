// stub
#include "run/settings.h"
#include "run/context.h"
namespace treeplot {
void set_startup_settings(RunContext&) {}
int show_settings(RunContext&) { return -1; }
void change_setting(RunContext&, int) {}
}  // namespace treeplot
