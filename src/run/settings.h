// The start-up values of the drawing settings and the numbered menu through
// which they are shown and changed.
#pragma once

#include "layout/settings.h"

namespace treeplot {

struct RunContext;

// Start-up values; margins from the device's paper, use_lengths from the
// tree, and node_positioning last since it follows use_lengths.
void set_startup_settings(RunContext& ctx);

// Shows the menu and reads the answer: -1 to accept, otherwise the item to
// change (0 when the user said no without naming one).
int show_settings(RunContext& ctx);

// Changes one setting through its own dialogue; item 0 first asks which.
void change_setting(RunContext& ctx, int item);

}  // namespace treeplot
