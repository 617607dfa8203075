// The layouts and decorations through the program: the SVG read back by an
// XML parser (each colour on the elements of its clade, the texts there),
// the PNG and PDF drawn (pixels of a clade's colour where its rows are),
// and bad values ending with one line and status 2.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run/command_line.h"
#include "testkit.h"

namespace {

std::string program() { return testkit::binary_dir() + "/treeplot"; }
// The primates tree, kept with the tests: BEAST's annotations, a TAXA block
// and a TRANSLATE table, twelve tips.
std::string primates_copy() {
  const std::string here = testkit::source_dir() + "/examples/primates.beast.mcc.tre";
  return here;
}

struct Element {
  std::string tag, text, fill, stroke, transform, d;
  double x = 0, y = 0;
};

std::string attribute(xmlNode* node, const char* name) {
  xmlChar* v = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (v == nullptr) return {};
  std::string s(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return s;
}

// Every <text> and <path>, with the fill and stroke it inherits.
void collect(xmlNode* node, std::string fill, std::string stroke, std::vector<Element>& out) {
  for (xmlNode* n = node; n != nullptr; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    Element e;
    e.tag = reinterpret_cast<const char*>(n->name);
    const std::string f = attribute(n, "fill"), s = attribute(n, "stroke");
    e.fill = f.empty() ? fill : f;
    e.stroke = s.empty() ? stroke : s;
    if (e.tag == "text" || e.tag == "path") {
      xmlChar* content = xmlNodeGetContent(n);
      e.text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
      xmlFree(content);
      e.x = std::atof(attribute(n, "x").c_str());
      e.y = std::atof(attribute(n, "y").c_str());
      e.transform = attribute(n, "transform");
      e.d = attribute(n, "d");
      out.push_back(e);
      continue;
    }
    collect(n->children, e.fill, e.stroke, out);
  }
}

std::vector<Element> read_svg(const std::string& file) {
  const std::string bytes = testkit::read_file(file);
  std::vector<Element> out;
  xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "f.svg", nullptr,
                              XML_PARSE_NONET | XML_PARSE_HUGE);
  EXPECT_NE(doc, nullptr) << file << " is not XML";
  if (doc == nullptr) return out;
  collect(xmlDocGetRootElement(doc)->children, "#000000", "none", out);
  xmlFreeDoc(doc);
  return out;
}

std::map<std::string, std::string> text_fills(const std::vector<Element>& svg) {
  std::map<std::string, std::string> m;
  for (const Element& e : svg)
    if (e.tag == "text") m[e.text] = e.fill;
  return m;
}

int run(const std::string& args, std::string* output) {
  return testkit::run_command(program() + " " + args, output);
}

class Layouts : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::write_file("primates.tre", testkit::read_file(primates_copy()));
  }
  testkit::ScratchDir dir_;
};

const std::vector<std::string> tips = {"Gorilla",     "Homo sapiens",     "Hylobates",
                                       "Lemur catta", "M fascicularis",   "M mulatta",
                                       "M sylvanus",  "Macaca fuscata",   "Pan",
                                       "Pongo",       "Saimiri sciureus", "Tarsius syrichta"};

TEST_F(Layouts, EveryLayoutWritesEveryNameOnceTurnedWhereItTurns) {
  for (const std::string layout : {"rectangular", "circular", "unrooted"}) {
    std::string out;
    ASSERT_EQ(run("primates.tre --layout " + layout + " -o t.svg", &out), 0) << out;
    std::map<std::string, int> seen;
    std::size_t turned = 0;
    for (const Element& e : read_svg("t.svg")) {
      if (e.tag != "text") continue;
      ++seen[e.text];
      turned += !e.transform.empty();
    }
    for (const std::string& t : tips) EXPECT_EQ(seen[t], 1) << layout << ": " << t;
    if (layout == "rectangular") {
      EXPECT_EQ(turned, 0u);
    } else {
      EXPECT_GE(turned, 8u) << layout;
    }
  }
}

