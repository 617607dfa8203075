// stub
#include "devices/pen.h"
#include "run/context.h"
namespace treeplot {
void plot(RunContext&, PenAction, double, double) {}
void change_pen(RunContext&, PenChoice) {}
void write_coordinate(RunContext&, int32_t) {}
void write_word(std::FILE*, int32_t) {}
int high_byte(int32_t v) { return (v >> 8) & 0xFF; }
int low_byte(int32_t v) { return v & 0xFF; }
int32_t device_round(double v) { return 0 * v; }
}  // namespace treeplot
