// The run from start to end: files, tree, font, device, settings, layout,
// plot, and the closing message.
#pragma once

#include <functional>
#include <string>

#include "base/files.h"
#include "preview/screen_choice.h"

namespace treeplot {

class Console;
class Pen;
struct PlotGeometry;
struct RunContext;

// The version the banner and --version show.
const char* program_version();

// The whole run. Returns the process status: 0 at the normal end, memory_status
// (-1) when memory ran out, non-zero for any other stop (whose message is printed).
// `screens` says how a graphics screen is chosen (by default the PNG picture).
// `inputs`, when given, opens the tree file and the font file (the whole-run
// fuzz target serves them from memory).
int run_program(Console& console, const std::string& program_name,
                const ScreenEnvironment& screens = {}, const InputOpener& inputs = {});

// The run inside an existing context; throws RunStop on an early end.
void run(RunContext& ctx);

// Device choice and the start-up values of every drawing setting.
void initial_parameters(RunContext& ctx);

// The device's units per cm become the mapping of the plot's geometry: the
// one place the plot's scale is set from the device.
void take_device_units(RunContext& ctx);

// Node coordinates and fitting for the accepted settings; stops the run when
// the drawing would reach numbers no plot file can hold.
void lay_out(RunContext& ctx);

// The plot of the laid-out tree onto the open plot file, then the files are
// closed and the closing message is printed. `extra` draws after the picture,
// through the same pen (the command line's support values). `picture`, when
// given, draws in place of the tree's classic picture (the command line's
// figure look on a device without a figure writer of its own).
// The laid-out geometry is read, never written.
void draw_plot(RunContext& ctx, const std::function<void(Pen&)>& extra = nullptr,
               const std::function<void(Pen&)>& picture = nullptr);

// The same plot of `picture` over a geometry of the caller's own in place of
// the laid-out one (the figure look through a pen, laid out by the figure
// engine).
void draw_plot_with(RunContext& ctx, const PlotGeometry& geometry,
                    const std::function<void(Pen&)>& picture);

}  // namespace treeplot