TEST_F(Layouts, ACladeColourIsOnItsNamesAndBranchesOnly) {
  std::string out;
  ASSERT_EQ(run("primates.tre --color-clade Homo_sapiens,Pan=#d62728 --color-clade "
                "M_mulatta,M_sylvanus=steelblue -o t.svg",
                &out),
            0)
      << out;
  const auto svg = read_svg("t.svg");
  const auto fills = text_fills(svg);
  for (const std::string& t : tips) {
    // The macaques' clade: M. sylvanus and the three others.
    const std::string want = t == "Homo sapiens" || t == "Pan" ? "#d62728"
                             : t[0] == 'M'                     ? "#4682b4"
                                                               : "#000000";
    EXPECT_EQ(fills.at(t), want) << t;
  }
  // The clade's branches: a path of its colour with lines in it.
  bool red = false, blue = false;
  for (const Element& e : svg) {
    if (e.tag != "path" || e.fill != "none") continue;
    red |= e.stroke == "#d62728" && e.d.find('H') != std::string::npos;
    blue |= e.stroke == "#4682b4";
  }
  EXPECT_TRUE(red);
  EXPECT_TRUE(blue);
}

TEST_F(Layouts, TipColoursFromATableAndAnnotationColours) {
  testkit::write_file("tips.tsv", "# name\tcolour\nHomo_sapiens\tfirebrick\nPan\t#00ff00\n");
  std::string out;
  ASSERT_EQ(run("primates.tre --color-tips tips.tsv -o t.svg", &out), 0) << out;
  auto fills = text_fills(read_svg("t.svg"));
  EXPECT_EQ(fills["Homo sapiens"], "#b22222");
  EXPECT_EQ(fills["Pan"], "#00ff00");
  EXPECT_EQ(fills["Gorilla"], "#000000");

  // FigTree's own colour annotation, and a discrete value with a legend.
  testkit::write_file("fig.tre",
                      "((A[&!color=#ff0000,host=bat]:1,B[&!color=#ff0000,host=bat]:1):1,"
                      "(C[&!color=#0000ff,host=cow]:1,D[&host=human]:1):1);\n");
  ASSERT_EQ(run("fig.tre --color-by '!color' -o f.svg", &out), 0) << out;
  fills = text_fills(read_svg("f.svg"));
  EXPECT_EQ(fills["A"], "#ff0000");
  EXPECT_EQ(fills["C"], "#0000ff");
  EXPECT_EQ(fills["D"], "#000000");
  ASSERT_EQ(run("fig.tre --color-by host -o h.svg", &out), 0) << out;
  fills = text_fills(read_svg("h.svg"));
  EXPECT_EQ(fills.count("host"), 1u);  // the legend's title
  EXPECT_EQ(fills["bat"], "#000000");  // legend texts in the text colour...
  EXPECT_NE(fills["A"], fills["C"]);   // ...the names in their value's colour
  EXPECT_EQ(fills["A"], fills["B"]);
  EXPECT_NE(fills["C"], fills["D"]);
}

TEST_F(Layouts, CladeLabelsCollapsedCladesAxisAndNodeBarsAreInTheSvg) {
  std::string out;
  ASSERT_EQ(run("primates.tre --clade-label Homo_sapiens,Hylobates=Apes --collapse "
                "M_mulatta,M_sylvanus=Macaques --axis time --node-bars height_95%_HPD -o t.svg",
                &out),
            0)
      << out;
  const auto svg = read_svg("t.svg");
  std::map<std::string, int> texts;
  std::size_t translucent = 0;
  for (const Element& e : svg) {
    if (e.tag == "text") ++texts[e.text];
  }
  const std::string bytes = testkit::read_file("t.svg");
  // Node bars and the collapsed triangle are filled and see-through.
  std::size_t from = 0;
  while ((from = bytes.find("fill-opacity", from)) != std::string::npos) ++translucent, ++from;
  EXPECT_EQ(texts["Apes"], 1);
  EXPECT_EQ(texts["Macaques"], 1);
  for (const char* hidden : {"M mulatta", "M sylvanus", "M fascicularis", "Macaca fuscata"})
    EXPECT_EQ(texts.count(hidden), 0u) << hidden;
  // The root lies some 74 units back: ticks every 10, from 0.
  for (const char* tick : {"0", "10", "20", "30", "40", "50", "60", "70"})
    EXPECT_EQ(texts[tick], 1) << tick;
  // One bar for each interior node outside the collapsed clade (11 nodes,
  // 3 inside it, plus the collapsed clade's own node), and the triangle.
  EXPECT_EQ(translucent, 8u + 1u + 1u);
}

