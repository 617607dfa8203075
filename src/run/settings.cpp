// The drawing settings: their start-up values and the numbered menu in which
// the user looks at them and changes them one item at a time.
#include "run/settings.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "base/console.h"
#include "devices/catalogue.h"

namespace treeplot {

namespace {

// Indexed by the numeric value of TreeStyle in print_settings, so the order here must follow the
// enumerators.
const char* const style_names[] = {"Cladogram", "Phenogram", "Curvogram", "Eurogram", "Swoopogram"};

// Indexed by NodePositioning in the same way. The last entry is worded to read on after the
// "Ancestral nodes:" heading.
const char* const positioning_names[] = {"Weighted", "Intermediate", "Centered", "Inner",
                                         "So tree is V-shaped"};

// The font item exists only where the printer has fonts of its own.
long item_count(const SettingsDialogue& ctx) {
  // This count is both the upper bound shown in the menu prompts and the limit on accepted
  // answers, so a new item must be counted here as well as added to the switch in change_setting.
  return device_row(ctx.device).printer_fonts ? 11 : 10;
}

// The inner call reaches the public overload taking a DeviceSettings. This function's own name
// hides that one from ordinary lookup, and it is found through the namespace of its argument.
bool margins_in_pixels(const SettingsDialogue& ctx) { return margins_in_pixels(ctx.device); }

// Line ends scroll the old text away; a Tektronix screen has its own erase.
void clear_screen(const SettingsDialogue& ctx) {
  // The row consulted is that of the preview screen, not of the final plotting device.
  Console& con = ctx.console;
  con.print("\n");
  if (preview_row(ctx.device).clears_with_esc_ff) {
    con.print("%c\f", 27);  // ESC FF: erase the storage screen
  } else {
    for (int i = 0; i < 24; ++i) con.print("\n");
  }
}

// A numeric answer that is not a number keeps the setting as it was.
void read_into(Console& con, double& setting, const char* what) {
  // Writes the number without checking it; callers with a limit test the setting afterwards and
  // ask again.
  if (std::optional<double> v = con.read_number(what)) setting = *v;
}

// The answer goes straight into the setting before it is tested. A non-number therefore keeps a
// usable margin and ends the loop, but after an impossible value it leaves that value in place and
// the question comes again. The loop ends only with a usable margin.
void ask_margin(const SettingsDialogue& ctx, double& margin, double paper_side, const char* prompt,
                const char* what) {
  Console& con = ctx.console;
  for (;;) {
    con.print("%s", prompt);
    read_into(con, margin, what);
    if (margin_usable(margin, paper_side)) return;
    con.print(" Impossible value.  Please retype it.\n");
  }
}

// A PostScript font name is written into the plot file as a literal name
// (/Name findfont). White space, control characters or a delimiter would end
// it early and let the rest be read as PostScript commands.
bool usable_font_name(const std::string& name) {
  // PostScript limits a name to 127 characters; a longer one makes the
  // interpreter refuse the whole plot (limitcheck).
  constexpr std::size_t longest_postscript_name = 127;
  if (name.empty() || name.size() > longest_postscript_name) return false;
  for (const char ch : name) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the comparison with a
    // space; as unsigned they pass.
    const auto c = static_cast<unsigned char>(ch);
    if (c <= ' ' || c == 0x7f) return false;
    // strchr also matches the terminating zero of its string, but a zero byte has already been
    // refused by the line above.
    if (std::strchr("()<>[]{}/%", c) != nullptr) return false;
  }
  // A name such as "Times-Roman" gets this far, while "Times Roman" is refused at its space.
  return true;
}

// The letters offered to read_choice and the cases must agree: S has no case of its own and is
// handled by the default. Curvogram answers to V because C is taken by cladogram.
void choose_style(const SettingsDialogue& ctx) {
  Console& con = ctx.console;
  DrawingSettings& s = ctx.settings;
  con.print("\nWhat style tree is this to be:\n");
  con.print("   Cladogram, Phenogram, curVogram, Eurogram,");
  con.print("  or Swoopogram\n");
  con.print(" (C, P, V, E, or S)\n");
  switch (con.read_choice(" Choose one: \n", "CPVES", "the style of tree")) {
    case 'C': s.style = TreeStyle::cladogram; break;
    case 'P': s.style = TreeStyle::phenogram; break;
    case 'V': s.style = TreeStyle::curvogram; break;
    case 'E': s.style = TreeStyle::eurogram; break;
    default: s.style = TreeStyle::swoopogram; break;
  }
}

void choose_positioning(const SettingsDialogue& ctx) {
  Console& con = ctx.console;
  DrawingSettings& s = ctx.settings;
  con.print("Should interior node positions:\n");
  con.print(" be Intermediate between their immediate descendants,\n");
  con.print("    Weighted average of tip positions\n");
  con.print("    Centered among their ultimate descendants\n");
  con.print("    iNnermost of immediate descendants\n");
  con.print(" or so that tree is V-shaped\n");
  const char answer =
      con.read_choice(" (type I, W, C, N or V):\n", "IWCNV", "the positions of interior nodes");
  switch (answer) {
    case 'I': s.node_positioning = NodePositioning::intermediate; break;
    case 'W': s.node_positioning = NodePositioning::weighted; break;
    case 'C': s.node_positioning = NodePositioning::centered; break;
    case 'N': s.node_positioning = NodePositioning::inner; break;
    default: s.node_positioning = NodePositioning::v_shaped; break;
  }
}

void choose_margins(const SettingsDialogue& ctx) {
  Console& con = ctx.console;
  DrawingSettings& s = ctx.settings;
  // Only the wording depends on the unit. The numbers are stored as typed, in the same unit as the
  // paper sides they are checked against.
  const bool pixels = margins_in_pixels(ctx);
  con.print("\nThe tree will be drawn to fit in a rectangle which has \n");
  con.print(" margins in the horizontal and vertical directions of:\n");
  if (pixels) {
    con.print("%6.2f pixels (horizontal margin) and%6.2f pixels (vertical margin)\n",
              s.horizontal_margin, s.vertical_margin);
  } else {
    con.print("%6.2f cm (horizontal margin) and%6.2f cm (vertical margin)\n", s.horizontal_margin,
              s.vertical_margin);
  }
  con.print("\n");
  // Each margin is held against its own side of the paper, the horizontal one against the width
  // and the vertical one against the height.
  ask_margin(ctx, s.horizontal_margin, ctx.device.paper_width,
             pixels ? " New value (in pixels) of horizontal margin?\n"
                    : " New value (in cm) of horizontal margin?\n",
             "the horizontal margin");
  ask_margin(ctx, s.vertical_margin, ctx.device.paper_height,
             pixels ? " New value (in pixels) of vertical margin?\n"
                    : " New value (in cm) of vertical margin?\n",
             "the vertical margin");
}

}  // namespace

