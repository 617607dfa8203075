// The SVG, PDF and PNG files, each checked and drawn by the programs that
// read them (xmllint and rsvg-convert, qpdf and pdftoppm, pngcheck and
// ImageMagick), must show the picture the HP-GL plotter file shows for the
// same tree, up to scale: the same shape of ink box and the same inked cells
// on a coarse grid over it, and no ink beyond the tree and its labels.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/sink.h"
#include "devices/catalogue.h"
#include "devices/plotter.h"
#include "drawing/picture.h"
#include "layout/coordinates.h"
#include "layout/fitting.h"
#include "render.h"
#include "run/settings.h"
#include "testkit.h"

namespace {

using readers::InkImage;
using readers::Rendering;
using treeplot::PlotterKind;

constexpr int grid = 40;

// An asymmetric tree, so that a turned or mirrored picture cannot agree.
const char* const ladder = "(((Alpha:1,Beta:2):1,Gamma:2.5):1,Delta:1);\n";

// A whole plot of `tree_text` on `kind`, as the run draws it with the
// start-up settings, into the file at `path`. `font_name` other than
// "Hershey" sets the labels in that font. `page` (cm) replaces the row's.
void plot_file(PlotterKind kind, const std::string& tree_text, const std::string& path,
               const std::string& font_name = "Hershey", double width = 0.0, double height = 0.0,
               double label_angle = 45.0) {
  testkit::ScriptedRun run;
  treeplot::RunContext& ctx = run.ctx;
  testkit::read_tree_text(ctx.tree, tree_text);
  ctx.font = testkit::font_from_text(testkit::shipped_font());
  ctx.device.kind = kind;
  treeplot::plotter_parameters(run.console, ctx.device);
  if (width > 0.0) ctx.device.paper_width = width;
  if (height > 0.0) ctx.device.paper_height = height;
  ctx.geometry.x_scale = ctx.device.x_units_per_cm;
  ctx.geometry.y_scale = ctx.device.y_units_per_cm;
  treeplot::set_startup_settings(ctx.settings, ctx.device, ctx.tree.lengths_present);
  ctx.settings.font_name = font_name;
  ctx.settings.label_angle = label_angle;
  treeplot::compute_coordinates(ctx.tree, ctx.settings, treeplot::label_measure(ctx.font), ctx.geometry);
  treeplot::rescale_tree(ctx.tree, ctx.settings, treeplot::paper_of(ctx.device), ctx.geometry);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  {
    treeplot::FileSink sink(f, path);
    treeplot::Plotter plotter(kind, sink, run.console, ctx.device, ctx.geometry);
    plotter.start(ctx.tree.tip_count);
    plotter.draw([&](treeplot::Pen& pen) {
      treeplot::draw_picture(ctx.tree, ctx.settings, ctx.geometry, ctx.font, pen);
    });
    plotter.finish();
    sink.flush();
  }
  std::fclose(f);
}

using readers::aspect;
using readers::Picture;

struct Format {
  const char* name;
  PlotterKind kind;
  Rendering (*render)(const std::string&, const std::string&);
  std::vector<const char*> readers;
};

const std::vector<Format>& formats() {
  static const std::vector<Format> all = {
      {"svg", PlotterKind::svg, readers::render_svg, {"xmllint", "rsvg-convert", "convert"}},
      {"pdf", PlotterKind::pdf, readers::render_pdf, {"qpdf", "pdftoppm"}},
      {"png", PlotterKind::png, readers::render_png, {"pngcheck", "convert"}},
  };
  return all;
}

Picture hpgl_reference(const testkit::ScratchDir& dir) {
  const readers::PlotRun run = readers::run_treeplot(dir.path(), ladder, "H\nN\nY\n");
  EXPECT_EQ(run.status, 0) << run.console;
  const Rendering r = readers::render_hpgl(run.plot_path, dir.path());
  EXPECT_TRUE(r.ok) << r.log;
  return readers::picture("hpgl", r.image, grid);
}

class CairoFiles : public ::testing::TestWithParam<Format> {};

TEST_P(CairoFiles, AcceptedAndTheSamePictureAsHpgl) {
  const Format& format = GetParam();
  TREEPLOT_REQUIRE_READER("hp2xx");
  for (const char* reader : format.readers) TREEPLOT_REQUIRE_READER(reader);
  testkit::ScratchDir dir;
  const Picture hpgl = hpgl_reference(dir);
  ASSERT_TRUE(hpgl.box.valid());

  const std::string path = dir.file(std::string("tree.") + format.name);
  plot_file(format.kind, ladder, path);
  const Rendering r = format.render(path, dir.path());
  ASSERT_TRUE(r.ok) << format.name << ": the reader refused the file\n" << r.log;
  const Picture ours = readers::picture(format.name, r.image, grid);
  ASSERT_TRUE(ours.box.valid()) << format.name << " drew nothing\n" << r.log;

  // The letter page at 72 or 150 dpi, as the row says.
  const int dpi = format.kind == PlotterKind::png ? 150 : 72;
  EXPECT_NEAR(r.image.width, 8.5 * dpi, 1.0);
  EXPECT_NEAR(r.image.height, 11.0 * dpi, 1.0);
  // Inside the 8 % margins (the line width may reach a little past them),
  // and filling the room between them along one axis.
  const readers::Box& b = ours.box;
  const double tx = 0.06 * r.image.width, ty = 0.06 * r.image.height;
  EXPECT_TRUE(b.left >= tx && b.right <= r.image.width - tx && b.top >= ty &&
              b.bottom <= r.image.height - ty)
      << "ink in the margins: " << b.left << "," << b.top << " - " << b.right << "," << b.bottom;
  EXPECT_GE(std::max(b.width() / (0.84 * r.image.width), b.height() / (0.84 * r.image.height)), 0.9);

  EXPECT_NEAR(aspect(ours) / aspect(hpgl), 1.0, 0.05)
      << ours.box.width() << "x" << ours.box.height() << " against " << hpgl.box.width() << "x"
      << hpgl.box.height();
  EXPECT_GE(readers::grid_agreement(ours.cells, hpgl.cells, grid, grid), 0.95);
  // The comparison sees a picture upside down or mirrored: the y axis of the
  // page is turned the right way.
  const Picture upside_down = readers::picture("flipped", readers::mirrored_vertically(ours.image), grid);
  const Picture sideways = readers::picture("mirrored", readers::mirrored_horizontally(ours.image), grid);
  EXPECT_LT(readers::grid_agreement(upside_down.cells, hpgl.cells, grid, grid), 0.75);
  EXPECT_LT(readers::grid_agreement(sideways.cells, hpgl.cells, grid, grid), 0.75);
}

// The page the command line sets: a narrow, tall page gives a picture of
// that page's size with the tree on it.
TEST_P(CairoFiles, DrawOnThePageTheSettingsGive) {
  const Format& format = GetParam();
  for (const char* reader : format.readers) TREEPLOT_REQUIRE_READER(reader);
  testkit::ScratchDir dir;
  const std::string path = dir.file(std::string("tall.") + format.name);
  plot_file(format.kind, ladder, path, "Hershey", 10.0, 30.0);
  const Rendering r = format.render(path, dir.path());
  ASSERT_TRUE(r.ok) << r.log;
  const double per_cm = (format.kind == PlotterKind::png ? 150.0 : 72.0) / 2.54;
  EXPECT_NEAR(r.image.width, 10.0 * per_cm, 1.0);
  EXPECT_NEAR(r.image.height, 30.0 * per_cm, 1.0);
  EXPECT_TRUE(readers::ink_box(r.image).valid()) << r.log;
}

INSTANTIATE_TEST_SUITE_P(Formats, CairoFiles, ::testing::ValuesIn(formats()),
                         [](const ::testing::TestParamInfo<Format>& param) {
                           return std::string(param.param.name);
                         });

// A character height the settings accept but that makes the pen's widths
// negative or nothing at all: PostScript still draws the tree (a negative
// width by its size, a width of nothing as its thinnest line), and so must
// the cairo formats, never a blank page with status 0. Each picture is
// drawn at 300 dpi by the format's reader and must hold ink across most of
// the place where PostScript, drawn by Ghostscript, has the tree.
TEST_P(CairoFiles, ExtremeCharacterHeightsDrawWhatPostScriptDraws) {
  const Format& format = GetParam();
  for (const char* reader : format.readers) TREEPLOT_REQUIRE_READER(reader);
  TREEPLOT_REQUIRE_READER("gs");
  testkit::ScratchDir dir;
  testkit::write_file("tree", ladder);
  const std::string exe = testkit::binary_dir() + "/treeplot";
  for (const char* height : {"-0.3333", "-1e-300", "1e-300", "1e-12"}) {
    SCOPED_TRACE(height);
    const std::string options = std::string(" tree --fontfile ") + testkit::shipped_font_path() +
                                " --page 20x20 --char-height " + height + " -o ";
    std::string said;
    ASSERT_EQ(testkit::run_command(exe + options + "tree.ps", &said), 0) << said;
    ASSERT_EQ(testkit::run_command(exe + options + "tree." + format.name, &said), 0) << said;
    std::string log;
    const std::string ps_pgm = dir.file("ps.pgm"), ours_pgm = dir.file("ours.pgm");
    testkit::run_command(
        "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r300 "
        "-dDEVICEWIDTHPOINTS=567 -dDEVICEHEIGHTPOINTS=567 -dFIXEDMEDIA "
        "-sOutputFile=ps.pgm tree.ps",
        &log);
    const std::string file = std::string("tree.") + format.name;
    if (format.kind == PlotterKind::svg) {
      testkit::run_command(
          "rsvg-convert -b white -d 300 -p 300 " + file + " | convert - -colorspace gray ours.pgm",
          &log);
    } else if (format.kind == PlotterKind::pdf) {
      testkit::run_command("pdftoppm -r 300 -gray -singlefile " + file + " ours", &log);
    } else {
      // The PNG is 150 dpi: doubled, each pixel as four.
      testkit::run_command(
          "convert " + file + " -filter point -resize 200% -colorspace gray ours.pgm", &log);
    }
    const InkImage ps = readers::read_pnm(ps_pgm), ours = readers::read_pnm(ours_pgm);
    ASSERT_FALSE(ps.empty() || ours.empty()) << log;
    const readers::Box ps_box = readers::ink_box(ps);
    ASSERT_TRUE(ps_box.valid()) << "PostScript drew nothing";
    const readers::Box box = readers::ink_box(ours);
    ASSERT_TRUE(box.valid()) << format.name << " drew a blank page";
    // The same page: the tree stands in the same place.
    const Picture a = readers::picture("postscript", ps, grid);
    const Picture b = readers::picture(format.name, ours, grid);
    EXPECT_NEAR(aspect(b) / aspect(a), 1.0, 0.1);
    EXPECT_GE(readers::grid_agreement(a.cells, b.cells, grid, grid), 0.8);
  }
}

// Labels in a named font are text a reader finds again, where the stroke
// font leaves none; the picture keeps its tree.
TEST(CairoText, PdfLabelsInANamedFontAreText) {
  for (const char* reader : {"pdftotext", "pdffonts", "pdftoppm", "qpdf"}) {
    TREEPLOT_REQUIRE_READER(reader);
  }
  testkit::ScratchDir dir;
  const std::string named = dir.file("named.pdf"), strokes = dir.file("strokes.pdf");
  // Labels along the line, as a text extractor reads them.
  plot_file(PlotterKind::pdf, ladder, named, "Helvetica-Bold", 0.0, 0.0, 0.0);
  plot_file(PlotterKind::pdf, ladder, strokes, "Hershey", 0.0, 0.0, 0.0);
  std::string text, fonts, none;
  ASSERT_EQ(testkit::run_command("pdftotext " + named + " -", &text), 0) << text;
  for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) {
    EXPECT_NE(text.find(name), std::string::npos) << name << " not in\n" << text;
  }
  ASSERT_EQ(testkit::run_command("pdffonts " + named, &fonts), 0) << fonts;
  EXPECT_NE(fonts.find("Bold"), std::string::npos) << fonts;
  ASSERT_EQ(testkit::run_command("pdftotext " + strokes + " -", &none), 0) << none;
  EXPECT_EQ(none.find("Alpha"), std::string::npos) << none;
  const Rendering r = readers::render_pdf(named, dir.path());
  ASSERT_TRUE(r.ok) << r.log;
  EXPECT_TRUE(readers::ink_box(r.image).valid());
}

