// A circular or unrooted tree too large for one PDF page, drawn as a poster
// of overlapping tiles, read back by the programs people open it with:
// qpdf checks the file, poppler draws every page (pdftoppm) and reads its
// text (pdftotext), Ghostscript reads every text with its place
// (txtwrite). Every name is found once, whole, inside its page. (pdftotext
// gathers words only at the four right angles, so a name turned round a
// circle comes back from it in pieces; Ghostscript gives each shown text
// whole. That turned names keep clear of each other is checked on the
// figure itself, in tests/layouts.)
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "figure/figure_fixtures.h"
#include "readers/render.h"
#include "testkit.h"

namespace {

using figure_fixtures::newick_text;
using figure_fixtures::random_tree;

std::string program() { return testkit::binary_dir() + "/treeplot"; }

std::string without_blanks(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != ' ') out += c;
  }
  return out;
}

// A character as Ghostscript's XML writes it: itself, an entity, or a
// number; the ligatures the font sets for "ff", "fi", "fl", "ffi" and "ffl"
// as their letters.
std::string character_of(const std::string& c) {
  if (c == "&amp;") return "&";
  if (c == "&lt;") return "<";
  if (c == "&gt;") return ">";
  if (c == "&quot;") return "\"";
  if (c == "&apos;") return "'";
  if (c.rfind("&#x", 0) == 0) {
    const unsigned long code = std::stoul(c.substr(3), nullptr, 16);
    if (code >= 0xFB00 && code <= 0xFB04) {
      static const char* const ligatures[] = {"ff", "fi", "fl", "ffi", "ffl"};
      return ligatures[code - 0xFB00];
    }
    return "?";  // not a character the names here hold
  }
  return c;
}

struct Size {
  double width, height;
};

std::vector<Size> page_sizes(const std::string& pdf) {
  std::string info;
  EXPECT_EQ(testkit::run_command("pdfinfo -f 1 -l 1000000 '" + pdf + "'", &info), 0) << info;
  std::vector<Size> sizes;
  const std::regex size_line(R"(Page +\d+ size: +([0-9.]+) x ([0-9.]+))");
  for (auto it = std::sregex_iterator(info.begin(), info.end(), size_line);
       it != std::sregex_iterator(); ++it) {
    sizes.push_back(Size{std::stod((*it)[1]), std::stod((*it)[2])});
  }
  return sizes;
}

// Each text Ghostscript finds, with the page it is on and the box of its
// characters there (points from the page's top left). Ghostscript breaks a
// shown text where the font's kerning moves a glyph: a piece that starts
// within a point and a half of where the last one ended is joined to it
// when `continues` accepts the two as the start of one text.
struct Found {
  std::string text;
  std::size_t page;
  double left, top, right, bottom;                      // of the whole text
  double last_left, last_top, last_right, last_bottom;  // of its last character
};

std::vector<Found> ghostscript_texts(const std::string& pdf,
                                     const std::function<bool(const std::string&)>& continues) {
  std::string output;
  EXPECT_EQ(testkit::run_command("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite "
                                 "-dTextFormat=0 -sOutputFile=texts.xml '" +
                                     pdf + "'",
                                 &output),
            0)
      << output;
  const std::string xml = testkit::read_file("texts.xml");
  std::vector<Found> found;
  const std::regex character(R"re(<char bbox="(\S+) (\S+) (\S+) (\S+)" c="([^"]*)"/>)re");
  std::size_t page = 0, at = 0;
  for (;;) {
    const std::size_t next_page = xml.find("<page>", at);
    const std::size_t next_span = xml.find("<span ", at);
    if (next_span == std::string::npos) break;
    if (next_page != std::string::npos && next_page < next_span) {
      ++page;
      at = next_page + 6;
      continue;
    }
    const std::size_t end = xml.find("</span>", next_span);
    if (end == std::string::npos) break;
    const std::string one = xml.substr(next_span, end - next_span);
    at = end;
    bool first = true;
    std::string piece;
    for (auto it = std::sregex_iterator(one.begin(), one.end(), character);
         it != std::sregex_iterator(); ++it) {
      piece += character_of((*it)[5]);
    }
    for (auto it = std::sregex_iterator(one.begin(), one.end(), character);
         it != std::sregex_iterator(); ++it) {
      const double xa = std::stod((*it)[1]), ya = std::stod((*it)[2]);
      const double xb = std::stod((*it)[3]), yb = std::stod((*it)[4]);
      const double l = std::fmin(xa, xb), r = std::fmax(xa, xb);
      const double t = std::fmin(ya, yb), b = std::fmax(ya, yb);
      if (first) {
        const bool joins =
            !found.empty() && found.back().page == page - 1 && l <= found.back().last_right + 1.5 &&
            found.back().last_left <= r + 1.5 && t <= found.back().last_bottom + 1.5 &&
            found.back().last_top <= b + 1.5 && continues(found.back().text + piece);
        if (!joins) found.push_back(Found{"", page - 1, l, t, r, b, l, t, r, b});
        first = false;
      }
      Found& f = found.back();
      f.text += character_of((*it)[5]);
      f.left = std::fmin(f.left, l);
      f.right = std::fmax(f.right, r);
      f.top = std::fmin(f.top, t);
      f.bottom = std::fmax(f.bottom, b);
      f.last_left = l;
      f.last_right = r;
      f.last_top = t;
      f.last_bottom = b;
    }
  }
  return found;
}

// True when the binary greyscale picture (P5, 8 bits) holds a pixel that
// is not white: a line thinner than a pixel is drawn as a light grey.
bool has_ink(const std::string& pgm_path) {
  const std::string bytes = testkit::read_file(pgm_path);
  std::istringstream in(bytes);
  std::string magic;
  int width = 0, height = 0, most = 0;
  in >> magic >> width >> height >> most;
  if (magic != "P5" || most != 255 || width <= 0 || height <= 0) return false;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (bytes.size() < count) return false;
  for (std::size_t i = bytes.size() - count; i < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) < 250) return true;
  }
  return false;
}

