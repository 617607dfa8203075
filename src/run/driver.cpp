// The run driver: the order of one run, from opening the files to the
// closing message.
#include "run/driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "base/plot_file.h"
#include "base/sink.h"
#include "base/stop.h"
#include "devices/catalogue.h"
#include "devices/plotter.h"
#include "drawing/picture.h"
#include "layout/coordinates.h"
#include "layout/fitting.h"
#include "run/context.h"
#include "run/preview_flow.h"
#include "run/settings.h"
#include "tree/reader.h"

namespace treeplot {

namespace {
constexpr const char* version = "2.108k";
}  // namespace

const char* program_version() { return version; }

namespace {

// Every device number the plot can produce must stay finite and within what
// every device can write: a 32-bit whole number for the plotters, a single
// precision real for PostScript. A billion device units is kilometres of
// paper on any device, so no drawing that was meant gets near it.
constexpr double device_limit = 1.0e9;

// The widest label runs to 30 characters of up to about two character
// heights each; this many heights bounds any label's reach from its tip.
constexpr double label_reach_in_heights = 64.0;

// Huge branch lengths (a length of 400 digits reads as infinity, sums of
// 1e308 overflow) or extreme settings (a fixed scale of 1e300, a tiny
// character-height ratio) leave the fitted drawing with infinite, undefined
// or absurd numbers. Those would reach the plot file as "inf" or "nan" text
// or as wrapped integers, or be dropped point by point, leaving a drawing
// with branches missing. The run stops instead.
bool drawing_fits_plot_file(const RunContext& ctx) {
  const PlotGeometry& g = ctx.geometry;
  double reach = 0.0;  // largest device coordinate met
  bool finite = true;
  auto take = [&](double device_value) {
    if (!std::isfinite(device_value)) finite = false;
    reach = std::max(reach, std::fabs(device_value));
  };
  for (const NodeRecord* p : ctx.tree.nodes) {
    take(p->x * g.x_scale);
    take(p->y * g.y_scale);
  }
  take(g.stem_base * (ctx.settings.grows_horizontally ? g.x_scale : g.y_scale));
  // The character height in device units bounds the label strokes and both
  // line widths (0.18 and 0.06 of it).
  const double height =
      std::fabs(g.char_height * g.scale) * std::max(std::fabs(g.x_scale), std::fabs(g.y_scale));
  const double label_reach = height * label_reach_in_heights;
  // The line widths as the plot's start works them out, in that order: a
  // huge character height times y_scale overflows before the scale shrinks it.
  take(tree_line_width_for(g));
  take(label_line_width_for(g));
  if (!finite || !std::isfinite(label_reach)) return false;
  return reach + label_reach <= device_limit;
}
}  // namespace

void take_device_units(RunContext& ctx) {
  ctx.geometry.x_scale = ctx.device.x_units_per_cm;
  ctx.geometry.y_scale = ctx.device.y_units_per_cm;
}

void initial_parameters(RunContext& ctx) {
  choose_plotter(ctx.console, ctx.device);
  // A screen device is set up on its screen now and keeps it to the end.
  GraphicsScreen* screen = nullptr;
  if (device_row(ctx.device).screen_set_up != nullptr) {
    screen = &ctx.screens.device_screen(ctx.console, ctx.files.plot_file_name);
  }
  plotter_parameters(ctx.console, ctx.device, screen);
  take_device_units(ctx);
  set_startup_settings(ctx.settings, ctx.device, ctx.tree.lengths_present);
}

void run(RunContext& ctx) {
  Console& con = ctx.console;
  ctx.settings.font_name = "Hershey";

  // The plot file is chosen before the tree file is looked at, so an
  // unwritable one is found before any work is done. It may be neither of
  // the input files: here they are known by the names they will be opened
  // under, and each input's own prompt refuses the plot file in turn.
  open_plot_file(con, ctx.files, "plotfile", ctx.program_name,
                 {{"treefile", "tree file"}, {"fontfile", "font file"}});
  std::string tree_file_name;
  ctx.files.tree_file =
      open_input_with_retry(con, ctx.files, "treefile", ctx.program_name, &tree_file_name);
  // No screen picture may replace an input or the earlier plot file.
  std::vector<GuardedInput> pictures_may_not_replace = {
      {tree_file_name, "tree file", identity_of_stream(ctx.files.tree_file)},
      {ctx.files.plot_file_name, "plot file", ctx.files.plot_identity}};

  con.print("TREEPLOT from ARBORA version %s\n", version);
  con.print("Reading tree ... \n");
  read_tree(ctx.tree, ctx.files.tree_file, tree_file_name);

  con.print("Tree has been read.\nLoading the font .... \n");
  {
    std::string font_file_name;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> font_file(
        open_input_with_retry(con, ctx.files, "fontfile", ctx.program_name, &font_file_name),
        &std::fclose);
    pictures_may_not_replace.push_back(
        {font_file_name, "font file", identity_of_stream(font_file.get())});
    read_font(ctx.font, font_file.get(), font_file_name);
  }
  ctx.screens.guard(pictures_may_not_replace);
  con.print("Font loaded.\n");

  initial_parameters(ctx);

  const SettingsDialogue dialogue = settings_dialogue(ctx);
  for (bool ready = false; !ready;) {
    for (int item = show_settings(dialogue); item != -1; item = show_settings(dialogue)) {
      change_setting(dialogue, item);
    }
    lay_out(ctx);
    // "N" at the preview's question brings the settings menu back.
    ready = !ctx.device.preview || confirm_plot(ctx);
  }
  draw_plot(ctx);
}

void lay_out(RunContext& ctx) {
  compute_coordinates(ctx.tree, ctx.settings, label_measure(ctx.font), ctx.geometry);
  rescale_tree(ctx.tree, ctx.settings, paper_of(ctx.device), ctx.geometry);
  if (!drawing_fits_plot_file(ctx)) {
    // Branch lengths are named only when the drawing uses them.
    throw RunStop(std::string(ctx.settings.use_lengths ? "\nWith these branch lengths and settings"
                                                       : "\nWith these settings") +
                      " the drawing would reach numbers beyond what a plot file can hold; nothing "
                      "has been drawn.\n",
                  bad_input_status);
  }
}

void draw_plot(RunContext& ctx, const std::function<void(Pen&)>& extra,
               const std::function<void(Pen&)>& picture) {
  draw_plot_with(ctx, ctx.geometry, [&](Pen& pen) {
    if (picture) {
      picture(pen);
    } else {
      draw_picture(ctx.tree, ctx.settings, ctx.geometry, ctx.font, pen);
    }
    if (extra) extra(pen);
  });
}

void draw_plot_with(RunContext& ctx, const PlotGeometry& geometry,
                    const std::function<void(Pen&)>& picture) {
  Console& con = ctx.console;

  // Printer streams and image files must pass every byte unchanged: the
  // table row says which, so no device has to reopen the file itself.
  const DeviceRow& facts = device_row(ctx.device);
  if (facts.binary) reopen_plot_file_binary(ctx.files, ctx.program_name);
  FileSink sink(ctx.files.plot_file, ctx.files.plot_file_name);
  if (ctx.files.plot_in_place) sink.hold_until_flush();
  writing_plot(sink, [&] {
    // A raster device sets up its strip here, before its start sequence:
    // rows that cannot be had stop the run before anything is drawn.
    Plotter plotter(ctx.device.kind, sink, con, ctx.device, geometry, DeviceRole::plot,
                    &ctx.settings, ctx.screens.open_device_screen());
    plotter.start(ctx.tree.tip_count);
    if (facts.writes_plot_file) con.print("Writing plot file ...\n");

    // A raster device issues the drawing once per strip.
    plotter.draw(picture);
    plotter.finish();
    sink.flush();
  });

  // Only now, with every byte written, does the drawing replace the plot
  // file; a close or a move that fails stops the run like a failed write.
  finish_plot_file(ctx.files);
  ctx.files.close_all();
  con.print("Finished.\nEnd of run.\n");
}

int run_program(Console& console, const std::string& program_name, const ScreenEnvironment& screens,
                const InputOpener& inputs) {
  try {
    // Leaving this block closes every screen (window, terminal picture)
    // before a stop's message is printed.
    RunContext ctx(console, program_name);
    ctx.files.open_input = inputs;
    ctx.screens = RunScreens(screens);
    run(ctx);
  } catch (const RunStop& stop) {
    console.print("%s", stop.message.c_str());
    console.flush();
    return stop.status;
  } catch (const std::bad_alloc&) {
    console.print("Error allocating memory\n");
    console.flush();
    return memory_status;
  }
  console.flush();
  return 0;
}

}  // namespace treeplot
