// The figure's PDF, PostScript and PNG handed to the programs that read
// them: poppler (pdftotext, pdffonts, pdfinfo, pdftoppm), qpdf, Ghostscript,
// pngcheck. The names must come back as the text they are, in fonts the
// file carries, at the widths they were measured with.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "base/sink.h"
#include "readers/render.h"
#include "render/cairo_render.h"
#include "render/figure_fixture.h"
#include "testkit.h"

namespace {

using namespace treeplot;
using figure_fixture::comb;
using figure_fixture::numbered;
using render::CairoFormat;

text::TextMeasurer& measurer() {
  static std::unique_ptr<text::TextMeasurer> m = text::make_font_measurer();
  return *m;
}

std::string write(const figure::Figure& f, CairoFormat format, const std::string& path,
                  const render::CairoOptions& o = {}) {
  StringSink sink;
  render::render_cairo(f, format, sink, o);
  testkit::write_file(path, sink.bytes());
  return path;
}

std::string output_of(const std::string& command, int* status = nullptr) {
  std::string out;
  const int s = testkit::run_command(command + " 2>&1", &out);
  if (status != nullptr) *status = s;
  return out;
}

// Names as a reader of the tree file hands them on: Latin with diacritics,
// Greek, Chinese (not in DejaVu Sans: drawn from a fallback font), a quote
// from inside a quoted name, a combining accent, Cyrillic.
const std::vector<std::string> unicode_names = {
    "\xC3\x85ngstr\xC3\xB6m sp.",                                 // Ångström sp.
    "Ca\xC3\xB1\x61 de Az\xC3\xBA\x63\x61r",                      // Caña de Azúcar
    "\xCE\xB1\xCE\xB2\xCE\xB3 \xCE\x94\xCE\xB9\xCF\x8C\xCF\x83",  // αβγ Διόσ
    "\xE6\x9D\xBE\xE9\xBC\xA0\xE5\xB1\x9E",                       // 松鼠属
    "O'Brien's frog",
    "Bufo \"calamita\"",
    "Zo\xC3\xAB \xD0\x96\xD1\x83\xD0\xBA",  // Zoë Жук
    "Homo sapiens",
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  for (std::string& l : testkit::lines_of(text)) {
    while (!l.empty() && (l.back() == ' ' || l.back() == '\f')) l.pop_back();
    while (!l.empty() && l.front() == '\f') l.erase(0, 1);
    if (!l.empty()) out.push_back(l);
  }
  return out;
}

TEST(FigurePdf, UnicodeNamesComeBackFromPdftotextUnchanged) {
  TREEPLOT_REQUIRE_READER("pdftotext");
  testkit::ScratchDir dir;
  const std::string pdf =
      write(comb(unicode_names, measurer()), CairoFormat::pdf, dir.file("names.pdf"));
  const std::vector<std::string> got = lines(output_of("pdftotext -enc UTF-8 " + pdf + " -"));
  EXPECT_EQ(got, unicode_names);
}

TEST(FigurePdf, FontsAreEmbeddedSubsets) {
  TREEPLOT_REQUIRE_READER("pdffonts");
  testkit::ScratchDir dir;
  const std::string pdf =
      write(comb(unicode_names, measurer()), CairoFormat::pdf, dir.file("names.pdf"));
  const std::vector<std::string> rows = testkit::lines_of(output_of("pdffonts " + pdf));
  ASSERT_GT(rows.size(), 2u);
  bool dejavu = false, chinese = false;
  // name type encoding emb sub uni object ID: the last five columns.
  const std::regex row(R"(^(\S+)\s.*\s(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)");
  for (std::size_t i = 2; i < rows.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(rows[i], m, row)) << rows[i];
    EXPECT_EQ(m[2], "yes") << "not embedded: " << rows[i];
    EXPECT_EQ(m[3], "yes") << "not a subset: " << rows[i];
    EXPECT_EQ(m[4], "yes") << "no text mapping: " << rows[i];
    dejavu |= m[1].str().find("DejaVuSans") != std::string::npos;
    chinese |= m[1].str().find("WenQuanYi") != std::string::npos ||
               m[1].str().find("CJK") != std::string::npos;
  }
  EXPECT_TRUE(dejavu);
  EXPECT_TRUE(chinese) << "the Chinese name is in no font of its own";
}

TEST(FigurePdf, ItalicAndBoldAreTheirOwnFaces) {
  TREEPLOT_REQUIRE_READER("pdffonts");
  testkit::ScratchDir dir;
  figure_fixture::CombOptions o;
  o.font.italic = true;
  const std::string italic = output_of("pdffonts " + write(comb({"Quercus robur"}, measurer(), o),
                                                           CairoFormat::pdf, dir.file("i.pdf")));
  EXPECT_NE(italic.find("DejaVuSans-Oblique"), std::string::npos) << italic;
  o.font.italic = false;
  o.font.bold = true;
  const std::string bold = output_of("pdffonts " + write(comb({"Quercus robur"}, measurer(), o),
                                                         CairoFormat::pdf, dir.file("b.pdf")));
  EXPECT_NE(bold.find("DejaVuSans-Bold"), std::string::npos) << bold;
}

