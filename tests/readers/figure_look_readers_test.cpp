// The figure look read back by the programs people open it with: the PDF's
// text by pdftotext (every name once, level, at least the least size,
// inside its page, no two names' boxes crossing), its pages by pdfinfo, the
// PNG's pixels after pngtopnm (ink where the tree and the names are).
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "figure/figure_fixtures.h"
#include "readers/render.h"
#include "testkit.h"
#include "tree/newick.h"
#include "tree/tree.h"

namespace {

using figure_fixtures::newick_text;
using figure_fixtures::random_tree;

std::string program() { return testkit::binary_dir() + "/treeplot"; }

struct Line {
  std::string text;
  double left, top, right, bottom;
};
struct PdfPage {
  double width = 0, height = 0;
  std::vector<Line> lines;
};

double number_of(xmlNode* n, const char* name) {
  xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
  const double d = v != nullptr ? std::atof(reinterpret_cast<const char*>(v)) : 0;
  xmlFree(v);
  return d;
}
bool named(xmlNode* n, const char* name) {
  return n->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(n->name)) == name;
}

// pdftotext's lines, each cut where its words leave one baseline: it may
// join texts of neighbouring rows that stand side by side into one line.
void lines_in(xmlNode* node, PdfPage& page) {
  for (xmlNode* n = node; n != nullptr; n = n->next) {
    if (named(n, "line")) {
      bool open = false;
      for (xmlNode* w = n->children; w != nullptr; w = w->next) {
        if (!named(w, "word")) continue;
        xmlChar* c = xmlNodeGetContent(w);
        const std::string word = reinterpret_cast<const char*>(c);
        xmlFree(c);
        const double left = number_of(w, "xMin"), top = number_of(w, "yMin");
        const double right = number_of(w, "xMax"), bottom = number_of(w, "yMax");
        if (!open || std::abs(top - page.lines.back().top) > 0.5) {
          page.lines.push_back(Line{word, left, top, right, bottom});
          open = true;
          continue;
        }
        Line& l = page.lines.back();
        l.text += ' ' + word;
        l.left = std::min(l.left, left);
        l.right = std::max(l.right, right);
        l.bottom = std::max(l.bottom, bottom);
      }
    } else if (n->type == XML_ELEMENT_NODE) {
      lines_in(n->children, page);
    }
  }
}

// pdftotext's words with their boxes, page by page; empty when it fails.
std::vector<PdfPage> pdf_lines(const std::string& pdf) {
  std::string output;
  if (testkit::run_command("pdftotext -bbox-layout '" + pdf + "' words.html", &output) != 0) {
    ADD_FAILURE() << "pdftotext refused " << pdf << ": " << output;
    return {};
  }
  std::vector<PdfPage> pages;
  const std::string bytes = testkit::read_file("words.html");
  xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "words.html", nullptr,
                              XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR);
  if (doc == nullptr) {
    ADD_FAILURE() << "pdftotext's words do not parse";
    return {};
  }
  std::vector<xmlNode*> todo{xmlDocGetRootElement(doc)};
  while (!todo.empty()) {
    xmlNode* n = todo.back();
    todo.pop_back();
    for (; n != nullptr; n = n->next) {
      if (named(n, "page")) {
        PdfPage p;
        p.width = number_of(n, "width");
        p.height = number_of(n, "height");
        lines_in(n->children, p);
        pages.push_back(p);
      } else if (n->type == XML_ELEMENT_NODE && n->children != nullptr) {
        todo.push_back(n->children);
      }
    }
  }
  // Pages were met in document order through a stack of first children:
  // the page elements sit side by side under one parent, so their order holds.
  xmlFreeDoc(doc);
  return pages;
}

// Blanks as pdftotext gives them back: runs of them are one, none at the ends.
std::string spaced(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The promises on every page: each tip's name is one line of text, once
// (level: its words on one baseline), at least `least` tall; every line inside its page; no two
// lines' boxes crossing.
void expect_legible(const figure_fixtures::TreeHolder& h, const std::vector<PdfPage>& pages,
                    double least, double page_width, double page_height) {
  ASSERT_FALSE(pages.empty());
  std::map<std::string, int> seen;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const PdfPage& page = pages[p];
    SCOPED_TRACE("page " + std::to_string(p + 1));
    if (page_width > 0) {
      EXPECT_NEAR(page.width, page_width, 0.5);
      EXPECT_NEAR(page.height, page_height, 0.5);
    }
    EXPECT_LE(page.width, 14400);
    EXPECT_LE(page.height, 14400);
    for (std::size_t i = 0; i < page.lines.size(); ++i) {
      const Line& a = page.lines[i];
      ++seen[a.text];
      EXPECT_GE(a.bottom - a.top, least) << a.text;
      EXPECT_GE(a.left, 0) << a.text;
      EXPECT_GE(a.top, 0) << a.text;
      EXPECT_LE(a.right, page.width) << a.text;
      EXPECT_LE(a.bottom, page.height) << a.text;
      for (std::size_t j = i + 1; j < page.lines.size(); ++j) {
        const Line& b = page.lines[j];
        // The glyphs' boxes of neighbouring rows may touch; less than a
        // hundredth of a point of overlap is rounding.
        const bool cross = a.left < b.right - 0.01 && b.left < a.right - 0.01 &&
                           a.top < b.bottom - 0.01 && b.top < a.bottom - 0.01;
        EXPECT_FALSE(cross) << "'" << a.text << "' and '" << b.text << "'";
      }
    }
  }
  for (std::size_t i = 0; i < h.view.size(); ++i) {
    if (h.view.tip[i]) {
      EXPECT_EQ(seen[spaced(h.names[i])], 1) << "'" << h.names[i] << "'";
    }
  }
}

