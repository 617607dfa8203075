// Tip names: stroke-font text through the pen, or PostScript printer-font
// text written directly.
#pragma once

#include <string>

namespace treeplot {

struct RunContext;

void plot_labels(RunContext& ctx, const std::string& font_name);

// Draws `count` characters of `text` starting at device point (x, y), turned
// by `angle` degrees (positive turns clockwise).
void plot_text(RunContext& ctx, const char* text, int count, double text_height, double x_factor,
               double x, double y, double angle, const std::string& font_name);

}  // namespace treeplot
