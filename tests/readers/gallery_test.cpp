// The README's gallery section is run as written: its shell commands are
// taken from the section, run in a scratch copy of the source layout, and
// the pictures they make must match the ones the README shows.
#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render.h"
#include "testkit.h"

namespace {

constexpr int grid = 40;

struct GallerySection {
  std::string commands;              // the first ```sh block of the section
  std::vector<std::string> images;   // docs/gallery-*.png named in it
  std::vector<std::string> pdfs;     // docs/*.pdf the commands write
};

GallerySection read_section() {
  GallerySection g;
  const std::string readme = testkit::read_file(testkit::source_dir() + "/README.md");
  const size_t start = readme.find("<!-- gallery -->");
  const size_t end = readme.find("<!-- /gallery -->");
  if (start == std::string::npos || end == std::string::npos || end < start) return g;
  const std::string section = readme.substr(start, end - start);
  const size_t fence = section.find("```sh\n");
  if (fence != std::string::npos) {
    const size_t body = fence + 6;
    const size_t close = section.find("```", body);
    if (close != std::string::npos) g.commands = section.substr(body, close - body);
  }
  std::set<std::string> seen;
  for (size_t i = section.find("](docs/"); i != std::string::npos; i = section.find("](docs/", i + 1)) {
    const size_t stop = section.find(')', i);
    const std::string path = section.substr(i + 2, stop - i - 2);
    if (seen.insert(path).second) g.images.push_back(path);
  }
  std::istringstream words(g.commands);
  std::string word;
  while (words >> word)
    if (word.size() > 4 && word.compare(word.size() - 4, 4, ".pdf") == 0) g.pdfs.push_back(word);
  return g;
}

// Inked cells in both grids over inked cells in either (1 for one picture).
double same_cells(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int both = 0, either = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    both += a[i] && b[i];
    either += a[i] || b[i];
  }
  return either == 0 ? 0.0 : double(both) / either;
}

readers::InkImage decode_png(const std::string& png, const std::string& scratch) {
  const std::string pnm = scratch + "/decoded.pnm";
  std::remove(pnm.c_str());
  if (testkit::run_command("pngtopnm '" + png + "' > '" + pnm + "'") != 0) return {};
  return readers::read_pnm(pnm);
}

TEST(Gallery, ReadmeCommandsRedrawTheShownPictures) {
  TREEPLOT_REQUIRE_READER("gs");
  TREEPLOT_REQUIRE_READER("pngtopnm");
  const GallerySection g = read_section();
  ASSERT_FALSE(g.commands.empty()) << "no ```sh block between the gallery markers of README.md";
  ASSERT_GE(g.images.size(), 6u) << "the section should show five styles and a sideways tree";

  // The layout the commands expect, in a scratch folder: the built program
  // under build/, the script under docs/, the example tree and the font.
  testkit::ScratchDir dir;
  const std::string src = testkit::source_dir();
  const std::string setup = "mkdir -p build docs && ln -s '" + testkit::binary_dir() +
                            "/treeplot' build/treeplot && ln -s '" + src +
                            "/docs/make_gallery.sh' docs/make_gallery.sh && ln -s '" + src +
                            "/examples' examples && ln -s '" + src + "/data' data";
  std::string out;
  ASSERT_EQ(testkit::run_command(setup, &out), 0) << out;
  testkit::write_file(dir.file("commands.sh"), g.commands);
  ASSERT_EQ(testkit::run_command("cd '" + dir.path() + "' && sh -e commands.sh", &out), 0)
      << g.commands << "\n" << out;

  std::vector<std::vector<uint8_t>> fresh_cells;
  for (const std::string& name : g.images) {
    SCOPED_TRACE(name);
    const readers::InkImage fresh = decode_png(dir.file(name), dir.path());
    ASSERT_FALSE(fresh.empty()) << "the commands did not make a readable " << name;
    const readers::Box fresh_box = readers::ink_box(fresh);
    ASSERT_TRUE(fresh_box.valid()) << name << " is blank";
    const readers::InkImage shown = decode_png(src + "/" + name, dir.path());
    ASSERT_FALSE(shown.empty()) << "the README shows " << name << " but it is missing or unreadable";
    const readers::Box shown_box = readers::ink_box(shown);
    ASSERT_TRUE(shown_box.valid()) << "the shown " << name << " is blank";
    // The same drawing: the same size give or take a pixel of rendering, and
    // the same cells inked on a coarse grid over the drawing.
    EXPECT_NEAR(fresh_box.width(), shown_box.width(), 2 + fresh_box.width() / 50);
    EXPECT_NEAR(fresh_box.height(), shown_box.height(), 2 + fresh_box.height() / 50);
    const std::vector<uint8_t> cells = readers::occupancy(fresh, fresh_box, grid, grid);
    // Cell for cell, so that a neighbouring style does not pass for this one;
    // another Ghostscript may shade a few edge pixels differently.
    EXPECT_GE(same_cells(cells, readers::occupancy(shown, shown_box, grid, grid)), 0.9)
        << "the shown picture is stale: run the README commands again";
    fresh_cells.push_back(cells);
  }
  // Each picture took its own settings: no two of them are the same drawing.
  for (size_t i = 0; i < fresh_cells.size(); ++i)
    for (size_t j = i + 1; j < fresh_cells.size(); ++j)
      EXPECT_NE(fresh_cells[i], fresh_cells[j]) << g.images[i] << " and " << g.images[j] << " are alike";

  ASSERT_FALSE(g.pdfs.empty()) << "the commands should show how to make a PDF";
  for (const std::string& pdf : g.pdfs) {
    SCOPED_TRACE(pdf);
    EXPECT_EQ(testkit::read_file(dir.file(pdf)).substr(0, 5), "%PDF-");
    const std::string pgm = dir.file("pdf.pgm");
    ASSERT_EQ(testkit::run_command("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r30 -sOutputFile='" + pgm +
                                       "' '" + dir.file(pdf) + "'",
                                   &out),
              0)
        << out;
    EXPECT_TRUE(readers::ink_box(readers::read_pnm(pgm)).valid()) << "the PDF page is blank";
  }
}

}  // namespace