// A page of 42,046 pt (3,000 names) comes out as pages of at most 14,400
// pt that qpdf passes, Ghostscript and pdftoppm draw, and in which each
// name is found once: no name is cut between two pages.
TEST(FigurePdf, TallFigureIsPagesEveryReaderOpens) {
  TREEPLOT_REQUIRE_READER("pdfinfo");
  TREEPLOT_REQUIRE_READER("qpdf");
  TREEPLOT_REQUIRE_READER("gs");
  TREEPLOT_REQUIRE_READER("pdftoppm");
  TREEPLOT_REQUIRE_READER("pdftotext");
  testkit::ScratchDir dir;
  const std::vector<std::string> names = numbered(3000);
  const std::string pdf = write(comb(names, measurer()), CairoFormat::pdf, dir.file("tall.pdf"));

  const std::string info = output_of("pdfinfo -f 1 -l 100 " + pdf);
  const std::regex size(R"(Page +(\d+) size: +([0-9.]+) x ([0-9.]+) pts)");
  int pages = 0;
  for (auto it = std::sregex_iterator(info.begin(), info.end(), size); it != std::sregex_iterator();
       ++it, ++pages) {
    EXPECT_LE(std::stod((*it)[2]), 14400) << (*it)[0];
    EXPECT_LE(std::stod((*it)[3]), 14400) << (*it)[0];
  }
  EXPECT_GE(pages, 3) << info;

  int status = 0;
  const std::string check = output_of("qpdf --check " + pdf, &status);
  EXPECT_EQ(status, 0) << check;
  const std::string gs =
      output_of("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage " + pdf, &status);
  EXPECT_EQ(status, 0) << gs;
  EXPECT_EQ(gs.find("Error"), std::string::npos) << gs;

  // Page 2, drawn at 4 dpi: ink on the backbone's column all the way down.
  output_of("pdftoppm -f 2 -l 2 -r 4 -gray -singlefile " + pdf + " " + dir.file("p2"), &status);
  ASSERT_EQ(status, 0);
  const readers::InkImage p2 = readers::read_pnm(dir.file("p2.pgm"));
  ASSERT_FALSE(p2.empty());
  const readers::Box ink = readers::ink_box(p2);
  ASSERT_TRUE(ink.valid());
  EXPECT_GT(ink.height(), p2.height * 9 / 10);

  std::map<std::string, int> seen;
  for (const std::string& l : lines(output_of("pdftotext " + pdf + " -"))) ++seen[l];
  for (const std::string& n : names) EXPECT_EQ(seen[n], 1) << n;
  EXPECT_EQ(seen.size(), names.size());
}

// pdftotext -bbox gives each word's box from the embedded font's own
// advances: a one-word name is as wide as it was measured.
TEST(FigurePdf, MeasuredWidthsAreTheWidthsInTheFile) {
  TREEPLOT_REQUIRE_READER("pdftotext");
  testkit::ScratchDir dir;
  const std::vector<std::string> names = {
      "Homo_sapiens", "\xC3\x85ngstr\xC3\xB6m",           "AVATAR",       "WAVE", "Quercus",
      "ffi",          "\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4", "Tyrannosaurus"};
  for (double size : {6.0, 10.0, 24.0}) {
    figure_fixture::CombOptions o;
    o.font.size_pt = size;
    o.step = 2 * size;
    const std::string pdf = write(comb(names, measurer(), o), CairoFormat::pdf, dir.file("w.pdf"));
    const std::string xml = output_of("pdftotext -bbox " + pdf + " -");
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    std::map<std::string, double> widths;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator();
         ++it) {
      widths[(*it)[3]] = std::stod((*it)[2]) - std::stod((*it)[1]);
    }
    for (const std::string& n : names) {
      ASSERT_TRUE(widths.count(n)) << n << " not found at " << size << " pt:\n" << xml;
      EXPECT_NEAR(widths[n], measurer().measure(n, o.font).width, 0.02 * size) << n << ", " << size;
    }
  }
}