// The turned layouts' axes as a reader finds them: the values in the SVG
// (read by an XML parser) and in the PDF's text (pdftotext). The root lies
// some 74 units back: round values every 10.
TEST_F(Layouts, TheTurnedLayoutsAxesAreInTheSvgAndThePdf) {
  struct Case {
    std::string args;
    std::vector<std::string> values;  // every one of them, once
    bool one_line;                    // all on one horizontal line (a ruler, or the gap's middle)
  };
  const std::vector<Case> cases = {
      // No gap: a ruler under the circle, from the root (70 before the
      // youngest tip) to the youngest tips (0).
      {"--layout circular --axis time", {"0", "10", "20", "30", "40", "50", "60", "70"}, true},
      // A fan: the outer rings' values in the gap, on its middle line; the
      // gap is too narrow for those near the centre.
      {"--layout circular --open-angle 60 --axis time", {"0", "10", "20", "30", "40"}, true},
      {"--layout circular --open-angle 60 --axis length",
       {"20", "30", "40", "50", "60", "70"},
       true},
      // Unrooted: a ruler of durations.
      {"--layout unrooted --axis time", {"0", "10", "20", "duration"}, false},
  };
  const bool have_pdftotext = testkit::have_program("pdftotext");
  if (!have_pdftotext && std::getenv("CI") != nullptr)
    FAIL() << "the reader pdftotext is missing, and CI is set";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string out;
    ASSERT_EQ(run("primates.tre " + c.args + " -o t.svg", &out), 0) << out;
    std::map<std::string, int> count;
    std::map<std::string, double> y;
    for (const Element& e : read_svg("t.svg")) {
      if (e.tag != "text") continue;
      ++count[e.text];
      y[e.text] = e.y;
      if (std::find(c.values.begin(), c.values.end(), e.text) != c.values.end()) {
        EXPECT_TRUE(e.transform.empty()) << e.text << " is turned";
      }
    }
    for (const std::string& v : c.values) {
      EXPECT_EQ(count[v], 1) << v;
      if (c.one_line) {
        EXPECT_NEAR(y[v], y[c.values.front()], 1.0) << v;
      }
    }
    if (!have_pdftotext) continue;
    ASSERT_EQ(run("primates.tre " + c.args + " -o t.pdf", &out), 0) << out;
    ASSERT_EQ(testkit::run_command("pdftotext -raw t.pdf -", &out), 0) << out;
    std::istringstream words(out);
    std::map<std::string, int> found;
    for (std::string w; words >> w;) ++found[w];
    for (const std::string& v : c.values) EXPECT_GE(found[v], 1) << v << " not in the PDF";
  }
  if (!have_pdftotext) GTEST_SKIP() << "the reader pdftotext is missing";
}

// Node bars on the unrooted primates: one translucent bar for each of the
// 11 interior nodes (the tips' heights are known), in the SVG and drawn.
TEST_F(Layouts, TheUnrootedPrimatesHaveABarOnEveryInteriorNode) {
  std::string out;
  ASSERT_EQ(run("primates.tre --layout unrooted --node-bars height_95%_HPD -o t.svg", &out), 0)
      << out;
  const std::string bytes = testkit::read_file("t.svg");
  std::size_t translucent = 0;
  for (std::size_t from = 0; (from = bytes.find("fill-opacity", from)) != std::string::npos; ++from)
    ++translucent;
  EXPECT_EQ(translucent, 11u);
}

