// The command line's figure look on a device that writes the figure model
// itself (its row names a figure format): the tree's view, the rectangular
// layout measured in the real font, the format's writer. Devices without a
// figure format draw the look through the classic drawing instead.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace treeplot {

struct CommandLineOptions;
struct RunContext;

// Whether the options ask for the classic drawing in some way of its own
// (a style, a direction, an angle, margins, scales, a printer font, a
// preview): then the classic drawing is used, and the look only sets its
// defaults.
bool classic_drawing_asked(const CommandLineOptions& options);

// Draws the figure of ctx.tree onto the open plot file and closes it.
// Warnings (support values left out) go to `warnings`.
void draw_figure(const CommandLineOptions& options, RunContext& ctx,
                 std::vector<std::string>& warnings);

}  // namespace treeplot
