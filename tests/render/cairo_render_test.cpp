// The PDF, PostScript and PNG renderers on figures built by hand: the
// format's limits, the PNG's pixels, strips and resolution, the bytes of
// two runs. (The files handed to the programs that read them are in
// tests/readers/figure_readers_test.cpp.)
#include "render/cairo_render.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "base/sink.h"
#include "base/stop.h"
#include "figure_fixture.h"
#include "testkit.h"

namespace treeplot::render {
namespace {

using figure_fixture::comb;
using figure_fixture::CombOptions;
using figure_fixture::numbered;

text::TextMeasurer& measurer() {
  static std::unique_ptr<text::TextMeasurer> m = text::make_font_measurer();
  return *m;
}

std::string rendered(const figure::Figure& f, CairoFormat format, const CairoOptions& o = {}) {
  StringSink sink;
  render_cairo(f, format, sink, o);
  return sink.bytes();
}

// A PNG decoded by libpng, grey levels 0 (black) to 255.
struct Grey {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool ink(int x, int y) const { return at(x, y) < 128; }
};

Grey decode(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Grey g;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return g;
  image.format = PNG_FORMAT_GRAY;
  g.pixels.resize(PNG_IMAGE_SIZE(image));
  png_color background{255, 255, 255};
  if (!png_image_finish_read(&image, &background, g.pixels.data(), 0, nullptr)) return {};
  g.width = static_cast<int>(image.width);
  g.height = static_cast<int>(image.height);
  return g;
}

uint32_t be32(const std::string& s, std::size_t at) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// The measurer the layout is handed comes from the module, and measures
// in DejaVu Sans: 'i' advances 569 of its 2048 units to the em. (Here and
// not in tests/text: under the sanitizers the module checks its virtual
// calls against type records of the program's, a sink's among them.)
TEST(FontMeasurer, ComesFromTheModule) {
  text::FontSpec f;
  EXPECT_NEAR(measurer().measure("iiii", f).width, 4 * 569.0 / 2048 * 10, 0.01);
}

// The comb's page is 420 pt wide and 30 + 5 * 14 + 30 = 130 pt tall; at
// d dpi that is 420 d / 72 by 130 d / 72 pixels, rounded up, and the pHYs
// chunk says d / 0.0254 pixels a metre.
TEST(CairoPng, SizeAndResolutionFollowTheDpi) {
  const figure::Figure f = comb(numbered(6), measurer());
  struct Case {
    double dpi;
    uint32_t width, height, per_metre;
  } cases[] = {
      {72, 420, 130, 2835}, {150, 875, 271, 5906}, {300, 1750, 542, 11811}, {96, 560, 174, 3780}};
  for (const Case& c : cases) {
    CairoOptions o;
    o.dpi = c.dpi;
    const std::string png = rendered(f, CairoFormat::png, o);
    ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    ASSERT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(be32(png, 16), c.width) << c.dpi;
    EXPECT_EQ(be32(png, 20), c.height) << c.dpi;
    const std::size_t phys = png.find("pHYs");
    ASSERT_NE(phys, std::string::npos);
    EXPECT_EQ(be32(png, phys + 4), c.per_metre) << c.dpi;
    EXPECT_EQ(decode(png).width, static_cast<int>(c.width));
  }
}

// Ink where the comb's lines are and nowhere far from them: the backbone
// at x = 30 pt, the first tip's branch at y = 30 pt, blank in the lower
// right corner, which holds neither a line nor a name.
TEST(CairoPng, InkWhereTheTreeIs) {
  const figure::Figure f = comb(numbered(6), measurer());
  const Grey g = decode(rendered(f, CairoFormat::png));  // 150 dpi: 125 / 60 pixels a point
  ASSERT_GT(g.width, 0);
  const double k = 150.0 / 72;
  const int backbone = static_cast<int>(30 * k);
  for (double y = 31; y < 100; y += 3) {
    EXPECT_TRUE(g.ink(backbone, static_cast<int>(y * k))) << y;
  }
  for (double x = 31; x < 229; x += 5) {
    EXPECT_TRUE(g.ink(static_cast<int>(x * k), static_cast<int>(30 * k))) << x;
  }
  for (int y = static_cast<int>(110 * k); y < g.height; ++y) {
    for (int x = static_cast<int>(300 * k); x < g.width; ++x) ASSERT_FALSE(g.ink(x, y));
  }
  // The names are drawn: dark pixels right of the first tip's end.
  int name_ink = 0;
  for (int y = static_cast<int>(24 * k); y < static_cast<int>(36 * k); ++y) {
    for (int x = static_cast<int>(235 * k); x < static_cast<int>(300 * k); ++x) {
      name_ink += g.ink(x, y);
    }
  }
  EXPECT_GT(name_ink, 100);
}

// A line of 0.05 pt is 0.05 pixel at 72 dpi: drawn one whole pixel wide,
// fully dark, not as a faint smear. Level and upright lines lie on whole
// pixels, so each is one or two rows of full ink.
TEST(CairoPng, NoLineThinnerThanAPixel) {
  CombOptions o;
  o.line_width = 0.05;
  o.names = false;
  const figure::Figure f = comb(numbered(4), measurer(), o);
  for (double dpi : {72.0, 150.0, 300.0}) {
    CairoOptions c;
    c.dpi = dpi;
    const Grey g = decode(rendered(f, CairoFormat::png, c));
    ASSERT_GT(g.width, 0);
    const double k = dpi / 72;
    const int row = static_cast<int>(std::floor(30 * k));
    for (double x = 35; x < 225; x += 7) {
      const int px = static_cast<int>(x * k);
      EXPECT_TRUE(g.at(px, row) < 64 || g.at(px, row + 1) < 64 || g.at(px, row - 1) < 64)
          << dpi << " dpi at " << x << " pt";
    }
  }
}

// Drawn in strips of 7 rows or of the default size, the picture is the
// same to the pixel: a name or a line across a strip's edge is not cut.
TEST(CairoPng, StripsJoinWithoutASeam) {
  std::vector<std::string> names = numbered(40);
  names[3] = "\xC3\x85ngstr\xC3\xB6m sp.";
  names[7] = "\xE6\x9D\xBE\xE9\xBC\xA0 Sciurus";
  const figure::Figure f = comb(names, measurer());
  CairoOptions small;
  small.strip_rows = 7;
  const Grey a = decode(rendered(f, CairoFormat::png, small));
  const Grey b = decode(rendered(f, CairoFormat::png));
  ASSERT_GT(a.width, 0);
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  int differ = 0;
  for (int y = 0; y < a.height && differ < 10; ++y) {
    for (int x = 0; x < a.width && differ < 10; ++x) {
      if (a.at(x, y) != b.at(x, y)) {
        ++differ;
        ADD_FAILURE() << "pixel " << x << ", " << y << ": " << a.at(x, y) << " in strips of 7, "
                      << b.at(x, y) << " in one";
      }
    }
  }
}

// A black tree on white is written as grey samples; a red line makes it
// colour, and a clear background gives each pixel its opacity.
TEST(CairoPng, GreyColourAndClearBackground) {
  CombOptions o;
  o.names = false;
  o.line_width = 3;
  figure::Figure f = comb(numbered(3), measurer(), o);
  CairoOptions c;
  c.dpi = 72;
  const auto colour_type = [](const std::string& png) { return static_cast<int>(png[25]); };
  EXPECT_EQ(colour_type(rendered(f, CairoFormat::png, c)), 0);  // grey

  f.strokes[0].colour = {200, 0, 0, 255};
  const std::string red = rendered(f, CairoFormat::png, c);
  EXPECT_EQ(colour_type(red), 2);  // truecolour
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, red.data(), red.size()));
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> px(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, px.data(), 0, nullptr));
  const auto at = [&](int x, int y) {
    return &px[(static_cast<std::size_t>(y) * image.width + x) * 4];
  };
  EXPECT_EQ(at(100, 30)[0], 200);  // on the first branch
  EXPECT_EQ(at(100, 30)[1], 0);
  EXPECT_EQ(at(100, 30)[3], 255);
  EXPECT_EQ(at(400, 80)[0], 255);  // white paper
  EXPECT_EQ(at(400, 80)[3], 255);

  f.background = {255, 255, 255, 0};
  const std::string clear = rendered(f, CairoFormat::png, c);
  EXPECT_EQ(colour_type(clear), 6);  // truecolour with alpha
  png_image image2{};
  image2.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image2, clear.data(), clear.size()));
  image2.format = PNG_FORMAT_RGBA;
  ASSERT_TRUE(png_image_finish_read(&image2, nullptr, px.data(), 0, nullptr));
  EXPECT_EQ(at(100, 30)[0], 200);
  EXPECT_EQ(at(100, 30)[3], 255);
  EXPECT_EQ(at(400, 80)[3], 0);  // nothing there
}

