// The screen preview and the question whether the tree is ready: the
// drawing, framed by the final surface, on the preview screen chosen in the
// device menu, then "Y" to plot or "N" back to the settings menu.
#pragma once

#include <functional>
#include <string>

namespace treeplot {

class Console;
class Pen;
class RunScreens;
struct DeviceSettings;
struct DrawingSettings;
struct PlotGeometry;
struct RunContext;
struct StrokeFont;
struct Tree;

// What a preview reads. It leaves the plot's device record and geometry as
// they are: it draws through copies of its own.
struct PreviewStage {
  Console& console;
  const DeviceSettings& device;
  const PlotGeometry& geometry;
  RunScreens& screens;
  const std::string& plot_file_name;  // names the PNG picture
  const Tree& tree;
  const DrawingSettings& settings;
  const StrokeFont& font;
  // The dialogue asks the preview screen's own questions; the command line
  // takes the screen's row as it stands. (The Enter that starts the preview
  // is waited for by the device record's viewer rule.)
  bool asks_screen_questions = true;
  // What the preview draws inside the frame, through the preview's pen and
  // placed by its own geometry (the figure look of the command line);
  // empty: the classic drawing of the tree with `settings`.
  std::function<void(Pen&, const PlotGeometry&)> picture = {};
};

// Shows the preview, then asks until the answer is Y or N; true for Y.
bool confirm_plot(const PreviewStage& stage);

// Shows the preview alone, without the question (the command line has no
// console to ask on).
void show_preview(const PreviewStage& stage);

// The same over the run's records.
bool confirm_plot(RunContext& ctx);

}  // namespace treeplot
