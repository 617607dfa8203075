/*
 * Registers the command line options for layout and decorations, and later turns their text into
 * the values the drawing uses. Parsing fills a LayoutArguments whose members stay text; the
 * validators refuse malformed values as they are read but convert nothing. settle_layout then runs
 * on the same arguments, converts the numbers again, refuses options given without the layout or
 * axis they depend on, and resolves clades, colours and annotations against the tree. It relies on
 * the validators having run, because it dereferences the converted numbers without testing them.
 */
#include "run/layout_options.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "base/stop.h"
#include "tree/tree.h"

namespace treeplot {

namespace {

constexpr int bad_value_status = 2;

// Accepts text only when strtod consumes all of it: "12abc" stops after two characters and is
// refused. "inf" and "nan" do parse, so the finiteness test turns them away. Empty text and text
// over 64 characters give nothing.
std::optional<double> number_of(const std::string& text) {
  if (text.empty() || text.size() > 64) return std::nullopt;
  char* end = nullptr;
  // strtod reports a range error through errno but never clears it, so a stale value would refuse
  // a good number.
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || errno != 0 || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Exact, case-sensitive match: "Circular" is refused where "circular" is accepted. The lambda
// holds copies of the words and of the joined list, since the validator is used after this
// function has returned. An empty string returned from a validator means the value is accepted.
CLI::Validator words(const std::vector<std::string>& accepted) {
  std::string list;
  for (std::size_t i = 0; i < accepted.size(); ++i) list += (i ? ", " : "") + accepted[i];
  return CLI::Validator(
      [accepted, list](std::string& text) -> std::string {
        for (const std::string& w : accepted)
          if (text == w) return std::string();
        return "'" + text + "' is not one of: " + list;
      },
      "");
}

// Both ends are included, so 0 and 359 pass for the open angle. The text itself is left unchanged.
CLI::Validator number_in(double lo, double hi, const std::string& accepted) {
  return CLI::Validator(
      [lo, hi, accepted](std::string& text) -> std::string {
        const auto v = number_of(text);
        if (!v) return "'" + text + "' is not a number; accepted: " + accepted;
        if (*v < lo || *v > hi) return "'" + text + "' is out of range; accepted: " + accepted;
        return std::string();
      },
      "");
}

CLI::Validator clade_text(const std::string& value_word) {
  return CLI::Validator(
      [value_word](std::string& text) -> std::string {
        // Splits at the first '=', so "A,B=x=y" passes with "x=y" as its value, while "=red" and
        // "A,B=" are refused. Only the shape is tested here; names and colours wait until the tree
        // is at hand.
        const std::size_t eq = text.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) {
          return "'" + text + "' is not NAME,NAME=" + value_word;
        }
        return std::string();
      },
      "");
}

// Adds the newline itself, so callers pass the bare line.
[[noreturn]] void stop(const std::string& line) { throw RunStop(line + "\n", bad_value_status); }

}  // namespace

// Each option is bound to a member of `a` by reference, and the parser writes there when it runs,
// so `a` must outlive the parse. The words accepted here must stay in step with those compared in
// settle_layout, where an unmatched word silently leaves the default.
void add_layout_options(CLI::App& app, LayoutArguments& a) {
  app.add_option("--layout", a.layout,
                 "The figure's layout: rectangular (the default), circular or unrooted")
      ->check(words({"rectangular", "circular", "unrooted"}))
      ->type_name("LAYOUT");
  app.add_option("--open-angle", a.open_angle,
                 "Circular layout: the gap of the circle left open, a fan, in degrees (0 to 359; "
                 "default 0)")
      ->check(number_in(0, 359, "0 to 359"))
      ->type_name("DEGREES");
  app.add_flag("--align-names", a.align_names,
               "Every name at the depth of the deepest tip, with a dotted leader from its own");
  app.add_option("--color-tips", a.color_tips,
                 "A file of tip names and colours, a tab between them (#rrggbb or a CSS name)")
      ->type_name("FILE");
  app.add_option("--color-clade", a.color_clade,
                 "NAME,NAME=COLOUR: the clade of the names' common ancestor in that colour, "
                 "branches and names (repeatable)")
      ->check(clade_text("COLOUR"))
      ->type_name("NAME,NAME=COLOUR");
  app.add_option("--color-by", a.color_by,
                 "Branches and names coloured by a node annotation KEY: its colour (FigTree's "
                 "!color), or a colour per value with a legend")
      ->type_name("KEY");
  app.add_option("--clade-label", a.clade_label,
                 "NAME,NAME=TEXT: a bar beside the clade's names with the text (repeatable)")
      ->check(clade_text("TEXT"))
      ->type_name("NAME,NAME=TEXT");
  app.add_option("--collapse", a.collapse,
                 "NAME,NAME=TEXT: the clade drawn as a triangle with the text (repeatable)")
      ->check(clade_text("TEXT"))
      ->type_name("NAME,NAME=TEXT");
  app.add_option("--axis", a.axis,
                 "An axis of the tree's depth: length (from the root), time (before the "
                 "youngest tip) or none (the default); under the rectangular tree, as rings "
                 "round a circular one, as a ruler under an unrooted one")
      ->check(words({"length", "time", "none"}))
      ->type_name("length|time|none");
  app.add_option("--time-origin", a.time_origin,
                 "With --axis time: the youngest tip's date (a year), so the axis reads in dates")
      ->check(number_in(-1e9, 1e9, "a year, such as 2020.5"))
      ->type_name("YEAR");
  app.add_option("--node-bars", a.node_bars,
                 "A translucent bar on each node over the interval of the annotation KEY, such as "
                 "BEAST's height_95%_HPD (along the node's radius when circular, along its "
                 "branch when unrooted)")
      ->type_name("KEY");
}

void settle_layout(const LayoutArguments& a, const Tree& tree, const figure::TreeView& view,
                   layouts::LayoutOptions& o, layouts::Decorations& d) {
  // Starts from the defaults, so nothing from an earlier call remains; "rectangular" and "none"
  // need no branch below because they are those defaults.
  o = layouts::LayoutOptions{};
  if (a.layout == "circular") o.kind = layouts::LayoutKind::circular;
  if (a.layout == "unrooted") o.kind = layouts::LayoutKind::unrooted;
  if (!a.open_angle.empty()) {
    // The test is whether the option was given, not its value: "--open-angle 0" without the
    // circular layout also stops.
    if (o.kind != layouts::LayoutKind::circular) stop("--open-angle: is for --layout circular");
    o.open_angle = *number_of(a.open_angle);
  }
  o.align_names = a.align_names;
  if (a.axis == "length") o.axis = layouts::AxisKind::length;
  if (a.axis == "time") o.axis = layouts::AxisKind::time;
  if (!a.time_origin.empty()) {
    // Must come after the axis is set above, since it reads o.axis.
    if (o.axis != layouts::AxisKind::time) stop("--time-origin: is for --axis time");
    o.time_origin = *number_of(a.time_origin);
  }

  layouts::DecorationRequest r;
  // The parsing and resolving calls below may report bad input as std::invalid_argument; the
  // handler turns that into the one-line stop. `d` is assigned only by the last statement, so a
  // failure before it leaves the caller's decorations as they were.
  try {
    if (!a.color_tips.empty()) {
      std::FILE* f = std::fopen(a.color_tips.c_str(), "rb");
      if (f == nullptr) {
        stop("--color-tips: can't read " + a.color_tips + ": " + std::strerror(errno));
      }
      std::string text;
      char buffer[65536];
      std::size_t got;
      // A colour table is a few lines a tip: a file past 256 MiB is no table.
      while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        text.append(buffer, got);
        // Checked after each block, so at most one 64 KiB buffer beyond the limit is ever held.
        // The file is closed before stop throws.
        if (text.size() > (std::size_t{256} << 20)) {
          std::fclose(f);
          stop("--color-tips: " + a.color_tips +
               " is larger than 256 MiB, too large for a table of colours");
        }
      }
      std::fclose(f);
      r.tip_colours = layouts::read_colour_table(text, a.color_tips);
      r.tip_colours_file = a.color_tips;
    }
    for (const std::string& s : a.color_clade)
      r.clade_colours.push_back(layouts::parse_clade_spec(s, "--color-clade"));
    for (const std::string& s : a.clade_label)
      r.clade_labels.push_back(layouts::parse_clade_spec(s, "--clade-label"));
    for (const std::string& s : a.collapse)
      r.collapse.push_back(layouts::parse_clade_spec(s, "--collapse"));
    r.color_by = a.color_by;
    r.node_bars = a.node_bars;
    const auto lookup = [&tree](figure::NodeId v,
                                std::string_view key) -> std::optional<std::string_view> {
      // Ids outside the node table answer as nodes without the annotation. The sign is tested
      // first because a negative id cast to size_t would become a huge index.
      if (v < 0 || static_cast<std::size_t>(v) >= tree.nodes.size()) return std::nullopt;
      return tree.annotations(tree.nodes[static_cast<std::size_t>(v)]).find(key);
    };
    d = layouts::resolve_decorations(view, r, lookup);
  } catch (const std::invalid_argument& e) {
    // A message that already starts with "--" carries its option's name and passes unchanged;
    // anything else gets "--color-tips: " in front.
    const std::string what = e.what();
    // The table's own faults name the file, not the option.
    stop(what.rfind("--", 0) == 0 ? what : "--color-tips: " + what);
  }
}

}  // namespace treeplot