// The SVG with a named font draws its labels where the stroke font does:
// the two ink boxes nearly coincide.
TEST(CairoText, SvgLabelsInANamedFontStandWhereTheStrokesDo) {
  for (const char* reader : {"xmllint", "rsvg-convert", "convert"}) TREEPLOT_REQUIRE_READER(reader);
  testkit::ScratchDir dir;
  const std::string named = dir.file("named.svg"), strokes = dir.file("strokes.svg");
  plot_file(PlotterKind::svg, ladder, named, "Times-Roman");
  plot_file(PlotterKind::svg, ladder, strokes);
  ASSERT_EQ(testkit::run_command("mkdir -p " + dir.path() + "/a " + dir.path() + "/b"), 0);
  const Rendering ra = readers::render_svg(named, dir.path() + "/a");
  const Rendering rb = readers::render_svg(strokes, dir.path() + "/b");
  ASSERT_TRUE(ra.ok && rb.ok) << ra.log << rb.log;
  const readers::Box ba = readers::ink_box(ra.image), bb = readers::ink_box(rb.image);
  ASSERT_TRUE(ba.valid() && bb.valid());
  // The tree is the same; labels of another font reach a little further or less.
  EXPECT_NEAR(ba.bottom, bb.bottom, 3);
  EXPECT_NEAR(ba.left, bb.left, 0.1 * bb.width());
  EXPECT_NEAR(ba.top, bb.top, 0.1 * bb.height());
  EXPECT_NEAR(ba.right, bb.right, 0.15 * bb.width());
}

}  // namespace