// The other shapes and a turned text, at 72 dpi (a pixel a point): an arc
// of radius 40 round (100, 100) from 0 to a quarter turn (on the page,
// clockwise: from the right to the bottom), a half-clear grey square, a
// dashed line, and a name turned to read upwards.
TEST(CairoPng, ArcsPolygonsDashesAndTurnedText) {
  figure::Figure f;
  f.pages.resize(1);
  figure::Page& p = f.pages[0];
  p.width = 300;
  p.height = 300;
  figure::Stroke thick;
  thick.width = 3;
  p.arcs.push_back(figure::Arc{{100, 100}, 40, 0, M_PI / 2, f.stroke(thick)});
  const figure::Point square[4] = {{200, 20}, {260, 20}, {260, 80}, {200, 80}};
  p.add_polygon(square, 4, figure::Colour{0, 0, 0, 128});
  figure::Stroke dashed = thick;
  dashed.dash = figure::Dash::dashed;
  p.add_segment({20, 250}, {280, 250}, f.stroke(dashed));
  text::FontSpec font;
  font.size_pt = 20;
  figure::Text t;
  t.anchor = {150, 220};
  t.font = f.font(font);
  t.angle = 90;
  t.extent = measurer().measure("Turned", font);
  p.add_text("Turned", t);
  CairoOptions o;
  o.dpi = 72;
  const Grey g = decode(rendered(f, CairoFormat::png, o));
  ASSERT_EQ(g.width, 300);
  // The arc: at 0, 45 and 90 degrees; not at 180 (left of the centre).
  EXPECT_TRUE(g.ink(140, 100));
  EXPECT_TRUE(g.ink(100 + 28, 100 + 28));
  EXPECT_TRUE(g.ink(100, 140));
  EXPECT_FALSE(g.ink(60, 100));
  EXPECT_FALSE(g.ink(100, 60));
  // Half-clear black on white: a middle grey.
  EXPECT_NEAR(g.at(230, 50), 127, 3);
  // The dashed line: ink and gaps along it, each dash 9 pt.
  int changes = 0;
  for (int x = 21; x < 279; ++x) changes += g.ink(x, 250) != g.ink(x - 1, 250);
  EXPECT_GT(changes, 20);
  // The turned name: its ink is taller than wide, above its anchor.
  long above = 0, beside = 0;
  for (int y = 220 - static_cast<int>(t.extent.width); y < 220; ++y) {
    for (int x = 130; x < 152; ++x) above += g.ink(x, y);
  }
  for (int y = 190; y < 215; ++y) {
    for (int x = 160; x < 230; ++x) beside += g.ink(x, y);
  }
  EXPECT_GT(above, 100);
  EXPECT_EQ(beside, 0);
}

