// Files written by a whole raster plot, read back by the programs that read
// those formats (netpbm, ImageMagick, GhostPCL, an Epson emulator) or, for
// the printers no program reads, by a decoder of their escape codes. A small
// drawing (a box with one diagonal) must come back where it was drawn.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <utility>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/console.h"
#include "base/sink.h"
#include "raster/raster_plot.h"
#include "printer_decoder.h"
#include "raster_fixture.h"
#include "testkit.h"

namespace {

using namespace treeplot::raster;
using rastertest::epson_page;
using rastertest::pcx_page;
using testkit::read_file;
using testkit::ScratchDir;
using treeplot::PenAction;

std::string readers_dir() { return testkit::source_dir() + "/../shared/readers"; }

// Runs a command; its standard error is returned in `errors`.
int run(const std::string& command, const ScratchDir& dir, std::string& errors) {
  const std::string err = dir.file("stderr.txt");
  const int status = std::system((command + " 2>'" + err + "'").c_str());
  errors = read_file(err);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#define REQUIRE_READER(program)                                              \
  do {                                                                       \
    if (!testkit::have_program(program)) {                                   \
      if (std::getenv("CI")) FAIL() << "reader missing: " << (program);      \
      GTEST_SKIP() << "reader missing: " << (program);                       \
    }                                                                        \
  } while (false)

// A picture read back: true where there is ink.
struct Picture {
  int width = 0, height = 0;
  std::vector<bool> ink;
  bool at(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && ink[y * width + x]; }
};

// Reads binary PBM (P4), PGM (P5) or PPM (P6); dark pixels are ink.
bool read_pnm(const std::string& bytes, Picture& p) {
  std::istringstream in(bytes);
  std::string magic;
  in >> magic;
  auto number = [&in]() {
    int v = 0;
    in >> std::ws;
    while (in.peek() == '#') {
      std::string comment;
      std::getline(in, comment);
      in >> std::ws;
    }
    in >> v;
    return v;
  };
  p.width = number();
  p.height = number();
  const int maxval = magic == "P4" ? 1 : number();
  in.get();
  if (p.width <= 0 || p.height <= 0 || maxval <= 0 || maxval > 255) return false;
  p.ink.assign(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height), false);
  for (int y = 0; y < p.height; ++y) {
    if (magic == "P4") {
      std::string row(static_cast<std::size_t>((p.width + 7) / 8), '\0');
      if (!in.read(&row[0], static_cast<std::streamsize>(row.size()))) return false;
      for (int x = 0; x < p.width; ++x) p.ink[y * p.width + x] = (row[x / 8] >> (7 - x % 8)) & 1;
    } else {
      const int channels = magic == "P6" ? 3 : magic == "P5" ? 1 : 0;
      if (channels == 0) return false;
      std::string row(static_cast<std::size_t>(p.width * channels), '\0');
      if (!in.read(&row[0], static_cast<std::streamsize>(row.size()))) return false;
      for (int x = 0; x < p.width; ++x) {
        p.ink[y * p.width + x] = static_cast<unsigned char>(row[x * channels]) < maxval / 2;
      }
    }
  }
  return true;
}

// The drawing: a box over the middle half of the page and its diagonal from
// the lower left to the upper right corner, in dots.
struct Box {
  double left, bottom, right, top;
};
Box box_on(int32_t width, double rows) { return {0.25 * width, 0.25 * rows, 0.75 * width, 0.75 * rows}; }

void draw_box(RasterPlot& plot, const Box& b, double line_width) {
  plot.pen(PenAction::pen_up, b.left, b.bottom, line_width);
  plot.pen(PenAction::pen_down, b.right, b.bottom, line_width);
  plot.pen(PenAction::pen_down, b.right, b.top, line_width);
  plot.pen(PenAction::pen_down, b.left, b.top, line_width);
  plot.pen(PenAction::pen_down, b.left, b.bottom, line_width);
  plot.pen(PenAction::pen_down, b.right, b.top, line_width);
}

// Writes the box through a whole raster plot into `path`.
void write_plot(const RasterPage& page, const std::string& path, double line_width, std::string* console_text = nullptr) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  {
    treeplot::FileSink sink(f, path);
    std::istringstream in;
    std::ostringstream out;
    treeplot::Console console(in, out);
    RasterPlot plot(page, sink, console, rastertest::program_budget());
    plot.start();
    const Box b = box_on(page.raster_width, plot.page_rows());
    plot.render([&] { draw_box(plot, b, line_width); });
    plot.finish();
    sink.flush();
    if (console_text) *console_text = out.str();
  }
  std::fclose(f);
}

