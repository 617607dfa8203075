// Differential test: the program's plot file against the plain second
// pipeline of oracle.cpp, over generated trees and settings for every vector
// device. Any byte of difference is a fault on one side or the other.
#include "oracle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "devices/plotter.h"
#include "run/context.h"
#include "run/driver.h"
#include "testkit.h"

namespace {

using oracle::Choices;
using oracle::Device;

using testkit::Rng;

// One generated input. The program and the second pipeline are both fed from the same tree, device
// and choices, so a difference in their output cannot come from differing input.
struct Case {
  std::string tree;
  Device device;
  Choices choices;
};

// Style, direction and positioning come from the caller, so a test can walk their combinations;
// the rest is drawn from rng. Each draw moves the generator on, so adding, removing or reordering
// one changes every later case of the same seed.
Case make_case(Rng& rng, Device d, char style, bool horizontal, char positioning) {
  Case c;
  c.device = d;
  // Trees of 2 to 12 tips whose every branch carries a length, or 60 % of
  // them; hostile names and lengths, blanks and line ends after commas,
  // interior labels and groups of one.
  const bool every_length = rng.chance(60);
  testkit::RandomTreeShape shape;
  shape.min_tips = 2;
  shape.max_tips = 12;
  shape.max_children = 4;
  shape.hostile_names = true;
  shape.hostile_lengths = true;
  shape.length_percent = every_length ? 100 : 60;
  // A length on the root is drawn only for trees in which every branch has one; trees with partial
  // lengths get none there.
  shape.root_length_percent = every_length ? 20 : 0;
  shape.spaced_comma_percent = 15;
  shape.interior_label_percent = 10;
  shape.lone_group_percent = 5;
  c.tree = testkit::random_newick(rng, shape);
  Choices& ch = c.choices;
  ch.grow_horizontally = horizontal;
  ch.style = style;
  // The second draw happens only when every_length is true, so how many numbers a case uses up
  // depends on the draws before it.
  ch.toggle_lengths = every_length && rng.chance(25);
  static const char* angles[] = {"0", "29", "30", "45", "90", "17.5", "63", "5", "44.9"};
  int ai = rng.below(9);
  // Index 3 is "45", which is also the default in Choices. Half of those cases leave item 4
  // untouched, so the default angle is reached both by typing it and by not asking for it.
  if (ai != 3 || rng.chance(50)) {
    ch.set_angle = true;
    // The text is what gets typed at the menu and the number is the setting's value for the second
    // pipeline. Taking both from one string keeps them in step; the same pairing holds for the
    // settings below.
    ch.angle_text = angles[ai];
    ch.angle = std::strtod(angles[ai], nullptr);
  }
  if (rng.chance(15)) {
    static const char* v[] = {"1", "0.5", "3", "-0.5"};
    ch.set_margins = true;
    // Two separate draws, so the horizontal and vertical margins often differ, and either may be
    // the negative one.
    int i = rng.below(4), j = rng.below(4);
    ch.hmargin_text = v[i];
    ch.vmargin_text = v[j];
    ch.hmargin = std::strtod(v[i], nullptr);
    ch.vmargin = std::strtod(v[j], nullptr);
  }
  if (rng.chance(30)) {
    static const char* cms[] = {"0.5", "1", "2"};
    int ci = rng.below(3);
    ch.fixed_scale = true;
    ch.cm_text = cms[ci];
    ch.cm_per_unit = std::strtod(cms[ci], nullptr);
  }
  if (rng.chance(15)) {
    static const char* v[] = {"0.8", "0.3", "1.25"};
    int i = rng.below(3);
    ch.set_depth_breadth = true;
    ch.depth_breadth_text = v[i];
    ch.depth_breadth = std::strtod(v[i], nullptr);
  }
  if (rng.chance(15)) {
    static const char* v[] = {"0.1", "0", "0.3"};
    int i = rng.below(3);
    ch.set_stem = true;
    ch.stem_text = v[i];
    ch.stem = std::strtod(v[i], nullptr);
  }
  if (rng.chance(15)) {
    static const char* v[] = {"0.25", "0.5", "0.1"};
    int i = rng.below(3);
    ch.set_char_fraction = true;
    ch.char_fraction_text = v[i];
    ch.char_fraction = std::strtod(v[i], nullptr);
  }
  ch.positioning = positioning;
  // Only PostScript has a font item, so for the other devices the test stops at the device and no
  // number is drawn.
  if (d == Device::postscript && rng.chance(25))
    ch.font = rng.chance(50) ? "Helvetica" : "Times-Roman";
  return c;
}

// Where two plot files first part: the line (for text files) or byte.
std::string first_difference(const std::string& want, const std::string& got, bool binary) {
  // Stops at the first unequal byte or, when one file is the beginning of the other, at the length
  // of the shorter one.
  size_t i = 0;
  while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
  std::ostringstream m;
  m << "sizes oracle " << want.size() << " program " << got.size() << "; first difference at byte "
    << i;
  if (binary) {
    char buf[64];
    // A file that has ended shows as 100, a value no real byte can have, so a missing byte is not
    // mistaken for a zero.
    std::snprintf(buf, sizeof buf, " oracle %02X program %02X",
                  i < want.size() ? static_cast<unsigned char>(want[i]) : 0x100,
                  i < got.size() ? static_cast<unsigned char>(got[i]) : 0x100);
    m << buf;
  } else {
    // The search starts before i so that a difference lying on a line end still shows the line it
    // closes. For "ab\ncd" against "ab\ncx", i is 4, the line end is found at 2, ls becomes 3 and
    // the lines shown are "cd" and "cx".
    size_t ls = want.rfind('\n', i == 0 ? 0 : i - 1);
    ls = ls == std::string::npos ? 0 : ls + 1;
    // Each file gets its own line end, since the differing lines may have different lengths; a
    // last line without one is shown to the end of the file.
    size_t lw = want.find('\n', i), lg = got.find('\n', i);
    m << "\n  oracle : " << want.substr(ls, lw == std::string::npos ? std::string::npos : lw - ls)
      << "\n  program: " << got.substr(ls, lg == std::string::npos ? std::string::npos : lg - ls);
  }
  return m.str();
}

// Runs the program in this folder; returns its plot file and, through
// `mismatch`, the first layout value that differs from the oracle's in any bit.
std::string run_program_on(const Case& c, const oracle::Layout& want, std::string* mismatch) {
  testkit::write_file("treefile", c.tree);
  // Without this, a run that wrote nothing would be compared with the plot left by the case before
  // it.
  std::remove("plotfile");
  testkit::ScriptedRun io(oracle::answers(c.device, c.choices));
  try {
    // Runs inside the test process, so the tree and the geometry can still be read from the
    // context afterwards.
    treeplot::run(io.ctx);
  } catch (...) {
    // A stopped run returns this marker with the console text in place of a plot. The caller sees
    // it as a mismatch and goes on to the next case.
    return "<stopped>\n" + io.text();
  }
  const treeplot::PlotGeometry& g = io.ctx.geometry;
  const treeplot::Tree& t = io.ctx.tree;
  // Compares bits, not values: 0.0 and -0.0 count as different, while two NaNs with the same bits
  // count as equal. The == operator would decide both the other way.
  auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  // Only the first mismatch is kept, so the order of the calls below decides which one is
  // reported: nodes first, then the measures. Seventeen significant digits are enough to tell any
  // two different doubles apart.
  auto check = [&](const char* what, double w, double got) {
    if (mismatch->empty() && !same(w, got)) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "%s: oracle %.17g program %.17g", what, w, got);
      *mismatch = buf;
    }
  };
  // The counts must agree before nodes are compared by index, or the loop could read past the
  // shorter table.
  if (static_cast<size_t>(static_cast<int>(t.nodes.size())) != want.x.size()) {
    *mismatch =
        "node count " + std::to_string(static_cast<int>(t.nodes.size())) + " vs " + std::to_string(want.x.size());
  } else {
    // Index i means the same node on both sides only while both tables list the nodes in the same
    // order, which is preorder in the oracle's layout.
    for (size_t i = 0; i < want.x.size(); ++i) {
      std::string n = "node " + std::to_string(i);
      check((n + " x").c_str(), want.x[i], t.nodes[i]->x);
      check((n + " y").c_str(), want.y[i], t.nodes[i]->y);
    }
  }
  check("max_depth", want.max_depth, g.max_depth);
  check("tip_spacing", want.tip_spacing, g.tip_spacing);
  check("char_height", want.char_height, g.char_height);
  check("label_depth_extent", want.label_depth_extent, g.label_depth_extent);
  check("first_tip_overhang", want.first_tip_overhang, g.first_tip_overhang);
  check("last_tip_overhang", want.last_tip_overhang, g.last_tip_overhang);
  check("scale", want.scale, g.scale);
  check("stem_base", want.stem_base, g.stem_base);
  check("tree_line_width", want.tree_line_width, treeplot::tree_line_width_for(io.ctx.geometry));
  check("label_line_width", want.label_line_width, treeplot::label_line_width_for(io.ctx.geometry));
  return testkit::read_file("plotfile");
}