// 10,000 tips at the least size need a circle about 10 m across: more than
// one PDF page of 14,400 pt can hold, so the figure is cut into tiles.
TEST(PosterPdf, TenThousandTipsCircularAndUnrootedEveryNameOnceWholeOnItsTile) {
  for (const char* reader : {"gs", "qpdf", "pdftotext", "pdftoppm", "pdfinfo"}) {
    TREEPLOT_REQUIRE_READER(reader);
  }
  testkit::ScratchDir dir;
  const auto h = random_tree(10000, 91, true, false, 12);
  testkit::write_file("tree.nwk", newick_text(h));
  // Every start of a name, to join the pieces of a name Ghostscript gives.
  std::unordered_set<std::string> starts;
  for (std::size_t i = 0; i < h.view.size(); ++i) {
    const std::string name = without_blanks(h.names[i]);
    for (std::size_t k = 1; h.view.tip[i] && k <= name.size(); ++k)
      starts.insert(name.substr(0, k));
  }
  for (const std::string layout : {"circular", "unrooted"}) {
    SCOPED_TRACE(layout);
    const std::string pdf = layout + ".pdf";
    std::string output;
    ASSERT_EQ(
        testkit::run_command(
            program() + " --reader newick --layout " + layout + " tree.nwk -o " + pdf, &output),
        0)
        << output;
    EXPECT_EQ(testkit::run_command("qpdf --check " + pdf, &output), 0) << output;
    EXPECT_EQ(testkit::run_command("pdftotext " + pdf + " text.txt", &output), 0) << output;

    const std::vector<Size> sizes = page_sizes(pdf);
    ASSERT_GT(sizes.size(), 1u) << "one page for a poster";
    for (const Size& s : sizes) {
      EXPECT_LE(s.width, 14400);
      EXPECT_LE(s.height, 14400);
    }
    // Every tile shows part of the tree: poppler draws ink on each.
    ASSERT_EQ(testkit::run_command("pdftoppm -gray -r 9 " + pdf + " tile", &output), 0) << output;
    for (std::size_t p = 1; p <= sizes.size(); ++p) {
      std::string number = std::to_string(p);
      if (sizes.size() >= 10 && p < 10) number = "0" + number;
      EXPECT_TRUE(has_ink("tile-" + number + ".pgm")) << "page " << p;
    }

    std::map<std::string, int> seen;
    for (const Found& f : ghostscript_texts(pdf, [&](const std::string& joined) {
           return starts.count(without_blanks(joined)) != 0;
         })) {
      ++seen[without_blanks(f.text)];
      ASSERT_LT(f.page, sizes.size());
      const Size& s = sizes[f.page];
      // Ghostscript writes whole points: a text touching its page's edge
      // may come back a point past it.
      EXPECT_GE(f.left, -1) << f.text;
      EXPECT_GE(f.top, -1) << f.text;
      EXPECT_LE(f.right, s.width + 1) << f.text;
      EXPECT_LE(f.bottom, s.height + 1) << f.text;
    }
    int tips = 0;
    for (std::size_t i = 0; i < h.view.size(); ++i) {
      if (!h.view.tip[i]) continue;
      ++tips;
      EXPECT_EQ(seen[without_blanks(h.names[i])], 1) << "'" << h.names[i] << "'";
    }
    EXPECT_EQ(tips, 10000);
  }
}

// PostScript is cut into the same tiles (so that ps2pdf makes a PDF every
// reader opens): one DSC page per tile, each no larger than a PDF page,
// and Ghostscript draws every one without an error.
TEST(PosterPostScript, TilesGhostscriptReads) {
  TREEPLOT_REQUIRE_READER("gs");
  testkit::ScratchDir dir;
  const auto h = random_tree(10000, 92, true, false, 12);
  testkit::write_file("tree.nwk", newick_text(h));
  std::string output;
  ASSERT_EQ(testkit::run_command(
                program() + " --reader newick --layout circular tree.nwk -o circular.ps", &output),
            0)
      << output;
  const std::string ps = testkit::read_file("circular.ps");
  const std::regex box(R"(%%PageBoundingBox: -?\d+ -?\d+ (\d+) (\d+))");
  int pages = 0;
  for (auto it = std::sregex_iterator(ps.begin(), ps.end(), box); it != std::sregex_iterator();
       ++it, ++pages) {
    EXPECT_LE(std::stoi((*it)[1]), 14400) << (*it)[0];
    EXPECT_LE(std::stoi((*it)[2]), 14400) << (*it)[0];
  }
  EXPECT_GT(pages, 1);
  EXPECT_EQ(testkit::count_of(ps, "%%Page:"), static_cast<std::size_t>(pages));
  ASSERT_EQ(testkit::run_command("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage circular.ps",
                                 &output),
            0)
      << output;
  EXPECT_EQ(output.find("Error"), std::string::npos) << output;
}

}  // namespace
