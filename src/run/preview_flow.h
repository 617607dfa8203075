// The screen preview and the question whether the tree is ready: the
// drawing, framed by the final surface, on the preview screen chosen in the
// device menu, then "Y" to plot or "N" back to the settings menu.
#pragma once

#include <string>

namespace treeplot {

class Console;
class RunScreens;
struct DeviceSettings;
struct DrawingSettings;
struct PlotGeometry;
struct RunContext;
struct StrokeFont;
struct Tree;

// What a preview reads, and what it changes for its drawing (the device
// record and the mapping, put back before the question, and the offsets
// and preview scale, which it leaves as it drew with them).
struct PreviewStage {
  Console& console;
  DeviceSettings& device;
  PlotGeometry& geometry;
  double& preview_scale;
  RunScreens& screens;
  const std::string& plot_file_name;  // names the PNG picture
  const Tree& tree;
  const DrawingSettings& settings;
  const StrokeFont& font;
};

// Shows the preview, then asks until the answer is Y or N; true for Y.
bool confirm_plot(const PreviewStage& stage);

// Shows the preview alone, without the question (the command line has no
// console to ask on). The device record and the mapping are put back.
void show_preview(const PreviewStage& stage);

// The same over the run's records.
bool confirm_plot(RunContext& ctx);

}  // namespace treeplot