// One round is 7 devices by 5 styles by 2 directions by 6 positionings, or 420 cases, so the
// default two rounds make 840. All cases share one folder: the font is written once, the tree anew
// for each run.
TEST(Oracle, GeneratedTreesMatchTheSecondPipelineOnEveryVectorDevice) {
  testkit::ScratchDir dir;
  const std::string font = testkit::shipped_font();
  ASSERT_FALSE(font.empty());
  testkit::write_file("fontfile", font);
  const Device devices[] = {Device::postscript, Device::hp7470, Device::tektronix, Device::houston,
                            Device::regis,      Device::fig,    Device::pict};
  const char styles[] = {'C', 'P', 'V', 'E', 'S'};
  const char positionings[] = {0, 'W', 'I', 'C', 'N', 'V'};
  // ORACLE_SEED and ORACLE_ROUNDS widen a hunt by hand; the default is fixed.
  const char* seed = std::getenv("ORACLE_SEED");
  const char* rounds_text = std::getenv("ORACLE_ROUNDS");
  Rng rng(seed != nullptr ? std::strtoull(seed, nullptr, 10) : 20240611);
  int rounds = rounds_text != nullptr ? std::atoi(rounds_text) : 2;
  int runs = 0, failures = 0, skipped = 0;
  std::map<std::string, int> per_device;
  for (int round = 0; round < rounds; ++round)
    for (Device d : devices)
      for (char style : styles)
        for (int h = 0; h < 2; ++h)
          for (char pos : positionings) {
            // The case is made before ORACLE_ONLY is looked at, so passed-over cases still use up
            // their random numbers and a case keeps its number and content for a given seed.
            Case c = make_case(rng, d, style, h == 1, pos);
            // Takes the number a failure message prints as "case N", counted from 0. The seed must
            // be the same as in the failing run, and the rounds enough to reach that number.
            const char* only = std::getenv("ORACLE_ONLY");
            if (only != nullptr && std::atoi(only) != runs) {
              ++runs;
              continue;
            }
            bool degenerate = false;
            oracle::Layout layout;
            std::string want = oracle::plot_bytes(c.tree, font, d, c.choices, &degenerate, &layout);
            ++runs;
            if (degenerate) {
              // Skipped cases still count as runs. The last check wants fewer than one in twenty
              // of them: out of 840 runs, 41 skipped pass and 42 fail.
              ++skipped;
              continue;
            }
            std::string layout_mismatch;
            std::string got = run_program_on(c, layout, &layout_mismatch);
            // Both tests are needed, since rounding in the plot file can hide a layout value that
            // differs in its last bits.
            if (want == got && layout_mismatch.empty()) continue;
            ++failures;
            per_device[oracle::device_label(d)]++;
            // Only the first eight failures are printed in full; later ones are still counted per
            // device for the summary.
            if (failures <= 8)
              ADD_FAILURE() << "case " << runs - 1 << " " << oracle::device_label(d) << " tree "
                            << c.tree << "answers " << oracle::answers(d, c.choices) << "\n"
                            << (layout_mismatch.empty() ? "" : layout_mismatch + "\n")
                            << first_difference(want, got, d == Device::pict);
          }
  if (seed != nullptr)
    std::printf("%d runs, %d skipped as off every surface, %d mismatches\n", runs, skipped,
                failures);
  std::ostringstream summary;
  for (auto& [k, v] : per_device) summary << k << ": " << v << "  ";
  EXPECT_EQ(failures, 0) << "of " << runs << " runs; " << summary.str();
  // the generator must keep producing drawable cases
  EXPECT_LT(skipped * 20, runs) << skipped << " of " << runs << " cases were off every surface";
}