// Checks a picture of the box: the ink's bounding box has the box's shape
// (given the reader's pixels per dot across and down), its four sides and the
// rising diagonal have ink, the other diagonal has none. When `exact`, the
// box must also stand where the dots were drawn (one pixel per dot, image
// row 0 being the page's top row).
void expect_box(const Picture& p, const Box& b, double page_rows, double sx, double sy, bool exact) {
  int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      if (p.at(x, y)) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
  }
  ASSERT_GE(x1, 0) << "no ink in the picture";
  const double want_ratio = ((b.right - b.left) * sx) / ((b.top - b.bottom) * sy);
  const double got_ratio = static_cast<double>(x1 - x0) / (y1 - y0);
  EXPECT_NEAR(got_ratio / want_ratio, 1.0, 0.05) << "ink spans " << x1 - x0 << " x " << y1 - y0;
  if (exact) {
    EXPECT_NEAR(x0, b.left - 1, 3);
    EXPECT_NEAR(x1, b.right - 1, 3);
    EXPECT_NEAR(y0, page_rows - b.top, 3);
    EXPECT_NEAR(y1, page_rows - b.bottom, 3);
  }
  const int rx = static_cast<int>(2 * sx + 1), ry = static_cast<int>(2 * sy + 1);
  auto ink_near = [&](double fx, double fy) {  // fractions of the box, y down from its top
    const int cx = x0 + static_cast<int>(fx * (x1 - x0)), cy = y0 + static_cast<int>(fy * (y1 - y0));
    for (int y = cy - ry; y <= cy + ry; ++y) {
      for (int x = cx - rx; x <= cx + rx; ++x) {
        if (p.at(x, y)) return true;
      }
    }
    return false;
  };
  for (auto [fx, fy] : {std::pair{0.5, 0.0}, {0.5, 1.0}, {0.0, 0.5}, {1.0, 0.5}, {0.25, 0.75}, {0.5, 0.5},
                        {0.75, 0.25}}) {
    EXPECT_TRUE(ink_near(fx, fy)) << "no ink at " << fx << ", " << fy << " of the box";
  }
  for (auto [fx, fy] : {std::pair{0.25, 0.25}, {0.75, 0.75}, {0.2, 0.45}}) {
    EXPECT_FALSE(ink_near(fx, fy)) << "ink at " << fx << ", " << fy << " of the box";
  }
}

Picture read_pnm_file(const std::string& path) {
  Picture p;
  EXPECT_TRUE(read_pnm(read_file(path), p)) << path << " is no PNM picture";
  return p;
}

RasterPage xbitmap_page() {
  RasterPage p;
  p.kind = RasterKind::xbitmap;
  p.raster_width = 300;
  p.x_units_per_cm = p.y_units_per_cm = 1;
  p.paper_width = 300;
  p.paper_height = 200;
  return p;
}

TEST(RealReaders, PcxThroughNetpbmAndImageMagick) {
  REQUIRE_READER("pcxtoppm");
  REQUIRE_READER("convert");
  ScratchDir dir;
  const RasterPage page = pcx_page();
  write_plot(page, dir.file("plot.pcx"), 2.0);
  std::string errors;
  ASSERT_EQ(run("pcxtoppm '" + dir.file("plot.pcx") + "' > '" + dir.file("a.ppm") + "'", dir, errors), 0) << errors;
  EXPECT_EQ(errors, "") << "pcxtoppm warned";
  const Picture a = read_pnm_file(dir.file("a.ppm"));
  expect_box(a, box_on(640, 350), 350, 1, 1, true);
  ASSERT_EQ(run("convert '" + dir.file("plot.pcx") + "' '" + dir.file("b.pbm") + "'", dir, errors), 0) << errors;
  EXPECT_EQ(errors, "") << "ImageMagick warned";
  Picture b = read_pnm_file(dir.file("b.pbm"));
  ASSERT_EQ(b.width, 640);
  ASSERT_EQ(b.height, 350);
  // ImageMagick 6 takes a set bit of a one-bit PCX as black whatever the
  // header says, so it shows the file (a dot is a 0 bit, as PC Paintbrush
  // and netpbm read it) as a negative. Its picture must be netpbm's exactly,
  // or exactly its negative.
  const bool negative = b.ink[0] == !a.ink[0];
  if (negative) b.ink.flip();
  EXPECT_TRUE(b.ink == a.ink) << "ImageMagick and netpbm read different dots";
  expect_box(b, box_on(640, 350), 350, 1, 1, true);
}

