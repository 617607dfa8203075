// The command line, read with CLI11. Each option's value is checked as a
// string before it is kept, so a bad value always ends with one line naming
// the option and what it accepts.
#include "run/command_line.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>

#include "base/option_text.h"
#include "devices/catalogue.h"
#include "run/driver.h"
#include "run/settings.h"

namespace treeplot {

namespace {

std::string lower(const std::string& s) { return lower_case(s); }
std::string joined(const std::vector<std::string>& words) { return joined_words(words); }
// Despite the name fractions pass: it returns a double, and options such as --stem are read
// through it. Text that must be an integer goes through integer_text.
std::optional<double> whole_number_text(const std::string& text) { return number_text(text); }

// "a, b and c".
std::string spoken_list(const std::vector<std::string>& words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? " and " : ", ";
    text += words[i];
  }
  return text;
}

// Builds the check for a numeric option. CLI11 takes an empty string as accepted and any other as
// the error text. The lambda holds copies of accepted and in_range because it runs during
// app.parse, after this call has returned. The empty second argument is the description, so --help
// shows nothing extra beside the type name.
CLI::Validator number_check(const std::string& accepted, std::function<bool(double)> in_range) {
  return CLI::Validator(
      [accepted, in_range](std::string& text) -> std::string {
        const std::optional<double> v = whole_number_text(text);
        if (!v) return "'" + text + "' is not a number; accepted: " + accepted;
        if (!in_range(*v)) return "'" + text + "' is out of range; accepted: " + accepted;
        return std::string();
      },
      "");
}

CLI::Validator choice_check(const std::vector<std::string>& names) {
  return CLI::Validator(
      [names](std::string& text) -> std::string {
        // Only the typed text is lowered, so the names must be in lower case to match at all. text
        // itself is left as typed, although CLI11 passes it by reference; hence the lower calls
        // where parse_command_line stores such values.
        for (const std::string& n : names) {
          if (lower(text) == n) return std::string();
        }
        return "'" + text + "' is not one of: " + joined(names);
      },
      "{" + joined(names) + "}");
}

// The order is part of the meaning: the word's index is cast to TreeStyle in parse_command_line,
// so phenogram, at 1, becomes the enumerator with value 1. A new word has to take the same place
// here as in the enum.
const std::vector<std::string> style_words = {"cladogram", "phenogram", "curvogram", "eurogram",
                                              "swoopogram"};
// Cast by index to NodePositioning in the same way, so these two orders have to agree as well.
const std::vector<std::string> node_words = {"weighted", "intermediate", "centered", "inner",
                                             "v-shaped"};

std::vector<std::string> device_names(const DeviceTable& devices) {
  std::vector<std::string> names;
  for (const DeviceRow& f : devices) names.emplace_back(f.name);
  return names;
}

// The previews a command-line run can show: those on a graphics screen (a
// window, or the PNG picture). A terminal preview (Tektronix, ReGIS) draws
// with codes on standard output, which may carry the plot itself.
std::vector<std::string> preview_names(const DeviceTable& devices) {
  std::vector<std::string> names = {"none"};
  for (const DeviceRow& f : devices) {
    if (f.preview_letter != '\0' && f.screen_set_up != nullptr) names.emplace_back(f.name);
  }
  return names;
}

// ".ps .eps ...", every extension of the table in its order.
std::string extension_list(const DeviceTable& devices) {
  std::string text;
  for (const DeviceRow& f : devices) {
    for (const std::string& e : f.file_extensions) text += (text.empty() ? "." : " .") + e;
  }
  return text;
}

// The devices whose page grows with the tree, and the first with fonts of
// its own, as --help names them.
std::vector<std::string> growing_page_names(const DeviceTable& devices) {
  std::vector<std::string> names;
  for (const DeviceRow& f : devices) {
    if (f.surface_rule == SurfaceRule::growing_page) names.emplace_back(f.name);
  }
  return names;
}
std::string first_with_fonts(const DeviceTable& devices) {
  for (const DeviceRow& f : devices) {
    if (f.printer_fonts) return f.name;
  }
  return std::string();
}

// Cuts the folders off the program's name for messages and help: /usr/bin/treeplot gives treeplot.
// A null argv0 and a path ending in a slash, which leaves nothing, both fall back to treeplot.
std::string program_base_name(const char* argv0) {
  std::string name = argv0 != nullptr ? argv0 : "treeplot";
  const std::size_t slash = name.rfind('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  return name.empty() ? std::string("treeplot") : name;
}

}  // namespace

std::string device_for_extension(const std::string& file_name, const DeviceTable& devices) {
  const DeviceRow* row = devices.for_extension(file_name);
  return row != nullptr ? std::string(row->name) : std::string();
}

// Works in stages: declare the options, let CLI11 parse and check them, copy those given into o,
// then check combinations. The caller reads the outcome from the result: output holds the text to
// print for help, version or printed settings, error and usage_status mark a bad command line, and
// run is set to true only when everything has passed.
ParsedCommandLine parse_command_line(int argc, const char* const* argv,
                                     const DeviceTable& devices) {
  ParsedCommandLine result;
  CommandLineOptions& o = result.options;
  const std::string program = program_base_name(argc > 0 ? argv[0] : nullptr);

  CLI::App app{
      "Draws one rooted evolutionary tree onto a plot device. Without any argument "
      "the program asks for every setting in its dialogue instead.",
      program};
  app.set_version_flag("--version", program + " " + program_version());
  app.get_formatter()->column_width(34);

  // CLI11 keeps references to these strings and fills them during the parse, so they have to stay
  // in scope until it is over. Values arrive as text, are checked by the validators and are
  // converted further down.
  std::string tree_file, output, device, reader, tree_number, font_file, grow, style, lengths,
      label_angle, h_margin, v_margin, fixed_scale, depth_breadth, stem, char_height, nodes, font,
      preview, page;

  const auto any_number = number_check("any number", [](double) { return true; });
  std::vector<std::string> pixel_margin_rows;
  for (const DeviceRow& f : devices) {
    if (f.margins_in_pixels) pixel_margin_rows.emplace_back(f.name);
  }
  const std::string pixel_margin_names = spoken_list(pixel_margin_rows);

  app.add_option("TREEFILE", tree_file,
                 "The tree file (default: treefile in the current folder); - reads standard input")
      ->type_name("");
  CLI::Option* output_option =
      app.add_option("-o,--output", output,
                     "The plot file (default: plotfile); - writes standard output")
          ->type_name("FILE");
  app.add_option("-d,--device", device,
                 "The output device; default: from the output's extension (" +
                     extension_list(devices) + "), else " + devices.begin()->name)
      ->check(choice_check(device_names(devices)))
      ->type_name("NAME");
  app.add_option("--fontfile", font_file,
                 "The stroke font (default: fontfile in the current folder, else the installed "
                 "font)")
      ->type_name("FILE");
  app.add_option("--reader", reader,
                 "newick (the default: strict Newick and NEXUS, a NEXUS file known by its #NEXUS "
                 "line; a malformed file is reported with its line and column) or classic (the "
                 "classic reader's rules)")
      ->check(choice_check({"classic", "newick"}))
      ->type_name("NAME");
  app.add_option("--tree", tree_number,
                 "Which tree of the file to draw, from 1 (with --reader newick)")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // A tree number is an integer as written: not 1e3, not 2.0.
            const std::optional<long> v = integer_text(text);
            if (!v) return "'" + text + "' is not a whole number; accepted: a whole number from 1";
            // The upper limit is that of int, not long, because the value is cast to int when it
            // is stored: 3000000000 is refused here rather than cut off there.
            if (*v < 1 || *v > std::numeric_limits<int>::max())
              return "'" + text + "' is out of range; accepted: a whole number from 1";
            return std::string();
          },
          ""))
      ->type_name("N");
  std::string support_key;
  // expected(0, 1) lets --support stand alone, which leaves support_key empty with a count of 1;
  // this is why the count, not the text, tells whether it was given. It also means that a word
  // following --support is taken as the key even when it was meant as the tree file, which is
  // sorted out after the parse.
  CLI::Option* support_option =
      app.add_option("--support", support_key,
                     "Draw support values beside their branches: the interior node labels, or "
                     "with KEY the annotation KEY ([&KEY=value], such as posterior; with "
                     "--reader newick)")
          ->expected(0, 1)
          ->type_name("[KEY]");
  std::string support_min, font_size, min_font_size, scale_bar, look, labels, font_family;
  app.add_option("--support-min", support_min, "Draw only support values of at least this number")
      ->check(any_number)
      ->type_name("NUMBER");
  app.add_option("--look", look,
                 "figure (default: a rectangular tree growing to the right, level names in a "
                 "real font, a scale bar) or classic (the dialogue's defaults); any option of "
                 "the classic drawing below overrides the look")
      ->check(choice_check({"figure", "classic"}))
      ->type_name("LOOK");
  app.add_option("--font-family", font_family, "The names' font family (default DejaVu Sans)")
      ->type_name("FAMILY");
  app.add_option("--font-size", font_size,
                 "The names' size in points (default 10); smaller when the page needs it, down "
                 "to --min-font-size")
      ->check(number_check("above 0 and at most 1000", [](double v) { return v > 0 && v <= 1000; }))
      ->type_name("PT");
  app.add_option("--min-font-size", min_font_size,
                 "The least size of a name in points (default 6): a tree that needs smaller "
                 "names goes on over further pages, or stops naming the page it needs")
      ->check(number_check("above 0 and at most 1000", [](double v) { return v > 0 && v <= 1000; }))
      ->type_name("PT");
  // Bound straight to o, as are --trees and --jobs: there is no later copy, and the value o starts
  // with stands when the option is absent.
  app.add_flag("--italic", o.italic, "Set the names in italic (species names)");
  std::string dpi;
  app.add_option("--dpi", dpi, "Pixels per inch of a PNG figure (default 150), 10 to 2400")
      ->check(number_check("10 to 2400", [](double v) { return v >= 10 && v <= 2400; }))
      ->type_name("DPI");
  app.add_option("--labels", labels, "text (default) or none: the tree's shape alone")
      ->check(choice_check({"text", "none"}))
      ->type_name("text|none");
  app.add_option("--scale-bar", scale_bar,
                 "off, auto (default: a round length under the tree when lengths are drawn) or a "
                 "LENGTH in branch-length units")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // The two words are tried first, in upper or lower case, then a number. isfinite is
            // needed because infinity is above 0 and would pass the comparison.
            const std::string l = lower(text);
            if (l == "off" || l == "auto") return std::string();
            const std::optional<double> v = whole_number_text(text);
            if (v && *v > 0 && std::isfinite(*v)) return std::string();
            return "'" + text + "' is not a scale bar; accepted: off, auto or a length above 0";
          },
          ""))
      ->type_name("off|auto|LENGTH");
  // This call adds further options to app, with their values going to o.layout_args. It has to
  // come before option_names is filled further down, or they would be missing there.
  add_layout_options(app, o.layout_args);
  app.add_flag("--all-trees", o.all_trees,
               "Draw every tree of the file (a NEXUS file's trees, or every Newick tree), each "
               "into the file the output pattern names: -o out/tree-{n}.svg ({n} the tree's "
               "number, {name} its name in the file)");
  app.add_option("--trees", o.trees,
                 "Draw these trees of the file, as --all-trees does: numbers and ranges such as "
                 "1-100,250 or 20-")
      ->type_name("RANGES");
  app.add_option("-j,--jobs", o.jobs,
                 "Threads drawing the trees of --all-trees or --trees (default: the cores this "
                 "process may use); the files are the same with any number")
      ->check(CLI::Range(1, 1024))
      ->type_name("N");
  std::string ladderize, root_outgroup;
  app.add_option("--ladderize", ladderize,
                 "Order the children of every node by their tips: up (fewer tips first) or down "
                 "(fewer tips last); ties keep the file's order")
      ->check(choice_check({"up", "down"}))
      ->type_name("up|down");
  app.add_option("--root-outgroup", root_outgroup,
                 "Root the tree halfway along the branch above the smallest clade holding these "
                 "tips")
      ->type_name("NAME[,NAME...]");
  app.add_flag("--root-midpoint", o.root_midpoint,
               "Root the tree at the middle of its longest path between two tips");
  app.add_option("--write-newick", o.write_newick,
                 "Also write the tree as drawn (rooted and ladderized, labels and annotations "
                 "kept) to FILE as Newick")
      ->type_name("FILE");
  app.add_flag("--print-settings", o.print_settings,
               "Print the settings as the settings menu shows them, and draw nothing");

  app.add_option("--grow", grow, "Direction the tree grows: vertical (default) or horizontal")
      ->check(choice_check({"vertical", "horizontal"}))
      ->type_name("DIRECTION");
  app.add_option("-s,--style", style,
                 "Style of tree: " + joined(style_words) + " (default cladogram)")
      ->check(choice_check(style_words))
      ->type_name("STYLE");
  app.add_option("--lengths", lengths,
                 "Use branch lengths: yes or no (default: yes when every branch has one)")
      ->check(choice_check({"yes", "no"}))
      ->type_name("yes|no");
  app.add_option("--label-angle", label_angle,
                 "Angle of the labels in degrees, 0 (horizontal) to 90 (vertical); default 45")
      ->check(number_check("0 to 90", label_angle_usable))
      ->type_name("DEGREES");
  // Checked only for being a number: the upper limit depends on the paper, which is not known
  // until the device and page are settled. The vertical margin is treated alike.
  app.add_option("--horizontal-margin", h_margin,
                 "Horizontal margin in cm (pixels for " + pixel_margin_names +
                     "), from 0 to below "
                     "half the paper width; default 8 % of it")
      ->check(any_number)
      ->type_name("CM");
  app.add_option("--vertical-margin", v_margin,
                 "Vertical margin in cm (pixels for " + pixel_margin_names +
                     "), from 0 to below "
                     "half the paper height; default 8 % of it")
      ->check(any_number)
      ->type_name("CM");
  app.add_option("--fixed-scale", fixed_scale,
                 "Centimetres per unit branch length (default: rescaled automatically)")
      ->check(any_number)
      ->type_name("CM");
  app.add_option("--depth-breadth", depth_breadth,
                 "Depth of the tree as a fraction of its breadth (default 0.53)")
      ->check(any_number)
      ->type_name("RATIO");
  app.add_option("--stem", stem,
                 "Stem length as a fraction of the tree depth, above -1 and below 1 (default 0.05)")
      ->check(number_check("above -1 and below 1", stem_fraction_usable))
      ->type_name("FRACTION");
  app.add_option("--char-height", char_height,
                 "Character height as a fraction of the tip spacing, any number but 0 (default "
                 "0.3333)")
      ->check(number_check("any number but 0", char_height_usable))
      ->type_name("FRACTION");
  app.add_option("--nodes", nodes,
                 "Ancestral nodes: " + joined(node_words) +
                     " (default: intermediate with branch lengths, else v-shaped)")
      ->check(choice_check(node_words))
      ->type_name("RULE");
  app.add_option("--font", font,
                 "Printer font for the labels (devices with fonts of their own, such as " +
                     first_with_fonts(devices) + "), or Hershey for the stroke font (default)")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // Unlike the choices above, the name is compared and stored with its case as typed.
            if (text == "Hershey" || printer_font_name_usable(text)) return std::string();
            return "'" + text +
                   "' is not a usable font name; accepted: 1 to 127 characters without blanks, "
                   "control characters or ()<>[]{}/%";
          },
          ""))
      ->type_name("NAME");
  // Each device's own options, read into a scratch record to check them:
  // the chosen device's record takes them once the device is known.
  std::vector<std::string> device_texts;
  std::vector<CLI::Option*> device_flags;
  std::vector<std::string> device_flag_names;
  std::size_t option_count = 0;
  for (const DeviceRow& f : devices) option_count += f.options.size();
  // CLI11 is given a reference to device_texts.back() for each option, so the vector must not
  // reallocate once the first one is added. Counting the options first and reserving that many
  // ensures it: rows with 2, 0 and 3 options reserve 5.
  device_texts.reserve(option_count);
  for (const DeviceRow& f : devices) {
    for (const DeviceOption& option : f.options) {
      // The three vectors grow together, so one index finds an option's text, its flag and its
      // CLI11 handle; the copying loop after the parse relies on this.
      device_texts.emplace_back();
      device_flag_names.push_back(option.flag);
      const auto read = option.read;
      device_flags.push_back(app.add_option(option.flag, device_texts.back(), option.help)
                                 ->check(CLI::Validator(
                                     [read](std::string& text) {
                                       DeviceSettings scratch;
                                       return read(text, scratch);
                                     },
                                     option.shown_values))
                                 ->type_name(option.value_name));
    }
  }
  app.add_option("--preview", preview,
                 "Preview screen: " + joined(preview_names(devices)) +
                     " (default none): drawn before the plot on a window, else as the picture "
                     "FILE-preview.png (TREEPLOT_SCREEN=window|png|none chooses); no question is "
                     "asked, and it waits for Enter only when standard input is a terminal")
      ->check(choice_check(preview_names(devices)))
      ->type_name("SCREEN");
  app.add_option("--page", page,
                 "Page size: A4, letter or WIDTHxHEIGHT in cm (default: the device's own; the " +
                     spoken_list(growing_page_names(devices)) +
                     " pages grow for a tree of many tips until its labels are legible)")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            const std::string l = lower(text);
            if (l == "a4" || l == "letter") return std::string();
            const auto parts = size_text(text);
            // Both halves of a text such as 20x30 must be numbers above 0 and at most 10000. ok is
            // tested before each round, so parts is not dereferenced when the text did not split,
            // and a bad width ends the loop before the height is read.
            bool ok = parts.has_value();
            for (int i = 0; ok && i < 2; ++i) {
              const std::optional<double> v =
                  whole_number_text(i == 0 ? parts->first : parts->second);
              ok = v && *v > 0.0 && *v <= 10000.0;
            }
            if (!ok) {
              return "'" + text +
                     "' is not a page; accepted: A4, letter or WIDTHxHEIGHT in cm, each above 0 "
                     "and at most 10000";
            }
            return std::string();
          },
          ""))
      ->type_name("PAGE");

  // A settings file holds the look, not the run: the tree, the output and
  // the two options below are never read from it nor written into it.
  bool print_config = false;
  // The empty default means that no settings file is read unless one is named. Being not
  // configurable, the option cannot be used inside a settings file to pull in another.
  app.set_config("--config", "",
                 "Read options from a settings file in TOML: the long option names as keys "
                 "(style = \"phenogram\", support = true); an option on the command line "
                 "overrides the file")
      ->type_name("FILE")
      ->configurable(false);
  // A key that names no option is a mistake, as an unknown option is.
  app.allow_config_extras(CLI::config_extras_mode::error);
  app.add_flag("--print-config", print_config,
               "Print the options given (on the command line and by --config) as a settings "
               "file for --config, and draw nothing")
      ->configurable(false);
  for (CLI::Option* not_the_look : {app.get_option("TREEFILE"), output_option}) {
    not_the_look->configurable(false);
  }

  // Collects the spellings of each option, such as -o and --output, as one group. This comes
  // before the parse so that the list is filled on every return, help and errors included; an
  // option declared after this loop would be missing. TREEFILE has neither a short nor a long name
  // and is left out.
  for (const CLI::Option* option : app.get_options()) {
    std::vector<std::string> names;
    for (const std::string& n : option->get_snames()) names.push_back("-" + n);
    for (const std::string& n : option->get_lnames()) names.push_back("--" + n);
    if (!names.empty()) result.option_names.push_back(std::move(names));
  }

  // Help and version are reported by exceptions that CLI11 derives from ParseError, so they have
  // to be caught before it; otherwise --help would end as a usage error.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    result.output = app.help();
    return result;
  } catch (const CLI::CallForVersion& e) {
    result.output = std::string(e.what()) + "\n";
    return result;
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    // The argument library's words for a settings-file key that is no option.
    const std::string extra = "INI was not able to parse ";
    // For a key nosuch the library says INI was not able to parse nosuch, which becomes --config:
    // 'nosuch' is not an option. Should the library's wording differ, the prefix does not match
    // and its own message is passed on.
    if (what.compare(0, extra.size(), extra) == 0) {
      what = "--config: '" + what.substr(extra.size()) + "' is not an option";
    }
    // The error is to be a single line, while the library's text may contain line breaks.
    for (char& c : what) {
      if (c == '\n') c = ' ';
    }
    result.status = usage_status;
    result.error = program + ": " + what + " (" + program + " --help lists the options)\n";
    return result;
  }

  // The first false leaves out options that were not given, the second leaves out the
  // descriptions. run is not set, so nothing is drawn, and the combination checks at the end are
  // not reached.
  if (print_config) {
    result.output = app.config_to_str(false, false);
    return result;
  }

  // True for options from the settings file as well, since CLI11 adds them to the same counts. The
  // name must be one declared above: count throws for an unknown one.
  const auto given = [&app](const char* name) { return app.count(name) > 0; };
  if (given("TREEFILE")) o.tree_file = tree_file;
  // Without a TREEFILE, --support posterior is a key unless a file called posterior exists in the
  // current folder; with a TREEFILE the word is always the key.
  if (support_option->count() > 0) {
    o.support = true;
    // "--support tree.nwk": the tree file, not a key, when no other is named.
    if (!support_key.empty() && !given("TREEFILE") && std::filesystem::exists(support_key)) {
      o.tree_file = support_key;
    } else {
      o.support_key = support_key;
    }
  }
  // The number conversions from here on do not come back empty, as the validators accepted the
  // same text through the same function.
  if (given("--support-min")) o.support_min = whole_number_text(support_min);
  if (given("--look")) o.look = lower(look);
  if (given("--font-family")) o.font_family = font_family;
  if (given("--font-size")) o.font_size = whole_number_text(font_size);
  if (given("--min-font-size")) o.min_font_size = whole_number_text(min_font_size);
  if (given("--labels")) o.names = lower(labels) != "none";
  if (given("--scale-bar")) o.scale_bar = lower(scale_bar);
  if (given("--dpi")) o.dpi = whole_number_text(dpi);
  if (output_option->count() > 0) {
    o.output = output;
    o.output_given = true;
  }
  if (given("--device")) o.device = lower(device);
  if (given("--fontfile")) o.font_file = font_file;
  if (given("--reader")) o.reader = lower(reader);
  if (given("--ladderize")) o.ladderize = lower(ladderize);
  if (given("--root-outgroup")) {
    std::size_t start = 0;
    // Splits at every comma without trimming blanks. At the last name comma is npos and the length
    // npos - start runs past the end, which substr cuts to what is left. An empty piece, as in
    // A,,B or after a trailing comma, is kept so that the check below can refuse it.
    for (;;) {
      const std::size_t comma = root_outgroup.find(',', start);
      o.root_outgroup.push_back(root_outgroup.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  // Dereferenced without a test: the validator let through only text that integer_text reads, from
  // 1 to the largest int.
  if (given("--tree")) o.tree_number = static_cast<int>(*integer_text(tree_number));
  if (given("--grow")) o.grows_horizontally = lower(grow) == "horizontal";
  if (given("--style")) o.style = static_cast<TreeStyle>(word_index(style_words, style));
  if (given("--lengths")) o.use_lengths = lower(lengths) == "yes";
  if (given("--label-angle")) o.label_angle = whole_number_text(label_angle);
  if (given("--horizontal-margin")) o.horizontal_margin = whole_number_text(h_margin);
  if (given("--vertical-margin")) o.vertical_margin = whole_number_text(v_margin);
  if (given("--fixed-scale")) o.cm_per_unit_length = whole_number_text(fixed_scale);
  if (given("--depth-breadth")) o.depth_to_breadth = whole_number_text(depth_breadth);
  if (given("--stem")) o.stem_fraction = whole_number_text(stem);
  if (given("--char-height")) o.char_height = whole_number_text(char_height);
  if (given("--nodes"))
    o.node_positioning = static_cast<NodePositioning>(word_index(node_words, nodes));
  if (given("--font")) o.font_name = font;
  // Stored as pairs of flag and text in the order of the device table, not of the command line.
  // Options given for any device are kept, whichever device is chosen; nothing here compares them
  // with --device.
  for (std::size_t i = 0; i < device_flags.size(); ++i) {
    if (device_flags[i]->count() > 0) {
      o.device_options.emplace_back(device_flag_names[i], device_texts[i]);
    }
  }
  if (given("--preview")) o.preview = lower(preview);
  if (given("--page")) {
    const std::string l = lower(page);
    // Width before height, in centimetres: A4 upright is 21.0 by 29.7, and letter is 21.59 by
    // 27.94, that is 8.5 by 11 inches.
    if (l == "a4") {
      o.page = std::make_pair(21.0, 29.7);
    } else if (l == "letter") {
      o.page = std::make_pair(21.59, 27.94);
    } else {
      const auto parts = *size_text(page);
      o.page = std::make_pair(*whole_number_text(parts.first), *whole_number_text(parts.second));
    }
  }

  // Options that belong to the strict reader only.
  const auto usage = [&](const std::string& text) {
    // For the checks made after the parse, which concern several options together or a list
    // already split. It fills the status and error in result and returns a copy, so each check is
    // a single return; run is still unset at this point.
    result.status = usage_status;
    result.error = program + ": " + text + "\n";
    return result;
  };
  for (const std::string& name : o.root_outgroup) {
    // One empty name refuses the whole list, and the message shows the text as typed: A,,B splits
    // into A, an empty name and B.
    if (name.empty())
      return usage("--root-outgroup: '" + root_outgroup +
                   "' is not a list of tip names; accepted: NAME[,NAME...]");
  }
  if (o.root_midpoint && !o.root_outgroup.empty())
    return usage("--root-midpoint: not with --root-outgroup (the tree has one root)");
  if (given("--write-newick") && o.write_newick.empty())
    return usage("--write-newick: '' is not a file name");
  // o.reader was stored in lower case, so --reader Newick passes here too. With the classic reader
  // --tree and --support end as usage errors instead of being ignored.
  if (o.reader != "newick") {
    if (o.tree_number) return usage("--tree: needs --reader newick");
    if (o.support) return usage("--support: needs --reader newick");
  }
  result.run = true;
  return result;
}

}  // namespace treeplot
