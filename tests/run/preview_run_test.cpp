// Whole runs with a preview, the console scripted: the preview's messages,
// the terminal bytes it sends to the console, the question and its
// re-asking, the way back to the settings menu, and the device record put
// back for the real plot. The frames' bytes are worked out by hand below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/stop.h"
#include "layout/geometry.h"
#include "preview/screen_choice.h"
#include "run/driver.h"
#include "testkit.h"

namespace {

using testkit::ScratchDir;
using testkit::ScriptedConsole;
using testkit::ScriptedRun;

const std::string small_tree = "((A:1,B:2):1,(C:1.5,D:0.5):0.5,E:2);\n";

const std::string preview_messages =
    "\nWe now will preview the tree.  The box that will be\n"
    "plotted on the screen represents the boundary of the\n"
    "final plotting surface.  To see the preview, press on\n"
    "the ENTER or RETURN key (you may need to do it twice).\n"
    "When finished viewing it, press on that key again.\n";
const std::string question = " Is the tree ready to be plotted? (Answer Y or N)\n";
const std::string type_y_or_n = "Type Y or N:\n";
const std::string accept_prompt = " of the one to change:\n";

void prepare() {
  testkit::write_file("treefile", small_tree);
  testkit::copy_shipped_font();
}

// The plot file of a run without preview, for comparison.
std::string plot_without_preview(const std::string& answers) {
  ScriptedConsole io(answers);
  EXPECT_EQ(treeplot::run_program(io.console, "treeplot"), 0) << io.text();
  return testkit::read_file("plotfile");
}

// Tektronix (20.46 x 15.6 cm at 50 units a cm) showing the US-letter
// PostScript surface: the usable 18.414 x 14.04 cm start at 1.023, 0.78 cm;
// the scale is 14.04 / 27.94, so the frame is 10.849 x 14.04 cm from
// 4.8055 cm across, 0.78 cm up: units 240 .. 783 across, 39 .. 741 up.
// (240, 39): GS, high y 1 '!', low y 7 'g', high x 7 '\'', low x 16 'P';
// up to (240, 741): high y 23 '7', low y 5 'e', low x 'P'; across to
// (783, 741): low y 'e' (high x follows), high x 24 '8', low x 15 'O'; down
// to (783, 39): '!', 'g', 'O'; back to (240, 39): 'g', '\'', 'P'.
const std::string tektronix_frame = "\x1d!g'P7ePe8O!gOg'P";

// Tektronix graph-mode bytes: GS and the four address ranges.
bool tektronix_bytes(const std::string& s) {
  for (char c : s) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b != 0x1d && (b < 0x20 || b > 0x7f)) return false;
  }
  return !s.empty();
}

