// The drawing settings: start-up values, the menu text, and every item's
// dialogue with its bounds and re-asking.
#include "run/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "devices/catalogue.h"
#include "run/context.h"
#include "base/stop.h"
#include "dialogue_texts.h"
#include "testkit.h"

namespace treeplot {
namespace {

using K = PlotterKind;
using testkit::ScriptedRun;

// A run whose device is set up and whose settings have their start-up values.
struct MenuRun : ScriptedRun {
  // The order matters. The device kind must be set before plotter_parameters fills in the paper
  // and unit data, and the settings come last because the start-up margins are a share of that
  // paper and the node positioning depends on whether lengths exist. For a device with its own
  // questions, such as rayshade, plotter_parameters already reads from the scripted answers, so
  // those answers must come first in the string.
  MenuRun(PlotterKind kind, bool lengths, const std::string& answers) : ScriptedRun(answers) {
    ctx.device.kind = kind;
    plotter_parameters(ctx.console, ctx.device);
    ctx.tree.lengths_present = lengths;
    set_startup_settings(ctx.settings, ctx.device, ctx.tree.lengths_present);
  }
};

// The menu begins with 25 line ends on an ordinary screen. A Tektronix preview keeps the first and
// replaces the other 24 with ESC and form feed, which is why a test below cuts 25 characters off
// the menu and puts three in their place.
const std::string cleared(25, '\n');

const std::string& postscript_menu = testkit::postscript_startup_menu;

const std::string hp7470_menu =
    cleared +
    "Here are the settings: \n\n"
    " (1)               Tree grows:  Vertically\n"
    " (2)            Style of tree:  Cladogram\n"
    " (3)       Use branch lengths:  (no branch lengths available)\n"
    " (4)          Angle of labels:  45.0\n"
    " (5)       Horizontal margins:  1.92 cm\n"
    " (5)         Vertical margins:  1.44 cm\n"
    " (6)   Scale of branch length:  Automatically rescaled\n"
    " (7)    Depth/Breadth of tree:  0.53\n"
    " (8)   Stem-length/tree-depth:  0.05\n"
    " (9) Character ht / tip space:  0.3333\n"
    "(10)          Ancestral nodes:  So tree is V-shaped\n"
    "\n Do you want to accept these? (Yes or No)\n";

// The upper limit in the prompt depends on the device: PostScript has the font as item 11, the
// other devices tested here stop at 10. The prompt is kept apart from the menu text because a
// refused answer repeats the prompt alone.
const std::string prompt11 = " Type Y or N or the number (1-11) of the one to change:\n";
const std::string prompt10 = " Type Y or N or the number (1-10) of the one to change:\n";

// Used to spell out how often a question must appear: one copy for the accepted answer and one for
// each refused answer before it. A count of zero gives an empty string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The line of the menu that starts with `head`, line end included.
std::string menu_line(const std::string& text, const std::string& head) {
  // Searching from the end finds the line on the latest page, which matters when a test shows the
  // menu twice. The line end in front of `head` makes sure it matches at the start of a line only;
  // the first line of the text can therefore not be found.
  std::size_t at = text.rfind("\n" + head);
  // An absent line gives an empty string, so the comparison in the test fails with a readable
  // message instead of substr throwing.
  if (at == std::string::npos) return "";
  std::size_t end = text.find('\n', at + 1);
  // The length `end - at` covers the characters from at + 1 up to and including the line end. With
  // `at` 10 and `end` 20 it takes the ten characters 11 to 20.
  return text.substr(at + 1, end - at);
}

// Two runs are needed because the start-up values depend on the tree: with branch lengths they are
// used and nodes are placed as intermediate, without them the tree starts V-shaped. The empty
// answers also show that setting up these two devices asks nothing, since a question without an
// answer would throw RunStop.
TEST(StartupSettings, Values) {
  MenuRun run(K::postscript, true, "");
  const DrawingSettings& s = run.ctx.settings;
  EXPECT_FALSE(s.grows_horizontally);
  EXPECT_EQ(s.style, TreeStyle::cladogram);
  EXPECT_TRUE(s.use_lengths);
  EXPECT_EQ(s.label_angle, 45.0);
  // The margins are 0.08 of the paper, 21.59 by 27.94 cm for PostScript. They are products, so the
  // comparison allows for rounding in the last places, while the plain constants around them are
  // compared exactly.
  EXPECT_DOUBLE_EQ(s.horizontal_margin, 0.08 * 21.59);
  EXPECT_DOUBLE_EQ(s.vertical_margin, 0.08 * 27.94);
  EXPECT_TRUE(s.auto_scale);
  EXPECT_EQ(s.cm_per_unit_length, 1.0);
  EXPECT_EQ(s.depth_to_breadth, 10.0 / 19.0);
  EXPECT_EQ(s.stem_fraction, 0.05);
  EXPECT_EQ(s.tip_space_over_char_height, 3.0);
  EXPECT_EQ(s.node_positioning, NodePositioning::intermediate);

  MenuRun bare(K::hp7470, false, "");
  EXPECT_FALSE(bare.ctx.settings.use_lengths);
  EXPECT_EQ(bare.ctx.settings.node_positioning, NodePositioning::v_shaped);
}

// Puts a value other than the start-up one into the fields before calling set_startup_settings
// again, so a field that the reset forgot would keep its odd value and show up.
TEST(StartupSettings, ResetsEverythingButTheFontName) {
  ScriptedRun run("Y\n");  // accepts the scene settings
  run.ctx.device.kind = K::rayshade;
  plotter_parameters(run.ctx.console, run.ctx.device);
  // A reference, not a copy: the checks after the reset must see the settings that the reset
  // changed.
  DrawingSettings& s = run.ctx.settings;
  s.grows_horizontally = true;
  s.style = TreeStyle::swoopogram;
  s.label_angle = 3.0;
  s.auto_scale = false;
  s.cm_per_unit_length = 7.0;
  s.depth_to_breadth = 2.0;
  s.stem_fraction = 0.5;
  s.tip_space_over_char_height = 9.0;
  s.node_positioning = NodePositioning::centered;
  s.font_name = "Times-Roman";
  run.ctx.tree.lengths_present = true;
  set_startup_settings(run.ctx.settings, run.ctx.device, run.ctx.tree.lengths_present);
  EXPECT_FALSE(s.grows_horizontally);
  EXPECT_EQ(s.style, TreeStyle::cladogram);
  EXPECT_EQ(s.label_angle, 45.0);
  EXPECT_TRUE(s.auto_scale);
  EXPECT_EQ(s.cm_per_unit_length, 1.0);
  EXPECT_EQ(s.depth_to_breadth, 10.0 / 19.0);
  EXPECT_EQ(s.stem_fraction, 0.05);
  EXPECT_EQ(s.tip_space_over_char_height, 3.0);
  EXPECT_EQ(s.node_positioning, NodePositioning::intermediate);
  EXPECT_EQ(s.font_name, "Times-Roman");
  // The rayshade paper is the image itself, 512 pixels wide after the scene settings are accepted
  // unchanged, so the margin becomes 40.96 pixels. This also shows that the margins are worked out
  // again from the current device.
  EXPECT_DOUBLE_EQ(s.horizontal_margin, 0.08 * 512);  // pixels
}

// A result of -1 means the settings were accepted. Comparing the whole output proves that the page
// is written once and followed by one prompt.
TEST(ShowSettings, StartupMenuPostscriptWithLengths) {
  MenuRun run(K::postscript, true, "Y\n");
  EXPECT_EQ(show_settings(treeplot::settings_dialogue(run.ctx)), -1);
  EXPECT_EQ(run.text(), postscript_menu + prompt11);
}

TEST(ShowSettings, StartupMenuOtherDeviceWithoutLengths) {
  MenuRun run(K::hp7470, false, "y\n");
  EXPECT_EQ(show_settings(treeplot::settings_dialogue(run.ctx)), -1);
  EXPECT_EQ(run.text(), hp7470_menu + prompt10);
}

// The preview device decides how the screen is cleared, not the final plotter: the kind stays
// hp7470 and the menu keeps its items, but the 25 line ends become one line end, ESC and form
// feed.
TEST(ShowSettings, TektronixPreviewErasesTheScreen) {
  MenuRun run(K::hp7470, false, "Y\n");
  run.ctx.device.preview = true;
  run.ctx.device.preview_kind = K::tektronix;
  show_settings(treeplot::settings_dialogue(run.ctx));
  EXPECT_EQ(run.text(), "\n\x1b\f" + hp7470_menu.substr(25) + prompt10);
}

// The result of show_settings is -1 for Y, 0 for N and otherwise the item number. Only the start
// of the answer counts, so "yes please" accepts and "n7" is a plain N, not item 7.
TEST(ShowSettings, Answers) {
  struct Case {
    PlotterKind kind;
    const char* answers;
    int result;
    int prompts;
  };
  // The long row feeds seven refused answers and then 10, which makes eight prompts; its
  // twenty-digit number is too large for an int and must be refused rather than wrap into the
  // range. On the hp7470 the answer 11 is refused too, as the range ends at 10 there.
  const Case cases[] = {
      {K::postscript, "Y\n", -1, 1},
      {K::postscript, "yes please\n", -1, 1},
      {K::postscript, "N\n", 0, 1},
      {K::postscript, "no\n", 0, 1},
      {K::postscript, "n7\n", 0, 1},  // N leads to the item question
      {K::postscript, "7\n", 7, 1},
      {K::postscript, " 7 \n", 7, 1},
      {K::postscript, "11\n", 11, 1},
      {K::postscript, "1\n", 1, 1},
      // Nothing, other letters, out of range: only the prompt again.
      {K::postscript, "\n0\n12\n-3\nQ\nmaybe\n99999999999999999999\n10\n", 10, 8},
      {K::hp7470, "11\n10\n", 10, 2},
      {K::hp7470, "N\n", 0, 1},
  };
  for (const Case& c : cases) {
    MenuRun run(c.kind, true, c.answers);
    EXPECT_EQ(show_settings(treeplot::settings_dialogue(run.ctx)), c.result) << c.answers;
    const std::string& prompt = c.kind == K::postscript ? prompt11 : prompt10;
    const std::string text = run.text();
    // The expected prompts fill the last `tail` characters. Together the two checks below demand
    // that the text ends in exactly that many prompts and that the first prompt stands where this
    // stretch begins, so neither the menu nor an error text may appear between them.
    const std::size_t tail = prompt.size() * c.prompts;
    // An ASSERT, because the sizes are unsigned: if the text were shorter than `tail`, the
    // subtraction below would wrap to a huge position and substr would throw.
    ASSERT_GE(text.size(), tail) << c.answers;
    EXPECT_EQ(text.substr(text.size() - tail), repeat(prompt, c.prompts)) << c.answers;
    EXPECT_EQ(text.find(prompt), text.size() - tail) << c.answers;
  }
}

// Item 0, the menu's result for N, makes change_setting ask for the number first. The answers 0,
// 12, "font" and an empty line are refused or passed by 7 on the fourth prompt's account of the
// dialogue, and 2.5 then answers the question of item 7 itself.
TEST(ChangeSetting, ItemZeroAsksWhich) {
  MenuRun run(K::postscript, true, "0\n12\nfont\n\n7\n2.5\n");
  change_setting(treeplot::settings_dialogue(run.ctx), 0);
  EXPECT_EQ(run.text(),
            repeat(" Type the number of one that you want to change (1-11):\n", 4) +
                "New value of depth of tree as fraction of its breadth?\n");
  EXPECT_EQ(run.ctx.settings.depth_to_breadth, 2.5);
}

// Without a font item 11 is out of range, so it costs a second prompt. Item 1 then switches the
// growth direction without a question, and the output ends there.
TEST(ChangeSetting, ItemZeroWithoutFontItem) {
  MenuRun run(K::hp7470, true, "11\n1\n");
  change_setting(treeplot::settings_dialogue(run.ctx), 0);
  EXPECT_EQ(run.text(), repeat(" Type the number of one that you want to change (1-10):\n", 2));
  EXPECT_TRUE(run.ctx.settings.grows_horizontally);
}

// Item 1 is a switch: each call reverses the direction and reads no answer. The single "Y" belongs
// to the menu shown between the two calls.
TEST(ChangeSetting, GrowthSwitchesSilently) {
  MenuRun run(K::postscript, true, "Y\n");
  change_setting(treeplot::settings_dialogue(run.ctx), 1);
  EXPECT_TRUE(run.ctx.settings.grows_horizontally);
  EXPECT_EQ(run.text(), "");
  show_settings(treeplot::settings_dialogue(run.ctx));
  EXPECT_EQ(menu_line(run.text(), " (1)"), " (1)               Tree grows:  Horizontally\n");
  change_setting(treeplot::settings_dialogue(run.ctx), 1);
  EXPECT_FALSE(run.ctx.settings.grows_horizontally);
}

// The introduction appears once and only the short "Choose one" line is repeated. The first letter
// decides, in either case, so "Eurogram" works as well as "s"; an empty line, X and 9 are refused
// before c, which makes four prompts.
TEST(ChangeSetting, Style) {
  const std::string intro =
      "\nWhat style tree is this to be:\n"
      "   Cladogram, Phenogram, curVogram, Eurogram,  or Swoopogram\n"
      " (C, P, V, E, or S)\n";
  struct Case {
    const char* answers;
    TreeStyle style;
    int prompts;
    const char* shown;
  };
  const Case cases[] = {
      {"P\n", TreeStyle::phenogram, 1, "Phenogram"},
      {"v\n", TreeStyle::curvogram, 1, "Curvogram"},
      {"Eurogram\n", TreeStyle::eurogram, 1, "Eurogram"},
      {"s\n", TreeStyle::swoopogram, 1, "Swoopogram"},
      {"\nX\n9\nc\n", TreeStyle::cladogram, 4, "Cladogram"},
  };
  for (const Case& c : cases) {
    // The added "Y" accepts the menu that is shown after the change, so show_settings does not run
    // out of input.
    MenuRun run(K::postscript, true, std::string(c.answers) + "Y\n");
    // Starts from a style other than the expected one; otherwise a dialogue that stored nothing
    // could pass.
    run.ctx.settings.style = TreeStyle::phenogram;
    if (c.style == TreeStyle::phenogram) run.ctx.settings.style = TreeStyle::cladogram;
    change_setting(treeplot::settings_dialogue(run.ctx), 2);
    EXPECT_EQ(run.ctx.settings.style, c.style) << c.answers;
    // Checked before the menu is shown, because the output of the run accumulates and would then
    // hold the menu as well.
    EXPECT_EQ(run.text(), intro + repeat(" Choose one: \n", c.prompts)) << c.answers;
    show_settings(treeplot::settings_dialogue(run.ctx));
    EXPECT_EQ(menu_line(run.text(), " (2)"),
              std::string(" (2)            Style of tree:  ") + c.shown + "\n")
        << c.answers;
  }
}

// Item 3 sets the node positioning along with the lengths: switching off gives V-shaped, switching
// on gives intermediate. Whatever was chosen earlier is overwritten and not remembered, so neither
// "centered" nor the later "weighted" comes back.
TEST(ChangeSetting, BranchLengthsSwitchTwiceRestoresIntermediate) {
  MenuRun run(K::postscript, true, "Y\nY\n");
  DrawingSettings& s = run.ctx.settings;
  s.node_positioning = NodePositioning::centered;
  change_setting(treeplot::settings_dialogue(run.ctx), 3);
  EXPECT_FALSE(s.use_lengths);
  EXPECT_EQ(s.node_positioning, NodePositioning::v_shaped);
  show_settings(treeplot::settings_dialogue(run.ctx));
  EXPECT_EQ(menu_line(run.text(), " (3)"), " (3)       Use branch lengths:  No\n");
  EXPECT_EQ(menu_line(run.text(), "(10)"), "(10)          Ancestral nodes:  So tree is V-shaped\n");
  s.node_positioning = NodePositioning::weighted;
  change_setting(treeplot::settings_dialogue(run.ctx), 3);
  EXPECT_TRUE(s.use_lengths);
  EXPECT_EQ(s.node_positioning, NodePositioning::intermediate);
  show_settings(treeplot::settings_dialogue(run.ctx));
  EXPECT_EQ(menu_line(run.text(), " (3)"), " (3)       Use branch lengths:  Yes\n");
}

// With lengths missing, item 3 switches nothing on. It prints the reason, forces use_lengths to
// false and leaves the node positioning as it was, unlike the normal switch. The empty script
// proves that nothing is asked.
TEST(ChangeSetting, BranchLengthsWhenSomeAreMissing) {
  MenuRun run(K::postscript, false, "");
  DrawingSettings& s = run.ctx.settings;
  s.use_lengths = true;  // whatever it was, it cannot stay on
  s.node_positioning = NodePositioning::inner;
  change_setting(treeplot::settings_dialogue(run.ctx), 3);
  EXPECT_EQ(run.text(), "Cannot use lengths since not all of them exist\n");
  EXPECT_FALSE(s.use_lengths);
  EXPECT_EQ(s.node_positioning, NodePositioning::inner);
}

// Split from the prompt below because a refused angle repeats the prompt alone, not this
// explanation.
const std::string angle_intro =
    "\n(Considering the tree as if it \"grew\" vertically:)\n"
    "Are the labels to be plotted vertically (90),\n"
    " horizontally (0), or at a 45-degree angle?\n";
const std::string angle_prompt = " Choose an angle in degrees from 90 to 0:\n";

// Both ends, 0 and 90, are allowed, while -0.01 and 91 are asked again. Text without a number is
// not an error: the old angle of 45 stays and there is no second prompt.
TEST(ChangeSetting, LabelAngle) {
  struct Case {
    const char* answers;
    double angle;
    int prompts;
    const char* shown;  // item 4 of the menu
  };
  // The shown width depends on the value before rounding. Angles below 10 take five columns and
  // larger ones six, so 5.0 and 45.0 both follow two blanks, while 9.96 is rounded to the four
  // characters of 10.0 inside five columns and has only one.
  const Case cases[] = {
      {"5\n", 5.0, 1, " (4)          Angle of labels:  5.0\n"},
      {"45\n", 45.0, 1, " (4)          Angle of labels:  45.0\n"},
      {"9.96\n", 9.96, 1, " (4)          Angle of labels: 10.0\n"},
      {"10\n", 10.0, 1, " (4)          Angle of labels:  10.0\n"},
      {"-1\n91\n90\n", 90.0, 3, " (4)          Angle of labels:  90.0\n"},
      {"-0.01\n0\n", 0.0, 2, " (4)          Angle of labels:  0.0\n"},
      {"\nlevel\n", 45.0, 1, " (4)          Angle of labels:  45.0\n"},  // no number: kept
  };
  for (const Case& c : cases) {
    MenuRun run(K::postscript, true, std::string(c.answers) + "Y\n");
    change_setting(treeplot::settings_dialogue(run.ctx), 4);
    EXPECT_EQ(run.ctx.settings.label_angle, c.angle) << c.answers;
    EXPECT_EQ(run.text(), angle_intro + repeat(angle_prompt, c.prompts)) << c.answers;
    show_settings(treeplot::settings_dialogue(run.ctx));
    EXPECT_EQ(menu_line(run.text(), " (4)"), c.shown) << c.answers;
  }
}

// The present margins are shown first, 0.08 of 21.59 and 27.94 cm rounded to 1.73 and 2.24. Then
// the horizontal margin is read before the vertical one, so 1 and 2 must arrive in that order.
TEST(ChangeSetting, MarginsDialogueText) {
  MenuRun run(K::postscript, true, "1\n2\n");
  change_setting(treeplot::settings_dialogue(run.ctx), 5);
  EXPECT_EQ(run.text(),
            "\nThe tree will be drawn to fit in a rectangle which has \n"
            " margins in the horizontal and vertical directions of:\n"
            "  1.73 cm (horizontal margin) and  2.24 cm (vertical margin)\n"
            "\n"
            " New value (in cm) of horizontal margin?\n"
            " New value (in cm) of vertical margin?\n");
  EXPECT_EQ(run.ctx.settings.horizontal_margin, 1.0);
  EXPECT_EQ(run.ctx.settings.vertical_margin, 2.0);
}

// The first "Y" is used up while the run is built, by the scene dialogue; 0 and 100 answer the two
// margin questions and the last "Y" accepts the menu. For this device the unit reads pixels
// instead of cm.
TEST(ChangeSetting, MarginsInPixelsForTheRayTracer) {
  MenuRun run(K::rayshade, true, "Y\n0\n100\nY\n");
  run.out.str("");  // the scene dialogue, answered "Y"
  change_setting(treeplot::settings_dialogue(run.ctx), 5);
  EXPECT_EQ(run.text(),
            "\nThe tree will be drawn to fit in a rectangle which has \n"
            " margins in the horizontal and vertical directions of:\n"
            " 40.96 pixels (horizontal margin) and 40.96 pixels (vertical margin)\n"
            "\n"
            " New value (in pixels) of horizontal margin?\n"
            " New value (in pixels) of vertical margin?\n");
  show_settings(treeplot::settings_dialogue(run.ctx));
  // Two lines begin with " (5)", so the search text must run on to the first letter of the caption
  // to tell them apart. Values take six columns, which 100.00 fills completely and so touches the
  // colon.
  EXPECT_EQ(menu_line(run.text(), " (5)       H"), " (5)       Horizontal margins:  0.00 pixels\n");
  EXPECT_EQ(menu_line(run.text(), " (5)         V"), " (5)         Vertical margins:100.00 pixels\n");
}

// A margin must lie strictly between -1 and half the paper width. Small negative margins are
// allowed: -0.99 passes and -1 does not. With 20 cm the upper limit is 10, so 9.99 passes and 10
// is refused.
TEST(ChangeSetting, MarginBounds) {
  const std::string impossible = " Impossible value.  Please retype it.\n";
  struct Case {
    double paper_width;
    const char* answer;
    bool accepted;
  };
  // For a width of 21.59 the limit is 10.795: 10.79 is just inside, and 10.9 would need 21.8 cm
  // for both sides together.
  const Case cases[] = {
      {20.0, "-0.5", true},   {20.0, "-0.99", true}, {20.0, "-1", false},
      {20.0, "0", true},      {20.0, "9.99", true},  {20.0, "10", false},
      {20.0, "10.5", false},  {20.0, "1e300", false},
      // Below half of the paper itself, not only its whole part: with 21.59 cm
      // a 10.9 cm margin on each side would leave a negative width.
      {21.59, "10.79", true}, {21.59, "10.9", false},
  };
  for (const Case& c : cases) {
    // A refused value is asked again; 1 is then accepted.
    MenuRun run(K::hp7470, true, std::string(c.answer) + "\n1\n1\n");
    // Set after the run is built, so the bound has to come from the device at the time of the
    // question, not from a value kept since start-up.
    run.ctx.device.paper_width = c.paper_width;
    change_setting(treeplot::settings_dialogue(run.ctx), 5);
    const std::string text = run.text();
    const std::string prompt = " New value (in cm) of horizontal margin?\n";
    // When the answer is accepted the first 1 goes to the vertical margin and the second stays
    // unread. When it is refused the first 1 replaces it and the second is the vertical margin.
    if (c.accepted) {
      EXPECT_EQ(run.ctx.settings.horizontal_margin, std::stod(c.answer)) << c.answer;
      EXPECT_EQ(text.find(impossible), std::string::npos) << c.answer;
      EXPECT_EQ(run.ctx.settings.vertical_margin, 1.0) << c.answer;
    } else {
      EXPECT_EQ(run.ctx.settings.horizontal_margin, 1.0) << c.answer;
      // The refusal must stand directly between two copies of the same question, so the dialogue
      // does not go back to its introduction.
      EXPECT_NE(text.find(prompt + impossible + prompt), std::string::npos) << c.answer;
    }
  }
}

TEST(ChangeSetting, VerticalMarginBoundIsHalfThePaperHeight) {
  // hp7470: 18 cm high, so 8.99 fits and 9 does not.
  MenuRun run(K::hp7470, true, "1\n9\n-2\n8.99\n");
  change_setting(treeplot::settings_dialogue(run.ctx), 5);
  const std::string prompt = " New value (in cm) of vertical margin?\n";
  const std::string impossible = " Impossible value.  Please retype it.\n";
  // The first answer, 1, settles the horizontal margin. Then 9 and -2 are each followed by the
  // refusal and the question again, and 8.99 is taken at the third asking.
  EXPECT_NE(run.text().find(prompt + impossible + prompt + impossible + prompt),
            std::string::npos);
  EXPECT_EQ(run.ctx.settings.vertical_margin, 8.99);
}

// Item 6 switches between automatic and fixed scale, and asks for a number only on the way to
// fixed. The number outlives the switch back, so cm_per_unit_length still holds 2.5 although the
// scale is automatic again.
TEST(ChangeSetting, ScaleOfBranchLength) {
  MenuRun run(K::postscript, true, "2.5\nY\n");
  DrawingSettings& s = run.ctx.settings;
  change_setting(treeplot::settings_dialogue(run.ctx), 6);
  EXPECT_FALSE(s.auto_scale);
  EXPECT_EQ(s.cm_per_unit_length, 2.5);
  EXPECT_EQ(run.text(), "Centimeters per unit branch length?\n");
  show_settings(treeplot::settings_dialogue(run.ctx));
  EXPECT_EQ(menu_line(run.text(), " (6)"),
            " (6)   Scale of branch length:  Fixed:  2.50 cm per unit branch length\n");
  // The output cannot be compared with an empty string here, since it already holds the earlier
  // question and menu; an unchanged size shows that nothing was added.
  const std::size_t before = run.text().size();
  change_setting(treeplot::settings_dialogue(run.ctx), 6);  // back to automatic: nothing asked
  EXPECT_TRUE(s.auto_scale);
  EXPECT_EQ(run.text().size(), before);
  EXPECT_EQ(s.cm_per_unit_length, 2.5);
}

// Items 6 and 7 have no range: zero and negative numbers are stored. Text without a number keeps
// the start-up value, 10/19 or 1.0. Each script holds a single answer, so asking again would end
// in RunStop and fail the test.
TEST(ChangeSetting, UnboundedNumbersAreTakenAsTyped) {
  struct Case {
    int item;
    const char* answer;
    // A pointer to member lets a row name the field its item changes, so one loop can check
    // different fields through `.*`.
    double DrawingSettings::*field;
    double expected;
  };
  const Case cases[] = {
      {7, "0", &DrawingSettings::depth_to_breadth, 0.0},
      {7, "-1.5", &DrawingSettings::depth_to_breadth, -1.5},
      {7, "deep", &DrawingSettings::depth_to_breadth, 10.0 / 19.0},
      {6, "-3", &DrawingSettings::cm_per_unit_length, -3.0},
      {6, "0", &DrawingSettings::cm_per_unit_length, 0.0},
      {6, "?", &DrawingSettings::cm_per_unit_length, 1.0},
  };
  for (const Case& c : cases) {
    MenuRun run(K::postscript, true, std::string(c.answer) + "\n");
    change_setting(treeplot::settings_dialogue(run.ctx), c.item);
    EXPECT_EQ(run.ctx.settings.*c.field, c.expected) << c.item << " " << c.answer;
  }
}

TEST(ChangeSetting, StemLengthBounds) {
  const std::string prompt = "New value of stem length as fraction of tree depth?\n";
  struct Case {
    const char* answers;
    double value;
    int prompts;
  };
  const Case cases[] = {
      {"0.2\n", 0.2, 1},   {"0.95\n", 0.95, 1},   {"-0.5\n", -0.5, 1},
      {"1\n0.3\n", 0.3, 2}, {"-1\n0\n", 0.0, 2}, {"25\n1.0\n0.99\n", 0.99, 3},
      {"stem\n", 0.05, 1},
  };
  for (const Case& c : cases) {
    MenuRun run(K::postscript, true, c.answers);
    change_setting(treeplot::settings_dialogue(run.ctx), 8);
    EXPECT_EQ(run.ctx.settings.stem_fraction, c.value) << c.answers;
    EXPECT_EQ(run.text(), repeat(prompt, c.prompts)) << c.answers;
  }
}

// The user types height over spacing, while the settings hold spacing over height: 0.25 is stored
// as 4.0 and the menu turns it back into 0.2500. Powers of two have exact reciprocals, so the
// exact comparison is sound.
TEST(ChangeSetting, CharacterHeightIsStoredAsItsReciprocal) {
  const std::string prompt = "New value of character height as fraction of tip spacing?\n";
  MenuRun run(K::postscript, true, "0.25\nY\n");
  change_setting(treeplot::settings_dialogue(run.ctx), 9);
  EXPECT_EQ(run.ctx.settings.tip_space_over_char_height, 4.0);
  EXPECT_EQ(run.text(), prompt);
  show_settings(treeplot::settings_dialogue(run.ctx));
  EXPECT_EQ(menu_line(run.text(), " (9)"), " (9) Character ht / tip space:  0.2500\n");
}

// Zero of either sign has no finite reciprocal, and 1/1e-320 lies beyond the largest double, about
// 1.8e308. All three are asked again before 2 is stored as 0.5, which makes four prompts. Negative
// heights are accepted, and text without a number keeps 3.0.
TEST(ChangeSetting, CharacterHeightZeroIsAskedAgain) {
  const std::string prompt = "New value of character height as fraction of tip spacing?\n";
  struct Case {
    const char* answers;
    double ratio;
    int prompts;
  };
  const Case cases[] = {
      {"0\n0.5\n", 2.0, 2},
      {"0\n-0\n1e-320\n2\n", 0.5, 4},  // a reciprocal that overflows too
      {"-0.5\n", -2.0, 1},
      {"tall\n", 3.0, 1},  // no number: kept
  };
  for (const Case& c : cases) {
    MenuRun run(K::postscript, true, c.answers);
    change_setting(treeplot::settings_dialogue(run.ctx), 9);
    EXPECT_EQ(run.ctx.settings.tip_space_over_char_height, c.ratio) << c.answers;
    EXPECT_EQ(run.text(), repeat(prompt, c.prompts)) << c.answers;
  }
}

TEST(ChangeSetting, NodePositioning) {
  const std::string intro =
      "Should interior node positions:\n"
      " be Intermediate between their immediate descendants,\n"
      "    Weighted average of tip positions\n"
      "    Centered among their ultimate descendants\n"
      "    iNnermost of immediate descendants\n"
      " or so that tree is V-shaped\n";
  const std::string prompt = " (type I, W, C, N or V):\n";
  struct Case {
    const char* answers;
    NodePositioning positioning;
    int prompts;
    const char* shown;
  };
  const Case cases[] = {
      {"w\n", NodePositioning::weighted, 1, "Weighted"},
      {"C\n", NodePositioning::centered, 1, "Centered"},
      {"n\n", NodePositioning::inner, 1, "Inner"},
      {"V\n", NodePositioning::v_shaped, 1, "So tree is V-shaped"},
      {"\nX\ni\n", NodePositioning::intermediate, 3, "Intermediate"},
  };
  for (const Case& c : cases) {
    MenuRun run(K::postscript, false, std::string(c.answers) + "Y\n");
    change_setting(treeplot::settings_dialogue(run.ctx), 10);
    EXPECT_EQ(run.ctx.settings.node_positioning, c.positioning) << c.answers;
    EXPECT_EQ(run.text(), intro + repeat(prompt, c.prompts)) << c.answers;
    EXPECT_FALSE(run.ctx.settings.use_lengths) << c.answers;
    show_settings(treeplot::settings_dialogue(run.ctx));
    EXPECT_EQ(menu_line(run.text(), "(10)"),
              std::string("(10)          Ancestral nodes:  ") + c.shown + "\n")
        << c.answers;
  }
}

// A refused name is answered with a message and the full question. The refused rows cover the
// empty name, names over 127 characters, white space, a control character and characters that
// PostScript treats as delimiters, such as ( / % < ] and {, which would end the name early in the
// plot file.
TEST(ChangeSetting, FontName) {
  const std::string prompt = "Enter font name or \"Hershey\" for the default font\n";
  const std::string refused = " That is not a usable PostScript font name.\n";
  struct Case {
    const char* bad;  // refused answer, or nullptr
    const char* name;
  };
  // PostScript names hold at most 127 characters.
  const std::string longest(127, 'F');
  // One character past the limit, next to the longest accepted name, pins the bound exactly. The
  // three strings must outlive `cases`, which keeps only pointers into them.
  const std::string one_too_long(128, 'F');
  const std::string limitcheck(1024, 'F');
  const Case cases[] = {
      {nullptr, longest.c_str()},
      {one_too_long.c_str(), "Courier"},
      {limitcheck.c_str(), "Courier"},
      {nullptr, "Times-Roman"},
      {nullptr, "Hershey"},
      {nullptr, "Helvetica-BoldOblique-With-A-Name-Longer-Than-Sixty-Three-Characters-Kept-Whole"},
      {"", "Courier"},
      {"Times Roman", "Courier"},
      {"Times\tRoman", "Courier"},
      {"Times) show (x", "Courier"},
      {"/Courier", "Courier"},
      {"Font%comment", "Courier"},
      {"a<b", "Courier"},
      {"a]b", "Courier"},
      {"a{b", "Courier"},
      {"a\x01", "Courier"},
  };
  for (const Case& c : cases) {
    // A null pointer means no refused answer at all, whereas "" sends an empty line that must be
    // refused. Hence the test is on the pointer and not on the length.
    std::string answers = c.bad ? std::string(c.bad) + "\n" : "";
    answers += std::string(c.name) + "\nY\n";
    MenuRun run(K::postscript, true, answers);
    change_setting(treeplot::settings_dialogue(run.ctx), 11);
    EXPECT_EQ(run.ctx.settings.font_name, c.name) << answers;
    EXPECT_EQ(run.text(), c.bad ? prompt + refused + prompt : prompt) << answers;
    show_settings(treeplot::settings_dialogue(run.ctx));
    EXPECT_EQ(menu_line(run.text(), "(11)"),
              std::string("(11)          Font           :  ") + c.name + "\n");
  }
}

// Called directly with item 11, change_setting neither asks nor stores anything for a device
// without a font item; the "Courier" in the script stays unread and the start-up name "Hershey"
// remains.
TEST(ChangeSetting, FontItemDoesNothingForOtherDevices) {
  MenuRun run(K::hp7470, true, "Courier\n");
  change_setting(treeplot::settings_dialogue(run.ctx), 11);
  EXPECT_EQ(run.text(), "");
  EXPECT_EQ(run.ctx.settings.font_name, "Hershey");
}

TEST(ChangeSetting, OtherItemsChangeNothingElse) {
  // Items other than 3 and 10 leave the node positioning alone.
  MenuRun run(K::postscript, true, "S\n30\n1\n1\n0.5\n0.3\n0.5\n0.5\nArial\n");
  DrawingSettings& s = run.ctx.settings;
  s.node_positioning = NodePositioning::centered;
  // The answers are used up in this order: S for item 2, 30 for item 4, 1 and 1 for the two
  // margins of item 5, then 0.5, 0.3, 0.5 and 0.5 for items 6 to 9, and Arial for item 11. Item 1
  // asks nothing. A new or dropped question in any item shifts all later answers.
  for (int item : {1, 2, 4, 5, 6, 7, 8, 9, 11}) change_setting(treeplot::settings_dialogue(run.ctx), item);
  EXPECT_EQ(s.node_positioning, NodePositioning::centered);
  EXPECT_TRUE(s.use_lengths);
  EXPECT_TRUE(s.grows_horizontally);
  EXPECT_EQ(s.style, TreeStyle::swoopogram);
  EXPECT_EQ(s.label_angle, 30.0);
  EXPECT_EQ(s.cm_per_unit_length, 0.5);
  EXPECT_EQ(s.depth_to_breadth, 0.3);
  EXPECT_EQ(s.stem_fraction, 0.5);
  // The answer 0.5 to item 9, stored as its reciprocal.
  EXPECT_EQ(s.tip_space_over_char_height, 2.0);
  EXPECT_EQ(s.font_name, "Arial");
}

// When the input ends before a question has a usable answer, the dialogue must throw RunStop and
// not ask for ever or fall back on a default.
TEST(Settings, EndOfInputMidDialogueStops) {
  struct Case {
    int item;  // -1: the menu itself
    const char* answers;
  };
  // Some scripts are empty, some end after a refused answer. The two for item 5 stop at different
  // questions: 1 is accepted and the vertical margin is missing, while 30 exceeds half of 21.59 cm
  // and the horizontal one is still open.
  const Case cases[] = {{-1, ""}, {-1, "12\n"}, {0, "99\n"}, {2, "Q\n"}, {4, "100\n"},
                        {5, "1\n"}, {5, "30\n"}, {6, ""}, {7, ""}, {8, "5\n"},
                        {9, "0\n"}, {10, "Z\n"}, {11, "a b\n"}};
  for (const Case& c : cases) {
    MenuRun run(K::postscript, true, c.answers);
    if (c.item < 0) {
      EXPECT_THROW(show_settings(treeplot::settings_dialogue(run.ctx)), RunStop) << c.answers;
    } else {
      EXPECT_THROW(change_setting(treeplot::settings_dialogue(run.ctx), c.item), RunStop) << c.item << " " << c.answers;
    }
  }
}

}  // namespace
}  // namespace treeplot