// Two pages are stacked, the second below the first.
TEST(CairoPng, PagesAreStacked) {
  figure::Figure f = comb(numbered(3), measurer());
  figure::Figure g = comb(numbered(3), measurer());
  f.pages.push_back(g.pages[0]);
  CairoOptions o;
  o.dpi = 72;
  const Grey p = decode(rendered(f, CairoFormat::png, o));
  ASSERT_EQ(p.height, 2 * 88);  // each page 30 + 2 * 14 + 30 points
  EXPECT_TRUE(p.ink(30, 50));
  EXPECT_TRUE(p.ink(30, 88 + 50));
  EXPECT_FALSE(p.ink(30, 88 + 10));
}

// 50,000 names 7 pt apart make a page of 350,000 points, 729,000 pixels at
// 150 dpi: no PNG holds it, and its names would not be legible smaller.
// The run stops with the reason before a byte is written. Without names
// the tree's shape fits (a quarter point from tip to tip) and is drawn.
TEST(CairoPng, TooManyTipsStopsAndTheShapeAloneIsDrawn) {
  CombOptions o;
  o.step = 7;
  o.font.size_pt = 6;
  const std::vector<std::string> names = numbered(50000);
  const figure::Figure f = comb(names, measurer(), o);
  const std::string problem = cairo_limits_problem(f, CairoFormat::png, {});
  EXPECT_NE(problem.find("32767 pixels"), std::string::npos) << problem;
  EXPECT_NE(problem.find("PDF or SVG"), std::string::npos) << problem;
  EXPECT_NE(problem.find("--labels none"), std::string::npos) << problem;
  StringSink sink;
  try {
    render_cairo(f, CairoFormat::png, sink, {});
    ADD_FAILURE() << "a PNG of 729,000 pixels was written";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.message, problem);
    EXPECT_EQ(stop.status, 1);
  }
  EXPECT_TRUE(sink.bytes().empty());
  EXPECT_TRUE(cairo_limits_problem(f, CairoFormat::pdf, {}).empty());

  CombOptions shape;
  shape.step = 0.25;
  shape.names = false;
  const figure::Figure s = comb(names, measurer(), shape);
  const Grey g = decode(rendered(s, CairoFormat::png));
  ASSERT_GT(g.height, 25000);
  const double k = 150.0 / 72;
  // The backbone runs the whole height, and every row of the comb is inked
  // along its shortest branches (tips 30 + 200 - 180 = 50 pt long at least).
  long blank_rows = 0;
  for (int y = static_cast<int>(31 * k); y < g.height - static_cast<int>(31 * k); ++y) {
    ASSERT_TRUE(g.ink(static_cast<int>(30 * k), y)) << y;
    blank_rows += !g.ink(static_cast<int>(40 * k), y);
  }
  EXPECT_EQ(blank_rows, 0);
}

