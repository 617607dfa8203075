// The command line, read with CLI11. Each option's value is checked as a
// string before it is kept, so a bad value always ends with one line naming
// the option and what it accepts.
#include "run/command_line.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

#include "devices/catalogue.h"
#include "raster/raster_plot.h"
#include "raster/strip.h"
#include "run/driver.h"
#include "run/settings.h"
#include "scene/scene.h"

namespace treeplot {

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for a negative char, which
// a byte above 127 is where char is signed.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) {
    if (!text.empty()) text += ", ";
    text += w;
  }
  return text;
}

// The whole text is one finite number.
std::optional<double> whole_number_text(const std::string& text) {
  // strtod skips leading blanks by itself, so " 5" would pass the end test below; it is refused
  // here together with empty text.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) != 0) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  // strtod stops at the first character it can't use and leaves end there. "12cm" stops at the c,
  // short of the end of the text, and is refused; "1e3" is read to its end and gives 1000.
  const double v = std::strtod(text.c_str(), &end);
  // An underflow (1e-320) is still the number it says; an overflow is not.
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Unlike whole_number_text this takes decimal digits with an optional sign only: "300" gives 300,
// while "3e2" stops at the e and is refused. errno is cleared first because strtol sets it on
// overflow but does not reset it on success.
std::optional<long> whole_integer_text(const std::string& text) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) != 0) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str() + text.size() || errno == ERANGE) return std::nullopt;
  return v;
}

// "640x350" (or with X) as two numbers.
std::optional<std::pair<std::string, std::string>> size_text(const std::string& text) {
  // Splits at the first x and leaves both parts as unchecked text: "640x350" gives "640" and
  // "350", while "x350" and "640x" give nothing. In "1x2x3" the second part is "2x3", which the
  // number readers then refuse.
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 == text.size()) return std::nullopt;
  return std::make_pair(text.substr(0, x), text.substr(x + 1));
}

// Builds a CLI11 check, for which an empty string means the value is accepted and other text is
// the error shown. in_range sees only finite numbers, because whole_number_text has refused the
// rest before it is called.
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

// Only the typed text is lowered, so the names given here must be in lower case already or they
// can't match. The text itself is left as typed, which is why the code after the parse lowers it
// again or looks it up with index_of.
CLI::Validator choice_check(const std::vector<std::string>& names) {
  return CLI::Validator(
      [names](std::string& text) -> std::string {
        for (const std::string& n : names) {
          if (lower(text) == n) return std::string();
        }
        return "'" + text + "' is not one of: " + joined(names);
      },
      "{" + joined(names) + "}");
}

// The order is part of the meaning: the position of the chosen word is cast straight to TreeStyle
// after the parse. A word added or moved here must keep in step with that enum.
const std::vector<std::string> style_words = {"cladogram", "phenogram", "curvogram", "eurogram",
                                              "swoopogram"};
// These positions are cast to NodePositioning in the same way, so the order must follow that enum.
const std::vector<std::string> node_words = {"weighted", "intermediate", "centered", "inner",
                                             "v-shaped"};

// Taking the names from the device table keeps the accepted values of --device equal to the rows
// that the run can later find by name.
std::vector<std::string> device_names() {
  std::vector<std::string> names;
  for (const DeviceFacts& f : device_table()) names.emplace_back(f.name);
  return names;
}

// The previews a command-line run can show: those on a graphics screen (a
// window, or the PNG picture). A terminal preview (Tektronix, ReGIS) draws
// with codes on standard output, which may carry the plot itself.
std::vector<std::string> preview_names() {
  // The word none goes first as it is not a row of the table; it stands for no preview and is the
  // option's default.
  std::vector<std::string> names = {"none"};
  for (const DeviceFacts& f : device_table()) {
    if (f.preview_letter != '\0' && f.screen_set_up != nullptr) names.emplace_back(f.name);
  }
  return names;
}