TEST(FigureLookPdf, EveryNameOnceLevelAndClearForTreesOfEverySize) {
  TREEPLOT_REQUIRE_READER("pdftotext");
  testkit::ScratchDir dir;
  uint32_t seed = 40;
  for (const int tips : {3, 9, 80, 700, 3000, 10000}) {
    SCOPED_TRACE(std::to_string(tips) + " tips");
    const auto h = random_tree(tips, seed++, tips % 2 == 1, true);
    testkit::write_file("tree.nwk", newick_text(h));
    std::string output;
    ASSERT_EQ(testkit::run_command(program() + " --reader newick --support tree.nwk -o tree.pdf",
                                   &output),
              0)
        << output;
    // Support values are lines of pdftotext's too: the whole figure's text
    // is checked, and the names among it.
    expect_legible(h, pdf_lines("tree.pdf"), 6, 0, 0);
  }
}

// The example trees, read by the strict reader, drawn with their support
// values: the names the reader keeps are the names the PDF and SVG hold.
TEST(FigureLookPdf, TheExampleTreesAreLegible) {
  TREEPLOT_REQUIRE_READER("pdftotext");
  testkit::ScratchDir dir;
  for (const char* example : {"treefile", "primates.beast.mcc.tre"}) {
    SCOPED_TRACE(example);
    const std::string path = testkit::source_dir() + "/examples/" + example;
    treeplot::Tree tree;
    treeplot::read_newick_text(tree, testkit::read_file(path), example);
    figure_fixtures::TreeHolder h;
    h.names.reserve(tree.nodes.size());
    for (const treeplot::NodeRecord* p : tree.nodes) {
      h.names.emplace_back(p->tip ? tree.name(p) : std::string_view());
      h.view.add(treeplot::figure::no_node, p->tip, h.names.back());
    }
    const std::string support = std::string(example) == "treefile" ? "" : " --support posterior";
    std::string output;
    ASSERT_EQ(
        testkit::run_command(
            program() + " --reader newick" + support + " '" + path + "' -o tree.pdf", &output),
        0)
        << output;
    expect_legible(h, pdf_lines("tree.pdf"), 6, 0, 0);
  }
}

TEST(FigureLookPdf, OnA4TheTreeGoesOnOverA4Pages) {
  TREEPLOT_REQUIRE_READER("pdftotext");
  testkit::ScratchDir dir;
  uint32_t seed = 70;
  for (const int tips : {5, 120, 1500}) {
    SCOPED_TRACE(std::to_string(tips) + " tips");
    const auto h = random_tree(tips, seed++, true, false);
    testkit::write_file("tree.nwk", newick_text(h));
    std::string output;
    ASSERT_EQ(
        testkit::run_command(program() + " --reader newick tree.nwk --page A4 -o a4.pdf", &output),
        0)
        << output;
    const std::vector<PdfPage> pages = pdf_lines("a4.pdf");
    expect_legible(h, pages, 6, 595.28, 841.89);
    if (tips == 1500) {
      EXPECT_GT(pages.size(), 1u);
    }
  }
}

TEST(FigureLookPdf, NamesInEveryScriptComeBackUnchanged) {
  TREEPLOT_REQUIRE_READER("pdftotext");
  testkit::ScratchDir dir;
  testkit::write_file("u.nwk",
                      "('Ångström sp.':1,'Αθηνά γλαύξ':1,'O''Brien''s tree':2,'a < b & c':1);\n");
  std::string output;
  ASSERT_EQ(testkit::run_command(program() + " --reader newick u.nwk -o u.pdf", &output), 0)
      << output;
  std::map<std::string, int> seen;
  for (const PdfPage& p : pdf_lines("u.pdf"))
    for (const Line& l : p.lines) ++seen[l.text];
  for (const char* name : {"Ångström sp.", "Αθηνά γλαύξ", "O'Brien's tree", "a < b & c"}) {
    EXPECT_EQ(seen[name], 1) << name;
  }
}