// A page laid out exactly as tall as the format's largest side, in points,
// is exactly the largest PNG, not a pixel more (which would be refused).
TEST(CairoPng, APageOfTheLargestSideFits) {
  for (double dpi : {72.0, 150.0, 300.0, 96.0}) {
    CairoOptions o;
    o.dpi = dpi;
    figure::Figure f;
    f.pages.resize(1);
    f.pages[0].width = 10;
    f.pages[0].height = largest_page_side(CairoFormat::png, o);
    f.pages[0].add_segment({5, 0}, {5, f.pages[0].height}, f.stroke({}));
    EXPECT_EQ(cairo_limits_problem(f, CairoFormat::png, o), "") << dpi;
    const std::string png = rendered(f, CairoFormat::png, o);
    EXPECT_EQ(be32(png, 20), 32767u) << dpi;
    f.pages[0].height += 1;
    EXPECT_NE(cairo_limits_problem(f, CairoFormat::png, o), "") << dpi;
  }
}

TEST(CairoPng, DpiOutOfRangeStops) {
  const figure::Figure f = comb(numbered(3), measurer());
  for (double dpi : {0.0, -5.0, 5.0, 1e6, std::nan("")}) {
    CairoOptions o;
    o.dpi = dpi;
    EXPECT_NE(cairo_limits_problem(f, CairoFormat::png, o).find("--dpi"), std::string::npos);
  }
}