// Gives the position from 0, ignoring the case of the text but not of the names, or -1 when
// nothing matches. The casts after the parse don't test for -1; they rely on choice_check having
// accepted the same text against the same list.
int index_of(const std::vector<std::string>& names, const std::string& text) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == lower(text)) return static_cast<int>(i);
  }
  return -1;
}

// A colour by name or by its table number.
std::optional<int> scene_color_number(const std::string& text) {
  // Names are tried before numbers. Table numbers start at 1 and positions at 0, hence the added
  // 1: the first name and the text "1" both give 1. A number beyond the table's size gives
  // nothing.
  const int i = index_of(scene_color_names(), text);
  if (i >= 0) return i + 1;
  const std::optional<long> n = whole_integer_text(text);
  if (n && *n >= 1 && *n <= static_cast<long>(scene_colors.size())) return static_cast<int>(*n);
  return std::nullopt;
}

// A null argv0, or one that ends in a slash and so leaves no name, falls back to treeplot;
// "/usr/bin/plot" gives "plot".
std::string program_base_name(const char* argv0) {
  std::string name = argv0 != nullptr ? argv0 : "treeplot";
  const std::size_t slash = name.rfind('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  return name.empty() ? std::string("treeplot") : name;
}

}  // namespace

// The list is built on the first call and kept to the end of the program, so callers may hold on
// to the reference. Its order is that of scene_colors, on which the colour numbers depend.
const std::vector<std::string>& scene_color_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const SceneColor& c : scene_colors) {
      std::string word = lower(c.name);
      // Cuts the blanks that pad a name at its end. For a name of blanks alone the search gives
      // npos, and adding 1 wraps to 0, so the whole word is erased.
      word.erase(word.find_last_not_of(' ') + 1);
      n.push_back(word);
    }
    return n;
  }();
  return names;
}

std::string device_for_extension(const std::string& file_name) {
  const std::size_t slash = file_name.rfind('/');
  const std::size_t dot = file_name.rfind('.');
  // A dot before the last slash belongs to a folder: "out.d/plot" has no extension, while
  // "out.d/Plot.PS" gives ps and so postscript. A name ending in a dot gives an empty extension,
  // which matches no mapping.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  const std::string ext = lower(file_name.substr(dot + 1));
  struct Mapping {
    const char* extension;
    const char* device;
  };
  static constexpr Mapping mappings[] = {
      {"ps", "postscript"}, {"eps", "postscript"}, {"hpgl", "hpgl"}, {"plt", "hpgl"},
      {"fig", "fig"},       {"pict", "pict"},      {"pct", "pict"},  {"pcx", "pcx"},
      {"xbm", "xbitmap"},   {"ray", "rayshade"},   {"svg", "svg"},   {"pdf", "pdf"},
      {"png", "png"},
  };
  for (const Mapping& m : mappings) {
    if (ext == m.extension) return m.device;
  }
  return "";
}

