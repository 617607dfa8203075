// Whole ray-tracer runs, generated at random, against the plain second
// reading in reference_scene: the console byte for byte (the scene dialogue
// with its re-asked answers, the settings menu in pixels) and the scene file
// byte for byte. The layout and the pen calls come from the program's own
// drawing entry point; what is checked is everything the scene adds.
#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "drawing/picture.h"
#include "layout/coordinates.h"
#include "layout/fitting.h"
#include "layout/geometry.h"
#include "layout/settings.h"
#include "devices/settings.h"
#include "dialogue_texts.h"
#include "pen_recorder.h"
#include "reference_scene.h"
#include "run/driver.h"
#include "testkit.h"
#include "tree/tree.h"

namespace {

using testkit::fmt;

// Makes random cases, works out for each what the program should be told and what it should write,
// then runs the program on those answers and compares. random_case() picks the tree, the dialogue
// lines, the growth direction and the style; the test adds margins once the image size is known,
// and reference() turns the finished case into answers, console and plot. One seeded generator
// feeds all the choices, so adding, removing or reordering a draw changes the cases after it. A
// second test runs one fixed tree with and without a preview and compares the two scene files.
struct Case {
  std::string tree;
  std::vector<std::string> scene_answers;  // the scene dialogue's lines
  bool horizontal = false;
  // 'C' is the style the program starts with, so for it reference() leaves the style entry of the
  // menu alone.
  char style = 'C';
  bool margins = false;
  double hmargin = 0, vmargin = 0;
  // The margins as typed. They must read back as exactly hmargin and vmargin, since the layout in
  // reference() uses the numbers and the program gets the text.
  std::string hmargin_text, vmargin_text;
  // Types the full image width as the horizontal margin first, to draw the refusal and the
  // repeated question.
  bool bad_margin_first = false;
};

std::string random_tree(std::mt19937& g, bool& lengths) {
  testkit::RandomTreeShape shape;
  shape.min_tips = 1;
  shape.max_tips = 7;
  lengths = std::uniform_int_distribution<int>(0, 3)(g) != 0;
  shape.lengths = lengths;
  // Some trees carry no names at all: a scene without a label object.
  shape.named = std::uniform_int_distribution<int>(0, 4)(g) != 0;
  shape.suffix_percent = 33;
  testkit::Rng rng(g());
  const std::string tree = testkit::random_newick(rng, shape);
  // A lone tip keeps its name.
  if (tree.find(',') == std::string::npos && !shape.named) {
    // No comma means a single tip. The second tree is limited to one tip as well, so the case
    // stays a lone tip and merely gains a name.
    shape.named = true;
    testkit::Rng again(g());
    shape.max_tips = 1;
    return testkit::random_newick(again, shape);
  }
  return tree;
}

std::vector<std::string> random_scene_answers(std::mt19937& g) {
  std::vector<std::string> a;
  const char* colour_letters[] = {"w", "R", "o", "Y", "g", "b", "V", "x", "", "blue", "q"};
  const char* bad_menu[] = {"7", "0", "maybe", "", "5"};
  const int changes = std::uniform_int_distribution<int>(0, 3)(g);
  for (int k = 0; k < changes; ++k) {
    // One change in four starts with a line the menu does not take. The item that follows is
    // valid, so the dialogue still moves on.
    if (std::uniform_int_distribution<int>(0, 3)(g) == 0)
      a.push_back(bad_menu[std::uniform_int_distribution<int>(0, 4)(g)]);
    int item = std::uniform_int_distribution<int>(1, 4)(g);
    // An item can be typed straight at the question or after a "no", which leads to a separate
    // request for the number. The "9" and the empty line are wrong answers to that request.
    if (std::uniform_int_distribution<int>(0, 3)(g) == 0) {
      a.push_back(std::uniform_int_distribution<int>(0, 1)(g) ? "n" : "No");
      if (std::uniform_int_distribution<int>(0, 2)(g) == 0) a.push_back("9");
      if (std::uniform_int_distribution<int>(0, 3)(g) == 0) a.push_back("");
      a.push_back(std::to_string(item));
    } else {
      a.push_back(std::to_string(item));
    }
    if (item <= 3) {
      // Wrong colours pile up until one is accepted, so the script cannot run dry in the middle of
      // a question. The first letter decides: "blue" ends the loop, while "x", "q" and the empty
      // line go round again.
      for (;;) {
        const char* l = colour_letters[std::uniform_int_distribution<int>(0, 10)(g)];
        a.push_back(l);
        const char c = l[0];
        if (c && std::string("wWrRoOyYgGbBvV").find(c) != std::string::npos) break;
      }
    } else {
      const char* bad_res[] = {"abc", "0", "-4", ""};
      // Item 4 asks for two sizes, and each may be preceded by one refused line.
      for (int axis = 0; axis < 2; ++axis) {
        if (std::uniform_int_distribution<int>(0, 3)(g) == 0)
          a.push_back(bad_res[std::uniform_int_distribution<int>(0, 3)(g)]);
        const int sizes[] = {1, 2, 7, 40, 99, 100, 320, 480, 640, 1000, 1500};
        std::string v = std::to_string(sizes[std::uniform_int_distribution<int>(0, 10)(g)]);
        // A size such as "480.7 px" checks that both readings treat the fraction and the trailing
        // text alike.
        if (std::uniform_int_distribution<int>(0, 5)(g) == 0) v += ".7 px";
        a.push_back(v);
      }
    }
  }
  // Closes the dialogue. Without it the next lines, meant for the settings menu, would be taken as
  // scene answers.
  a.push_back(std::uniform_int_distribution<int>(0, 1)(g) ? "y" : "Yes");
  return a;
}

// What the settings menu shows for the ray tracer.
std::string settings_menu(const treeplot::DrawingSettings& s, bool lengths_present) {
  // Indexed by the value of s.style, so the order here must be that of treeplot::TreeStyle.
  static const char* const styles[] = {"Cladogram", "Phenogram", "Curvogram", "Eurogram",
                                       "Swoopogram"};
  // With no preview chosen, the page is cleared by 25 newlines rather than by a terminal's escape
  // sequence.
  std::string out = std::string(25, '\n') + "Here are the settings: \n\n";
  out += std::string(" (1)               Tree grows:  ") +
         (s.grows_horizontally ? "Horizontally\n" : "Vertically\n");
  out += fmt(" (2)            Style of tree:  %s\n", styles[static_cast<int>(s.style)]);
  out += std::string(" (3)       Use branch lengths:  ") +
         (!lengths_present ? "(no branch lengths available)\n" : s.use_lengths ? "Yes\n" : "No\n");
  // Rows whose values are plain text belong to settings that these cases do not change.
  out += " (4)          Angle of labels:  45.0\n";
  out += fmt(" (5)       Horizontal margins:%6.2f pixels\n", s.horizontal_margin);
  out += fmt(" (5)         Vertical margins:%6.2f pixels\n", s.vertical_margin);
  out += " (6)   Scale of branch length:  Automatically rescaled\n";
  out += " (7)    Depth/Breadth of tree:  0.53\n";
  out += " (8)   Stem-length/tree-depth:  0.05\n";
  out += " (9) Character ht / tip space:  0.3333\n";
  out += std::string("(10)          Ancestral nodes:  ") +
         (s.use_lengths ? "Intermediate\n" : "So tree is V-shaped\n");
  out += "\n Do you want to accept these? (Yes or No)\n";
  out += " Type Y or N or the number (1-10) of the one to change:\n";
  return out;
}

struct Expected {
  std::string answers, console, plot;
};

// Answers and console text grow side by side: a line typed into the program must be matched by the
// prompt or menu it brings up. A tree text that cannot be read throws from here, and the test
// skips that case.
Expected reference(const Case& c) {
  Expected e;
  // R answers the plotter menu and N declines the preview.
  std::string answers = "R\nN\n";
  for (const auto& l : c.scene_answers) answers += l + "\n";
  refscene::Lines lines{c.scene_answers, 0};
  refscene::Choices choice;
  // Has to run before the layout, because it fills choice, and the image size in it sets the page
  // and the starting margins.
  const std::string scene_console = refscene::dialogue(false, lines, choice);

  treeplot::Tree tree;
  testkit::read_tree_text(tree, c.tree);
  treeplot::DrawingSettings s;
  s.use_lengths = tree.lengths_present;
  s.node_positioning = s.use_lengths ? treeplot::NodePositioning::intermediate
                                     : treeplot::NodePositioning::v_shaped;
  const double W = choice.xres, H = choice.yres;
  // The starting margins are 8 % of each side: 512 pixels give 40.96.
  s.horizontal_margin = 0.08 * W;
  s.vertical_margin = 0.08 * H;

  std::string settings_console = settings_menu(s, tree.lengths_present);
  if (c.horizontal) {
    answers += "1\n";
    s.grows_horizontally = true;
    settings_console += settings_menu(s, tree.lengths_present);
  }
  if (c.style != 'C') {
    answers += std::string("2\n") + c.style + "\n";
    settings_console +=
        "\nWhat style tree is this to be:\n   Cladogram, Phenogram, curVogram, Eurogram,"
        "  or Swoopogram\n (C, P, V, E, or S)\n Choose one: \n";
    s.style = c.style == 'P'   ? treeplot::TreeStyle::phenogram
              : c.style == 'V' ? treeplot::TreeStyle::curvogram
              : c.style == 'E' ? treeplot::TreeStyle::eurogram
                               : treeplot::TreeStyle::swoopogram;
    settings_console += settings_menu(s, tree.lengths_present);
  }
  if (c.margins) {
    answers += "5\n";
    settings_console += "\nThe tree will be drawn to fit in a rectangle which has \n"
                        " margins in the horizontal and vertical directions of:\n";
    // Shows the margins still in force, so it must come before the new ones are stored below.
    settings_console +=
        fmt("%6.2f pixels (horizontal margin) and%6.2f pixels (vertical margin)\n\n",
            s.horizontal_margin, s.vertical_margin);
    settings_console += " New value (in pixels) of horizontal margin?\n";
    if (c.bad_margin_first) {
      answers += fmt("%d\n", static_cast<int>(W));
      settings_console += " Impossible value.  Please retype it.\n"
                          " New value (in pixels) of horizontal margin?\n";
    }
    answers += c.hmargin_text + "\n";
    settings_console += " New value (in pixels) of vertical margin?\n";
    answers += c.vmargin_text + "\n";
    s.horizontal_margin = c.hmargin;
    s.vertical_margin = c.vmargin;
    settings_console += settings_menu(s, tree.lengths_present);
  }
  answers += "y\n";

  treeplot::DeviceSettings device;
  device.kind = treeplot::PlotterKind::rayshade;
  device.paper_width = W;
  device.paper_height = H;
  // One unit per centimetre, together with the geometry scales of 1, keeps the layout in pixels.
  device.x_units_per_cm = device.y_units_per_cm = 1.0;
  treeplot::PlotGeometry geometry;
  geometry.x_scale = geometry.y_scale = 1.0;
  const treeplot::StrokeFont font = testkit::font_from_text(testkit::shipped_font());
  treeplot::compute_coordinates(tree, s, treeplot::label_measure(font), geometry);
  treeplot::rescale_tree(tree, s, treeplot::paper_of(device), geometry);
  testkit::PenRecorder pen;
  treeplot::draw_picture(tree, s, geometry, font, pen);
  std::vector<refscene::PenCall> calls;
  // Pen changes and strokes stay in the order they were made, since the scene body depends on
  // which pen is active at a stroke. Other kinds of recorded call are left out.
  for (const auto& call : pen.calls) {
    using K = testkit::PenRecorder::Kind;
    if (call.kind == K::tree_pen) calls.push_back({refscene::PenCall::tree_pen});
    if (call.kind == K::label_pen) calls.push_back({refscene::PenCall::label_pen});
    if (call.kind == K::stroke) {
      const auto& st = pen.strokes[call.index];
      calls.push_back({st.down ? refscene::PenCall::down : refscene::PenCall::up, st.x, st.y});
    }
  }
  // Each width multiplied left to right, from its factor on.
  const double tree_width = 0.27 * geometry.char_height * geometry.y_scale * geometry.scale;
  const double label_width = 0.06 * geometry.char_height * geometry.y_scale * geometry.scale;
  // The height of the background plane. A horizontal tree lowers it by one tip spacing: margin
  // 40.96, height 512 and 3 tips give 40.96 - 256 = -215.04. A lone tip has no spacing, and the
  // test on tip_count also avoids a division by zero.
  double z = s.vertical_margin;
  if (s.grows_horizontally && tree.tip_count > 1) z = s.vertical_margin - H / (tree.tip_count - 1);

  e.answers = answers;
  e.console = "TREEPLOT from ARBORA version 2.108k\nReading tree ... \nTree has been read.\n"
              "Loading the font .... \nFont loaded.\n" +
              testkit::device_menu + testkit::choose_one + testkit::preview_menu + testkit::choose_one + "\n\n\n" +
              scene_console + settings_console + "Writing plot file ...\nFinished.\nEnd of run.\n";
  e.plot = refscene::header(choice) + refscene::body(z, tree_width, label_width, calls);
  return e;
}

Case random_case(std::mt19937& g) {
  Case c;
  bool lengths = false;
  c.tree = random_tree(g, lengths);
  c.scene_answers = random_scene_answers(g);
  c.horizontal = std::uniform_int_distribution<int>(0, 1)(g) == 1;
  // C stands twice among the six letters, so about a third of the cases keep the starting style.
  c.style = "CCPVES"[std::uniform_int_distribution<int>(0, 5)(g)];
  return c;
}

TEST(SceneAgainstReference, RandomWholeRuns) {
  // The fixed seed gives the same cases on every run with the same library. The loop stops after
  // five failures to keep the log readable.
  std::mt19937 g(20240611);
  int failures = 0;
  for (int i = 0; i < 300 && failures < 5; ++i) {
    Case c = random_case(g);
    // Margins need the settled image size: pick them as fractions of it.
    refscene::Lines lines{c.scene_answers, 0};
    refscene::Choices settled;
    // Replays the scene answers just to learn the image size; reference() later goes through them
    // again from the start.
    refscene::dialogue(false, lines, settled);
    if (std::uniform_int_distribution<int>(0, 3)(g) == 0) {
      c.margins = true;
      c.bad_margin_first = std::uniform_int_distribution<int>(0, 1)(g) == 1;
      // At most 40 % of a side, so the two margins together leave at least a fifth of the image
      // for the tree.
      c.hmargin = std::uniform_int_distribution<int>(0, 40)(g) / 100.0 * settled.xres;
      c.vmargin = std::uniform_int_distribution<int>(0, 40)(g) / 100.0 * settled.yres;
      // Rounded down to quarters, which two decimals write exactly: 7 % of 99 is 6.93, becomes
      // 6.75 and is typed as "6.75". Otherwise the typed margin could differ from the one in the
      // reference and shift the drawing.
      c.hmargin = std::floor(c.hmargin * 4) / 4;
      c.vmargin = std::floor(c.vmargin * 4) / 4;
      c.hmargin_text = fmt("%.2f", c.hmargin);
      c.vmargin_text = fmt("%.2f", c.vmargin);
    }
    Expected e;
    try {
      e = reference(c);
    } catch (const std::exception&) {
      continue;  // a tree text the reader refuses: not the scene's concern
    }
    testkit::ScratchDir dir;
    testkit::write_file("treefile", c.tree);
    testkit::copy_shipped_font();
    testkit::ScriptedConsole io(e.answers);
    const int status = treeplot::run_program(io.console, "treeplot");
    const std::string plot = testkit::read_file("plotfile");
    // Compared once up front, so that the tree and answers are printed for a failing case alone.
    // The checks below then show which of the three parts differs.
    const bool same = status == 0 && io.text() == e.console && plot == e.plot;
    if (!same) {
      ++failures;
      ADD_FAILURE() << "case " << i << " tree " << c.tree << "answers:\n" << e.answers;
      EXPECT_EQ(status, 0);
      EXPECT_EQ(io.text(), e.console);
      EXPECT_EQ(plot, e.plot);
    }
  }
}

}  // namespace

