// init_plotter and finish_plotter: the parts every plot shares, then the
// device's own start and end (each device's file holds its sequences).
#include "devices/framing.h"

#include <cstdio>
#include <string>

#include "devices/device.h"
#include "run/context.h"
#include "base/stop.h"

namespace treeplot {

// y_scale turns the centimetres into device units.
double tree_line_width_for(const PlotGeometry& g) {
  return 0.18 * g.char_height * g.y_scale * g.scale;
}

double label_line_width_for(const PlotGeometry& g) {
  return 0.06 * g.char_height * g.y_scale * g.scale;
}

void init_plotter(RunContext& ctx, int32_t tip_count) {
  ctx.pen.tree_line_width = tree_line_width_for(ctx.geometry);
  ctx.pen.label_line_width = label_line_width_for(ctx.geometry);
  ctx.pen.line_width = ctx.pen.tree_line_width;
  ctx.pen.position_lost = false;
  // Raster kinds: the thick-line distance table is filled here (strip raster).
  // Printer streams and image files must pass every byte unchanged: the
  // table row says which, so no device has to reopen the file itself.
  if (device_facts(ctx.device.kind).binary) reopen_plot_file_binary(ctx);
  device_for(ctx.device.kind).start_plot(ctx, tip_count);
}

void finish_plotter(RunContext& ctx) { device_for(ctx.device.kind).end_plot(ctx); }

void reopen_plot_file_binary(RunContext& ctx) {
  const std::string& name = ctx.files.plot_file_name;
  // Open the new stream before letting go of the old one: a failed freopen
  // leaves a stream that can be neither used nor closed. Whatever the old
  // stream still buffers is flushed first, so it cannot land in the new file.
  std::FILE* reopened = nullptr;
  if (ctx.files.plot_file != nullptr && !name.empty()) {
    std::fflush(ctx.files.plot_file);
    reopened = std::fopen(name.c_str(), "wb");
  }
  if (reopened == nullptr) {
    throw RunStop(ctx.program_name + ": can't reopen " + name + " for binary output\n", -1);
  }
  std::fclose(ctx.files.plot_file);
  ctx.files.plot_file = reopened;
}

}  // namespace treeplot