// Where the clade's rows are, its colour is in the picture; elsewhere not.
TEST_F(Layouts, ThePngAndThePdfHaveTheCladesColourWhereTheCladeIs) {
  for (const char* tool : {"pngtopnm", "pdftoppm"}) {
    if (!testkit::have_program(tool)) {
      if (std::getenv("CI") != nullptr)
        FAIL() << "the reader " << tool << " is missing, and CI is set";
      GTEST_SKIP() << "the reader " << tool << " is missing";
    }
  }
  std::string out;
  const std::string look = "primates.tre --color-clade Homo_sapiens,Pan=#ff0000 ";
  ASSERT_EQ(run(look + "-o t.svg", &out), 0) << out;
  ASSERT_EQ(run(look + "--dpi 72 -o t.png", &out), 0) << out;
  ASSERT_EQ(run(look + "-o t.pdf", &out), 0) << out;
  // The rows of Homo sapiens and Pan, in points from the SVG of the same figure.
  double top = INFINITY, bottom = -INFINITY;
  for (const Element& e : read_svg("t.svg")) {
    if (e.tag != "text" || (e.text != "Homo sapiens" && e.text != "Pan")) continue;
    top = std::min(top, e.y);
    bottom = std::max(bottom, e.y);
  }
  ASSERT_LT(top, bottom);
  ASSERT_EQ(testkit::run_command("pngtopnm t.png > png.ppm && pdftoppm -r 72 -singlefile t.pdf pdf",
                                 &out),
            0)
      << out;
  for (const char* picture : {"png.ppm", "pdf.ppm"}) {
    SCOPED_TRACE(picture);
    const std::string ppm = testkit::read_file(picture);
    std::istringstream in(ppm);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    in.get();
    ASSERT_EQ(magic, "P6");
    const std::size_t start =
        ppm.size() - static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3;
    std::size_t inside = 0, outside = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const auto* p = reinterpret_cast<const unsigned char*>(
            ppm.data() + start + (static_cast<std::size_t>(y) * w + x) * 3);
        if (!(p[0] > 200 && p[1] < 80 && p[2] < 80)) continue;
        // 72 dpi: a pixel is a point. The clade's rows, and the branch
        // joining them half-way, lie within a row of its names' baselines.
        if (y >= top - 14 && y <= bottom + 4) {
          ++inside;
        } else {
          ++outside;
        }
      }
    }
    EXPECT_GT(inside, 100u);
    EXPECT_EQ(outside, 0u);
  }
  // The PDF's text holds the names.
  if (testkit::have_program("pdftotext")) {
    ASSERT_EQ(testkit::run_command("pdftotext t.pdf - | grep -c 'Homo sapiens'", &out), 0) << out;
  }
}

struct Ppm {
  int w = 0, h = 0;
  std::string bytes;
  std::size_t start = 0;
  const unsigned char* at(int x, int y) const {
    return reinterpret_cast<const unsigned char*>(bytes.data() + start +
                                                  (static_cast<std::size_t>(y) * w + x) * 3);
  }
};

Ppm read_ppm(const std::string& file) {
  Ppm p;
  p.bytes = testkit::read_file(file);
  std::istringstream in(p.bytes);
  std::string magic;
  int maxval = 0;
  in >> magic >> p.w >> p.h >> maxval;
  EXPECT_EQ(magic, "P6") << file;
  p.start = p.bytes.size() - static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h) * 3;
  return p;
}

// A stretch of the picture: points within `radius` of the segment a-b.
struct Capsule {
  double ax, ay, bx, by, radius;
  bool holds(double x, double y) const {
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) <= radius;
  }
};

// The lines of an SVG path of absolute M, L, H, V and A commands, each as a
// capsule (an arc by its chord, the radius taking in its bulge).
void path_capsules(const std::string& d, double radius, std::vector<Capsule>& out) {
  std::istringstream in(d);
  double x = 0, y = 0;
  char command = 0;
  while (in >> std::ws && in.peek() != EOF) {
    if (std::isalpha(in.peek())) command = static_cast<char>(in.get());
    double nx = x, ny = y;
    if (command == 'M' || command == 'L') {
      in >> nx >> ny;
    } else if (command == 'H') {
      in >> nx;
    } else if (command == 'V') {
      in >> ny;
    } else if (command == 'A') {
      double rx, ry, rot, large, sweep;
      in >> rx >> ry >> rot >> large >> sweep >> nx >> ny;
    } else {
      ADD_FAILURE() << "path command " << command << " in " << d;
      return;
    }
    if (in.fail()) return;
    if (command != 'M') out.push_back(Capsule{x, y, nx, ny, radius});
    x = nx;
    y = ny;
  }
}

