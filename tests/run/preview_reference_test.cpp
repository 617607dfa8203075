// Whole runs with a Tektronix or ReGIS preview against a plain second
// reading of the preview: the five message lines, the Enter, the terminal's
// start, the frame of the final surface scaled into the middle 90 % of the
// screen, the drawing through the terminal's own commands, the terminal's
// finish and the question, asked again on other answers. The terminal bytes
// are encoded here from the command rules; only the pen calls of the drawing
// come from the program's drawing entry point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "devices/settings.h"
#include "dialogue_texts.h"
#include "drawing/picture.h"
#include "layout/coordinates.h"
#include "layout/fitting.h"
#include "layout/geometry.h"
#include "layout/settings.h"
#include "pen_recorder.h"
#include "run/driver.h"
#include "testkit.h"
#include "tree/tree.h"

namespace {

using testkit::fmt;

// One final surface the preview can show: the letter typed at the device menu, the paper size in
// cm, and whether the settings menu has the eleventh, font line. The sizes must equal what the
// program sets for that letter, since margins, layout and frame are all computed from them.
struct Final {
  char letter;
  double w, h;
  bool postscript;
};
const Final finals[] = {{'L', 21.59, 27.94, true},
                        {'H', 24.0, 18.0, false},
                        {'B', 24.5, 17.5, false},
                        {'F', 25.4, 20.32, false}};

// The terminal as the preview drives it.
struct Terminal {
  bool tek = true;
  std::string out;
  // The address bytes sent last, kept because unchanged ones are left out of the next address. No
  // on-screen coordinate has a high or low part of -1, so the first point after a start is sent in
  // full.
  long high_y = -1, low_y = -1, high_x = -1;
  long last_x = 300, last_y = 1;
  int segments = 0;