TEST(FigurePostScript, GhostscriptDrawsItWithEmbeddedFonts) {
  TREEPLOT_REQUIRE_READER("gs");
  testkit::ScratchDir dir;
  const std::string ps =
      write(comb(unicode_names, measurer()), CairoFormat::postscript, dir.file("names.ps"));
  const std::string text = testkit::read_file(ps);
  // The fonts travel in the file, not as names a printer must have.
  EXPECT_NE(text.find("%%BeginResource: font"), std::string::npos);
  EXPECT_EQ(text.find("/DejaVuSans findfont"), std::string::npos);
  const readers::Rendering r = readers::render_postscript(ps, dir.path());
  ASSERT_TRUE(r.ok) << r.log;
  const readers::Box ink = readers::ink_box(r.image);
  ASSERT_TRUE(ink.valid());
  // The backbone at x = 30 pt and names reaching well right of the tips.
  EXPECT_LE(ink.left, 31);
  EXPECT_GT(ink.right, 280);
}

// The tall figure as PostScript: one DSC page per piece, each no larger
// than the PDF's, and Ghostscript draws every one without an error.
TEST(FigurePostScript, TallFigureIsPagesGhostscriptReads) {
  TREEPLOT_REQUIRE_READER("gs");
  testkit::ScratchDir dir;
  const std::string ps =
      write(comb(numbered(3000), measurer()), CairoFormat::postscript, dir.file("tall.ps"));
  const std::string text = testkit::read_file(ps);
  EXPECT_NE(text.find("\n%%Pages: 3\n"), std::string::npos);
  // Each page's ink box, which lies inside its page.
  const std::regex box(R"(%%PageBoundingBox: -?\d+ -?\d+ (\d+) (\d+))");
  int pages = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), box); it != std::sregex_iterator();
       ++it, ++pages) {
    EXPECT_LE(std::stoi((*it)[2]), 14400) << (*it)[0];
  }
  EXPECT_EQ(pages, 3);
  int status = 0;
  const std::string gs =
      output_of("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage " + ps, &status);
  EXPECT_EQ(status, 0) << gs;
  EXPECT_EQ(gs.find("Error"), std::string::npos) << gs;
}

// The same file through ps2pdf and pdftotext: the Latin and Chinese names
// are text in the PostScript too. (Greek comes back from ps2pdf as a font
// without its text, though the file names each glyph by its character,
// /uni03B1 for alpha, which a reader of the PostScript can map.)
TEST(FigurePostScript, NamesAreTextThroughPs2pdf) {
  TREEPLOT_REQUIRE_READER("ps2pdf");
  TREEPLOT_REQUIRE_READER("pdftotext");
  testkit::ScratchDir dir;
  const std::vector<std::string> names = {"\xC3\x85ngstr\xC3\xB6m sp.", "Homo sapiens",
                                          "\xE6\x9D\xBE\xE9\xBC\xA0\xE5\xB1\x9E"};
  const std::string ps = write(comb(names, measurer()), CairoFormat::postscript, dir.file("n.ps"));
  int status = 0;
  output_of("ps2pdf " + ps + " " + dir.file("n.pdf"), &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(lines(output_of("pdftotext -enc UTF-8 " + dir.file("n.pdf") + " -")), names);
  const std::string greek = testkit::read_file(
      write(comb({"\xCE\xB1\xCE\xB2"}, measurer()), CairoFormat::postscript, dir.file("g.ps")));
  EXPECT_NE(greek.find("/uni03B1"), std::string::npos);
  EXPECT_NE(greek.find("/uni03B2"), std::string::npos);
}

TEST(FigurePng, PngcheckPassesAndInkIsWhereTheTreeIs) {
  TREEPLOT_REQUIRE_READER("pngcheck");
  TREEPLOT_REQUIRE_READER("convert");
  testkit::ScratchDir dir;
  render::CairoOptions o;
  o.dpi = 72;  // one pixel a point
  const std::string png =
      write(comb(unicode_names, measurer()), CairoFormat::png, dir.file("names.png"), o);
  const std::string check = output_of("pngcheck -v " + png);
  EXPECT_NE(check.find("No errors detected"), std::string::npos) << check;
  EXPECT_NE(check.find("(72 dpi)"), std::string::npos) << check;
  const readers::Rendering r = readers::render_png(png, dir.path());
  ASSERT_TRUE(r.ok) << r.log;
  EXPECT_EQ(r.image.width, 420);
  EXPECT_EQ(r.image.height, 30 + 7 * 14 + 30);
  for (int y = 31; y < 30 + 7 * 14; ++y) EXPECT_TRUE(r.image.at(30, y)) << y;
  for (int i = 0; i < 8; ++i) {
    const int y = 30 + 14 * i, tip = 230 - 20 * i;
    EXPECT_TRUE(r.image.at(tip - 5, y)) << i;
    // The name: ink right of the tip, in its row.
    EXPECT_GT(readers::ink_count(r.image, {tip + 4, y - 6, tip + 60, y + 6}), 20) << i;
  }
  EXPECT_EQ(readers::ink_count(r.image, {330, 0, 419, 30 + 7 * 14 + 29}), 0);
}

}  // namespace
