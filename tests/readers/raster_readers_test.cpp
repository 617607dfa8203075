// Whole runs of treeplot on every raster device, each plot file handed to
// the program that reads its format: netpbm and ImageMagick for PCX and X
// bitmaps, GhostPCL for the LaserJet, an Epson emulator for the Epson, and
// for the three printers no program here reads, a decoder of their escape
// codes. Each picture must be the same tree that hp2xx draws from the HP-GL
// of that tree: the same shape of ink box, once the reader's pixel size is
// taken into account, and ink in the same cells of a coarse grid over it.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "printer_decoder.h"
#include "render.h"
#include "testkit.h"

namespace {

using readers::InkImage;
using treeplot::raster::RasterKind;

constexpr int grid = 40;

// An asymmetric tree, so that a picture turned over cannot agree.
const char* const ladder = "(((Alpha:1,Beta:2):1,Gamma:2.5):1,Delta:1);\n";

std::string quoted(const std::string& s) { return "'" + s + "'"; }

std::string readers_dir() { return testkit::source_dir() + "/../shared/readers"; }

// A reader's picture, and the size of one of its pixels in cm across and down.
struct Picture {
  bool ok = false;
  std::string log;
  InkImage image;
  double pixel_width = 1.0;
  double pixel_height = 1.0;
};

// Runs one reader command whose picture goes to a file; anything it prints
// (a warning about the file's size, a complaint about a byte) is a failure.
bool quiet_run(const std::string& command, std::string& log) {
  std::string output;
  const int status = testkit::run_command("timeout 300 " + command, &output);
  log += "$ " + command + "\n" + output;
  return status == 0 && output.empty();
}

bool same_dots(const InkImage& a, const InkImage& b) {
  return a.width == b.width && a.height == b.height && a.ink == b.ink;
}

InkImage negative(InkImage img) {
  for (uint8_t& v : img.ink) v = v != 0 ? 0 : 1;
  return img;
}

// pcxtoppm and ImageMagick must both read the PCX, at its size, with the
// same dots. ImageMagick 6 ignores the palette of a one-bit PCX and shows it
// as a negative: its picture must be netpbm's exactly, or exactly its negative.
Picture read_pcx(const std::string& plot, const std::string& dir, int width, int height) {
  Picture p;
  const std::string pcx = dir + "/plot.pcx";
  p.ok = quiet_run("cp " + quoted(plot) + " " + quoted(pcx), p.log) &&
         quiet_run("pcxtoppm " + quoted(pcx) + " > " + quoted(dir + "/netpbm.ppm"), p.log) &&
         quiet_run("convert " + quoted(pcx) + " " + quoted(dir + "/magick.pbm"), p.log);
  if (!p.ok) return p;
  p.image = readers::read_pnm(dir + "/netpbm.ppm");
  const InkImage magick = readers::read_pnm(dir + "/magick.pbm");
  p.ok = p.image.width == width && p.image.height == height &&
         (same_dots(negative(magick), p.image) || same_dots(magick, p.image));
  if (!p.ok) p.log += "the two readers disagree, or the size is not " + std::to_string(width) + " x " +
                      std::to_string(height) + "\n";
  return p;
}

// xbmtopbm and ImageMagick must both read the X bitmap with the same dots.
Picture read_xbm(const std::string& plot, const std::string& dir, int width, int height) {
  Picture p;
  p.ok = quiet_run("xbmtopbm " + quoted(plot) + " > " + quoted(dir + "/netpbm.pbm"), p.log) &&
         quiet_run("convert xbm:" + quoted(plot) + " " + quoted(dir + "/magick.pbm"), p.log);
  if (!p.ok) return p;
  p.image = readers::read_pnm(dir + "/netpbm.pbm");
  p.ok = p.image.width == width && p.image.height == height &&
         same_dots(readers::read_pnm(dir + "/magick.pbm"), p.image);
  if (!p.ok) p.log += "the two readers disagree, or the size is wrong\n";
  return p;
}

// GhostPCL exits 0 on anything: the page it renders is what counts, a US
// letter page of 2550 x 3300 pixels at 300 dpi.
Picture read_pcl(const std::string& plot, const std::string& dir) {
  Picture p;
  const std::string out = dir + "/page.pbm";
  p.ok = quiet_run(quoted(readers_dir() + "/gpcl6") + " -q -dNOPAUSE -dBATCH -sDEVICE=pbmraw -r300 -sOutputFile=" +
                       quoted(out) + " " + quoted(plot),
                   p.log);
  p.image = readers::read_pnm(out);
  p.ok = p.ok && p.image.width == 2550 && p.image.height == 3300;
  p.pixel_width = p.pixel_height = 2.54 / 300;
  return p;
}

// The Epson emulator prints an A4 page at 720 dpi; its script names the page
// it wrote on standard output, so only its status is checked here.
Picture read_epson(const std::string& plot, const std::string& dir) {
  Picture p;
  std::string output;
  const std::string command = "timeout 300 bash " + quoted(readers_dir() + "/prn2png.sh") + " " + quoted(plot) +
                              " " + quoted(dir + "/epson");
  const int status = testkit::run_command(command, &output);
  p.log = "$ " + command + "\n" + output;
  p.ok = status == 0 && quiet_run("convert " + quoted(dir + "/epson-page1.png") + " -threshold 50% " +
                                      quoted(dir + "/epson.pbm"),
                                  p.log);
  if (!p.ok) return p;
  p.image = readers::read_pnm(dir + "/epson.pbm");
  p.ok = p.image.width == 5952 && p.image.height == 8418;
  p.pixel_width = p.pixel_height = 2.54 / 720;
  return p;
}

// The three printers no program here reads: the stream decoded into dots.
Picture read_printer(const std::string& plot, RasterKind kind, int width, int pass, double x_units,
                     double y_units) {
  Picture p;
  const printer_decoder::Decoded d = printer_decoder::decode_printer(kind, testkit::read_file(plot), width, pass);
  p.ok = d.error.empty() && !d.rows.empty();
  p.log = d.error;
  if (!p.ok) return p;
  p.image.width = width;
  p.image.height = static_cast<int>(d.rows.size());
  for (const std::vector<bool>& row : d.rows) {
    for (bool dot : row) p.image.ink.push_back(dot ? 1 : 0);
  }
  p.pixel_width = 1.0 / x_units;
  p.pixel_height = 1.0 / y_units;
  return p;
}

struct RasterCase {
  const char* name;
  const char* answers;  // device, preview, its question, then the settings
  bool horizontal;
  Picture (*read)(const std::string& plot, const std::string& dir);
  std::vector<const char*> readers;
};

const RasterCase raster_cases[] = {
    {"pcx_ega", "P\nN\n1\nY\n", false,
     [](const std::string& f, const std::string& d) {
       Picture p = read_pcx(f, d, 640, 350);
       p.pixel_width = 21.16 / 640;
       p.pixel_height = 15.88 / 350;
       return p;
     },
     {"pcxtoppm", "convert"}},
    {"pcx_vga_horizontal", "P\nN\n2\n1\nY\n", true,
     [](const std::string& f, const std::string& d) {
       Picture p = read_pcx(f, d, 800, 600);
       p.pixel_width = 21.16 / 800;
       p.pixel_height = 15.88 / 600;
       return p;
     },
     {"pcxtoppm", "convert"}},
    {"xbitmap", "X\nN\n640\n480\nY\n", false,
     [](const std::string& f, const std::string& d) { return read_xbm(f, d, 640, 480); },
     {"xbmtopbm", "convert"}},
    // A width that is no whole number of bytes: the last byte of every row
    // holds padding bits.
    {"xbitmap_odd_width_horizontal", "X\nN\n301\n250\n1\nY\n", true,
     [](const std::string& f, const std::string& d) { return read_xbm(f, d, 301, 250); },
     {"xbmtopbm", "convert"}},
    {"laserjet_75", "J\nN\n1\nY\n", false, read_pcl, {}},
    {"laserjet_150", "J\nN\n2\nY\n", false, read_pcl, {}},
    {"laserjet_300", "J\nN\n3\nY\n", false, read_pcl, {}},
    {"laserjet_150_horizontal", "J\nN\n2\n1\nY\n", true, read_pcl, {}},
    {"epson", "E\nN\nY\n", false, read_epson, {"convert"}},
    {"epson_horizontal", "E\nN\n1\nY\n", true, read_epson, {"convert"}},
    {"okidata", "O\nN\nY\n", false,
     [](const std::string& f, const std::string&) {
       return read_printer(f, RasterKind::okidata, 1100, 8, 56.692, 28.346);
     },
     {}},
    {"prowriter", "C\nN\nY\n", false,
     [](const std::string& f, const std::string&) {
       return read_printer(f, RasterKind::prowriter, 640, 8, 28.346, 28.346);
     },
     {}},
    {"toshiba", "T\nN\nY\n", false,
     [](const std::string& f, const std::string&) {
       return read_printer(f, RasterKind::toshiba, 1350, 24, 70.866, 70.866);
     },
     {}},
    {"toshiba_horizontal", "T\nN\n1\nY\n", true,
     [](const std::string& f, const std::string&) {
       return read_printer(f, RasterKind::toshiba, 1350, 24, 70.866, 70.866);
     },
     {}},
};

void PrintTo(const RasterCase& c, std::ostream* os) { *os << c.name; }

// The ink box's width over its height, in cm.
double aspect(const readers::Box& box, double pixel_width, double pixel_height) {
  return box.width() * pixel_width / (box.height() * pixel_height);
}

class RasterReader : public ::testing::TestWithParam<RasterCase> {};

TEST_P(RasterReader, DrawsTheTreeThatHpglDraws) {
  const RasterCase& c = GetParam();
  TREEPLOT_REQUIRE_READER("hp2xx");
  for (const char* reader : c.readers) TREEPLOT_REQUIRE_READER(reader);
  const std::string name = c.name;
  if (name.rfind("laserjet", 0) == 0) TREEPLOT_REQUIRE_READER(readers_dir() + "/gpcl6");
  if (name.rfind("epson", 0) == 0) TREEPLOT_REQUIRE_READER(readers_dir() + "/prn2png.sh");

  testkit::ScratchDir hpgl_dir;
  const readers::PlotRun reference_run =
      readers::run_treeplot(hpgl_dir.path(), ladder, c.horizontal ? "H\nN\n1\nY\n" : "H\nN\nY\n");
  ASSERT_EQ(reference_run.status, 0) << reference_run.console;
  const readers::Rendering reference = readers::render_hpgl(reference_run.plot_path, hpgl_dir.path());
  ASSERT_TRUE(reference.ok) << reference.log;
  const readers::Box reference_box = readers::ink_box(reference.image);
  ASSERT_TRUE(reference_box.valid()) << "hp2xx drew nothing";

  testkit::ScratchDir dir;
  const readers::PlotRun run = readers::run_treeplot(dir.path(), ladder, c.answers);
  ASSERT_EQ(run.status, 0) << run.console;
  ASSERT_NE(run.console.find("Finished.\nEnd of run.\n"), std::string::npos) << run.console;
  const Picture picture = c.read(run.plot_path, dir.path());
  ASSERT_TRUE(picture.ok) << "the reader refused the plot file or made no picture:\n" << picture.log;
  const readers::Box box = readers::ink_box(picture.image);
  ASSERT_TRUE(box.valid()) << "no ink in the picture";

  // hp2xx pixels are square (75 dpi).
  EXPECT_NEAR(aspect(box, picture.pixel_width, picture.pixel_height) / aspect(reference_box, 1.0, 1.0), 1.0, 0.04)
      << "ink box " << box.width() << " x " << box.height() << " against " << reference_box.width() << " x "
      << reference_box.height();
  const std::vector<uint8_t> cells = readers::occupancy(picture.image, box, grid, grid);
  const std::vector<uint8_t> reference_cells = readers::occupancy(reference.image, reference_box, grid, grid);
  EXPECT_GE(readers::grid_agreement(cells, reference_cells, grid, grid), 0.95);
  // The comparison tells a tree from the same tree upside down.
  const InkImage upside_down = readers::mirrored_vertically(picture.image);
  EXPECT_LT(readers::grid_agreement(readers::occupancy(upside_down, readers::ink_box(upside_down), grid, grid),
                                    reference_cells, grid, grid),
            0.75);
}

INSTANTIATE_TEST_SUITE_P(Devices, RasterReader, ::testing::ValuesIn(raster_cases),
                         [](const ::testing::TestParamInfo<RasterCase>& p) { return p.param.name; });

// The decoder the three printers are read with must refuse a stream cut
// short or carrying a stray byte, or its pictures above would prove little.
TEST(PrinterDecoder, RefusesDamagedStreams) {
  testkit::ScratchDir dir;
  const readers::PlotRun run = readers::run_treeplot(dir.path(), ladder, "T\nN\nY\n");
  ASSERT_EQ(run.status, 0) << run.console;
  const std::string stream = testkit::read_file(run.plot_path);
  EXPECT_EQ(printer_decoder::decode_printer(RasterKind::toshiba, stream, 1350, 24).error, "");
  const std::size_t pass = stream.find("\x1b;");
  ASSERT_NE(pass, std::string::npos);
  std::string stray = stream;
  stray[pass + 7] = '\x01';  // a six-dot byte below 0x40
  EXPECT_NE(printer_decoder::decode_printer(RasterKind::toshiba, stray, 1350, 24).error, "");
  EXPECT_NE(printer_decoder::decode_printer(RasterKind::toshiba, stream.substr(0, pass + 20), 1350, 24).error, "");
  EXPECT_NE(printer_decoder::decode_printer(RasterKind::toshiba, stream + "x", 1350, 24).error, "");
}

}  // namespace