// Works in three stages: options are declared with checks on their text, CLI11 parses and runs the
// checks, and the accepted texts are then converted into the options record. The conversions
// dereference optionals without a test because the checks have read the same text with the same
// helpers. Loosening a check therefore means changing its conversion too.
ParsedCommandLine parse_command_line(int argc, const char* const* argv) {
  ParsedCommandLine result;
  CommandLineOptions& o = result.options;
  const std::string program = program_base_name(argc > 0 ? argv[0] : nullptr);

  CLI::App app{"Draws one rooted evolutionary tree onto a plot device. Without any argument "
               "the program asks for every setting in its dialogue instead.",
               program};
  app.set_version_flag("--version", program + " " + program_version());
  app.get_formatter()->column_width(34);

  // CLI11 keeps references to these strings and fills them during the parse, so they must live
  // until it is over. They hold the text as typed; conversion waits until the options given are
  // known.
  std::string tree_file, output, device, reader, tree_number, font_file, grow, style, lengths,
      label_angle, h_margin, v_margin, fixed_scale, depth_breadth, stem, char_height, nodes, font,
      laserjet_dpi, pcx_size, xbitmap_size, scene_tree, scene_names, scene_background,
      scene_size, preview, page;

  // This still refuses text that is not one finite number, such as "nan" or "5cm"; it only sets no
  // range.
  const auto any_number = number_check("any number", [](double) { return true; });

  app.add_option("TREEFILE", tree_file,
                 "The tree file (default: treefile in the current folder); - reads standard input")
      ->type_name("");
  // The pointer is kept so that the code after the parse can ask whether the option was given. The
  // app owns the option, so it must not be deleted here.
  CLI::Option* output_option =
      app.add_option("-o,--output", output,
                     "The plot file (default: plotfile); - writes standard output")
          ->type_name("FILE");
  app.add_option("-d,--device", device,
                 "The output device; default: from the output's extension (.ps .eps .hpgl .plt "
                 ".fig .pict .pct .pcx .xbm .ray .svg .pdf .png), else postscript")
      ->check(choice_check(device_names()))
      ->type_name("NAME");
  app.add_option("--fontfile", font_file,
                 "The stroke font (default: fontfile in the current folder, else the installed "
                 "font)")
      ->type_name("FILE");
  app.add_option("--reader", reader,
                 "classic (the default: the classic reader's rules) or newick (strict Newick and "
                 "NEXUS; a malformed file is reported with its line and column)")
      ->check(choice_check({"classic", "newick"}))
      ->type_name("NAME");
  app.add_option("--tree", tree_number, "Which tree of the file to draw, from 1 (with --reader newick)")
      ->check(number_check("a whole number from 1", [](double v) {
        // The upper limit keeps the later cast to int in range, and the comparison with floor
        // refuses fractions: 1.5 fails, while 3, 3.0 and 1e2 pass.
        return v >= 1.0 && v <= std::numeric_limits<int>::max() && v == std::floor(v);
      }))
      ->type_name("N");
  // Flags carry no text to check, so they are written straight into the options record during the
  // parse.
  app.add_flag("--support", o.support,
               "Draw interior node labels (support values) beside their nodes (with --reader newick)");
  app.add_flag("--print-settings", o.print_settings,
               "Print the settings as the settings menu shows them, and draw nothing");

  app.add_option("--grow", grow, "Direction the tree grows: vertical (default) or horizontal")
      ->check(choice_check({"vertical", "horizontal"}))
      ->type_name("DIRECTION");
  app.add_option("-s,--style", style, "Style of tree: " + joined(style_words) + " (default cladogram)")
      ->check(choice_check(style_words))
      ->type_name("STYLE");
  app.add_option("--lengths", lengths,
                 "Use branch lengths: yes or no (default: yes when every branch has one)")
      ->check(choice_check({"yes", "no"}))
      ->type_name("yes|no");
  app.add_option("--label-angle", label_angle,
                 "Angle of the labels in degrees, 0 (horizontal) to 90 (vertical); default 45")
      ->check(number_check("0 to 90", [](double v) { return v >= 0.0 && v <= 90.0; }))
      ->type_name("DEGREES");
  app.add_option("--horizontal-margin", h_margin,
                 "Horizontal margin in cm (pixels for rayshade), from 0 to below half the paper "
                 "width; default 8 % of it")
      ->check(any_number)
      ->type_name("CM");
  app.add_option("--vertical-margin", v_margin,
                 "Vertical margin in cm (pixels for rayshade), from 0 to below half the paper "
                 "height; default 8 % of it")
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
      ->check(number_check("above -1 and below 1", [](double v) {
        // Truncation toward zero gives the open range from -1 to 1: -0.5 becomes -0, which counts
        // as at least 0, and 0.95 becomes 0, below 0.9. -1 and 1 stay whole and are refused.
        return std::trunc(v) >= 0.0 && std::trunc(v) < 0.9;
      }))
      ->type_name("FRACTION");
  app.add_option("--char-height", char_height,
                 "Character height as a fraction of the tip spacing, any number but 0 (default "
                 "0.3333)")
      ->check(number_check("any number but 0", [](double v) {
        // The run stores the reciprocal of this value, so that must be finite too. 1e-320 is not
        // 0, but its reciprocal overflows to infinity and is refused.
        return v != 0.0 && std::isfinite(1.0 / v);
      }))
      ->type_name("FRACTION");
  app.add_option("--nodes", nodes,
                 "Ancestral nodes: " + joined(node_words) +
                     " (default: intermediate with branch lengths, else v-shaped)")
      ->check(choice_check(node_words))
      ->type_name("RULE");
  app.add_option("--font", font,
                 "Printer font for the labels (devices with fonts of their own, such as "
                 "postscript), or Hershey for the stroke font (default)")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // Hershey is compared exactly, capital included, as the run later compares it; the
            // name is not lowered anywhere because printer font names keep their case.
            if (text == "Hershey" || printer_font_name_usable(text)) return std::string();
            return "'" + text +
                   "' is not a usable font name; accepted: 1 to 127 characters without blanks, "
                   "control characters or ()<>[]{}/%";
          },
          ""))
      ->type_name("NAME");
  app.add_option("--laserjet-dpi", laserjet_dpi, "LaserJet resolution: 75, 150 or 300 (default 300)")
      ->check(choice_check({"75", "150", "300"}))
      ->type_name("DPI");
  app.add_option("--pcx-size", pcx_size,
                 "PCX resolution: 640x350, 800x600 or 1024x768 (default 1024x768)")
      ->check(choice_check({"640x350", "800x600", "1024x768"}))
      ->type_name("WxH");
  // Makes the check for a size in whole pixels. The accepted text is captured by value, since the
  // validator outlives this call.
  const auto pixel_pair = [](const std::string& accepted) {
    return CLI::Validator(
        [accepted](std::string& text) -> std::string {
          const auto parts = size_text(text);
          bool ok = parts.has_value();
          // The loop ends at the first part that fails, so parts is read only when the split
          // succeeded. "512x0" passes for 512 and fails for 0.
          for (int i = 0; ok && i < 2; ++i) {
            const std::optional<long> v = whole_integer_text(i == 0 ? parts->first : parts->second);
            ok = v && *v >= 1 && *v <= std::numeric_limits<int32_t>::max();
          }
          if (!ok) return "'" + text + "' is not a size; accepted: " + accepted;
          return std::string();
        },
        "");
  };
  // The bounds the X bitmap's own questions hold to: two rows of the width
  // must fit the raster strip's memory, and the height a page.
  const long widest_bitmap = static_cast<long>(raster::widest_raster_width());
  // The limits shown are built from the raster constants, so help and error text follow when those
  // change.
  const std::string bitmap_sizes = "WIDTHxHEIGHT, a width from 1 to " + std::to_string(widest_bitmap) +
                                   " and a height from 1 to " +
                                   std::to_string(static_cast<long>(raster::max_page_rows));
  app.add_option("--xbitmap-size", xbitmap_size, "X bitmap size in pixels, " + bitmap_sizes)
      ->check(CLI::Validator(
          [bitmap_sizes](std::string& text) -> std::string {
            const auto parts = size_text(text);
            const std::optional<double> width = parts ? whole_number_text(parts->first) : std::nullopt;
            const std::optional<double> height =
                parts ? whole_number_text(parts->second) : std::nullopt;
            // Both optionals are tested before they are dereferenced. The parts are read as
            // doubles here, unlike --scene-size, and are kept as doubles in the options record.
            if (width && height && raster::raster_rows_fit(*width) && *height >= 1.0 &&
                *height <= raster::max_page_rows) {
              return std::string();
            }
            return "'" + text + "' is not a size; accepted: " + bitmap_sizes;
          },
          ""))
      ->type_name("WxH");
  const std::string colors = joined(scene_color_names());
  const auto color_check = CLI::Validator(
      [colors](std::string& text) -> std::string {
        if (scene_color_number(text)) return std::string();
        // The 7 is fixed text, while scene_color_number takes its limit from the size of
        // scene_colors; a change to that table needs a change here.
        return "'" + text + "' is not a colour; accepted: " + colors + ", or 1 to 7";
      },
      "");
  app.add_option("--scene-tree-color", scene_tree, "Rayshade tree colour: " + colors + " (default blue)")
      ->check(color_check)
      ->type_name("COLOUR");
  app.add_option("--scene-names-color", scene_names, "Rayshade names colour (default yellow)")
      ->check(color_check)
      ->type_name("COLOUR");
  app.add_option("--scene-background", scene_background, "Rayshade background colour (default white)")
      ->check(color_check)
      ->type_name("COLOUR");
  app.add_option("--scene-size", scene_size, "Rayshade image size in pixels, WIDTHxHEIGHT (default 512x512)")
      ->check(pixel_pair("WIDTHxHEIGHT, each a whole number from 1 to 2147483647"))
      ->type_name("WxH");
  app.add_option("--preview", preview,
                 "Preview screen: " + joined(preview_names()) +
                     " (default none): drawn before the plot on a window, else as the picture "
                     "FILE-preview.png (TREEPLOT_SCREEN=window|png|none chooses); no question is "
                     "asked, and it waits for Enter only when standard input is a terminal")
      ->check(choice_check(preview_names()))
      ->type_name("SCREEN");
  app.add_option("--page", page,
                 "Page size: A4, letter or WIDTHxHEIGHT in cm (default: the device's own; the "
                 "svg, pdf and png pages grow for a tree of many tips until its labels are "
                 "legible)")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // The two names are tried before the split into width and height, in any case, so "A4"
            // and "Letter" both pass.
            const std::string l = lower(text);
            if (l == "a4" || l == "letter") return std::string();
            const auto parts = size_text(text);
            bool ok = parts.has_value();
            for (int i = 0; ok && i < 2; ++i) {
              const std::optional<double> v =
                  whole_number_text(i == 0 ? parts->first : parts->second);
              // Zero is refused as well as negative sizes, and fractions are welcome: "21x29.7"
              // passes, "0x10" does not.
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

  try {
    // CLI11 reports help and version by throwing, and both types derive from ParseError. Their
    // handlers must stay ahead of the general one, or asking for help would end as a usage error.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // run is still false and status still 0, so the caller prints this text and ends well.
    result.output = app.help();
    return result;
  } catch (const CLI::CallForVersion& e) {
    result.output = std::string(e.what()) + "\n";
    return result;
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    // A CLI11 message can span several lines, but the error text is promised as one, so each
    // newline becomes a blank.
    for (char& c : what) {
      if (c == '\n') c = ' ';
    }
    result.status = usage_status;
    result.error = program + ": " + what + " (" + program + " --help lists the options)\n";
    return result;
  }

  // Tells a given option from one left out. Options left out keep their defaults or stay unset,
  // and an unset optional lets the run keep its own startup value.
  const auto given = [&app](const char* name) { return app.count(name) > 0; };
  if (given("TREEFILE")) o.tree_file = tree_file;
  // output_given is kept apart from the name because "-o plotfile" gives the same text as the
  // default. The run looks at the extension only when the name was really given.
  if (output_option->count() > 0) {
    o.output = output;
    o.output_given = true;
  }
  // Lowered because the check accepts any case while the run compares device names exactly: "PCX"
  // is kept as "pcx".
  if (given("--device")) o.device = lower(device);
  if (given("--fontfile")) o.font_file = font_file;
  if (given("--reader")) o.reader = lower(reader);
  // The check has limited the value to whole numbers within int, so the cast loses nothing.
  if (given("--tree")) o.tree_number = static_cast<int>(*whole_number_text(tree_number));
  if (given("--grow")) o.grows_horizontally = lower(grow) == "horizontal";
  if (given("--style")) o.style = static_cast<TreeStyle>(index_of(style_words, style));
  if (given("--lengths")) o.use_lengths = lower(lengths) == "yes";
  if (given("--label-angle")) o.label_angle = whole_number_text(label_angle);
  if (given("--horizontal-margin")) o.horizontal_margin = whole_number_text(h_margin);
  if (given("--vertical-margin")) o.vertical_margin = whole_number_text(v_margin);
  if (given("--fixed-scale")) o.cm_per_unit_length = whole_number_text(fixed_scale);
  if (given("--depth-breadth")) o.depth_to_breadth = whole_number_text(depth_breadth);
  if (given("--stem")) o.stem_fraction = whole_number_text(stem);
  if (given("--char-height")) o.char_height = whole_number_text(char_height);
  if (given("--nodes")) o.node_positioning = static_cast<NodePositioning>(index_of(node_words, nodes));
  if (given("--font")) o.font_name = font;
  if (given("--laserjet-dpi")) o.laserjet_dpi = static_cast<int>(*whole_integer_text(laserjet_dpi));
  if (given("--pcx-size")) {
    // The position counts from 0 and the menu from 1: "800x600" is at position 1 and becomes
    // choice 2. This list must keep the order of the menu.
    o.pcx_choice = index_of({"640x350", "800x600", "1024x768"}, pcx_size) + 1;
  }
  if (given("--xbitmap-size")) {
    const auto parts = *size_text(xbitmap_size);
    o.xbitmap_size = std::make_pair(*whole_number_text(parts.first), *whole_number_text(parts.second));
  }
  if (given("--scene-tree-color")) o.scene_tree_color = scene_color_number(scene_tree);
  if (given("--scene-names-color")) o.scene_names_color = scene_color_number(scene_names);
  if (given("--scene-background")) o.scene_background = scene_color_number(scene_background);
  if (given("--scene-size")) {
    const auto parts = *size_text(scene_size);
    // Read as whole numbers here, since pixel_pair accepted nothing else.
    o.scene_size = std::make_pair(*whole_integer_text(parts.first), *whole_integer_text(parts.second));
  }
  if (given("--preview")) o.preview = lower(preview);
  if (given("--page")) {
    const std::string l = lower(page);
    if (l == "a4") {
      // Width comes first, so both named pages stand upright: A4 is 21.0 by 29.7 cm.
      o.page = std::make_pair(21.0, 29.7);
    } else if (l == "letter") {
      // Letter is 8.5 by 11 inches; at 2.54 cm to the inch that is 21.59 by 27.94.
      o.page = std::make_pair(21.59, 27.94);
    } else {
      const auto parts = *size_text(page);
      o.page = std::make_pair(*whole_number_text(parts.first), *whole_number_text(parts.second));
    }
  }

  // Options that belong to the strict reader only.
  const auto usage = [&](const std::string& text) {
    // Fills in the error and returns a copy of the result, whose run is still false at this point,
    // so the caller prints the line and ends.
    result.status = usage_status;
    result.error = program + ": " + text + "\n";
    return result;
  };
  // Tested after the whole line has been read, so the order of the options doesn't matter. Even
  // "--tree 1", which asks for the default tree, is refused with the classic reader.
  if (o.reader != "newick") {
    if (o.tree_number) return usage("--tree: needs --reader newick");
    if (o.support) return usage("--support: needs --reader newick");
  }
  // Set only here, after the last refusal, so each earlier return leaves run false and no drawing
  // starts from a half-filled record.
  result.run = true;
  return result;
}

}  // namespace treeplot
