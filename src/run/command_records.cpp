// The command line's options made into the run's records: the device's
// record filled by its row's options and settled by its row's rule, as its
// questions and the same rule do in the dialogue, and the drawing settings
// by the menu's own rules. Nothing is asked, shown or read back.
#include <sstream>
#include <string>

#include "base/console.h"
#include "run/command_line.h"
#include "run/command_parts.h"
#include "run/context.h"
#include "run/settings.h"

namespace treeplot {

namespace {

std::string number_text(double v) {
  std::ostringstream s;
  s.precision(6);
  s << v;
  return s.str();
}

}  // namespace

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

// The settings as the menu would leave them after the user's answers.
void settle_settings(const CommandLineOptions& o, RunContext& ctx) {
  DrawingSettings& s = ctx.settings;
  const DeviceSettings& d = ctx.device;
  const DeviceRow& f = device_row(d);
  s.font_name = "Hershey";
  set_startup_settings(s, d, ctx.tree.lengths_present);
  if (o.look == "figure") {
    // The figure look in the classic drawing: growing to the right with
    // right-angled branches and level names (90 degrees to the tip axis).
    s.grows_horizontally = true;
    s.style = TreeStyle::phenogram;
    s.label_angle = 90.0;
  }

  if (o.grows_horizontally) s.grows_horizontally = *o.grows_horizontally;
  if (o.style) s.style = *o.style;
  if (o.use_lengths) {
    if (*o.use_lengths && !ctx.tree.lengths_present) {
      throw UsageError(
          "--lengths: yes needs a length on every branch, and the tree file lacks some");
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

}  // namespace treeplot