// The same comparison through the built executable, one generated case per
// device, so the whole process (start, files, exit) is covered as well.
TEST(Oracle, ExecutableWritesTheSecondPipelinesBytes) {
  testkit::ScratchDir dir;
  const std::string font = testkit::shipped_font();
  testkit::write_file("fontfile", font);
  const Device devices[] = {Device::postscript, Device::hp7470, Device::tektronix, Device::houston,
                            Device::regis,      Device::fig,    Device::pict};
  Rng rng(77);
  for (Device d : devices) {
    Case c;
    // Starts as true so that at least one case is drawn; the loop then redraws until one can be
    // plotted, leaving c and want from that same case.
    bool degenerate = true;
    std::string want;
    while (degenerate) {
      c = make_case(rng, d, "CPVES"[rng.below(5)], rng.chance(50), "WICNV"[rng.below(5)]);
      want = oracle::plot_bytes(c.tree, font, d, c.choices, &degenerate);
    }
    testkit::write_file("treefile", c.tree);
    testkit::write_file("answers", oracle::answers(d, c.choices));
    // The plot file of the device before must go, or it could be read as this run's output.
    std::remove("plotfile");
    std::string console;
    int status = testkit::run_command(
        "'" + testkit::binary_dir() + "/treeplot' < answers > console.txt", &console);
    ASSERT_EQ(status, 0) << console;
    std::string got = testkit::read_file("plotfile");
    EXPECT_EQ(got, want) << oracle::device_label(d) << " tree " << c.tree
                         << first_difference(want, got, d == Device::pict);
  }
}

