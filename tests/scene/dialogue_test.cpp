// The scene settings page, its questions and the header it settles.
#include <gtest/gtest.h>

#include <string>

#include "base/sink.h"
#include "base/stop.h"
#include "scene/scene.h"
#include "scene_texts.h"
#include "testkit.h"

namespace {

using treeplot::SceneSettings;
using treeplot::StringSink;

// One line end fewer than the drawing menu has in front of its page; a Tektronix preview replaces
// all 24 with ESC and form feed.
const std::string blank_screen(24, '\n');

// The colour names are padded to nine characters, so the page has blanks before its line ends, and
// the resolution line is followed by an empty one. The prompt is kept separate because refused
// answers repeat it without the page.
const std::string start_page =
    "Settings for Rayshade file: \n\n"
    " (1)               Tree color:  Blue     \n"
    " (2)      Species names color:  Yellow   \n"
    " (3)         Background color:  White    \n"
    " (4)               Resolution:  512 X 512\n\n"
    " Do you want to accept these? (Yes or No)\n";

const std::string menu_prompt = " Type Y or N or the number (1-4) of the one to change: \n";
const std::string number_prompt = " Type the number of one that you want to change (1-4):\n";
const std::string choose_one = " Choose one: \n";
const std::string color_list =
    "   White, Red, Orange, Yellow, Green, Blue, or Violet\n"
    " (W, R, O, Y, G, B, or V)\n";

using scenetest::start_header;

using testkit::count_of;

// Compares the five values that the four menu items can change; item 4 covers both resolutions.
bool same(const SceneSettings& a, const SceneSettings& b) {
  return a.tree_color == b.tree_color && a.names_color == b.names_color &&
         a.background_color == b.background_color && a.x_resolution == b.x_resolution &&
         a.y_resolution == b.y_resolution;
}

// scene_parameters runs the whole dialogue, writes the header to the plot and returns the
// settings. Accepting at once must leave them equal to a default-constructed SceneSettings.
TEST(SceneDialogue, AcceptingAtOnceShowsOnePageAndWritesTheStartHeader) {
  testkit::ScriptedConsole con("y\n");
  StringSink plot;
  const SceneSettings s = treeplot::scene_parameters(con.console, false, plot);
  EXPECT_EQ(con.text(), blank_screen + start_page + menu_prompt);
  EXPECT_TRUE(same(s, SceneSettings{}));
  EXPECT_EQ(plot.bytes(), start_header);

  // One unit per cm in both directions makes the paper size equal to the resolution, so later code
  // that works in paper units works in pixels here.
  const treeplot::SceneSurface surface = treeplot::scene_surface(s);
  EXPECT_FALSE(surface.single_pen);
  EXPECT_EQ(surface.x_units_per_cm, 1.0);
  EXPECT_EQ(surface.y_units_per_cm, 1.0);
  EXPECT_EQ(surface.paper_width, 512.0);
  EXPECT_EQ(surface.paper_height, 512.0);
}

// The second argument chooses the way of clearing: true sends ESC and form feed and no line ends
// at all.
TEST(SceneDialogue, TektronixPreviewClearsWithEscFormFeed) {
  testkit::ScriptedConsole con("Y\n");
  SceneSettings s;
  EXPECT_EQ(treeplot::show_scene_settings(con.console, true, s), -1);
  EXPECT_EQ(con.text(), "\x1b\f" + start_page + menu_prompt);
}

// `expected` is -1 for accepted, 0 for N and otherwise the item number; `prompts` counts the
// accepted answer plus the refused ones before it.
struct MenuCase {
  const char* answers;
  int expected;
  std::size_t prompts;
};

class SceneMenuAnswer : public ::testing::TestWithParam<MenuCase> {};

TEST_P(SceneMenuAnswer, GivesItsResult) {
  const MenuCase& c = GetParam();
  testkit::ScriptedConsole con(c.answers);
  SceneSettings s;
  EXPECT_EQ(treeplot::show_scene_settings(con.console, false, s), c.expected) << c.answers;
  EXPECT_EQ(count_of(con.text(), menu_prompt), c.prompts) << c.answers;
  // Only the prompt comes back, never the page.
  EXPECT_EQ(count_of(con.text(), "Settings for Rayshade file"), 1u);
}

// Only the start of an answer counts: "No 3" gives 0, not 3, and "4 please" gives 4. In the row
// with five prompts an empty line, x, -1 and 5 are refused before N; the twenty-digit number does
// not fit an int and is refused as well.
INSTANTIATE_TEST_SUITE_P(Answers, SceneMenuAnswer,
                         ::testing::Values(MenuCase{"yes\n", -1, 1}, MenuCase{"y\n", -1, 1},
                                           MenuCase{"n\n", 0, 1}, MenuCase{"No 3\n", 0, 1},
                                           MenuCase{"3\n", 3, 1}, MenuCase{"1\n", 1, 1},
                                           MenuCase{"4 please\n", 4, 1},
                                           MenuCase{"7\ny\n", -1, 2}, MenuCase{"0\n2\n", 2, 2},
                                           MenuCase{"\nx\n-1\n5\nN\n", 0, 5},
                                           MenuCase{"99999999999999999999\n4\n", 4, 2}));

// N leads to the number question, where abc, 9 and 0 are refused and 2 is taken, so it appears
// four times. Then r answers the colour question and y accepts the page that is shown again; the
// other two colours must keep their start values.
TEST(SceneDialogue, NoAsksForTheItemNumberUntilOneToFour) {
  testkit::ScriptedConsole con("n\nabc\n9\n0\n2\nr\ny\n");
  SceneSettings s;
  treeplot::run_scene_dialogue(con.console, false, s);
  const std::string t = con.text();
  EXPECT_EQ(count_of(t, number_prompt), 4u);
  EXPECT_NE(t.find(number_prompt + "\nWhich of these colors will the species names be?:\n"),
            std::string::npos);
  EXPECT_EQ(s.names_color, 2);  // Red
  EXPECT_EQ(s.tree_color, 6);
  EXPECT_EQ(s.background_color, 1);
}

TEST(SceneDialogue, ThreeLeadsStraightToTheBackgroundQuestion) {
  testkit::ScriptedConsole con("3\ng\ny\n");
  SceneSettings s;
  treeplot::run_scene_dialogue(con.console, false, s);
  const std::string question =
      menu_prompt + "\nWhich of these colors will the background be?:\n" + color_list + choose_one;
  // After a change the dialogue starts over with a cleared screen and the full page, so the new
  // value can be checked before it is accepted.
  EXPECT_NE(con.text().find(question + blank_screen + "Settings for Rayshade file"),
            std::string::npos);
  EXPECT_EQ(count_of(con.text(), number_prompt), 0u);
  EXPECT_EQ(s.background_color, 5);  // Green
  // The page shown after the change carries the new name, padded.
  EXPECT_NE(con.text().find(" (3)         Background color:  Green    \n"), std::string::npos);
}

// The answer's very first character decides, so " b" with a leading blank is refused like x and
// the empty line. That makes four prompts for four answers, with the colour list shown only once.
TEST(SceneDialogue, TreeColourQuestionReasksOnUnknownLetters) {
  testkit::ScriptedConsole con("x\n\n b\nb\n");
  SceneSettings s;
  // Blue is the start colour, so the test begins with Red to make sure that the final 6 comes from
  // the answer.
  s.tree_color = 2;
  treeplot::change_scene_setting(con.console, s, 1);
  EXPECT_EQ(con.text(), "\nWhich of these colors will the tree be?:\n" + color_list + choose_one +
                            choose_one + choose_one + choose_one);
  EXPECT_EQ(s.tree_color, 6);  // Blue
}

struct ColourCase {
  const char* answer;
  int number;
};

// The fixture adds nothing; it ties the test to its parameter type so that the suite below can
// supply the rows.
class SceneColourLetter : public ::testing::TestWithParam<ColourCase> {};

TEST_P(SceneColourLetter, SelectsItsColour) {
  testkit::ScriptedConsole con(GetParam().answer);
  SceneSettings s;
  treeplot::change_scene_setting(con.console, s, 2);
  EXPECT_EQ(s.names_color, GetParam().number) << GetParam().answer;
}

// The seven letters map to the numbers 1 to 7 in the order of the colour list. Small letters and
// whole words work too, since only the first letter is compared.
INSTANTIATE_TEST_SUITE_P(Letters, SceneColourLetter,
                         ::testing::Values(ColourCase{"w\n", 1}, ColourCase{"Red\n", 2},
                                           ColourCase{"o\n", 3}, ColourCase{"Y\n", 4},
                                           ColourCase{"green\n", 5}, ColourCase{"b\n", 6},
                                           ColourCase{"V\n", 7}));

TEST(SceneDialogue, ResolutionsAreAskedAgainUntilWholeNumbersOfAtLeastOne) {
  testkit::ScriptedConsole con("abc\n0\n-5\n3000000000\n640.7\n\nx\n480\n");
  SceneSettings s;
  treeplot::change_scene_setting(con.console, s, 4);
  const std::string x = "Enter the X resolution:\n";
  const std::string y = "Enter the Y resolution:\n";
  EXPECT_EQ(con.text(), "\n" + x + x + x + x + x + y + y);
  EXPECT_EQ(s.x_resolution, 640);
  EXPECT_EQ(s.y_resolution, 480);
}

// Each number takes at least two columns, so 5 and 7 get a blank in front. The surface follows the
// new resolution: width from X, height from Y.
TEST(SceneDialogue, SmallResolutionsShowInTwoColumns) {
  testkit::ScriptedConsole con("4\n5\n7\ny\n");
  SceneSettings s;
  treeplot::run_scene_dialogue(con.console, false, s);
  EXPECT_NE(con.text().find(" (4)               Resolution:   5 X  7\n\n"), std::string::npos);
  EXPECT_EQ(treeplot::scene_surface(s).paper_width, 5.0);
  EXPECT_EQ(treeplot::scene_surface(s).paper_height, 7.0);
}

class SceneEndOfInput : public ::testing::TestWithParam<const char*> {};

// Catches the stop by hand instead of using EXPECT_THROW, because its status and message are
// checked as well.
TEST_P(SceneEndOfInput, StopsTheRunInOrder) {
  testkit::ScriptedConsole con(GetParam());
  StringSink plot;
  try {
    treeplot::scene_parameters(con.console, false, plot);
    FAIL() << "the dialogue ended without a stop";
  } catch (const treeplot::RunStop& stop) {
    EXPECT_EQ(stop.status, 1);
    // rfind with start position 0 can match only at the beginning, so this tests the prefix and
    // leaves the name of the unanswered question open.
    EXPECT_EQ(stop.message.rfind("\nEnd of console input: no answer was given for ", 0), 0u)
        << stop.message;
  }
  // The header may be written only after the settings are accepted; otherwise a stopped run would
  // leave a plot that has begun with values nobody confirmed.
  EXPECT_EQ(plot.bytes(), "");  // no header for an unfinished dialogue
}

// The scripts end at the menu, at the number question, at a colour question or at either
// resolution, some after a refused answer. The last one answers everything about item 4 but never
// accepts the page that follows.
INSTANTIATE_TEST_SUITE_P(AtEveryQuestion, SceneEndOfInput,
                         ::testing::Values("", "7\n", "n\n", "n\n9\n", "1\n", "2\nq\n", "3\n",
                                           "4\n", "4\nabc\n", "4\n640\n", "4\n640\n0\n",
                                           "4\n640\n480\n"));

// The shorter side gets the 45 degrees and sets the distances. With 480 the eye stands 1.21 * 480
// = 580.80 away, and the wider angle is twice the arctangent of 320/580.8, so 57.7. The light is
// at 1.8 and 1.5 times 480, the view aims at the centre, 320 and 240, and the eye is at 0.55 of
// the height, 264.
TEST(SceneHeader, WideImageKeepsFortyFiveDegreesUpAndDown) {
  SceneSettings s;
  s.x_resolution = 640;
  s.y_resolution = 480;
  StringSink plot;
  treeplot::write_scene_header(plot, s);
  EXPECT_NE(plot.bytes().find("screen 640 480\n"
                              "fov 57.7 45\n"
                              "light 1 point 0 -864.00 720.00\n"
                              "eyep 320.00 -580.80 264.00\n"
                              "lookp 320.00 0 240.00\n"),
            std::string::npos)
      << plot.bytes();
}

// Here the width is the shorter side, so 45 moves to the first place and the distance is 1.21 *
// 100 = 121; twice the arctangent of 100/121 gives 79.1. The eye height still follows the image
// height, 0.55 * 200 = 110. The whole header is compared, including its order and the background
// surface, which has no specular part.
TEST(SceneHeader, TallImageWithOtherColours) {
  SceneSettings s;
  s.tree_color = 2;
  s.names_color = 5;
  s.background_color = 7;
  s.x_resolution = 100;
  s.y_resolution = 200;
  StringSink plot;
  treeplot::write_scene_header(plot, s);
  EXPECT_EQ(plot.bytes(),
            "report verbose\n"
            "screen 100 200\n"
            "fov 45 79.1\n"
            "light 1 point 0 -180.00 150.00\n"
            "eyep  50.00 -121.00 110.00\n"
            "lookp  50.00 0 100.00\n"
            "/* Red       */\n"
            "surface treecolor diffuse  1.00 0.30 0.30 specular 1 1 1 specpow 30\n"
            "/* Green     */\n"
            "surface namecolor diffuse  0.30 0.80 0.30 specular 1 1 1 specpow 30\n"
            "/* Violet    */\n"
            "surface backcolor diffuse  0.60 0.40 0.80\n"
            "\n");
}

class SceneHeaderColour : public ::testing::TestWithParam<std::pair<int, const char*>> {};

// Only the tree colour varies, as the search text contains "treecolor"; it ties the name in the
// comment to the colour components on the next line.
TEST_P(SceneHeaderColour, NamesAndComponentsOfTheTreeSurface) {
  SceneSettings s;
  s.tree_color = GetParam().first;
  StringSink plot;
  treeplot::write_scene_header(plot, s);
  EXPECT_NE(plot.bytes().find(GetParam().second), std::string::npos) << plot.bytes();
}

INSTANTIATE_TEST_SUITE_P(
    EveryColour, SceneHeaderColour,
    ::testing::Values(
        std::make_pair(1, "/* White     */\nsurface treecolor diffuse  0.90 0.90 0.90 specular"),
        std::make_pair(2, "/* Red       */\nsurface treecolor diffuse  1.00 0.30 0.30 specular"),
        std::make_pair(3, "/* Orange    */\nsurface treecolor diffuse  1.00 0.60 0.60 specular"),
        std::make_pair(4, "/* Yellow    */\nsurface treecolor diffuse  1.00 0.90 0.40 specular"),
        std::make_pair(5, "/* Green     */\nsurface treecolor diffuse  0.30 0.80 0.30 specular"),
        std::make_pair(6, "/* Blue      */\nsurface treecolor diffuse  0.50 0.50 1.00 specular"),
        std::make_pair(7, "/* Violet    */\nsurface treecolor diffuse  0.60 0.40 0.80 specular")));

// Colour numbers run from 1 to 7, so 0 and 8 are the nearest values outside and must throw instead
// of reading past the table. The name comes back padded to nine characters, which the menu page
// and the header comments rely on for their alignment.
TEST(SceneColour, NumbersOutsideTheTableAreRefused) {
  EXPECT_THROW(treeplot::scene_color(0), std::out_of_range);
  EXPECT_THROW(treeplot::scene_color(8), std::out_of_range);
  EXPECT_STREQ(treeplot::scene_color(7).name, "Violet   ");
}

}  // namespace
