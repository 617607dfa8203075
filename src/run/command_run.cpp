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
#include "run/command_line.h"
#include "run/context.h"
#include "run/driver.h"
#include "run/preview_flow.h"
#include "run/settings.h"
#include "tree/newick.h"
#include "tree/reader.h"
#include "tree/source.h"

#ifndef TREEPLOT_FONT_BESIDE_PROGRAM
#define TREEPLOT_FONT_BESIDE_PROGRAM "../share/treeplot/fontfile"
#endif
#ifndef TREEPLOT_FONT_INSTALLED
#define TREEPLOT_FONT_INSTALLED "/usr/local/share/treeplot/fontfile"
#endif

namespace treeplot {

namespace {

// A bad option value that only the device or the tree shows: one line,
// usage_status.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Output that goes nowhere: the dialogue texts of the device questions and
// the progress messages of the plot.
class NullBuffer final : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Input that is an endless run of empty lines: the Enter a screen picture
// waits for is there at once, so nothing waits on standard input.
class EmptyLines final : public std::streambuf {
 protected:
  int underflow() override {
    setg(&newline_, &newline_, &newline_ + 1);
    return traits_type::to_int_type(newline_);
  }

 private:
  char newline_ = '\n';
};

const DeviceRow& chosen_device(const CommandLineOptions& o, const DeviceTable& devices) {
  if (!o.device.empty()) {
    const DeviceRow* named = devices.named(o.device);
    if (named == nullptr) throw UsageError("--device: this build has no " + o.device + " device");
    return *named;
  }
  if (o.output_given && o.output != "-") {
    if (const DeviceRow* by_extension = devices.for_extension(o.output)) return *by_extension;
    const std::size_t dot = o.output.rfind('.');
    const std::size_t slash = o.output.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
      throw UsageError("--device: no device is known for the extension of " + o.output +
                       "; name one with --device");
    }
  }
  return *devices.begin();  // the first row is the default device
}

// The row that owns a device option, or none.
const DeviceRow* option_owner(const DeviceTable& devices, const std::string& flag) {
  for (const DeviceRow& f : devices) {
    for (const DeviceOption& option : f.options) {
      if (option.flag == flag) return &f;
    }
  }
  return nullptr;
}

// The name a screen's PNG picture is made from: the plot file's, or
// "treeplot" beside the current folder when the plot goes to standard output.
std::string picture_base(const CommandLineOptions& o) {
  return o.output == "-" ? std::string("treeplot") : o.output;
}

// The device's record from its options, as its questions would fill it, and
// its surface settled from the record.
void settle_device(const CommandLineOptions& o, RunContext& ctx, const DeviceTable& devices) {
  DeviceSettings& d = ctx.device;
  d.devices = &devices;
  const DeviceRow& f = chosen_device(o, devices);
  d.kind = f.kind;
  d.raster = f.raster;
  if (o.preview != "none") {
    d.preview = true;
    d.preview_kind = devices.named(o.preview)->kind;
  }
  // A device that draws on a graphics screen is set up on it now and keeps
  // it to the end of the run, as in the dialogue.
  GraphicsScreen* screen = nullptr;
  if (f.screen_set_up != nullptr) {
    screen = &ctx.screens.device_screen(ctx.console, picture_base(o));
  }
  take_row_facts(d);
  for (const auto& [flag, text] : o.device_options) {
    const DeviceRow* owner = option_owner(devices, flag);
    if (owner != &f) {
      throw UsageError(flag + ": only for the " + (owner != nullptr ? owner->name : "other") +
                       " device");
    }
  }
  for (const DeviceOption& option : f.options) {
    for (const auto& [flag, text] : o.device_options) {
      if (flag != option.flag) continue;
      const std::string refusal = option.read(text, d);
      if (!refusal.empty()) throw UsageError(flag + ": " + refusal);
    }
  }
  settle_surface(d, screen);
  if (o.page) {
    if (f.surface_rule != SurfaceRule::page && f.surface_rule != SurfaceRule::growing_page) {
      throw UsageError(std::string("--page: the ") + f.name + " device has a fixed surface");
    }
    d.paper_width = o.page->first;
    d.paper_height = o.page->second;
  }
}

// A tree of many tips on a page that grows: the page grows until the labels
// are legible, unless --page or a fixed scale sets the size. A picture grows
// no further than its largest side.
void fit_page_to_tips(const CommandLineOptions& o, RunContext& ctx) {
  const DeviceRow& f = device_row(ctx.device);
  if (o.page || f.surface_rule != SurfaceRule::growing_page) return;
  compute_coordinates(ctx.tree, ctx.settings, label_measure(ctx.font), ctx.geometry);
  const PageFit fit = page_for_tips(ctx.tree.tip_count, ctx.settings, ctx.geometry,
                                    ctx.device.paper_width, ctx.device.paper_height);
  double most = std::numeric_limits<double>::infinity();
  if (f.largest_side_pixels > 0.0) most = f.largest_side_pixels / ctx.device.x_units_per_cm;
  ctx.device.paper_width = std::min(fit.paper_width, std::max(most, ctx.device.paper_width));
  ctx.device.paper_height = std::min(fit.paper_height, std::max(most, ctx.device.paper_height));
  ctx.settings.depth_to_breadth = fit.depth_to_breadth;
}

std::string number_text(double v) {
  std::ostringstream s;
  s.precision(6);
  s << v;
  return s.str();
}

// The settings as the menu would leave them after the user's answers.
void settle_settings(const CommandLineOptions& o, RunContext& ctx) {
  DrawingSettings& s = ctx.settings;
  const DeviceSettings& d = ctx.device;
  const DeviceRow& f = device_row(d);
  s.font_name = "Hershey";
  set_startup_settings(s, d, ctx.tree.lengths_present);

  if (o.grows_horizontally) s.grows_horizontally = *o.grows_horizontally;
  if (o.style) s.style = *o.style;
  if (o.use_lengths) {
    if (*o.use_lengths && !ctx.tree.lengths_present) {
      throw UsageError("--lengths: yes needs a length on every branch, and the tree file lacks some");
    }
    s.use_lengths = *o.use_lengths;
    s.node_positioning = positioning_for_lengths(s.use_lengths);
  }
  if (o.label_angle) s.label_angle = *o.label_angle;
  const char* unit = margins_in_pixels(d) ? "pixels" : "cm";
  const auto margin = [&](const std::optional<double>& value, double paper_side, double& field,
                          const char* option, const char* side) {
    if (!value) return;
    if (!margin_usable(*value, paper_side)) {
      throw UsageError(std::string(option) + ": '" + number_text(*value) +
                       "' is out of range; accepted: above -1 and below " +
                       number_text(paper_side / 2.0) + " (" + unit + ", half the " + side +
                       " of the " + f.name + " surface)");
    }
    field = *value;
  };
  margin(o.horizontal_margin, d.paper_width, s.horizontal_margin, "--horizontal-margin", "width");
  margin(o.vertical_margin, d.paper_height, s.vertical_margin, "--vertical-margin", "height");
  if (o.cm_per_unit_length) {
    s.auto_scale = false;
    s.cm_per_unit_length = *o.cm_per_unit_length;
  }
  if (o.depth_to_breadth) s.depth_to_breadth = *o.depth_to_breadth;
  if (o.stem_fraction) s.stem_fraction = *o.stem_fraction;
  if (o.char_height) s.tip_space_over_char_height = 1.0 / *o.char_height;
  if (o.node_positioning) s.node_positioning = *o.node_positioning;
  if (o.font_name) {
    if (!f.printer_fonts && *o.font_name != "Hershey") {
      throw UsageError(std::string("--font: the ") + f.name +
                       " device has no fonts of its own; accepted: Hershey");
    }
    s.font_name = *o.font_name;
  }
}

struct ClosingStream {
  std::FILE* f;
  ~ClosingStream() {
    if (f != nullptr) std::fclose(f);
  }
};

NewickExtras read_the_tree(const CommandLineOptions& o, std::istream& in, Tree& tree) {
  const bool from_input = o.tree_file == "-";
  const std::string name = from_input ? std::string("standard input") : o.tree_file;
  if (o.reader == "newick") {
    NewickOptions options;
    options.tree_number = o.tree_number.value_or(1);
    if (from_input) return read_newick(tree, in, name, options);
    ClosingStream file{std::fopen(o.tree_file.c_str(), "r")};
    if (file.f == nullptr) throw RunStop("can't read " + name + ": " + system_reason(errno) + "\n", 1);
    return read_newick(tree, file.f, name, options);
  }
  if (from_input) {
    // Taken from the stream as the reader goes, so endless input stops at
    // the reader's limit.
    StreamSource source(in);
    read_tree(tree, source, name);
    return NewickExtras();
  }
  ClosingStream file{std::fopen(o.tree_file.c_str(), "r")};
  if (file.f == nullptr) throw RunStop("can't read " + name + ": " + system_reason(errno) + "\n", 1);
  read_tree(tree, file.f, name);
  return NewickExtras();
}

void load_the_font(const CommandLineOptions& o, const std::vector<std::string>& installed,
                   StrokeFont& font) {
  std::vector<std::string> places;
  if (!o.font_file.empty()) {
    places.push_back(o.font_file);
  } else {
    places.emplace_back("fontfile");
    places.insert(places.end(), installed.begin(), installed.end());
  }
  for (const std::string& place : places) {
    ClosingStream file{std::fopen(place.c_str(), "r")};
    if (file.f == nullptr) continue;
    read_font(font, file.f, place);
    return;
  }
  std::string looked;
  for (const std::string& place : places) looked += (looked.empty() ? "" : ", ") + place;
  throw RunStop("can't read the font file (looked for " + looked + ")\n", bad_input_status);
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

// Why `name` cannot be written, as the system says it.
std::string write_failure(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
  errno = 0;
  if (::access(name.c_str(), W_OK) == 0) return "can't write " + name;
  if (errno == ENOENT && ::access(folder.c_str(), W_OK | X_OK) == 0) return "can't write " + name;
  return "can't write " + name + ": " + system_reason(errno != 0 ? errno : EACCES);
}

// The plot file of one run: the named file, written to a temporary file
// beside it and moved into place when the run has ended well, or a
// temporary file copied to standard output at the end. A run that stops
// leaves an earlier plot file as it was, and no new one.
class OutputFile {
 public:
  OutputFile(const std::string& name, const std::vector<GuardedInput>& inputs, RunFiles& files,
             const std::string& program)
      : files_(files) {
    if (name == "-") {
      std::string pattern = (std::filesystem::temp_directory_path() / "treeplot-XXXXXX").string();
      const int fd = mkstemp(pattern.data());
      if (fd < 0) throw RunStop("can't make a temporary file: " + system_reason(errno) + "\n", 1);
      path_ = pattern;
      temporary_ = true;
      files_.plot_file = fdopen(fd, "w");
      if (files_.plot_file == nullptr) {
        ::close(fd);
        ::unlink(path_.c_str());
        throw RunStop("can't write a temporary file: " + system_reason(errno) + "\n", 1);
      }
      files_.plot_file_name = path_;
      return;
    }
    // The dialogue's way of opening the plot file, without its questions:
    // the first refusal ends the run with the refusal's own line.
    std::istringstream no_answers;
    std::ostringstream said;
    Console quiet(no_answers, said);
    try {
      open_plot_file(quiet, files_, name, program, inputs);
    } catch (const RunStop&) {
      const std::string text = said.str();
      const std::string prefix = program + ": ";
      const std::size_t line_end = text.find('\n');
      std::string first = text.substr(0, line_end);
      if (first.rfind(prefix, 0) == 0) first = first.substr(prefix.size());
      // "can't write NAME" alone: the system's reason is added.
      if (first == "can't write " + name || first.empty()) first = write_failure(name);
      throw RunStop(first + "\n", bad_input_status);
    }
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() {
    files_.close_all();
    if (temporary_) std::remove(path_.c_str());
  }
  // The run has ended well: a temporary file is copied to standard output.
  void finish(std::ostream& out) {
    files_.close_all();
    if (!temporary_) return;
    std::FILE* f = std::fopen(path_.c_str(), "rb");
    if (f == nullptr) throw RunStop("can't read back " + path_ + "\n", 1);
    ClosingStream closing{f};
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
      out.write(buffer, static_cast<std::streamsize>(n));
    }
    out.flush();
    if (!out) throw RunStop("can't write the plot to standard output\n", 1);
  }

 private:
  RunFiles& files_;
  std::string path_;
  bool temporary_ = false;
};

}  // namespace

std::vector<std::string> installed_font_candidates(const std::string& program_path) {
  std::vector<std::string> places;
  const std::string here = program_folder(program_path);
  if (!here.empty()) {
    places.push_back(
        (std::filesystem::path(here) / TREEPLOT_FONT_BESIDE_PROGRAM).lexically_normal().string());
  }
  const std::string configured = TREEPLOT_FONT_INSTALLED;
  if (places.empty() || places.front() != configured) places.push_back(configured);
  return places;
}

int run_command_line(const CommandLineOptions& o, CommandLineStreams streams,
                     const std::string& program, const std::vector<std::string>& installed_fonts,
                     const DeviceTable& devices) {
  // The run's console shows nothing. What it reads is only ever the Enter
  // that ends a screen picture: typed at a terminal, else there at once.
  EmptyLines empty_lines;
  std::istream enters(&empty_lines);
  const bool wait_at_terminal = streams.in_is_terminal && o.tree_file != "-";
  NullBuffer nowhere;
  std::ostream quiet_out(&nowhere);
  Console quiet(wait_at_terminal ? streams.in : enters, quiet_out);
  ScreenEnvironment screens = streams.screens;
  screens.terminal = false;  // standard output may carry the plot
  try {
    RunContext ctx(quiet, program);
    ctx.screens = RunScreens(screens);
    settle_device(o, ctx, devices);
    ctx.geometry.x_scale = ctx.device.x_units_per_cm;
    ctx.geometry.y_scale = ctx.device.y_units_per_cm;
    read_the_tree(o, streams.in, ctx.tree);
    settle_settings(o, ctx);
    if (o.print_settings) {
      std::istringstream no_answers;
      Console page(no_answers, streams.out);
      print_settings(SettingsDialogue{page, ctx.settings, ctx.device, ctx.tree.lengths_present});
      streams.out.flush();
      return 0;
    }
    load_the_font(o, installed_fonts, ctx.font);

    std::vector<GuardedInput> inputs;
    if (o.tree_file != "-") inputs.push_back(GuardedInput{o.tree_file, "tree file"});
    if (!o.font_file.empty()) inputs.push_back(GuardedInput{o.font_file, "font file"});
    OutputFile output(o.output, inputs, ctx.files, program);
    fit_page_to_tips(o, ctx);
    lay_out(ctx);
    if (ctx.device.preview) {
      // The preview without its question: the tree is plotted after it.
      const std::string picture = picture_base(o);
      show_preview(PreviewStage{ctx.console, ctx.device, ctx.geometry, ctx.preview_scale,
                                ctx.screens, picture, ctx.tree, ctx.settings, ctx.font});
    }
    if (o.support) {
      draw_plot(ctx, [&](Pen& pen) { draw_node_labels(ctx, pen); });
    } else {
      draw_plot(ctx);
    }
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
                      const std::vector<std::string>& installed_fonts, const DeviceTable& devices) {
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
  return run_command_line(parsed.options, streams, program, installed_fonts, devices);
}

}  // namespace treeplot