// The paper size in `d` must be settled before this call, because the margins are derived from it.
void set_startup_settings(DrawingSettings& s, const DeviceSettings& d, bool lengths_present) {
  s.grows_horizontally = false;
  s.style = TreeStyle::cladogram;
  s.use_lengths = lengths_present;
  s.label_angle = 45.0;
  // Eight percent of each side: paper 20 wide gets a margin of 1.6, which leaves 16.8 between the
  // two margins.
  s.horizontal_margin = 0.08 * d.paper_width;
  s.vertical_margin = 0.08 * d.paper_height;
  s.auto_scale = true;
  s.cm_per_unit_length = 1.0;
  // About 0.526, which the menu shows as 0.53.
  s.depth_to_breadth = 10.0 / 19.0;
  s.stem_fraction = 0.05;
  // Three character heights to each tip space; item 9 of the menu shows the reciprocal, 0.3333.
  s.tip_space_over_char_height = 3.0;
  // font_name keeps what the run driver gave it.
  s.node_positioning = positioning_for_lengths(s.use_lengths);
}

// Prints from the current settings and changes none of them. The numbers in brackets are those
// change_setting switches on, so the two must be kept together.
void print_settings(const SettingsDialogue& ctx) {
  Console& con = ctx.console;
  const DrawingSettings& s = ctx.settings;
  const long count = item_count(ctx);
  con.print("Here are the settings: \n\n");
  con.print(" (1)               Tree grows:  ");
  con.print(s.grows_horizontally ? "Horizontally\n" : "Vertically\n");
  con.print(" (2)            Style of tree:  %s\n", style_names[static_cast<int>(s.style)]);
  con.print(" (3)       Use branch lengths:  ");
  // Without lengths the stored use_lengths is not shown at all, and item 3 refuses to turn it on.
  if (!ctx.lengths_present) {
    con.print("(no branch lengths available)\n");
  } else {
    con.print(s.use_lengths ? "Yes\n" : "No\n");
  }
  con.print(" (4)          Angle of labels:");
  // One column narrower below 10 degrees, so the numbers end together.
  con.print(s.label_angle < 10.0 ? "%5.1f\n" : "%6.1f\n", s.label_angle);
  // Both margins carry the number 5 because choosing that item asks for the two in turn.
  if (margins_in_pixels(ctx)) {
    con.print(" (5)       Horizontal margins:%6.2f pixels\n", s.horizontal_margin);
    con.print(" (5)         Vertical margins:%6.2f pixels\n", s.vertical_margin);
  } else {
    con.print(" (5)       Horizontal margins:%6.2f cm\n", s.horizontal_margin);
    con.print(" (5)         Vertical margins:%6.2f cm\n", s.vertical_margin);
  }
  con.print(" (6)   Scale of branch length:");
  if (s.auto_scale) {
    con.print("  Automatically rescaled\n");
  } else {
    con.print("  Fixed:%6.2f cm per unit branch length\n", s.cm_per_unit_length);
  }
  con.print(" (7)    Depth/Breadth of tree:%6.2f\n", s.depth_to_breadth);
  con.print(" (8)   Stem-length/tree-depth:%6.2f\n", s.stem_fraction);
  // The setting is kept as tip space over character height, the inverse of what is shown and
  // asked: a stored 4 appears as 0.2500.
  con.print(" (9) Character ht / tip space:%8.4f\n", 1.0 / s.tip_space_over_char_height);
  con.print("(10)          Ancestral nodes:  %s\n",
            positioning_names[static_cast<int>(s.node_positioning)]);
  if (count == 11) con.print("(11)          Font           :  %s\n", s.font_name.c_str());
}