// Each turned layout with one clade in red, in the PNG and in the PDF
// (drawn by pdftoppm): red pixels where the clade's names and branches are,
// as the SVG of the same figure places them, and none elsewhere.
TEST_F(Layouts, TheCladesColourShowsWhereTheCladeIsInEveryLayoutsPngAndPdf) {
  for (const char* tool : {"pngtopnm", "pdftoppm"}) {
    if (!testkit::have_program(tool)) {
      if (std::getenv("CI") != nullptr)
        FAIL() << "the reader " << tool << " is missing, and CI is set";
      GTEST_SKIP() << "the reader " << tool << " is missing";
    }
  }
  for (const std::string layout : {"circular", "unrooted"}) {
    SCOPED_TRACE(layout);
    std::string out;
    const std::string look =
        "primates.tre --layout " + layout + " --color-clade Homo_sapiens,Pan=#ff0000 ";
    ASSERT_EQ(run(look + "-o t.svg", &out), 0) << out;
    ASSERT_EQ(run(look + "--dpi 72 -o t.png", &out), 0) << out;
    ASSERT_EQ(run(look + "-o t.pdf", &out), 0) << out;
    // The clade's place, from the SVG: its two names (whatever their
    // colour), each a stretch from its anchor along its turn, and the
    // red lines. 72 dpi: a pixel is a point.
    std::vector<Capsule> clade;
    std::set<std::string> red_texts;
    for (const Element& e : read_svg("t.svg")) {
      if (e.tag == "text" && e.fill == "#ff0000") red_texts.insert(e.text);
      if (e.tag == "text" && (e.text == "Homo sapiens" || e.text == "Pan")) {
        double angle = 0;  // SVG's rotate(a x y): clockwise as seen
        if (e.transform.rfind("rotate(", 0) == 0) angle = std::atof(e.transform.c_str() + 7);
        const double w = 0.7 * 10 * static_cast<double>(e.text.size());
        const double a = angle * 3.14159265358979 / 180;
        // The text runs from x along its turn; an end-anchored one back.
        const double ux = std::cos(a), uy = std::sin(a);
        clade.push_back(Capsule{e.x - ux * w, e.y - uy * w, e.x + ux * w, e.y + uy * w, 12});
      }
      if (e.tag == "path" && e.stroke == "#ff0000") path_capsules(e.d, 10, clade);
    }
    EXPECT_EQ(red_texts, (std::set<std::string>{"Homo sapiens", "Pan"}));
    ASSERT_GE(clade.size(), 4u);
    ASSERT_EQ(testkit::run_command(
                  "pngtopnm t.png > png.ppm && pdftoppm -r 72 -singlefile t.pdf pdf", &out),
              0)
        << out;
    for (const char* picture : {"png.ppm", "pdf.ppm"}) {
      SCOPED_TRACE(picture);
      const Ppm ppm = read_ppm(picture);
      std::size_t inside = 0, outside = 0;
      for (int y = 0; y < ppm.h; ++y) {
        for (int x = 0; x < ppm.w; ++x) {
          const unsigned char* p = ppm.at(x, y);
          if (!(p[0] > 200 && p[1] < 80 && p[2] < 80)) continue;
          const double px = x + 0.5, py = y + 0.5;
          const bool in = std::any_of(clade.begin(), clade.end(),
                                      [&](const Capsule& c) { return c.holds(px, py); });
          ++(in ? inside : outside);
        }
      }
      EXPECT_GT(inside, 100u);
      EXPECT_EQ(outside, 0u);
    }
  }
}

