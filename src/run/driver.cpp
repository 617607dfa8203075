// The run driver: the order of one run, from opening the files to the
// closing message.
#include "run/driver.h"

#include <new>

#include "devices/catalogue.h"
#include "devices/framing.h"
#include "drawing/branches.h"
#include "drawing/labels.h"
#include "layout/coordinates.h"
#include "layout/fitting.h"
#include "run/context.h"
#include "run/stop.h"
#include "tree/reader.h"

namespace treeplot {

namespace {
constexpr const char* version = "2.108k";
}

void initial_parameters(RunContext& ctx) {
  choose_plotter(ctx);
  plotter_parameters(ctx);
  ctx.geometry.x_scale = ctx.device.x_units_per_cm;
  ctx.geometry.y_scale = ctx.device.y_units_per_cm;
  set_startup_settings(ctx);
}

void run(RunContext& ctx) {
  Console& con = ctx.console;
  ctx.settings.font_name = "Hershey";

  // The plot file is created before the tree file is looked at.
  ctx.files.plot_file = open_file_with_retry(con, "plotfile", "w", ctx.program_name,
                                             &ctx.files.plot_file_name);
  std::string tree_file_name;
  ctx.files.tree_file =
      open_file_with_retry(con, "treefile", "r", ctx.program_name, &tree_file_name);

  con.print("TREEPLOT from ARBORA version %s\n", version);
  con.print("Reading tree ... \n");
  read_tree(ctx.tree, ctx.files.tree_file, tree_file_name);

  con.print("Tree has been read.\nLoading the font .... \n");
  load_font(ctx.font, con, ctx.program_name);
  con.print("Font loaded.\n");

  ctx.device.previewing = false;
  initial_parameters(ctx);

  for (int item = show_settings(ctx); item != -1; item = show_settings(ctx)) {
    change_setting(ctx, item);
  }
  compute_coordinates(ctx);
  rescale_tree(ctx);
  if (ctx.device.preview) {
    con.print("\nThis version cannot show a preview yet; the tree goes straight to the plot.\n");
  }

  if (ctx.device.raster) {
    throw RunStop(
        "\nThis version of the program cannot write raster output yet "
        "(dot-matrix printers, LaserJet, PCX, X bitmap).\n",
        bad_input_status);
  }

  ctx.device.previewing = false;
  init_plotter(ctx, ctx.tree.tip_count);
  ctx.strip_count = 1;
  if (ctx.device.kind != PlotterKind::pc_screen) con.print("Writing plot file ...\n");

  ctx.geometry.x_offset = 0.0;
  ctx.geometry.y_offset = 0.0;
  plot_tree(ctx, ctx.tree.root, ctx.tree.root);
  plot_labels(ctx, ctx.settings.font_name);
  finish_plotter(ctx);

  ctx.files.close_all();
  con.print("Finished.\nEnd of run.\n");
}

int run_program(Console& console, const std::string& program_name) {
  try {
    RunContext ctx(console, program_name);
    run(ctx);
  } catch (const RunStop& stop) {
    console.print("%s", stop.message.c_str());
    console.flush();
    return stop.status;
  } catch (const std::bad_alloc&) {
    console.print("Error allocating memory\n");
    console.flush();
    return -1;
  }
  console.flush();
  return 0;
}

}  // namespace treeplot
