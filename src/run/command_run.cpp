// The command-line run. It settles the device and the drawing settings from
// the options, then hands the same records to the same stages as the
// dialogue: lay_out and draw_plot of the run driver.
//
// The device's own options fill its record (the record its questions fill
// in the dialogue), and the row's settle rule makes the surface from it, as
// in the dialogue: nothing is asked, shown or read back.
#include "run/command_run.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <istream>
#include <iterator>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include <algorithm>
#include <limits>

#include "base/console.h"
#include "base/files.h"
#include "base/plot_file.h"
#include "base/stop.h"
#include "devices/catalogue.h"
#include "drawing/labels.h"
#include "drawing/pen.h"
#include "layout/coordinates.h"
#include "layout/page_size.h"
#include "preview/screen.h"
#include "run/command_line.h"
#include "run/command_parts.h"
#include "run/context.h"
#include "run/driver.h"
#include "run/figure_run.h"
#include "run/preview_flow.h"
#include "run/settings.h"
#include "tree/newick.h"
#include "tree/reader.h"
#include "tree/source.h"

namespace treeplot {

namespace {

// The command line's rule for the viewer of a screen picture (the pcscreen
// device, --preview): at a terminal the key is read there, by the console's
// rules; elsewhere nobody is looking, and the picture ends once it is shown.
ViewerWait command_line_viewer(bool at_terminal, Console& terminal) {
  if (!at_terminal) return [](ViewerKey, const char*, GraphicsScreen*) {};
  return [&terminal](ViewerKey key, const char* what, GraphicsScreen* screen) {
    wait_at_console(terminal, key, what, screen);
  };
}

// The devices with a figure writer of their own, from the table: "svg, pdf
// or png".
std::string figure_writers(const DeviceTable& devices) {
  std::vector<std::string> names;
  for (const DeviceRow& row : devices) {
    if (row.figure_format.render != nullptr) names.emplace_back(row.name);
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

// Support values and clade names, beside their nodes: a little above and to
// the right of the node, level, at 0.6 of the tip labels' height.
void draw_node_labels(const RunContext& ctx, Pen& pen) {
  const PlotGeometry& g = ctx.geometry;
  const double h = g.char_height * g.scale;  // cm
  const double aspect = g.x_scale / g.y_scale;
  const bool single_pen = pen.single_pen();
  if (!single_pen) pen.change_pen(PenChoice::label_pen);
  for (const NodeRecord* p : ctx.tree.nodes) {
    const std::string_view label = ctx.tree.name(p);
    if (p->tip || label.empty()) continue;
    plot_text(ctx.font, pen, label.data(), static_cast<int>(label.size()), 0.6 * h * g.y_scale,
              aspect, (p->x + 0.25 * h + g.x_offset) * g.x_scale,
              (p->y + 0.25 * h + g.y_offset) * g.y_scale, 0.0, ctx.settings.font_name);
  }
  if (!single_pen) pen.change_pen(PenChoice::tree_pen);
}

// Messages of the stages start with a blank line for the dialogue's screen;
// on standard error they are one line after the program's name.
std::string stop_line(const std::string& program, const std::string& message) {
  std::size_t start = message.find_first_not_of("\n ");
  std::string text = start == std::string::npos ? std::string() : message.substr(start);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return program + ": " + text + "\n";
}

// A device that draws on a screen makes no plot file: the run says where
// its picture went instead, so that nobody looks for it in the file -o
// named. A run whose screen showed nothing does not end as a success.
void say_where_the_picture_went(std::ostream& err, const std::string& program,
                                const RunContext& ctx, const std::string& output) {
  const GraphicsScreen* screen = ctx.screens.open_device_screen();
  const GraphicsScreen::Shown shown = screen != nullptr ? screen->shown() : GraphicsScreen::Shown{};
  const std::string device = std::string("the ") + device_row(ctx.device).name + " device";
  std::string where;
  switch (shown.where) {
    case GraphicsScreen::Shown::Where::file: where = "the picture is in " + shown.file; break;
    case GraphicsScreen::Shown::Where::window: where = "the picture was shown in a window"; break;
    case GraphicsScreen::Shown::Where::terminal:
      where = "the picture was shown in the terminal";
      break;
    case GraphicsScreen::Shown::Where::nowhere:
      throw RunStop(device + " draws on the screen, and no picture was shown\n", 1);
  }
  err << program << ": " << device << " draws on the screen, not into "
      << (output == "-" ? std::string("standard output") : output) << ": " << where << "\n";
}

}  // namespace

int run_command_line(const CommandLineOptions& o, CommandLineStreams streams,
                     const std::string& program, const std::vector<std::string>& installed_fonts,
                     const DeviceTable& devices, const GivenInputs& given) {
  // The run's console shows nothing and asks nothing. Standard input is
  // read only for the tree, or, at a terminal, for the keys that start a
  // preview and end a screen picture (through the device record's viewer
  // rule).
  SilentConsole quiet;
  const bool wait_at_terminal = streams.in_is_terminal && o.tree_file != "-";
  SilentConsole terminal_out;
  Console terminal(streams.in, terminal_out.console().out());
  ScreenEnvironment screens = streams.screens;
  screens.terminal = false;  // standard output may carry the plot
  try {
    RunContext ctx(quiet.console(), program);
    ctx.device.viewer_wait = command_line_viewer(wait_at_terminal, terminal);
    ctx.screens = RunScreens(screens);
    settle_device(o, ctx, devices);
    take_device_units(ctx);
    if (given.tree != nullptr) {
      ctx.tree = std::move(*given.tree);
    } else {
      read_the_tree(o, streams.in, ctx.tree);
    }
    apply_tree_options(o, ctx.tree);
    settle_settings(o, ctx);
    if (o.print_settings) {
      SilentConsole page(streams.out);
      print_settings(
          SettingsDialogue{page.console(), ctx.settings, ctx.device, ctx.tree.lengths_present});
      streams.out.flush();
      return 0;
    }
    const bool figure_look = o.look == "figure" && !classic_drawing_asked(o);
    const bool figure = figure_look && device_row(ctx.device).figure_format.render != nullptr;
    // A device with no surface (the empty slot) draws nothing in any look.
    const bool pen_figure = figure_look && draws_figure_with_pen(device_row(ctx.device)) &&
                            ctx.device.paper_width > 0 && ctx.device.paper_height > 0;
    // The layouts draw arcs and filled shapes, which the figure writers
    // draw and a pen does not.
    if (!figure && o.layout_args.any()) {
      throw RunStop(
          "--layout, the colours, clade labels, collapsed clades, axis and node bars "
          "belong to the figure look on " +
              figure_writers(devices) + " (without the classic drawing's options)\n",
          2);
    }
    if (given.font != nullptr) {
      ctx.font = *given.font;
    } else if (!figure || ctx.device.preview) {
      // The preview draws the names in the stroke font.
      load_the_font(o, installed_fonts, ctx.font);
    }

    if (given.figure != nullptr) {
      if (!figure) {
        throw UsageError("-o " + o.output +
                         ": a file of many trees takes the figure look; "
                         "name each tree's file with {n}, such as tree-{n}.ps");
      }
      std::vector<std::string> warnings;
      *given.figure = build_figure(o, ctx, warnings, given.measurer);
      for (const std::string& w : warnings) streams.err << program << ": " << w << "\n";
      return 0;
    }

    std::vector<GuardedInput> inputs;
    if (o.tree_file != "-") {
      inputs.push_back(GuardedInput{o.tree_file, "tree file"});
    } else if (streams.in_file.known) {
      // The tree came through standard input; a regular file there (or any
      // file "/dev/stdin" reaches) would be replaced by the plot.
      inputs.push_back(GuardedInput{"-", "tree file (standard input)", streams.in_file});
    }
    if (!o.font_file.empty()) inputs.push_back(GuardedInput{o.font_file, "font file"});
    ctx.files.nameless_new_file = given.nameless_new_file;
    // A device that draws on a screen makes no plot file, and leaves a
    // file of that name as it is.
    const bool plot_file = device_row(ctx.device).writes_plot_file;
    std::optional<OutputFile> output;
    if (plot_file) {
      output.emplace(o.output, inputs, ctx.files);
    } else {
      output.emplace(ctx.files);
    }
    // Nor may a screen picture replace an input, or the earlier plot file
    // a run that stops must leave as it was.
    std::vector<GuardedInput> pictures_may_not_replace = inputs;
    pictures_may_not_replace.push_back(
        GuardedInput{o.output, "plot file", ctx.files.plot_identity});
    ctx.screens.guard(pictures_may_not_replace);
    if (figure || pen_figure) {
      std::vector<std::string> warnings;
      if (figure) {
        draw_figure(o, ctx, warnings, given.measurer);
      } else {
        draw_figure_through_device(o, ctx, warnings);
      }
      output->finish(streams.out);
      if (!plot_file) say_where_the_picture_went(streams.err, program, ctx, o.output);
      for (const std::string& w : warnings) streams.err << program << ": " << w << "\n";
      return 0;
    }
    fit_page_to_tips(o, ctx);
    lay_out(ctx);
    if (ctx.device.preview) {
      // The preview without its question: the tree is plotted after it. The
      // screen's row is taken as it stands (no screen questions); the Enter
      // that starts it waits by the viewer rule, as the picture's end does.
      const std::string picture = picture_base(o);
      PreviewStage stage{ctx.console, ctx.device, ctx.geometry, ctx.screens,
                         picture,     ctx.tree,   ctx.settings, ctx.font};
      stage.asks_screen_questions = false;
      show_preview(stage);
    }
    if (o.support) {
      draw_plot(ctx, [&](Pen& pen) { draw_node_labels(ctx, pen); });
    } else {
      draw_plot(ctx);
    }
    output->finish(streams.out);
    if (!plot_file) say_where_the_picture_went(streams.err, program, ctx, o.output);
  } catch (const UsageError& e) {
    streams.err << program << ": " << e.what() << "\n";
    return usage_status;
  } catch (const RunStop& stop) {
    streams.err << stop_line(program, stop.message);
    return stop.status;
  } catch (const std::bad_alloc&) {
    streams.err << program << ": Error allocating memory\n";
    return memory_status;
  }
  return 0;
}

bool takes_many_trees_in_one_file(const CommandLineOptions& o, const DeviceTable& devices) {
  try {
    const DeviceRow& row = chosen_device(o, devices);
    return o.look == "figure" && !classic_drawing_asked(o) && row.figure_format.many_pages;
  } catch (const UsageError&) {
    return false;
  }
}

int write_figure_file(const CommandLineOptions& o, const FigureOutput& figure,
                      CommandLineStreams streams, const std::string& program,
                      const DeviceTable& devices) {
  SilentConsole quiet;
  try {
    RunContext ctx(quiet.console(), program);
    settle_device(o, ctx, devices);
    std::vector<GuardedInput> inputs;
    if (o.tree_file != "-") inputs.push_back(GuardedInput{o.tree_file, "tree file"});
    if (!o.font_file.empty()) inputs.push_back(GuardedInput{o.font_file, "font file"});
    OutputFile output(o.output, inputs, ctx.files);
    write_figure(figure, ctx);
    output.finish(streams.out);
  } catch (const UsageError& e) {
    streams.err << program << ": " << e.what() << "\n";
    return usage_status;
  } catch (const RunStop& stop) {
    streams.err << stop_line(program, stop.message);
    return stop.status;
  } catch (const std::bad_alloc&) {
    streams.err << program << ": Error allocating memory\n";
    return memory_status;
  }
  return 0;
}

int command_line_main(int argc, const char* const* argv, CommandLineStreams streams,
                      const std::vector<std::string>& installed_fonts, const DeviceTable& devices,
                      OptionsRunner runner) {
  const ParsedCommandLine parsed = parse_command_line(argc, argv, devices);
  if (!parsed.run) {
    streams.out << parsed.output;
    streams.out.flush();
    streams.err << parsed.error;
    return parsed.status;
  }
  std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : "treeplot";
  const std::size_t slash = program.rfind('/');
  if (slash != std::string::npos) program = program.substr(slash + 1);
  if (runner != nullptr) return runner(parsed.options, streams, program, installed_fonts, devices);
  return run_command_line(parsed.options, streams, program, installed_fonts, devices);
}

}  // namespace treeplot