// A real reader draws the turned layouts: librsvg takes the file and the
// picture has ink round its middle (the names and branches circle it).
TEST_F(Layouts, LibrsvgDrawsTheCircularAndUnrootedTrees) {
  for (const char* tool : {"rsvg-convert", "pngtopnm"}) {
    if (!testkit::have_program(tool)) {
      if (std::getenv("CI") != nullptr)
        FAIL() << "the reader " << tool << " is missing, and CI is set";
      GTEST_SKIP() << "the reader " << tool << " is missing";
    }
  }
  for (const std::string layout : {"circular", "unrooted"}) {
    SCOPED_TRACE(layout);
    std::string out;
    ASSERT_EQ(run("primates.tre --layout " + layout + " -o t.svg", &out), 0) << out;
    ASSERT_EQ(testkit::run_command(
                  "rsvg-convert -b white -f png t.svg -o r.png && pngtopnm r.png > r.ppm", &out),
              0)
        << out;
    const std::string ppm = testkit::read_file("r.ppm");
    std::istringstream in(ppm);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    ASSERT_EQ(magic, "P6");
    const std::size_t start =
        ppm.size() - static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3;
    // Dark pixels in each quarter of the picture.
    std::size_t quarter[4] = {0, 0, 0, 0};
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const auto* p = reinterpret_cast<const unsigned char*>(
            ppm.data() + start + (static_cast<std::size_t>(y) * w + x) * 3);
        if (p[0] < 128 && p[1] < 128 && p[2] < 128)
          ++quarter[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)];
      }
    }
    // The circle fills every quarter; the unrooted tree spreads from its
    // centre, so at least three.
    std::size_t inked = 0;
    for (std::size_t q : quarter) inked += q > (layout == "circular" ? 200u : 20u);
    EXPECT_GE(inked, layout == "circular" ? 4u : 3u);
  }
}

// A random tree in Newick: names of letters only and support values of
// one digit (1 to 9), so that every number a reader finds is a value.
// pdftotext cuts a turned word of several digits at some angles, as it
// cuts turned names.
std::string digit_tree(int tip_count, unsigned seed, std::vector<std::string>& values) {
  testkit::RandomTreeShape shape;
  shape.min_tips = shape.max_tips = tip_count;
  shape.max_children = 2;
  shape.letter_number_names = 3;
  shape.interior_label_percent = 100;
  shape.interior_label_texts = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  shape.label_root = false;  // the root has no branch to carry a value
  testkit::Rng rng(seed);
  const std::string tree = testkit::random_newick(rng, shape);
  // The values are the labels after the groups' closing parentheses.
  for (std::size_t at = tree.find(')'); at != std::string::npos; at = tree.find(')', at + 1)) {
    std::size_t end = at + 1;
    while (std::isdigit(static_cast<unsigned char>(tree[end]))) ++end;
    if (end > at + 1) values.push_back(tree.substr(at + 1, end - at - 1));
  }
  return tree;
}

// Every number among the words pdftotext finds in a PDF (with -bbox), each
// word's box checked inside its page.
std::multiset<std::string> pdf_numbers(const std::string& file) {
  std::string out;
  EXPECT_EQ(testkit::run_command("pdftotext -bbox " + file + " -", &out), 0) << out;
  std::multiset<std::string> numbers;
  double width = 0, height = 0;
  std::istringstream lines(out);
  const auto number_of = [](const std::string& line, const std::string& key) {
    const std::size_t at = line.find(key + "=\"");
    return at == std::string::npos ? NAN : std::atof(line.c_str() + at + key.size() + 2);
  };
  for (std::string line; std::getline(lines, line);) {
    if (line.find("<page ") != std::string::npos) {
      width = number_of(line, "width");
      height = number_of(line, "height");
      continue;
    }
    const std::size_t open = line.find("<word "), close = line.find("</word>");
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::size_t gt = line.find('>', open);
    const std::string word = line.substr(gt + 1, close - gt - 1);
    if (word.empty() || !std::all_of(word.begin(), word.end(), [](char ch) {
          return std::isdigit(static_cast<unsigned char>(ch));
        }))
      continue;
    numbers.insert(word);
    EXPECT_GE(number_of(line, "xMin"), -0.5) << word;
    EXPECT_GE(number_of(line, "yMin"), -0.5) << word;
    EXPECT_LE(number_of(line, "xMax"), width + 0.5) << word;
    EXPECT_LE(number_of(line, "yMax"), height + 0.5) << word;
  }
  return numbers;
}

