// The figure as the program writes it, read back by an XML parser
// (libxml2) and by the programs that draw SVG: every name a <text> element,
// once, whole, inside the page, at least the least size.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "figure_fixtures.h"
#include "testkit.h"

namespace {

using figure_fixtures::newick_text;
using figure_fixtures::random_tree;

std::string program() { return testkit::binary_dir() + "/treeplot"; }

struct SvgText {
  std::string text;
  double x = 0, y = 0, size = 0;
  bool rotated = false;
};

struct Svg {
  bool parsed = false;
  double width = 0, height = 0;
  std::vector<SvgText> texts;
};

std::string attribute(xmlNode* node, const char* name) {
  xmlChar* v = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (v == nullptr) return {};
  std::string s(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return s;
}

void collect(xmlNode* node, double size, Svg& svg) {
  for (xmlNode* n = node; n != nullptr; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    const std::string name = reinterpret_cast<const char*>(n->name);
    double here = size;
    const std::string fs = attribute(n, "font-size");
    if (!fs.empty()) here = std::atof(fs.c_str());
    if (name == "text") {
      SvgText t;
      xmlChar* content = xmlNodeGetContent(n);
      t.text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
      xmlFree(content);
      t.x = std::atof(attribute(n, "x").c_str());
      t.y = std::atof(attribute(n, "y").c_str());
      t.size = here;
      t.rotated = !attribute(n, "transform").empty();
      svg.texts.push_back(t);
      continue;
    }
    collect(n->children, here, svg);
  }
}

Svg read_svg(const std::string& bytes) {
  Svg svg;
  xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "figure.svg", nullptr,
                              XML_PARSE_NONET | XML_PARSE_HUGE);
  if (doc == nullptr) return svg;
  xmlNode* root = xmlDocGetRootElement(doc);
  svg.parsed = root != nullptr && std::string(reinterpret_cast<const char*>(root->name)) == "svg";
  if (svg.parsed) {
    std::istringstream box(attribute(root, "viewBox"));
    double x0 = -1, y0 = -1;
    box >> x0 >> y0 >> svg.width >> svg.height;
    collect(root->children, 0, svg);
  }
  xmlFreeDoc(doc);
  return svg;
}

// Every tip's name is the text of exactly one <text>, level, inside the
// page, at least `least` points.
void expect_names(const figure_fixtures::TreeHolder& h, const Svg& svg, double least) {
  ASSERT_TRUE(svg.parsed);
  std::map<std::string, int> seen;
  for (const SvgText& t : svg.texts) {
    ++seen[t.text];
    EXPECT_FALSE(t.rotated) << t.text;
    EXPECT_GE(t.size, least) << t.text;
    EXPECT_GE(t.x, 0) << t.text;
    EXPECT_LE(t.x, svg.width) << t.text;
    EXPECT_GT(t.y, 0) << t.text;
    EXPECT_LT(t.y, svg.height) << t.text;
  }
  for (std::size_t i = 0; i < h.view.size(); ++i) {
    if (h.view.tip[i]) {
      EXPECT_EQ(seen[h.names[i]], 1) << "'" << h.names[i] << "'";
    }
  }
}

TEST(FigureSvg, EveryNameOnceAsTextForTreesOfEverySize) {
  testkit::ScratchDir dir;
  uint32_t seed = 11;
  for (const int tips : {3, 10, 57, 400, 2500, 10000}) {
    SCOPED_TRACE(tips);
    // Names of up to 30 characters: what every reader keeps whole.
    const auto h = random_tree(tips, seed++, tips % 2 == 0, true, 20);
    testkit::write_file("tree.nwk", newick_text(h));
    std::string output;
    ASSERT_EQ(testkit::run_command(program() + " --reader newick --support tree.nwk -o tree.svg",
                                   &output),
              0)
        << output;
    const Svg svg = read_svg(testkit::read_file("tree.svg"));
    expect_names(h, svg, 6);
    // The automatic page keeps an A4 sheet's width.
    EXPECT_NEAR(svg.width, 595.28, 0.01);
  }
}

TEST(FigureSvg, OnA4TheNamesShrinkOrTheRunNamesThePageItNeeds) {
  testkit::ScratchDir dir;
  const auto small = random_tree(60, 5, true, false, 20);
  testkit::write_file("small.nwk", newick_text(small));
  std::string output;
  ASSERT_EQ(testkit::run_command(program() + " --reader newick small.nwk --page A4 -o small.svg",
                                 &output),
            0)
      << output;
  const Svg svg = read_svg(testkit::read_file("small.svg"));
  expect_names(small, svg, 6);
  EXPECT_NEAR(svg.width, 595.28, 0.01);
  EXPECT_NEAR(svg.height, 841.89, 0.01);

  // SVG holds one page: a tree too large for A4 at 6 pt stops, names the
  // page it needs, and leaves no file.
  const auto large = random_tree(3000, 6, true, false, 20);
  testkit::write_file("large.nwk", newick_text(large));
  EXPECT_EQ(testkit::run_command(program() + " --reader newick large.nwk --page A4 -o large.svg",
                                 &output),
            1);
  EXPECT_NE(output.find("the tree needs a page 21.0 x "), std::string::npos) << output;
  EXPECT_FALSE(std::ifstream("large.svg").good());
}

TEST(FigureSvg, NamesComeBackUnchanged) {
  testkit::ScratchDir dir;
  // Latin with diacritics, Greek, CJK, a quote inside a quoted name, XML's
  // own characters, and runs of blanks.
  const std::vector<std::string> names = {"Ångström sp.",  "Αθηνά γλαύξ", "O'Brien's tree",
                                          "a < b & c > d", "two  blanks", "中文名"};
  std::string text = "(";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 0) text += ",";
    text += "'";
    for (char c : names[i]) text += c == '\'' ? std::string("''") : std::string(1, c);
    text += "':1";
  }
  text += ");\n";
  testkit::write_file("u.nwk", text);
  std::string output;
  ASSERT_EQ(testkit::run_command(program() + " --reader newick u.nwk -o u.svg", &output), 0)
      << output;
  const Svg svg = read_svg(testkit::read_file("u.svg"));
  ASSERT_TRUE(svg.parsed);
  std::map<std::string, int> seen;
  for (const SvgText& t : svg.texts) ++seen[t.text];
  for (const std::string& n : names) EXPECT_EQ(seen[n], 1) << n;
}

