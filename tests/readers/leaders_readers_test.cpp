// The dotted leaders of --align-names, read back: in the SVG (parsed by
// libxml2) each leader is a dashed stroke of equal dots and gaps, drawn
// from the name back to the tip in whole dots; in the PNG (pngtopnm) and
// the PDF (poppler's two rasterisers and Ghostscript) a leader's row is a
// run of dots with gaps between them, not one line.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "readers/render.h"
#include "testkit.h"

namespace {

std::string program() { return testkit::binary_dir() + "/treeplot"; }

std::string attribute(xmlNode* n, const char* name) {
  xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
  std::string s = v != nullptr ? reinterpret_cast<const char*>(v) : "";
  xmlFree(v);
  return s;
}

// A leader as the SVG draws it: from (from, y) at the name back to (to, y)
// towards the tip, in dots `width` long and `width` apart.
struct Leader {
  double from, to, y, width;
};

// Every subpath "M x y H x2" of the dashed paths of the SVG; fails the
// test when a dashed path is not one of equal dots and gaps of its width.
std::vector<Leader> svg_leaders(const std::string& path) {
  const std::string bytes = testkit::read_file(path);
  xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "tree.svg", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR);
  if (doc == nullptr) {
    ADD_FAILURE() << "the SVG does not parse";
    return {};
  }
  std::vector<Leader> leaders;
  std::vector<xmlNode*> todo{xmlDocGetRootElement(doc)};
  while (!todo.empty()) {
    xmlNode* n = todo.back();
    todo.pop_back();
    for (; n != nullptr; n = n->next) {
      if (n->type != XML_ELEMENT_NODE) continue;
      if (n->children != nullptr) todo.push_back(n->children);
      const std::string dashes = attribute(n, "stroke-dasharray");
      if (std::string(reinterpret_cast<const char*>(n->name)) != "path" || dashes.empty()) continue;
      const double width = std::atof(attribute(n, "stroke-width").c_str());
      std::istringstream in(dashes);
      double on = 0, off = 0;
      in >> on >> off;
      EXPECT_GT(width, 0);
      EXPECT_DOUBLE_EQ(on, width) << dashes;
      EXPECT_DOUBLE_EQ(off, width) << dashes;
      // No cap: a cap would swell each dot into the gap.
      EXPECT_TRUE(attribute(n, "stroke-linecap").empty() ||
                  attribute(n, "stroke-linecap") == "butt");
      const std::string d = attribute(n, "d");
      std::size_t at = 0;
      while ((at = d.find('M', at)) != std::string::npos) {
        double x = 0, y = 0, x2 = 0;
        char h = 0;
        std::istringstream piece(d.substr(at + 1));
        piece >> x >> y >> h >> x2;
        EXPECT_EQ(h, 'H') << "a leader of the rectangular figure is level: " << d.substr(at, 40);
        leaders.push_back(Leader{x, x2, y, width});
        ++at;
      }
    }
  }
  xmlFreeDoc(doc);
  return leaders;
}

// Ink runs of one row of a picture, between x0 and x1 (pixels).
int runs_between(const readers::InkImage& img, double x0, double x1, int y) {
  const int left = static_cast<int>(std::ceil(std::fmin(x0, x1)));
  const int right = static_cast<int>(std::floor(std::fmax(x0, x1)));
  return readers::row_runs(img, readers::Box{left, y, right, y}, y, 0);
}

// Four tips, the deepest at depth 4 (b and c): a's name is set 2 units out
// from its tip, d's 1.5 units, each with a leader; the page is A4-wide, so
// a unit is about 120 pt and every leader well over a hundred dots long.
TEST(AlignedNames, LeadersAreDotsInTheSvgThePngAndThePdf) {
  for (const char* reader : {"pngtopnm", "pdftoppm", "pdftocairo", "gs"}) {
    TREEPLOT_REQUIRE_READER(reader);
  }
  testkit::ScratchDir dir;
  testkit::write_file("tree.nwk", "((a:1,b:3):1,(c:2,d:0.5):2);\n");
  std::string output;
  for (const char* format : {"svg", "png", "pdf"}) {
    ASSERT_EQ(testkit::run_command(
                  program() + " --reader newick --align-names tree.nwk -o tree." + format, &output),
              0)
        << output;
  }
  const std::vector<Leader> leaders = svg_leaders("tree.svg");
  ASSERT_EQ(leaders.size(), 2u);
  for (const Leader& l : leaders) {
    // Drawn from the name's side back to the tip, in whole dots: the
    // stretch is an odd number of widths.
    EXPECT_GT(l.from, l.to);
    const double widths = (l.from - l.to) / l.width;
    EXPECT_NEAR(widths, std::round(widths), 0.02) << widths;
    EXPECT_EQ(static_cast<long>(std::round(widths)) % 2, 1) << widths;
    EXPECT_GT(widths, 100);
  }

  // The PNG at its 150 dpi; the PDF drawn at 300 dpi by poppler's own
  // rasteriser, by its cairo one (the one of the desktop's viewers) and by
  // Ghostscript: along each leader's row, at least one run of ink for
  // every four widths of its length (a solid line would be one run).
  ASSERT_EQ(testkit::run_command("pngtopnm tree.png > png.pnm", &output), 0) << output;
  ASSERT_EQ(testkit::run_command("pdftoppm -r 300 -gray -singlefile tree.pdf splash", &output), 0)
      << output;
  ASSERT_EQ(testkit::run_command("pdftocairo -r 300 -png -gray -singlefile tree.pdf cairo && "
                                 "pngtopnm cairo.png > cairo.pnm",
                                 &output),
            0)
      << output;
  ASSERT_EQ(testkit::run_command("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pgmraw -r300 "
                                 "-sOutputFile=gs.pgm tree.pdf",
                                 &output),
            0)
      << output;
  struct Picture {
    const char* path;
    double pixels_per_point;
  };
  for (const Picture& p : {Picture{"png.pnm", 150.0 / 72}, Picture{"splash.pgm", 300.0 / 72},
                           Picture{"cairo.pnm", 300.0 / 72}, Picture{"gs.pgm", 300.0 / 72}}) {
    SCOPED_TRACE(p.path);
    const readers::InkImage img = readers::read_pnm(p.path);
    ASSERT_FALSE(img.empty());
    for (const Leader& l : leaders) {
      const int y = static_cast<int>(std::floor(l.y * p.pixels_per_point));
      ASSERT_LT(y, img.height);
      // The middle of the leader, clear of the tip's branch and the name.
      const double x0 = (l.to + 2 * l.width) * p.pixels_per_point;
      const double x1 = (l.from - 2 * l.width) * p.pixels_per_point;
      const int runs = runs_between(img, x0, x1, y);
      EXPECT_GE(runs, static_cast<int>((l.from - l.to) / (4 * l.width))) << "row " << y;
    }
  }
}

}  // namespace