// Support values on the turned layouts as readers find them: each value
// asked for once, in the SVG (an XML parser) and in the PDF (pdftotext),
// on the BEAST primates tree's posteriors and on random trees up to 2,000
// tips; on a circle, a fan and unrooted.
TEST_F(Layouts, TheTurnedLayoutsDrawEverySupportValueOnceInTheSvgAndThePdf) {
  const bool have_pdftotext = testkit::have_program("pdftotext");
  if (!have_pdftotext && std::getenv("CI") != nullptr)
    FAIL() << "the reader pdftotext is missing, and CI is set";
  struct Case {
    std::string file, args;
    std::multiset<std::string> values;
  };
  std::vector<Case> cases;
  for (const std::string layout :
       {"--layout circular", "--layout circular --open-angle 90", "--layout unrooted"}) {
    // The root's posterior is not drawn: ten interior nodes below it, all
    // drawn as 1 (0.9987 to 1.0 with two decimals); seven of them of at
    // least 0.9995.
    cases.push_back({"primates.tre", layout + " --support posterior",
                     std::multiset<std::string>{"1", "1", "1", "1", "1", "1", "1", "1", "1", "1"}});
    cases.push_back({"primates.tre", layout + " --support posterior --support-min 0.9995",
                     std::multiset<std::string>{"1", "1", "1", "1", "1", "1", "1"}});
  }
  unsigned seed = 40;
  for (const int count : {3, 40, 300, 2000}) {
    for (const std::string layout :
         {"--layout circular", "--layout circular --open-angle 90", "--layout unrooted"}) {
      std::vector<std::string> values;
      const std::string file = "random" + std::to_string(seed) + ".nwk";
      testkit::write_file(file, digit_tree(count, ++seed, values));
      cases.push_back({file, layout + " --support", {values.begin(), values.end()}});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.args);
    std::string out;
    ASSERT_EQ(run(c.file + " " + c.args + " -o t.svg", &out), 0) << out;
    EXPECT_EQ(out.find("support"), std::string::npos) << out;
    std::multiset<std::string> found;
    for (const Element& e : read_svg("t.svg")) {
      if (e.tag == "text" && !e.text.empty() &&
          std::all_of(e.text.begin(), e.text.end(),
                      [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }))
        found.insert(e.text);
    }
    EXPECT_EQ(found, c.values) << "in the SVG";
    if (!have_pdftotext) continue;
    ASSERT_EQ(run(c.file + " " + c.args + " -o t.pdf", &out), 0) << out;
    EXPECT_EQ(pdf_numbers("t.pdf"), c.values) << "in the PDF";
  }
  if (!have_pdftotext) GTEST_SKIP() << "the reader pdftotext is missing";
}