TEST(PreviewRun, TektronixPreviewNoThenChangeThenYes) {
  ScratchDir dir;
  prepare();
  // Y accepts; Enter starts the preview; Enter ends it; "maybe" and an empty
  // line are asked again; N goes back; style 2 -> phenogram; the second
  // preview; Y plots.
  ScriptedRun run("L\nK\nY\n\n\nmaybe\n\nN\n2\nP\nY\n\n\nY\n");
  treeplot::run(run.ctx);
  const std::string text = run.text();

  const std::size_t first = text.find(accept_prompt);
  ASSERT_NE(first, std::string::npos) << text;
  std::string rest = text.substr(first + accept_prompt.size());
  const std::string opening = preview_messages + "\x1b\f" + tektronix_frame;
  ASSERT_EQ(rest.substr(0, opening.size()), opening);
  rest = rest.substr(opening.size());
  const std::size_t tree_end = rest.find("\x1b\f");
  ASSERT_NE(tree_end, std::string::npos);
  const std::string first_tree = rest.substr(0, tree_end);
  EXPECT_TRUE(tektronix_bytes(first_tree));
  rest = rest.substr(tree_end + 2);
  const std::string asked = question + type_y_or_n + type_y_or_n + type_y_or_n;
  ASSERT_EQ(rest.substr(0, asked.size()), asked);
  rest = rest.substr(asked.size());
  // The settings menu again, cleared the Tektronix way.
  EXPECT_EQ(rest.rfind("\n\x1b\fHere are the settings: \n", 0), 0u);

  const std::size_t second = rest.find(accept_prompt + preview_messages);
  ASSERT_NE(second, std::string::npos);
  rest = rest.substr(second + accept_prompt.size() + preview_messages.size());
  ASSERT_EQ(rest.rfind("\x1b\f" + tektronix_frame, 0), 0u);
  rest = rest.substr(2 + tektronix_frame.size());
  const std::size_t second_end = rest.find("\x1b\f");
  ASSERT_NE(second_end, std::string::npos);
  const std::string second_tree = rest.substr(0, second_end);
  EXPECT_TRUE(tektronix_bytes(second_tree));
  EXPECT_NE(second_tree, first_tree);  // the phenogram, laid out anew
  EXPECT_EQ(rest.substr(second_end + 2),
            question + type_y_or_n + "Writing plot file ...\nFinished.\nEnd of run.\n");

  // The chosen device is back in place for the plot.
  const treeplot::DeviceSettings& d = run.ctx.device;
  EXPECT_EQ(d.kind, treeplot::PlotterKind::postscript);
  EXPECT_EQ(d.paper_width, 21.59);
  EXPECT_EQ(d.paper_height, 27.94);
  EXPECT_EQ(d.x_units_per_cm, 28.346456693);
  EXPECT_EQ(d.y_units_per_cm, 28.346456693);
  EXPECT_EQ(d.origin_x, 0.0);
  EXPECT_EQ(d.origin_y, 0.0);
  EXPECT_EQ(run.ctx.geometry.x_scale, 28.346456693);
  EXPECT_EQ(run.ctx.geometry.y_scale, 28.346456693);
  // The geometry is the layout's, as computed: neither the preview's
  // viewport nor the plot has written into it.
  const treeplot::PlotGeometry after = run.ctx.geometry;
  treeplot::lay_out(run.ctx);
  const treeplot::PlotGeometry& fresh = run.ctx.geometry;
  const auto fields = [](const treeplot::PlotGeometry& g) {
    return std::vector<double>{g.max_depth,
                               g.tip_spacing,
                               g.char_height,
                               g.label_depth_extent,
                               g.first_tip_overhang,
                               g.last_tip_overhang,
                               g.scale,
                               g.stem_base,
                               g.x_scale,
                               g.y_scale,
                               g.x_offset,
                               g.y_offset};
  };
  EXPECT_EQ(fields(after), fields(fresh));
  EXPECT_EQ(after.x_offset, 0.0);
  // And the plot is the plot of the same settings without a preview.
  const std::string plot = testkit::read_file("plotfile");
  EXPECT_EQ(plot, plot_without_preview("L\nN\n2\nP\nY\n"));
}

// ReGIS (25 x 15 cm at 30 units a cm) showing the HP 7470's 24 x 18 cm: the
// usable 22.5 x 13.5 cm start at 1.25, 0.75 cm; the scale is 13.5 / 18 =
// 0.75, the frame 18 x 13.5 cm from 3.5 cm across: units 105 .. 645 across,
// 22.5 .. 427.5 up, rounded 23 and 428, which are rows 456 and 51.
TEST(PreviewRun, RegisPreviewThenPlot) {
  ScratchDir dir;
  prepare();
  ScriptedConsole io("H\nD\nY\n\n\nY\n");
  EXPECT_EQ(treeplot::run_program(io.console, "treeplot"), 0);
  const std::string text = io.text();
  const std::size_t accepted = text.find(accept_prompt);
  ASSERT_NE(accepted, std::string::npos) << text;
  std::string rest = text.substr(accepted + accept_prompt.size());
  const std::string opening =
      preview_messages +
      "\x1b[2J\x1bPpW(I3);S(A[0,0][799,479]);S(I(W))S(E);S(C0);W(I(D))\n"
      "P[105,456]V[105,51]P[105,51]V[645,51]P[645,51]V[645,456]\nP[645,456]V[105,456]";
  ASSERT_EQ(rest.substr(0, opening.size()), opening);
  const std::string closing = "\x1b\\\x1b[2J" + question + type_y_or_n +
                              "Writing plot file ...\nFinished.\nEnd of run.\n";
  ASSERT_GT(rest.size(), opening.size() + closing.size());
  EXPECT_EQ(rest.substr(rest.size() - closing.size()), closing);
  const std::string tree = rest.substr(opening.size(), rest.size() - opening.size() - closing.size());
  EXPECT_NE(tree.find("P["), std::string::npos);
  EXPECT_EQ(tree.find('\x1b'), std::string::npos);

  EXPECT_EQ(testkit::read_file("plotfile"), plot_without_preview("H\nN\nY\n"));
}