  void start() {
    if (tek) {
      high_y = low_y = high_x = -1;
      out += "\x1b\f";
    } else {
      last_x = 300;
      last_y = 1;
      segments = 0;
      out += "\x1b[2J\x1bPpW(I3);S(A[0,0][799,479]);S(I(W))S(E);S(C0);W(I(D))\n";
    }
  }
  // Adds the bytes for one pen step in terminal units. What is written depends on the points
  // before it, so steps must come in the program's own order, beginning with the frame.
  void plot(bool down, double x, double y) {
    if (tek) {
      // GS turns the next address into a move without a line; an address with no GS before it
      // draws.
      if (!down) out += '\x1d';
      // Halves round up, 22.5 to 23, where rounding to even would give 22 and other bytes.
      const long xi = static_cast<long>(std::floor(x + 0.5));
      const long yi = static_cast<long>(std::floor(y + 0.5));
      // Each coordinate is split into two five-bit parts: 300 is 9 * 32 + 12, so as an x it goes
      // out as 32 + 9, ')', and 64 + 12, 'L'.
      const long hy = yi / 32, hx = xi / 32, ly = yi % 32, lx = xi % 32;
      if (hy != high_y) out += static_cast<char>(32 + hy);
      // High x and high y share the range 32 to 63, and the terminal takes such a byte for high x
      // only after a low y. So low y is repeated whenever high x changes, even if it is the same
      // itself.
      if (ly != low_y || hx != high_x) out += static_cast<char>(96 + ly);
      if (hx != high_x) out += static_cast<char>(32 + hx);
      // Low x is sent for every point, as it completes the address and makes the terminal act on
      // it.
      out += static_cast<char>(64 + lx);
      high_y = hy;
      low_y = ly;
      high_x = hx;
    } else {
      const long xi = static_cast<long>(std::floor(x + 0.5));
      // ReGIS rows count down from the top of the screen while the plot's y counts up: y 1 becomes
      // row 478.
      const long yr = std::labs(static_cast<long>(std::floor(y + 0.5)) - 479);
      if (down) {
        // Each segment names its own start, so a move writes nothing and is only remembered in
        // last_x and last_y.
        out += fmt("P[%ld,%ld]V[%ld,%ld]", last_x, last_y, xi, yr);
        // A line break follows every third segment, and moves do not reset the count. The frame
        // has four segments, so one is already counted when the tree begins and its first break
        // comes after two more.
        if (++segments == 3) {
          segments = 0;
          out += "\n";
        }
      }
      last_x = xi;
      last_y = yr;
    }
  }
  void finish() {
    if (tek) {
      out += "\x1b\f";  // after the Enter
    } else {
      // This move adds no bytes in ReGIS; it only sets the remembered position.
      plot(false, 1.0, 1.0);
      out += "\x1b\\";
      out += "\x1b[2J";  // after the key
    }
  }
};

// The settings menu with the screen clearing before it, which follows the chosen preview terminal:
// an escape sequence for Tektronix, 25 line feeds for ReGIS. Only the growth direction, lengths,
// margins and font line vary; the other values are the defaults, which no answer in this test
// changes.
std::string menu(const Final& f, const treeplot::DrawingSettings& s, bool tek) {
  std::string out = tek ? std::string("\n\x1b\f") : std::string(25, '\n');
  out += "Here are the settings: \n\n";
  out += std::string(" (1)               Tree grows:  ") +
         (s.grows_horizontally ? "Horizontally\n" : "Vertically\n");
  out += " (2)            Style of tree:  Cladogram\n";
  out += std::string(" (3)       Use branch lengths:  ") + (s.use_lengths ? "Yes\n" : "(no branch lengths available)\n");
  out += " (4)          Angle of labels:  45.0\n";
  out += fmt(" (5)       Horizontal margins:%6.2f cm\n", s.horizontal_margin);
  out += fmt(" (5)         Vertical margins:%6.2f cm\n", s.vertical_margin);
  out += " (6)   Scale of branch length:  Automatically rescaled\n";
  out += " (7)    Depth/Breadth of tree:  0.53\n";
  out += " (8)   Stem-length/tree-depth:  0.05\n";
  out += " (9) Character ht / tip space:  0.3333\n";
  out += std::string("(10)          Ancestral nodes:  ") +
         (s.use_lengths ? "Intermediate\n" : "So tree is V-shaped\n");
  if (f.postscript) out += "(11)          Font           :  Hershey\n";
  out += "\n Do you want to accept these? (Yes or No)\n";
  out += fmt(" Type Y or N or the number (1-%2d) of the one to change:\n", f.postscript ? 11 : 10);
  return out;
}

// The preview of the laid-out tree, from the messages to the question.
std::string preview(const Final& f, bool tek, const treeplot::Tree& laid_out,
                    const treeplot::DrawingSettings& s, treeplot::PlotGeometry g,
                    const treeplot::StrokeFont& font, const std::vector<std::string>& answers) {
  std::string out =
      "\nWe now will preview the tree.  The box that will be\n"
      "plotted on the screen represents the boundary of the\n"
      "final plotting surface.  To see the preview, press on\n"
      "the ENTER or RETURN key (you may need to do it twice).\n"
      "When finished viewing it, press on that key again.\n";
  const double W0 = f.w, H0 = f.h;
  double pw = tek ? 20.46 : 25.0, ph = tek ? 15.6 : 15.0;
  const double units = tek ? 50.0 : 30.0;
  // The 5 % border is taken from the full screen size, so it must be computed before pw and ph
  // shrink to 90 %.
  const double ox = 0.05 * pw, oy = 0.05 * ph;
  pw *= 0.9;
  ph *= 0.9;
  // The smaller ratio lets the whole surface fit both ways. For 'H' on ReGIS the ratios are 22.5 /
  // 24 = 0.9375 and 13.5 / 18 = 0.75, so height decides.
  const double ps = std::min(pw / W0, ph / H0);
  // Offsets are in cm of the final surface, hence the division by ps; x_scale multiplies it back
  // in. For 'H' on ReGIS, (2.25 + 1.25) / 0.75 is 4.667, and times 22.5 units that gives 105.
  g.x_offset = ((pw - W0 * ps) * 0.5 + ox) / ps;
  g.y_offset = ((ph - H0 * ps) * 0.5 + oy) / ps;
  g.x_scale = ps * units;
  g.y_scale = ps * units;
  Terminal t;
  t.tek = tek;
  t.start();
  const double X0 = g.x_scale * g.x_offset, X1 = g.x_scale * (g.x_offset + W0);
  const double Y0 = g.y_scale * g.y_offset, Y1 = g.y_scale * (g.y_offset + H0);
  t.plot(false, X0, Y0);
  t.plot(true, X0, Y1);
  t.plot(true, X1, Y1);
  t.plot(true, X1, Y0);
  t.plot(true, X0, Y0);
  testkit::PenRecorder pen;
  pen.one_pen = true;
  treeplot::DrawingSettings hershey = s;
  hershey.font_name = "Hershey";
  treeplot::draw_picture(laid_out, hershey, g, font, pen);
  // The strokes go through the same Terminal as the frame, so the first one is encoded relative to
  // the frame's last corner.
  for (const auto& st : pen.strokes) t.plot(st.down, st.x, st.y);
  t.finish();
  out += t.out;
  out += " Is the tree ready to be plotted? (Answer Y or N)\n";
  // The question appears once but the prompt once per answer, so {"maybe", "n"} gives two prompts.
  // Only the number of answers matters here.
  for (const std::string& a : answers) {
    out += "Type Y or N:\n";
    (void)a;
  }
  return out;
}

void lay_out(treeplot::Tree& tree, const Final& f, const treeplot::DrawingSettings& s,
             const treeplot::StrokeFont& font, treeplot::PlotGeometry& g) {
  treeplot::DeviceSettings d;
  d.paper_width = f.w;
  d.paper_height = f.h;
  // Starting from an empty geometry keeps the second layout of a tree free of values from the
  // first.
  g = treeplot::PlotGeometry{};
  treeplot::compute_coordinates(tree, s, treeplot::label_measure(font), g);
  treeplot::rescale_tree(tree, s, treeplot::paper_of(d), g);
}

std::string random_tree(std::mt19937& gen) {
  testkit::RandomTreeShape shape;
  shape.min_tips = 2;
  shape.max_tips = 6;
  shape.length_texts = {":0.3", ":0.5", ":1.0", ":1.7", ":2.4", ":3.0"};
  // Each tree takes exactly one number from gen as its own seed, so later trees do not depend on
  // how many numbers this one uses up.
  testkit::Rng rng(gen());
  return testkit::random_newick(rng, shape);
}

TEST(PreviewAgainstReference, TerminalPreviewsOverVectorPlotters) {
  std::mt19937 gen(77);
  const treeplot::StrokeFont font = testkit::font_from_text(testkit::shipped_font());
  int failures = 0;
  for (int i = 0; i < 48 && failures < 3; ++i) {
    const Final& f = finals[i % 4];
    // Four cases in a row use Tektronix, the next four ReGIS, so eight cases pair each surface
    // with each terminal; case 5 is 'H' on ReGIS.
    const bool tek = (i / 4) % 2 == 0;
    const std::string tree_text = random_tree(gen);
    treeplot::Tree tree;
    try {
      testkit::read_tree_text(tree, tree_text);
    } catch (const std::exception&) {
      continue;
    }
    treeplot::DrawingSettings s;
    s.use_lengths = tree.lengths_present;
    s.node_positioning = s.use_lengths ? treeplot::NodePositioning::intermediate
                                       : treeplot::NodePositioning::v_shaped;
    // The default margins are 8 % of the paper: for 'L' 1.7272 and 2.2352 cm, which the menu shows
    // as 1.73 and 2.24.
    s.horizontal_margin = 0.08 * f.w;
    s.vertical_margin = 0.08 * f.h;

    // Accept, look, decline (after "maybe"), turn the tree, accept, look, plot.
    const std::string finish_key = tek ? "\n" : "\n";
    std::string answers = std::string(1, f.letter) + "\n" + (tek ? "k" : "D") + "\ny\n\n" +
                          finish_key + "maybe\nn\n1\ny\n\n" + finish_key + "Y\n";
    std::string expected = "TREEPLOT from ARBORA version 2.108k\nReading tree ... \n"
                           "Tree has been read.\nLoading the font .... \nFont loaded.\n" +
                           testkit::device_menu + testkit::choose_one + testkit::preview_menu +
                           testkit::choose_one + "\n\n\n";
    treeplot::PlotGeometry g;
    expected += menu(f, s, tek);
    lay_out(tree, f, s, font, g);
    expected += preview(f, tek, tree, s, g, font, {"maybe", "n"});
    expected += menu(f, s, tek);
    s.grows_horizontally = true;
    expected += menu(f, s, tek);
    // The turned tree is laid out again before its preview, because the coordinates still belong
    // to the vertical one.
    lay_out(tree, f, s, font, g);
    expected += preview(f, tek, tree, s, g, font, {"Y"});
    expected += "Writing plot file ...\nFinished.\nEnd of run.\n";

    // The plot of the same final settings reached without a preview. The run with two previews
    // must give the same bytes, which shows that previewing leaves nothing behind in the plot.
    std::string plain_plot;
    {
      testkit::ScratchDir dir;
      testkit::write_file("treefile", tree_text);
      testkit::copy_shipped_font();
      testkit::ScriptedConsole io(std::string(1, f.letter) + "\nN\n1\ny\n");
      ASSERT_EQ(treeplot::run_program(io.console, "treeplot"), 0);
      plain_plot = testkit::read_file("plotfile");
    }
    testkit::ScratchDir dir;
    testkit::write_file("treefile", tree_text);
    testkit::copy_shipped_font();
    testkit::ScriptedConsole io(answers);
    const int status = treeplot::run_program(io.console, "treeplot");
    const std::string plot = testkit::read_file("plotfile");
    // All three results are tested together first, so a bad case counts once towards the limit of
    // three and its tree is printed before the detailed differences.
    if (status != 0 || io.text() != expected || plot != plain_plot) {
      ++failures;
      ADD_FAILURE() << "case " << i << " device " << f.letter << (tek ? " tektronix " : " regis ")
                    << tree_text;
      EXPECT_EQ(status, 0);
      EXPECT_EQ(io.text(), expected);
      EXPECT_EQ(plot, plain_plot);
    }
  }
}

}  // namespace
