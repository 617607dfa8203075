// Helpers for the real-reader tests: draw a tree with the built treeplot,
// hand the plot file to the program that reads that format (Ghostscript,
// hp2xx, tek2plot, fig2dev, LibreOffice), decode the picture it makes, and
// measure where the ink lies. Small decoders of the text formats sit here too.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace readers {

// True when `program` can be run from the PATH.
bool reader_installed(const std::string& program);

// In a test body: when `program` is missing the test fails if the variable
// CI is set (the CI machine must have every reader), and otherwise is
// skipped with a message naming the missing reader.
#define TREEPLOT_REQUIRE_READER(program)                                               \
  do {                                                                                 \
    if (!::readers::reader_installed(program)) {                                       \
      if (std::getenv("CI") != nullptr) {                                              \
        FAIL() << "the reader " << (program) << " is missing, and CI is set";          \
      }                                                                                \
      GTEST_SKIP() << "the reader " << (program) << " is missing; install it to run " \
                   << "this test";                                                     \
    }                                                                                  \
  } while (false)

// A picture as one ink flag per pixel, row 0 at the top.
struct InkImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> ink;
  bool at(int x, int y) const { return ink[static_cast<size_t>(y) * width + x] != 0; }
  bool empty() const { return width == 0 || height == 0; }
};

// A pixel rectangle, both ends included; `valid` is false for "no ink".
struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool valid() const { return right >= left && bottom >= top; }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

// Reads any netpbm picture (P1..P6, comments allowed). A pixel is ink when
// it is darker than half of full scale. Returns an empty image on failure.
InkImage read_pnm(const std::string& path);

Box ink_box(const InkImage& img);
Box ink_box(const InkImage& img, const Box& within);
long ink_count(const InkImage& img, const Box& within);
InkImage crop(const InkImage& img, const Box& box);
InkImage mirrored_vertically(const InkImage& img);
InkImage mirrored_horizontally(const InkImage& img);
// Turned a quarter anticlockwise: the left edge becomes the bottom.
InkImage turned_anticlockwise(const InkImage& img);
Box turned_anticlockwise(const Box& box, const InkImage& img);

// Ink runs in one row of `box`, runs closer than `gap` pixels counted as one.
int row_runs(const InkImage& img, const Box& box, int y, int gap);

// The box cut into cols x rows cells; a cell is 1 when it holds any ink.
std::vector<uint8_t> occupancy(const InkImage& img, const Box& box, int cols, int rows);

// One device's picture for comparing with another's: the ink, the box
// round it, and the occupancy of a grid x grid raster over that box (empty
// when there is no ink).
struct Picture {
  std::string device;
  InkImage image;
  Box box;
  std::vector<uint8_t> cells;
};
Picture picture(const std::string& device, const InkImage& image, int grid);

// Width over height of the picture's ink box.
double aspect(const Picture& p);

// How far two occupancy grids agree: the smaller of the two shares of inked
// cells that have an inked cell of the other grid at most one cell away.
double grid_agreement(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int cols, int rows);

// A finished treeplot run in its own scratch folder.
struct PlotRun {
  int status = -1;
  std::string console;  // what the program printed
  std::string plot_path;
  std::string dir;
};

// Runs binary_dir()/treeplot in `dir` with the tree text, the real font file
// and the answers (one per line). Writes "treefile", "fontfile", "answers".
PlotRun run_treeplot(const std::string& dir, const std::string& tree, const std::string& answers);

// What a reader made of a plot file.
struct Rendering {
  bool ok = false;
  std::string log;   // the commands run and what they printed
  InkImage image;    // the whole picture
  Box surface;       // where the device's plotting surface lies in the picture;
                     // invalid when the reader places it by its own rules
};

Rendering render_postscript(const std::string& plot_path, const std::string& work_dir);
Rendering render_hpgl(const std::string& plot_path, const std::string& work_dir);
Rendering render_tektronix(const std::string& plot_path, const std::string& work_dir);
Rendering render_fig(const std::string& plot_path, const std::string& work_dir);
Rendering render_pict(const std::string& plot_path, const std::string& work_dir);
// Checked by xmllint, drawn by rsvg-convert; checked by qpdf, drawn by
// pdftoppm; checked by pngcheck, read by ImageMagick. Each at one pixel per
// point (SVG, PDF) or per pixel (PNG), the whole page.
Rendering render_svg(const std::string& plot_path, const std::string& work_dir);
Rendering render_pdf(const std::string& plot_path, const std::string& work_dir);
Rendering render_png(const std::string& plot_path, const std::string& work_dir);

// FIG text without its circle records (Debian's fig2dev refuses ellipses
// smaller than radius 5, and with them the whole file).
std::string without_fig_circles(const std::string& fig_text);

// The test tree: two cherries, all lengths 1, names long enough that the
// 45-degree labels widen the picture to the right of the tips.
extern const char* const two_cherries;

// The picture of `two_cherries` drawn as a vertical cladogram: rising from the
// bottom, the ink is one stem, then two branches, then four, then labels;
// the stem stands left of the middle (labels overhang on the right); the
// lower corners are empty; with a known surface the ink keeps inside the
// 8 % margins. Returns a failure naming every broken expectation.
::testing::AssertionResult looks_like_two_cherries(const InkImage& img, const Box& surface);

// The distinct ink-run counts met going up the picture's ink box, each kept
// only when it holds for at least `min_rows` rows in a row.
std::vector<int> run_profile(const InkImage& img, const Box& box, int gap, int min_rows);

// A straight line of a vector plot file, in device units, y upwards.
struct Segment {
  double x0, y0, x1, y1;
};

std::vector<Segment> hpgl_segments(const std::string& text);     // "PD x,y;" draws
std::vector<Segment> houston_segments(const std::string& text);  // "D x,y" draws
// "P[x,y]V[x,y]" pairs; y turned back upwards from ReGIS row 479 down.
std::vector<Segment> regis_segments(const std::string& text);

struct FigCircle {
  long cx, cy, rx, ry;
};
struct FigPolyline {
  long thickness;
  std::vector<long> xy;  // x, y pairs, FIG y axis downwards
};
struct FigFile {
  bool header_ok = false;
  std::vector<FigPolyline> lines;
  std::vector<FigCircle> circles;
  std::vector<std::string> unknown;  // lines of no record we know
};
FigFile parse_fig(const std::string& text);

// Segments moved to their bounding box's lower left corner and scaled by
// one factor so that the box's longer side becomes 1.
std::vector<Segment> normalised(const std::vector<Segment>& segments);

}  // namespace readers