// "n" and "y" count as N and Y; anything else brings the prompt back.
TEST(PreviewRun, OnlyYOrNAnswerTheQuestion) {
  ScratchDir dir;
  prepare();
  ScriptedConsole io("L\nK\nY\n\n\nyes please\n");
  EXPECT_EQ(treeplot::run_program(io.console, "treeplot"), 0);
  EXPECT_NE(io.text().find(question + type_y_or_n + "Writing plot file ...\n"), std::string::npos);

  ScriptedConsole again("L\nK\nY\n\n\nmaybe\nx\n\nn\nY\n\n\ny\n");
  EXPECT_EQ(treeplot::run_program(again.console, "treeplot"), 0);
  const std::string text = again.text();
  EXPECT_NE(text.find(question + type_y_or_n + type_y_or_n + type_y_or_n + type_y_or_n + "\n\x1b\f"),
            std::string::npos);
}

// End of console input while the preview waits: the orderly message as the
// very last text, a non-zero status, and no plot written. A terminal that
// was drawing is cleared first.
TEST(PreviewRun, EndOfInputWhileThePreviewWaits) {
  struct Case {
    const char* answers;
    const char* ending;
  };
  const Case cases[] = {
      {"L\nK\nY\n",
       "When finished viewing it, press on that key again.\n\nEnd of console input: no answer "
       "was given for the Enter that starts the preview.\n"},
      {"L\nK\nY\n\n",
       "\x1b\f\nEnd of console input: no answer was given for the key that ends the Tektronix "
       "preview.\n"},
      {"L\nD\nY\n\n",
       "\x1b\\\x1b[2J\nEnd of console input: no answer was given for the key that ends the "
       "ReGIS preview.\n"},
      {"L\nK\nY\n\n\n",
       "Type Y or N:\n\nEnd of console input: no answer was given for whether the tree is ready "
       "to be plotted.\n"},
      {"L\nI\nY\n\n",
       "The screen picture is in plotfile-preview.png\n\nEnd of console input: no answer was "
       "given for the key press that ends the screen picture.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    ScratchDir dir;
    prepare();
    ScriptedConsole io(c.answers);
    EXPECT_NE(treeplot::run_program(io.console, "treeplot"), 0);
    const std::string text = io.text();
    const std::string ending = c.ending;
    ASSERT_GE(text.size(), ending.size());
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
    EXPECT_EQ(testkit::read_file("plotfile"), "");
  }
}

// No screen to draw on (TREEPLOT_SCREEN=none): the unsupported-display
// message, status -1 and nothing after it, at start-up for the PC screen as
// the output device, when the preview starts for the PC screen preview.
TEST(PreviewRun, NoScreenStopsWithTheUnsupportedMessage) {
  treeplot::ScreenEnvironment none;
  none.choice = "none";
  const std::string message = "Your display hardware is unsupported by this program.\n";
  struct Case {
    const char* answers;
    const char* before;
  };
  const Case cases[] = {{"I\nN\nY\n\n", " Choose one: \n\n\n\n"},
                        {"L\nI\nY\n\n\nY\n", "When finished viewing it, press on that key again.\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    ScratchDir dir;
    prepare();
    ScriptedConsole io(c.answers);
    EXPECT_EQ(treeplot::run_program(io.console, "treeplot", none), -1);
    const std::string text = io.text();
    const std::string ending = c.before + message;
    ASSERT_GE(text.size(), ending.size());
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
  }
}

// The PC screen as the output device: the picture at the end, Enter, and an
// empty plot file; no "Writing plot file" line.
TEST(PreviewRun, PcScreenDeviceShowsThePictureAndLeavesThePlotFileEmpty) {
  ScratchDir dir;
  prepare();
  ScriptedConsole io("I\nN\nY\n\n");
  EXPECT_EQ(treeplot::run_program(io.console, "treeplot"), 0);
  const std::string ending = accept_prompt +
                             "The screen picture is in plotfile-preview.png\n"
                             "Finished.\nEnd of run.\n";
  const std::string text = io.text();
  ASSERT_GE(text.size(), ending.size());
  EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
  EXPECT_EQ(testkit::read_file("plotfile"), "");
  EXPECT_FALSE(testkit::read_file("plotfile-preview.png").empty());
}

}  // namespace