// The pipeline on the worked example of a whole run: known landmarks of the
// PostScript file, so the second pipeline itself is pinned to the rules.
TEST(Oracle, SecondPipelineKeepsTheFramingLandmarks) {
  const std::string font = testkit::shipped_font();
  Choices none;
  std::string ps = oracle::plot_bytes("((A:1,B:2):1,C:3);\n", font, Device::postscript, none);
  EXPECT_EQ(ps.rfind("%!PS-Adobe-2.0 EPSF-2.0\n%%Creator: Arbora\n%%Title:  arbora.ps\n", 0), 0u);
  EXPECT_EQ(ps.substr(ps.size() - 18), "stroke showpage \n\n");
  std::string hp = oracle::plot_bytes("(A,B);\n", font, Device::hp7470, none);
  EXPECT_EQ(hp.rfind("IN;SP1;VS10.0;\n", 0), 0u);
  EXPECT_EQ(hp.substr(hp.size() - 11), "PU1,1;\nSP;\n");
  std::string pict = oracle::plot_bytes("(A,B);\n", font, Device::pict, none);
  // Guards the fixed offsets below: a shorter file would make substr throw or the indexing run
  // past the end.
  ASSERT_GT(pict.size(), 548u);
  const unsigned char frame[] = {0x00, 0x01, 0x00, 0x01, 0x03, 0x18, 0x02, 0x64};
  EXPECT_EQ(pict.substr(514, 8), std::string(reinterpret_cast<const char*>(frame), 8));
  // The first 512 bytes are a header that the stored size leaves out. The two bytes after it hold
  // the low 16 bits of that size, high byte first: a file of 1812 bytes gives 1300, or 0x0514,
  // stored as 05 14.
  size_t size = pict.size() - 512;
  EXPECT_EQ(static_cast<unsigned char>(pict[512]), (size >> 8) & 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(pict[513]), size & 0xFF);
}

}  // namespace