namespace {

// With a Tektronix preview the scene page is cleared with ESC FF alone, and
// the preview leaves the scene exactly as a run without one writes it.
TEST(SceneAgainstReference, TektronixPreviewClearsTheScenePageAndKeepsTheScene) {
  const std::string tree = "((A:1,B:2):1,C:2);\n";
  std::string plain;
  {
    // The inner block ends the first run's scratch directory before the second run sets up its
    // own.
    testkit::ScratchDir dir;
    testkit::write_file("treefile", tree);
    testkit::copy_shipped_font();
    testkit::ScriptedConsole io("R\nN\n1\nr\ny\ny\n");
    ASSERT_EQ(treeplot::run_program(io.console, "treeplot"), 0);
    plain = testkit::read_file("plotfile");
  }
  testkit::ScratchDir dir;
  testkit::write_file("treefile", tree);
  testkit::copy_shipped_font();
  // The same scene choices as the plain run, with K for the preview in place of N. The script then
  // goes on with two empty lines and a Y, which the plain run does without.
  testkit::ScriptedConsole io("R\nK\n1\nr\ny\ny\n\n\nY\n");
  ASSERT_EQ(treeplot::run_program(io.console, "treeplot"), 0);
  refscene::Lines lines{{"1", "r", "y"}, 0};
  refscene::Choices choice;
  const std::string page = refscene::dialogue(true, lines, choice);
  // Shows that the reference took the "r" as a colour choice, so the page compared below includes
  // that change.
  EXPECT_EQ(choice.tree, 2);
  // The text searched for reaches from the prompt before the scene page to the settings heading
  // after it, so a stray newline or a different clearing sequence on either side makes the search
  // fail.
  EXPECT_NE(io.text().find(" Choose one: \n\n\n\n" + page + "\n\x1b\fHere are the settings: \n\n"),
            std::string::npos)
      << io.text();
  EXPECT_EQ(testkit::read_file("plotfile"), plain);
}

}  // namespace