// Drawn by librsvg: the picture has ink where the tree is (left) and
// where the names are (right of the middle).
TEST(FigureSvg, ARealReaderDrawsTheTreeAndTheNames) {
  if (!testkit::have_program("rsvg-convert")) {
    if (std::getenv("CI") != nullptr) FAIL() << "the reader rsvg-convert is missing, and CI is set";
    GTEST_SKIP() << "the reader rsvg-convert is missing";
  }
  testkit::ScratchDir dir;
  testkit::write_file("tree.nwk", testkit::read_file(testkit::source_dir() + "/examples/treefile"));
  std::string output;
  ASSERT_EQ(testkit::run_command(program() + " tree.nwk -o tree.svg", &output), 0) << output;
  ASSERT_EQ(testkit::run_command("rsvg-convert -b white -f png tree.svg -o tree.png && "
                                 "pngtopnm tree.png > tree.pnm 2>/dev/null || "
                                 "convert tree.png tree.pnm",
                                 &output),
            0)
      << output;
  // A plain PPM: count dark pixels in the left and right halves.
  const std::string ppm = testkit::read_file("tree.pnm");
  std::istringstream in(ppm);
  std::string magic;
  int w = 0, h = 0, maxval = 0;
  in >> magic >> w >> h >> maxval;
  in.get();
  ASSERT_EQ(magic, "P6");
  ASSERT_GT(w, 100);
  const std::string pixels = ppm.substr(static_cast<std::size_t>(in.tellg()));
  ASSERT_GE(pixels.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  long left = 0, right = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(pixels.data()) +
                      (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                       static_cast<std::size_t>(x)) *
                          3;
      if (p[0] + p[1] + p[2] < 3 * 128) (x < w / 2 ? left : right) += 1;
    }
  }
  EXPECT_GT(left, 200);
  EXPECT_GT(right, 200);
}

}  // namespace