// Returns -1 when the settings are accepted, 0 when the user wants a change but has not said
// which, and otherwise the item number from 1 to the count. The result can be handed to
// change_setting, which asks for the number itself when given 0.
int show_settings(const SettingsDialogue& ctx) {
  Console& con = ctx.console;
  const long count = item_count(ctx);
  clear_screen(ctx);
  print_settings(ctx);
  con.print("\n Do you want to accept these? (Yes or No)\n");

  for (;;) {
    con.print(" Type Y or N or the number (1-%2ld) of the one to change:\n", count);
    std::string line = con.read_line("the settings menu");
    // An empty line becomes a zero character, which matches neither letter, and its number is 0,
    // so the prompt is repeated.
    char first = line.empty() ? '\0' : line[0];
    upcase_answer(first);
    // Trailing text is ignored, so "3x" selects item 3.
    long number = std::strtol(line.c_str(), nullptr, 10);  // 0 when none
    if (first == 'Y') return -1;
    // A line that starts with N has no leading digits, so the number returned here is 0.
    if (first == 'N') return static_cast<int>(number);
    // The range test comes before the narrowing to int. With ten items, an answer of 11 brings the
    // prompt back.
    if (number >= 1 && number <= count) return static_cast<int>(number);
  }
}

// Changes one item in place. Yes-or-no items simply flip; the others ask on the console, and most
// numeric ones keep the old value when the answer is not a number.
void change_setting(const SettingsDialogue& ctx, int item) {
  Console& con = ctx.console;
  DrawingSettings& s = ctx.settings;
  const long count = item_count(ctx);

  if (item == 0) {
    long chosen = 0;
    while (chosen < 1 || chosen > count) {
      con.print(" Type the number of one that you want to change (1-%2ld):\n", count);
      // An answer that is no integer counts as 0, which lies below the range and keeps the loop
      // going.
      chosen = con.read_integer("the number of the setting to change").value_or(0);
    }
    item = static_cast<int>(chosen);
  }

  switch (item) {
    case 1: s.grows_horizontally = !s.grows_horizontally; break;
    case 2: choose_style(ctx); break;
    case 3:
      if (ctx.lengths_present) {
        s.use_lengths = !s.use_lengths;
        // Switching lengths also resets the positioning to the default for the new state,
        // replacing whatever was chosen under item 10.
        s.node_positioning = positioning_for_lengths(s.use_lengths);
      } else {
        con.print("Cannot use lengths since not all of them exist\n");
        s.use_lengths = false;
      }
      break;
    case 4:
      con.print("\n(Considering the tree as if it \"grew\" vertically:)\n");
      con.print("Are the labels to be plotted vertically (90),\n");
      con.print(" horizontally (0), or at a 45-degree angle?\n");
      // The loop tests the setting, not the answer: a non-number leaves a usable angle as it was
      // and ends the question, while 120 is stored for the moment and asked about again.
      do {
        con.print(" Choose an angle in degrees from 90 to 0:\n");
        read_into(con, s.label_angle, "the label angle");
      } while (!label_angle_usable(s.label_angle));
      break;
    case 5: choose_margins(ctx); break;
    case 6:
      // The scale is asked for only when automatic scaling has just been turned off. Turning it
      // back on leaves cm_per_unit_length stored.
      s.auto_scale = !s.auto_scale;
      if (!s.auto_scale) {
        con.print("Centimeters per unit branch length?\n");
        read_into(con, s.cm_per_unit_length, "the centimeters per unit branch length");
      }
      break;
    case 7:
      con.print("New value of depth of tree as fraction of its breadth?\n");
      read_into(con, s.depth_to_breadth, "the depth of the tree");
      break;
    case 8:
      // Asked at least once and repeated until the stored fraction passes, as for the label angle.
      do {
        con.print("New value of stem length as fraction of tree depth?\n");
        read_into(con, s.stem_fraction, "the stem length");
      } while (!stem_fraction_usable(s.stem_fraction));
      break;
    case 9:
      // Stored as tip spacing over character height; a zero (or a height so
      // small that its reciprocal overflows) would make the ratio infinite.
      for (;;) {
        con.print("New value of character height as fraction of tip spacing?\n");
        // Read into a local value rather than through read_into, because the answer must be tested
        // and inverted before it is stored: 0.25 becomes a ratio of 4. A refused answer leaves the
        // setting untouched.
        std::optional<double> v = con.read_number("the character height");
        // Not a number: leaves the loop with the old ratio kept.
        if (!v) break;
        if (char_height_usable(*v)) {
          s.tip_space_over_char_height = 1.0 / *v;
          break;
        }
      }
      break;
    case 10: choose_positioning(ctx); break;
    case 11:
      // Offered only to printers with fonts of their own; change_setting is not asked for
      // it otherwise, but a stray 11 must not reach another device's menu.
      if (count < 11) break;
      con.print("Enter font name or \"Hershey\" for the default font\n");
      // Unlike the numeric items, this has no answer that keeps the old name: an empty line is
      // refused, and only a usable name ends the loop. "Hershey" goes through the same test as any
      // other name.
      for (;;) {
        std::string name = con.read_line("the font name");
        if (usable_font_name(name)) {
          s.font_name = name;
          break;
        }
        con.print(" That is not a usable PostScript font name.\n");
        con.print("Enter font name or \"Hershey\" for the default font\n");
      }
      break;
    // Also takes the -1 that show_settings returns for accepted settings, which then changes
    // nothing.
    default: break;
  }
}

