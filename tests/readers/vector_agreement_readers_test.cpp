// The same figure written as SVG (by hand) and as PDF and PostScript
// (through cairo, which draws an interior node's arc and its outer
// children's radial lines as one run, and level dotted leaders through a
// pattern) draws the same picture: rsvg-convert, pdftoppm and Ghostscript
// put ink in the same places, within a pixel, for every layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "figure/figure_fixtures.h"
#include "readers/render.h"
#include "testkit.h"

namespace {

using figure_fixtures::newick_text;
using figure_fixtures::random_tree;

std::string program() { return testkit::binary_dir() + "/treeplot"; }

// The share of ink pixels of `a` with an ink pixel of `b` at most one pixel
// away (1 when `a` has none).
double covered(const readers::InkImage& a, const readers::InkImage& b) {
  long ink = 0, near = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (!a.at(x, y)) continue;
      ++ink;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy) {
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int u = x + dx, v = y + dy;
          found = u >= 0 && v >= 0 && u < b.width && v < b.height && b.at(u, v);
        }
      }
      if (found) ++near;
    }
  }
  return ink == 0 ? 1.0 : static_cast<double>(near) / static_cast<double>(ink);
}

// 400 random tips with lengths, the shape alone (names would differ in
// their antialiasing between the readers' font engines): at 144 dpi a
// line of 1 pt is two pixels, solid in every reader.
TEST(VectorAgreement, SvgPdfAndPostScriptDrawTheSameBranches) {
  for (const char* reader : {"rsvg-convert", "pdftoppm", "gs", "pngtopnm"}) {
    TREEPLOT_REQUIRE_READER(reader);
  }
  testkit::ScratchDir dir;
  const auto h = random_tree(400, 77, true, false);
  testkit::write_file("tree.nwk", newick_text(h));
  struct Case {
    const char* name;
    const char* options;
  };
  for (const Case& c :
       {Case{"circular", "--layout circular --labels none"},
        Case{"fan", "--layout circular --open-angle 90 --labels none"},
        Case{"unrooted", "--layout unrooted --labels none"}, Case{"aligned", "--align-names"}}) {
    SCOPED_TRACE(c.name);
    std::string output;
    for (const char* format : {"svg", "pdf", "ps"}) {
      ASSERT_EQ(
          testkit::run_command(
              program() + " --reader newick " + c.options + " tree.nwk -o tree." + format, &output),
          0)
          << output;
    }
    ASSERT_EQ(testkit::run_command("rsvg-convert --dpi-x 144 --dpi-y 144 tree.svg -o svg.png && "
                                   "pngtopnm svg.png > svg.pnm",
                                   &output),
              0)
        << output;
    ASSERT_EQ(testkit::run_command("pdftoppm -r 144 -gray -singlefile tree.pdf pdf", &output), 0)
        << output;
    ASSERT_EQ(testkit::run_command("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pgmraw -r144 "
                                   "-sOutputFile=ps.pgm tree.ps",
                                   &output),
              0)
        << output;
    const readers::InkImage svg = readers::read_pnm("svg.pnm");
    const readers::InkImage pdf = readers::read_pnm("pdf.pgm");
    const readers::InkImage ps = readers::read_pnm("ps.pgm");
    ASSERT_FALSE(svg.empty());
    ASSERT_FALSE(pdf.empty());
    ASSERT_FALSE(ps.empty());
    EXPECT_NEAR(svg.width, pdf.width, 1);
    EXPECT_NEAR(svg.height, pdf.height, 1);
    EXPECT_GT(readers::ink_count(svg, readers::Box{0, 0, svg.width - 1, svg.height - 1}), 1000);
    // Antialiasing differs at the ends of lines and in the names (aligned
    // names are drawn): a hundredth may differ, a missing branch would
    // leave far more.
    EXPECT_GT(covered(svg, pdf), 0.99);
    EXPECT_GT(covered(pdf, svg), 0.99);
    EXPECT_NEAR(ps.width, pdf.width, 1);
    EXPECT_NEAR(ps.height, pdf.height, 1);
    EXPECT_GT(covered(pdf, ps), 0.99);
    EXPECT_GT(covered(ps, pdf), 0.99);
  }
}

}  // namespace
