// Support values read back from the files: every value the tree gives (of
// at least --support-min) is one word of pdftotext's and one <text> of the
// SVG's XML, no two words' boxes cross, and on a one-page figure no value's
// box lies over a branch of the SVG's paths (the PDF and the SVG share the
// page then). The scale bar is off, so the numbers on the page are the
// values: the random trees' names hold no digits but their "t" numbers.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "figure/figure_fixtures.h"
#include "figure/tree_view.h"
#include "readers/render.h"
#include "testkit.h"
#include "tree/newick.h"
#include "tree/tree.h"

namespace {

using figure_fixtures::newick_text;
using figure_fixtures::random_tree;

std::string program() { return testkit::binary_dir() + "/treeplot"; }

struct Box {
  double left, top, right, bottom;
  bool crosses(const Box& o, double slack) const {
    return left < o.right - slack && o.left < right - slack && top < o.bottom - slack &&
           o.top < bottom - slack;
  }
};

struct Word {
  std::string text;
  Box box;
};

struct Page {
  double width = 0, height = 0;
  std::vector<Word> words;
};

std::string attribute(xmlNode* n, const char* name) {
  xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
  if (v == nullptr) return {};
  std::string s(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return s;
}

std::string content(xmlNode* n) {
  xmlChar* c = xmlNodeGetContent(n);
  std::string s = c != nullptr ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return s;
}

bool element(xmlNode* n, const char* name) {
  return n->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(n->name)) == name;
}

// Calls f on every element of the document, depth first.
template <typename F>
void each_element(xmlNode* n, F&& f) {
  for (; n != nullptr; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    f(n);
    each_element(n->children, f);
  }
}

xmlDoc* parse(const std::string& bytes, const char* name) {
  return xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), name, nullptr,
                       XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR);
}

// pdftotext's words with their boxes, page by page.
std::vector<Page> pdf_words(const std::string& pdf) {
  std::string output;
  if (testkit::run_command("pdftotext -bbox '" + pdf + "' words.html", &output) != 0) {
    ADD_FAILURE() << "pdftotext refused " << pdf << ": " << output;
    return {};
  }
  xmlDoc* doc = parse(testkit::read_file("words.html"), "words.html");
  if (doc == nullptr) {
    ADD_FAILURE() << "pdftotext's words do not parse";
    return {};
  }
  std::vector<Page> pages;
  each_element(xmlDocGetRootElement(doc), [&](xmlNode* n) {
    if (element(n, "page")) {
      pages.emplace_back();
      pages.back().width = std::atof(attribute(n, "width").c_str());
      pages.back().height = std::atof(attribute(n, "height").c_str());
    } else if (element(n, "word") && !pages.empty()) {
      pages.back().words.push_back(
          Word{content(n),
               {std::atof(attribute(n, "xMin").c_str()), std::atof(attribute(n, "yMin").c_str()),
                std::atof(attribute(n, "xMax").c_str()), std::atof(attribute(n, "yMax").c_str())}});
    }
  });
  xmlFreeDoc(doc);
  return pages;
}

struct Svg {
  double width = 0, height = 0;
  std::vector<std::string> texts;
  std::vector<Box> lines;  // each path's straight pieces, with half its stroke round them
};

// The SVG's texts, and its paths' pieces (absolute M, L, H and V moves).
Svg read_svg(const std::string& path) {
  Svg svg;
  xmlDoc* doc = parse(testkit::read_file(path), "figure.svg");
  if (doc == nullptr) {
    ADD_FAILURE() << path << " does not parse";
    return svg;
  }
  xmlNode* root = xmlDocGetRootElement(doc);
  std::istringstream box(attribute(root, "viewBox"));
  double x0 = 0, y0 = 0;
  box >> x0 >> y0 >> svg.width >> svg.height;
  each_element(root, [&](xmlNode* n) {
    if (element(n, "text")) svg.texts.push_back(content(n));
    if (!element(n, "path")) return;
    const std::string width = attribute(n, "stroke-width");
    const double half = (width.empty() ? 1 : std::atof(width.c_str())) / 2;
    std::istringstream d(attribute(n, "d"));
    double x = 0, y = 0;
    char command = 0;
    while (d >> std::ws && d.peek() != EOF) {
      if (std::isalpha(d.peek())) d >> command;
      double nx = x, ny = y;
      if (command == 'M' || command == 'L') {
        d >> nx >> std::ws;
        if (d.peek() == ',') d.get();
        d >> ny;
      } else if (command == 'H') {
        d >> nx;
      } else if (command == 'V') {
        d >> ny;
      } else {
        ADD_FAILURE() << "path command '" << command << "' not read here";
        return;
      }
      if (!d) return;
      if (command != 'M') {
        svg.lines.push_back(Box{std::min(x, nx) - half, std::min(y, ny) - half,
                                std::max(x, nx) + half, std::max(y, ny) + half});
      }
      x = nx;
      y = ny;
    }
  });
  xmlFreeDoc(doc);
  return svg;
}

std::optional<double> number(const std::string& word) {
  if (word.empty() || word.find_first_of("0123456789") == std::string::npos) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  if (*end != '\0') return std::nullopt;
  return v;
}