// Gives code outside this file the same test the font item of the menu applies.
bool printer_font_name_usable(const std::string& name) { return usable_font_name(name); }

// Bounds on a value's whole part (truncated toward zero), as the margin and
// stem questions compare them.
bool margin_usable(double margin, double paper_side) {
  // The upper bound is strict, so two margins of this size cannot use up the whole side: on a side
  // of 20, 9.9 passes and 10 is refused.
  return std::trunc(margin) >= 0.0 && margin < paper_side / 2.0;
}

// Both ends are allowed. A NaN fails both comparisons and is refused.
bool label_angle_usable(double degrees) { return degrees >= 0.0 && degrees <= 90.0; }

// Truncation makes this accept every fraction strictly between -1 and 1: 0.95 truncates to 0 and
// passes, while 1 stays 1 and is refused.
bool stem_fraction_usable(double fraction) {
  return std::trunc(fraction) >= 0.0 && std::trunc(fraction) < 0.9;
}

// Zero is excluded before the division. A value like 1e-320 is not zero, but its reciprocal
// exceeds the largest double and becomes infinite, so it is refused too.
bool char_height_usable(double fraction) {
  return fraction != 0.0 && std::isfinite(1.0 / fraction);
}

// Shared by the start-up values and by item 3 of the menu, so both pair the same positioning with
// the use of lengths.
NodePositioning positioning_for_lengths(bool use_lengths) {
  return use_lengths ? NodePositioning::intermediate : NodePositioning::v_shaped;
}

// The unit belongs to the device's catalogue row, so it follows the device chosen and is not a
// setting of its own.
bool margins_in_pixels(const DeviceSettings& device) {
  return device_row(device).margins_in_pixels;
}

}  // namespace treeplot
