// One whole plot on a device chosen by name, in process, with the start-up
// settings: the measure of the SVG, PDF and PNG devices beside PostScript
// until the command line reaches them.
//
//   plot_by_name DEVICE TREEFILE OUT [FONT] [fit]
//
// Reads "fontfile" from the current folder. FONT other than Hershey sets the
// labels in that font; "fit" grows the page so that labels are 0.25 cm high
// (tree grown horizontally, labels beside the tips).
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "base/console.h"
#include "base/sink.h"
#include "base/stop.h"
#include "devices/catalogue.h"
#include "devices/plotter.h"
#include "drawing/picture.h"
#include "layout/coordinates.h"
#include "layout/fitting.h"
#include "layout/page_size.h"
#include "run/context.h"
#include "run/settings.h"
#include "tree/reader.h"

using namespace treeplot;

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: plot_by_name DEVICE TREEFILE OUT [FONT] [fit]\n");
    return 2;
  }
  const DeviceFacts* facts = nullptr;
  for (const DeviceFacts& row : device_table()) {
    if (std::strcmp(row.name, argv[1]) == 0) facts = &row;
  }
  if (facts == nullptr) {
    std::fprintf(stderr, "no device named %s\n", argv[1]);
    return 2;
  }
  std::istringstream no_answers;
  Console console(no_answers, std::cerr);
  try {
    RunContext ctx(console);
    std::FILE* tree_file = std::fopen(argv[2], "r");
    if (tree_file == nullptr) throw RunStop(std::string("cannot open ") + argv[2] + "\n", 1);
    read_tree(ctx.tree, tree_file, argv[2]);
    std::fclose(tree_file);
    load_font(ctx.font, console, "plot_by_name");
    ctx.device.kind = facts->kind;
    plotter_parameters(console, ctx.device);
    set_startup_settings(ctx.settings, ctx.device, ctx.tree.lengths_present);
    if (argc > 4) ctx.settings.font_name = argv[4];
    if (argc > 5 && std::strcmp(argv[5], "fit") == 0) {
      ctx.settings.grows_horizontally = true;
      ctx.settings.label_angle = 90.0;
      compute_coordinates(ctx.tree, ctx.settings, treeplot::label_measure(ctx.font), ctx.geometry);
      const PageFit fit = page_for_tips(ctx.tree.tip_count, ctx.settings, ctx.geometry,
                                        ctx.device.paper_width, ctx.device.paper_height);
      ctx.device.paper_width = fit.paper_width;
      ctx.device.paper_height = fit.paper_height;
      ctx.settings.depth_to_breadth = fit.depth_to_breadth;
    }
    ctx.geometry.x_scale = ctx.device.x_units_per_cm;
    ctx.geometry.y_scale = ctx.device.y_units_per_cm;
    compute_coordinates(ctx.tree, ctx.settings, treeplot::label_measure(ctx.font), ctx.geometry);
    rescale_tree(ctx.tree, ctx.settings, treeplot::paper_of(ctx.device), ctx.geometry);
    std::FILE* out = std::fopen(argv[3], "wb");
    if (out == nullptr) throw RunStop(std::string("cannot open ") + argv[3] + "\n", 1);
    {
      FileSink sink(out, argv[3]);
      Plotter plotter(facts->kind, sink, console, ctx.device, ctx.geometry);
      plotter.start(ctx.tree.tip_count);
      plotter.draw([&](Pen& pen) { draw_picture(ctx.tree, ctx.settings, ctx.geometry, ctx.font, pen); });
      plotter.finish();
      sink.flush();
    }
    std::fclose(out);
  } catch (const RunStop& stop) {
    std::fprintf(stderr, "%s", stop.message.c_str());
    return stop.status == 0 ? 1 : stop.status;
  }
  return 0;
}