TEST_F(Layouts, BadValuesEndWithOneLineAndStatusTwo) {
  testkit::write_file("bad.tsv", "Homo_sapiens\tnot-a-colour\n");
  testkit::write_file("stranger.tsv", "Homo_erectus\tred\n");
  struct Case {
    std::string args, says;
  };
  const Case cases[] = {
      {"--color-clade Homo_sapiens,Yeti=red", "--color-clade: 'Yeti' is not a name in the tree"},
      {"--color-clade Homo_sapiens,Pan=reddish", "--color-clade: 'reddish' is no colour"},
      {"--color-clade Homo_sapiens", "--color-clade"},
      {"--color-by nosuchkey", "--color-by: no node of the tree has the annotation 'nosuchkey'"},
      {"--node-bars nosuchkey", "--node-bars: no node of the tree has the annotation 'nosuchkey'"},
      {"--node-bars height", "--node-bars: the annotation 'height' is no interval"},
      {"--collapse Lemur_catta,Pan=All",
       "--collapse: the clade of 'Lemur_catta,...' is the whole tree"},
      {"--clade-label Yeti,Pan=X", "--clade-label: 'Yeti' is not a name in the tree"},
      {"--color-tips bad.tsv", "bad.tsv, line 1: 'not-a-colour' is no colour"},
      {"--color-tips stranger.tsv", "'Homo_erectus' is not a name in the tree"},
      {"--color-tips missing.tsv", "--color-tips: can't read missing.tsv"},
      {"--layout spiral", "--layout"},
      {"--open-angle 400 --layout circular", "--open-angle"},
      {"--open-angle 30", "--open-angle: is for --layout circular"},
      {"--layout unrooted --axis time --time-origin 2020",
       "--time-origin: an unrooted tree has no direction of time"},
      {"--layout unrooted --clade-label Homo_sapiens,Lemur_catta=Most",
       "--clade-label: the clade 'Most' holds the centre of the unrooted drawing"},
      {"--layout circular --axis time --lengths no",
       "--axis: the tree is drawn without branch lengths"},
      {"--axis sideways", "--axis"},
      {"--time-origin 2020", "--time-origin: is for --axis time"},
      {"--axis time --lengths no", "--axis: the tree is drawn without branch lengths"},
      {"--layout circular --look classic", "belong to the figure look"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(run("primates.tre " + c.args + " -o t.svg", &out), 2) << c.args << ": " << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << ": " << out;
    // One line (a sanitizer build's own report of what it passed over
    // follows a line of dashes, and is not the program's).
    const std::string said = out.substr(0, out.find("\n---"));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'),
              said.empty() || said.back() == '\n' ? 1 : 0)
        << c.args << ": " << out;
    EXPECT_EQ(out.rfind("treeplot: ", 0), 0u) << out;
  }
}

// Whether `word` stands in `text` whole: not inside a longer option name
// (the man page writes each '-' as "\-", so "\-\-tree" must not be found in
// "\-\-trees" nor in "\-\-tree\-x").
bool has_whole(const std::string& text, const std::string& word, const std::string& dash) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    const bool starts =
        at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '-');
    const bool ends =
        end >= text.size() || !(std::isalnum(static_cast<unsigned char>(text[end])) ||
                                text[end] == '_' || text.compare(end, dash.size(), dash) == 0);
    if (starts && ends) return true;
  }
  return false;
}

// Every option of the command line, as its reader lists them (not a list
// kept by hand), is in --help, in the man page, and in an example of the
// README (a ```sh block), under one of its names.
TEST(Help, EveryOptionOfTheReaderIsInTheHelpTheManPageAndAnExample) {
  const char* argv[] = {"treeplot", "--help"};
  const treeplot::ParsedCommandLine parsed = treeplot::parse_command_line(2, argv);
  ASSERT_FALSE(parsed.run);
  ASSERT_GE(parsed.option_names.size(), 50u);
  // The program's own --help is the reader's.
  std::string help;
  ASSERT_EQ(testkit::run_command(program() + " --help", &help), 0);
  EXPECT_EQ(help, parsed.output);
  const std::string man = testkit::read_file(testkit::source_dir() + "/docs/treeplot.1");
  std::string examples;
  {
    std::istringstream readme(testkit::read_file(testkit::source_dir() + "/README.md"));
    bool in_sh = false;
    for (std::string line; std::getline(readme, line);) {
      if (line.rfind("```", 0) == 0) {
        in_sh = line == "```sh";
        continue;
      }
      if (in_sh) examples += line + "\n";
    }
  }
  ASSERT_FALSE(examples.empty());
  for (const std::vector<std::string>& names : parsed.option_names) {
    bool in_example = false;
    for (const std::string& name : names) {
      EXPECT_TRUE(has_whole(help, name, "-")) << name << " is not in --help";
      std::string escaped;
      for (char c : name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
      EXPECT_TRUE(has_whole(man, escaped, "\\-")) << name << " is not in the man page";
      in_example |= has_whole(examples, name, "-");
    }
    EXPECT_TRUE(in_example) << names.back() << " is in no example of the README";
  }
}

}  // namespace
