// The start and end of every plot: headers, resets and trailers, and the
// pen state each plot starts from.
#pragma once

#include <cstdint>

namespace treeplot {

struct RunContext;

void init_plotter(RunContext& ctx, int32_t tip_count);
void finish_plotter(RunContext& ctx);

}  // namespace treeplot