// Each expected value matched by one number drawn, within `tolerance`.
void expect_same_values(std::vector<double> drawn, std::vector<double> expected, double tolerance,
                        const char* where) {
  std::sort(drawn.begin(), drawn.end());
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(drawn.size(), expected.size()) << where;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_NEAR(drawn[i], expected[i], tolerance) << where << ", value " << i;
  }
}

// The values of `options` drawn as PDF and SVG: each once; no two words
// crossing; on one page, none over a branch.
void expect_values(const std::string& tree, const std::string& options,
                   const std::vector<double>& expected, double tolerance) {
  std::string output;
  ASSERT_EQ(testkit::run_command(program() + " " + options + " --scale-bar off '" + tree +
                                     "' -o values.pdf && " + program() + " " + options +
                                     " --scale-bar off '" + tree + "' -o values.svg",
                                 &output),
            0)
      << output;
  EXPECT_EQ(output, "") << "a warning";
  const std::vector<Page> pages = pdf_words("values.pdf");
  const Svg svg = read_svg("values.svg");
  std::vector<double> in_pdf, in_svg;
  for (const std::string& t : svg.texts) {
    if (const auto v = number(t)) in_svg.push_back(*v);
  }
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const Page& page = pages[p];
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const bool same_page = pages.size() == 1 && std::fabs(page.width - svg.width) < 0.01 &&
                           std::fabs(page.height - svg.height) < 0.01;
    for (std::size_t i = 0; i < page.words.size(); ++i) {
      const Word& a = page.words[i];
      const std::optional<double> v = number(a.text);
      if (v) in_pdf.push_back(*v);
      for (std::size_t j = i + 1; j < page.words.size(); ++j) {
        EXPECT_FALSE(a.box.crosses(page.words[j].box, 0.01))
            << "'" << a.text << "' and '" << page.words[j].text << "'";
      }
      if (!v || !same_page) continue;
      for (const Box& line : svg.lines) {
        EXPECT_FALSE(a.box.crosses(line, 0.01)) << "'" << a.text << "' over a branch";
      }
    }
  }
  expect_same_values(in_pdf, expected, tolerance, "pdftotext");
  expect_same_values(in_svg, expected, tolerance, "SVG");
}

// Random trees of 3 to 10,000 tips, with and without lengths, every value
// and those of at least 50.
TEST(SupportValues, EveryValueOnceAndClearOnRandomTrees) {
  TREEPLOT_REQUIRE_READER("pdftotext");
  testkit::ScratchDir dir;
  uint32_t seed = 500;
  for (const int tips : {3, 12, 150, 700, 3000, 10000}) {
    for (const bool some : {false, true}) {
      SCOPED_TRACE(std::to_string(tips) + " tips" + (some ? ", --support-min 50" : ""));
      const auto h = random_tree(tips, seed, seed % 2 == 0, true);
      ++seed;
      testkit::write_file("tree.nwk", newick_text(h));
      std::vector<double> expected;
      for (std::size_t i = 1; i < h.view.size(); ++i) {
        if (h.view.tip[i] || h.supports[i].empty()) continue;
        const double v = std::atof(h.supports[i].c_str());
        if (!some || v >= 50) expected.push_back(v);
      }
      expect_values("tree.nwk", some ? "--support --support-min 50" : "--support", expected, 0);
    }
  }
}

// The real BEAST trees: the primates' posteriors (two decimals), all and
// those of at least 0.95, and the pythons' rates (each drawn as 0).
TEST(SupportValues, EveryValueOnceAndClearOnBeastTrees) {
  TREEPLOT_REQUIRE_READER("pdftotext");
  testkit::ScratchDir dir;
  struct Case {
    std::string path;
    const char* key;
    std::optional<double> min;
  };
  const std::string primates = testkit::source_dir() + "/examples/primates.beast.mcc.tre";
  const std::string pythons = "/work/shared/trees/pythonidae.beast.mcmc.trees";
  for (const Case& c : {Case{primates, "posterior", std::nullopt},
                        Case{primates, "posterior", 0.95}, Case{pythons, "rate", std::nullopt}}) {
    SCOPED_TRACE(c.path + " " + c.key);
    const std::string text = testkit::read_file(c.path);
    if (text.empty()) {
      if (std::getenv("CI") != nullptr) FAIL() << c.path << " is missing";
      continue;
    }
    treeplot::Tree tree;
    treeplot::read_newick_text(tree, text, c.path);
    const treeplot::figure::TreeView view = treeplot::figure::view_of(tree, c.key);
    std::vector<double> expected;
    for (std::size_t i = 1; i < view.size(); ++i) {
      if (view.tip[i] || view.support[i].empty()) continue;
      const double v = std::atof(std::string(view.support[i]).c_str());
      if (!c.min || v >= *c.min) expected.push_back(v);
    }
    ASSERT_FALSE(expected.empty());
    std::string options = std::string("--support ") + c.key;
    if (c.min) options += " --support-min " + std::to_string(*c.min);
    // Drawn with two decimals: the value within half a hundredth.
    expect_values(c.path, options, expected, 0.005 + 1e-9);
  }
}

}  // namespace
