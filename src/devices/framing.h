// The start and end of every plot: headers, resets and trailers, and the
// pen state each plot starts from.
#pragma once

#include <cstdint>

namespace treeplot {

struct PlotGeometry;
struct RunContext;

// Line widths for every kind, the binary reopening for the kinds whose facts
// say binary, then the device's own start of plot.
void init_plotter(RunContext& ctx, int32_t tip_count);

// The line widths a plot starts with, in device units: branches 0.18 of a
// label character height, label strokes 0.06.
double tree_line_width_for(const PlotGeometry& g);
double label_line_width_for(const PlotGeometry& g);
void finish_plotter(RunContext& ctx);

// Reopens the plot file by its name with mode "wb", so that the stream passes
// bytes unchanged; the new stream replaces RunFiles.plot_file. Stops the run
// with a message naming the file when it does not open again. init_plotter
// calls it for the binary kinds.
void reopen_plot_file_binary(RunContext& ctx);

}  // namespace treeplot