TEST(RealReaders, XbitmapThroughNetpbmAndImageMagick) {
  REQUIRE_READER("xbmtopbm");
  REQUIRE_READER("convert");
  ScratchDir dir;
  write_plot(xbitmap_page(), dir.file("plot.xbm"), 2.0);
  std::string errors;
  ASSERT_EQ(run("xbmtopbm '" + dir.file("plot.xbm") + "' > '" + dir.file("a.pbm") + "'", dir, errors), 0) << errors;
  EXPECT_EQ(errors, "") << "xbmtopbm warned";
  const Picture a = read_pnm_file(dir.file("a.pbm"));
  EXPECT_EQ(a.width, 300);
  EXPECT_EQ(a.height, 200);
  expect_box(a, box_on(300, 200), 200, 1, 1, true);
  ASSERT_EQ(run("convert 'xbm:" + dir.file("plot.xbm") + "' '" + dir.file("b.pbm") + "'", dir, errors), 0) << errors;
  EXPECT_EQ(errors, "") << "ImageMagick warned";
  expect_box(read_pnm_file(dir.file("b.pbm")), box_on(300, 200), 200, 1, 1, true);
}

TEST(RealReaders, LaserjetThroughGhostPcl) {
  const std::string gpcl6 = readers_dir() + "/gpcl6";
  REQUIRE_READER(gpcl6);
  ScratchDir dir;
  RasterPage page;
  page.kind = RasterKind::laserjet;
  page.raster_width = 2550 / 2;
  page.laserjet_dpi = 150;
  page.x_units_per_cm = page.y_units_per_cm = 118.11023622 * 0.5;
  page.paper_width = 21.59;
  page.paper_height = 27.94;
  write_plot(page, dir.file("plot.pcl"), 3.0);
  std::string errors;
  // gpcl6 exits 0 on anything: the picture is what counts.
  run("'" + gpcl6 + "' -q -dNOPAUSE -dBATCH -sDEVICE=pbmraw -r300 -sOutputFile='" + dir.file("page.pbm") + "' '" +
          dir.file("plot.pcl") + "'",
      dir, errors);
  const Picture p = read_pnm_file(dir.file("page.pbm"));
  ASSERT_EQ(p.width, 2550) << errors;
  // 150-dpi dots are two pixels each way at 300 dpi.
  expect_box(p, box_on(page.raster_width, 1650), 1650, 2, 2, false);
}

TEST(RealReaders, EpsonThroughThePrinterEmulator) {
  const std::string script = readers_dir() + "/prn2png.sh";
  REQUIRE_READER(script);
  REQUIRE_READER("convert");
  ScratchDir dir;
  write_plot(epson_page(), dir.file("plot.prn"), 1.0);
  std::string errors;
  ASSERT_EQ(run("bash '" + script + "' '" + dir.file("plot.prn") + "' '" + dir.file("out") + "' >/dev/null", dir, errors), 0)
      << errors;
  ASSERT_EQ(run("convert '" + dir.file("out-page1.png") + "' -threshold 50% '" + dir.file("page.pbm") + "'", dir, errors),
            0)
      << errors;
  // A dot is 6 pixels across and 10 down.
  expect_box(read_pnm_file(dir.file("page.pbm")), box_on(960, 624), 624, 6, 10, false);
}

// ---- The printers no program here reads: their escape codes decoded. ----