std::vector<std::pair<double, double>> media_boxes(const std::string& pdf) {
  std::vector<std::pair<double, double>> boxes;
  const std::regex box(R"(/MediaBox \[ *0 +0 +([0-9.]+) +([0-9.]+) *\])");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), box); it != std::sregex_iterator();
       ++it) {
    boxes.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  }
  return boxes;
}

// 3,000 tips 14 pt apart are a page of 30 + 2999 * 14 + 30 = 42,046 pt:
// written as pages of at most 14,400 pt that together are the page.
TEST(CairoPdf, NoPageBeyondTheReadersLimit) {
  const figure::Figure f = comb(numbered(3000), measurer());
  const auto boxes = media_boxes(rendered(f, CairoFormat::pdf));
  ASSERT_GE(boxes.size(), 3u);
  double height = 0;
  for (const auto& [w, h] : boxes) {
    EXPECT_EQ(w, 420);
    EXPECT_LE(h, 14400);
    EXPECT_GT(h, 0.8 * 14400 - 1);  // only the last page is short
    height += h;
  }
  EXPECT_NEAR(height, 42046, 1e-6);
  // A small page is one page as it is.
  EXPECT_EQ(media_boxes(rendered(comb(numbered(5), measurer()), CairoFormat::pdf)),
            (std::vector<std::pair<double, double>>{{420, 30 + 4 * 14 + 30}}));
}

// The same figure gives the same bytes, and nothing in them is the date.
TEST(CairoFiles, SameFigureSameBytes) {
  const figure::Figure f =
      comb({"Homo sapiens", "\xC3\x85ngstr\xC3\xB6m sp.", "\xE6\x9D\xBE\xE9\xBC\xA0", "Pan"},
           measurer());
  for (CairoFormat format : {CairoFormat::pdf, CairoFormat::postscript, CairoFormat::png}) {
    const std::string a = rendered(f, format), b = rendered(f, format);
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << static_cast<int>(format);
    EXPECT_EQ(a.find("CreationDate"), std::string::npos) << static_cast<int>(format);
    EXPECT_EQ(a.find("ModDate"), std::string::npos) << static_cast<int>(format);
  }
}

// SOURCE_DATE_EPOCH, where a build sets it, is the date PostScript names.
TEST(CairoFiles, PostScriptDateIsSourceDateEpoch) {
  const figure::Figure f = comb(numbered(3), measurer());
  ASSERT_EQ(setenv("SOURCE_DATE_EPOCH", "86400", 1), 0);
  const std::string ps = rendered(f, CairoFormat::postscript);
  unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_NE(ps.find("\n%%CreationDate: Fri Jan  2 00:00:00 1970\n"), std::string::npos);
  EXPECT_EQ(testkit::count_of(ps, "CreationDate"), 1u);
}

// A sink that fails: the sink's own stop reaches the caller.
class FailingSink final : public Sink {
 protected:
  void emit(const char*, std::size_t) override {
    throw RunStop("\nCannot write the plot file x: No space left on device.\n", 1);
  }
};

TEST(CairoFiles, WriteErrorOfTheSinkPassesThrough) {
  const figure::Figure f = comb(numbered(600), measurer());
  for (CairoFormat format : {CairoFormat::pdf, CairoFormat::postscript, CairoFormat::png}) {
    FailingSink sink;
    try {
      render_cairo(f, format, sink, {});
      sink.flush();
      ADD_FAILURE() << "no stop for format " << static_cast<int>(format);
    } catch (const RunStop& stop) {
      EXPECT_NE(stop.message.find("No space left"), std::string::npos) << stop.message;
    }
  }
}

TEST(CairoFiles, AFigureWithoutPagesStops) {
  figure::Figure f;
  StringSink sink;
  EXPECT_THROW(render_cairo(f, CairoFormat::pdf, sink, {}), RunStop);
}

}  // namespace
}  // namespace treeplot::render