// The PostScript figure through ps2pdf: a face cairo embeds as several
// fonts (the Greek and Cyrillic beside the Latin, a ligature) keeps its
// text, every name once, and no font turns into a Type 3 one without
// characters. Ghostscript writes a ligature as its own character (U+FB00
// to U+FB04): spelled out here before the names are compared.
TEST(FigureLookPostScript, Ps2pdfKeepsTheTextOfEveryScript) {
  TREEPLOT_REQUIRE_READER("ps2pdf");
  TREEPLOT_REQUIRE_READER("pdftotext");
  TREEPLOT_REQUIRE_READER("pdffonts");
  testkit::ScratchDir dir;
  const std::vector<std::string> names = {
      "Ångström sp.", "Αθηνά γλαύξ",   "Пётр Ильич",   "Homo sapiens", "Rafflesia arnoldii",
      "Ψ ψυχή",       "Ёжик в тумане", "Ficus carica", "Ωμέγα",        "Щука обыкновенная"};
  std::string tree = "(";
  for (std::size_t i = 0; i < names.size(); ++i) {
    tree += (i == 0 ? "'" : ",'") + names[i] + "':" + std::to_string(i % 3 + 1);
  }
  testkit::write_file("scripts.nwk", tree + ");\n");
  std::string output;
  ASSERT_EQ(
      testkit::run_command(program() + " --reader newick scripts.nwk -o scripts.ps && "
                                       "ps2pdf scripts.ps scripts.pdf && pdffonts scripts.pdf",
                           &output),
      0)
      << output;
  EXPECT_EQ(output.find("Type 3"), std::string::npos) << output;
  std::map<std::string, int> seen;
  for (const PdfPage& p : pdf_lines("scripts.pdf")) {
    for (const Line& l : p.lines) {
      std::string text = l.text;
      for (const auto& [ligature, letters] : std::vector<std::pair<std::string, std::string>>{
               {"ﬀ", "ff"}, {"ﬁ", "fi"}, {"ﬂ", "fl"}, {"ﬃ", "ffi"}, {"ﬄ", "ffl"}}) {
        for (std::size_t at = text.find(ligature); at != std::string::npos;
             at = text.find(ligature, at)) {
          text.replace(at, ligature.size(), letters);
        }
      }
      ++seen[text];
    }
  }
  for (const std::string& name : names) EXPECT_EQ(seen[name], 1) << name;
}

// Ink in the left part (the branches) and the right part (the names) of
// the picture.
void expect_tree_and_names(const readers::InkImage& img) {
  ASSERT_FALSE(img.empty());
  const readers::Box left{0, 0, img.width / 3, img.height - 1};
  const readers::Box right{img.width / 2, 0, img.width - 1, img.height - 1};
  EXPECT_GT(readers::ink_count(img, left), 50);
  EXPECT_GT(readers::ink_count(img, right), 50);
}

TEST(FigureLookPng, DrawsTheTreeAndItsNames) {
  TREEPLOT_REQUIRE_READER("pngtopnm");
  testkit::ScratchDir dir;
  const auto h = random_tree(200, 3, true, false);
  testkit::write_file("tree.nwk", newick_text(h));
  std::string output;
  ASSERT_EQ(testkit::run_command(program() + " --reader newick tree.nwk -o tree.png && "
                                             "pngtopnm tree.png > tree.pnm",
                                 &output),
            0)
      << output;
  expect_tree_and_names(readers::read_pnm("tree.pnm"));
}

TEST(FigureLookPng, ATreeTooLargeStopsAndItsShapeAloneDraws) {
  TREEPLOT_REQUIRE_READER("pngtopnm");
  testkit::ScratchDir dir;
  const auto h = random_tree(50000, 9, true, false, 8);
  testkit::write_file("tree.nwk", newick_text(h));
  std::string output;
  EXPECT_EQ(testkit::run_command(program() + " --reader newick tree.nwk -o big.png", &output), 1);
  EXPECT_NE(output.find("PNG at 150 dpi holds at most"), std::string::npos) << output;
  EXPECT_FALSE(std::ifstream("big.png").good());
  ASSERT_EQ(testkit::run_command(program() + " --reader newick tree.nwk --labels none --dpi 10 -o "
                                             "shape.png && pngtopnm shape.png > shape.pnm",
                                 &output),
            0)
      << output;
  const readers::InkImage img = readers::read_pnm("shape.pnm");
  ASSERT_FALSE(img.empty());
  // The branches fill the picture from top to bottom.
  const readers::Box ink = readers::ink_box(img);
  ASSERT_TRUE(ink.valid());
  EXPECT_LT(ink.top, img.height / 10);
  EXPECT_GT(ink.bottom, img.height * 9 / 10);
  EXPECT_GT(readers::ink_count(img, readers::Box{0, 0, img.width - 1, img.height - 1}), img.height);
}

// A device without a figure writer of its own draws the figure look with
// its pen: hp2xx draws the HP-GL with the branches on the left and the
// names on the right.
TEST(FigureLookPen, Hp2xxDrawsTheTreeAndItsNames) {
  TREEPLOT_REQUIRE_READER("hp2xx");
  TREEPLOT_REQUIRE_READER("pngtopnm");
  testkit::ScratchDir dir;
  const auto h = random_tree(30, 8, true, true, 12);
  testkit::write_file("tree.nwk", newick_text(h));
  std::string output;
  ASSERT_EQ(
      testkit::run_command(program() + " --support tree.nwk -o tree.hpgl && hp2xx -q -m png "
                                       "-f tree.png tree.hpgl && pngtopnm tree.png > tree.pnm",
                           &output),
      0)
      << output;
  expect_tree_and_names(readers::read_pnm("tree.pnm"));
}

}  // namespace