struct PrinterCase {
  const char* name;
  RasterKind kind;
  int32_t width;
  double x_units, y_units, paper_width, paper_height;
  int32_t strip_height, dump_rows;
};

const PrinterCase printer_cases[] = {
    {"epson", RasterKind::epson, 960, 47.244, 28.346, 18.7, 22.0, 8, 1},
    {"okidata", RasterKind::okidata, 1100, 56.692, 28.346, 19.0, 22.0, 8, 1},
    {"prowriter", RasterKind::prowriter, 640, 28.346, 28.346, 22.3, 26.0, 8, 1},
    {"toshiba", RasterKind::toshiba, 1350, 70.866, 70.866, 19.0, 25.0, 24, 4},
};

void PrintTo(const PrinterCase& c, std::ostream* os) { *os << c.name; }

class PrinterStream : public ::testing::TestWithParam<PrinterCase> {};

TEST_P(PrinterStream, DecodesToTheDotsOfTheDrawing) {
  const PrinterCase& c = GetParam();
  RasterPage page;
  page.kind = c.kind;
  page.raster_width = c.width;
  page.x_units_per_cm = c.x_units;
  page.y_units_per_cm = c.y_units;
  page.paper_width = c.paper_width;
  page.paper_height = c.paper_height;
  page.strip_height = c.strip_height;
  page.dump_rows = c.dump_rows;
  ScratchDir dir;
  std::string console;
  write_plot(page, dir.file("plot.prn"), 3.0, &console);
  const std::string stream = read_file(dir.file("plot.prn"));

  // The same drawing on one strip as tall as the strips' rows together.
  treeplot::NullSink null;
  std::istringstream in;
  std::ostringstream out;
  treeplot::Console con(in, out);
  RasterPlot plot(page, null, con, rastertest::program_budget());
  const int32_t rows = plot.strip_count() * c.strip_height;
  RasterStrip ref = rastertest::make_strip(DotPlacement::line_msb, c.width, rows, rows);
  const Box b = box_on(c.width, plot.page_rows());
  ref.pen_x = c.width * 0.5;
  const std::pair<double, double> corners[] = {{b.left, b.bottom}, {b.right, b.bottom}, {b.right, b.top},
                                               {b.left, b.top},    {b.left, b.bottom}, {b.right, b.top}};
  bool first = true;
  for (auto [x, y] : corners) {
    raster_plot(ref, first ? PenAction::pen_up : PenAction::pen_down, x, y, 3.0);
    first = false;
  }

  const printer_decoder::Decoded result = printer_decoder::decode_printer(c.kind, stream, c.width, c.strip_height);
  ASSERT_EQ(result.error, "");
  const std::vector<std::vector<bool>>& decoded = result.rows;
  // The first pass is the leftover band above the strips: blank.
  ASSERT_EQ(decoded.size(), static_cast<std::size_t>(rows + c.strip_height));
  // Every dot printed is a dot of the drawing. A thick pen whose centre is
  // just above a pass leaves its lowest row to the pass above it, which
  // keeps that row in its spare row and never prints it: such dots can be
  // missing, and only on the top row of a pass.
  std::size_t inked = 0;
  std::size_t missing = 0;
  for (int32_t r = 0; r < rows + c.strip_height; ++r) {
    const int32_t page_row = rows - (r - c.strip_height);
    for (int32_t col = 1; col <= c.width; ++col) {
      const bool want = r >= c.strip_height && rastertest::dot_at(ref, col, page_row);
      const bool got = decoded[static_cast<std::size_t>(r)][static_cast<std::size_t>(col - 1)];
      ASSERT_TRUE(want || !got) << "stray dot: pass row " << r << " column " << col;
      if (want && !got) {
        ASSERT_EQ(page_row % c.strip_height, 0) << "dot lost inside a pass: pass row " << r << " column " << col;
        ++missing;
      }
      inked += want;
    }
  }
  EXPECT_LT(missing * 50, inked) << "more than a seam is missing";
  EXPECT_GT(inked, 1000u);
  EXPECT_NE(console.find(" writing"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Printers, PrinterStream, ::testing::ValuesIn(printer_cases),
                         [](const ::testing::TestParamInfo<PrinterCase>& p) { return p.param.name; });

}  // namespace
