// The reader harness: runs treeplot and the outside readers, decodes netpbm
// pictures and the vector text formats, and measures the ink.
#include "render.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "testkit.h"

namespace readers {

bool reader_installed(const std::string& program) {
  return testkit::have_program(program);
}

// Two pairs of tips with equal branch lengths. Drawn upright, the tree shows one stem, then two
// branches, then four going up, which is the 1, 2, 4 profile that looks_like_two_cherries expects.
const char* const two_cherries = "((Alpha:1,Beta:1):1,(Gamma:1,Delta:1):1);\n";

namespace {

// Skips white space and '#' comments in a netpbm header.
void skip_space(const std::string& s, size_t& i) {
  // A comment is skipped up to its newline, and the next turn takes the newline as white space.
  // The index may end at the size of the string, so callers test it before they read.
  while (i < s.size()) {
    if (s[i] == '#') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (std::isspace(static_cast<unsigned char>(s[i]))) {
      ++i;
    } else {
      break;
    }
  }
}

// Leaves i on the character just after the last digit, which for the raw formats is the one
// white-space byte that read_pnm then steps over. On failure *out keeps its old value. A sign is
// not a digit, so a negative number is refused.
bool read_number(const std::string& s, size_t& i, long* out) {
  skip_space(s, i);
  if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  long v = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) v = v * 10 + (s[i++] - '0');
  *out = v;
  return true;
}

// Makes one shell word out of any path. An apostrophe closes the quotes, adds an escaped
// apostrophe and opens them again, so a'b becomes 'a'\''b'.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

// Runs a command, appends it and its output to the log; true on status 0.
bool logged(const std::string& command, std::string* log) {
  // The command and its output are logged on success too, because a reader may exit 0 and still
  // leave a picture that the caller rejects.
  std::string out;
  int status = testkit::run_command(command, &out);
  *log += "$ " + command + "\n" + out;
  if (status != 0) *log += "(exit status " + std::to_string(status) + ")\n";
  return status == 0;
}

bool file_has_bytes(const std::string& path) { return !testkit::read_file(path).empty(); }

// Box edges are inclusive, hence the minus one: a picture 640 wide spans columns 0 to 639.
Box whole(const InkImage& img) { return Box{0, 0, img.width - 1, img.height - 1}; }

}  // namespace

// Turns the formats P1 to P6 into one byte per pixel, 1 for ink. The size and pixels are stored in
// the result at the very end, so each early return hands back an empty image, and callers detect a
// bad or truncated file with empty().
InkImage read_pnm(const std::string& path) {
  const std::string s = testkit::read_file(path);
  InkImage img;
  if (s.size() < 3 || s[0] != 'P' || s[1] < '1' || s[1] > '6') return img;
  const int kind = s[1] - '0';
  size_t i = 2;
  long w = 0, h = 0, maxval = 1;
  if (!read_number(s, i, &w) || !read_number(s, i, &h)) return img;
  // The two bitmap kinds carry no maximum value in their header, so maxval stays 1 for them.
  // Asking for it would swallow pixel data.
  if (kind != 1 && kind != 4 && !read_number(s, i, &maxval)) return img;
  // The limits are tested before the pixel array is allocated from the header's own numbers. At
  // 20000 a side it takes at most 400 million bytes.
  if (w <= 0 || h <= 0 || maxval <= 0 || w > 20000 || h > 20000) return img;
  const bool plain = kind <= 3;
  if (!plain) ++i;  // the single white-space byte before the raster
  const int channels = (kind == 3 || kind == 6) ? 3 : 1;
  const bool wide = maxval > 255;
  std::vector<uint8_t> ink(static_cast<size_t>(w) * h, 0);
  // Gives the next sample whatever the encoding: a decimal number in the plain kinds, one byte in
  // the raw ones, or two bytes with the high one first when maxval is above 255. It moves the
  // shared index i and returns false when the data runs out.
  auto sample = [&](long* v) -> bool {
    if (plain) return read_number(s, i, v);
    if (wide) {
      if (i + 1 >= s.size()) return false;
      *v = (static_cast<unsigned char>(s[i]) << 8) | static_cast<unsigned char>(s[i + 1]);
      i += 2;
      return true;
    }
    if (i >= s.size()) return false;
    *v = static_cast<unsigned char>(s[i++]);
    return true;
  };
  for (long y = 0; y < h; ++y) {
    if (kind == 4) {
      // Raw bitmap rows are padded to a whole byte and the leftmost pixel is the highest bit. A
      // row of 301 pixels takes 38 bytes, and the last 3 bits are ignored.
      const size_t row_bytes = static_cast<size_t>((w + 7) / 8);
      if (i + row_bytes > s.size()) return InkImage{};
      for (long x = 0; x < w; ++x)
        ink[y * w + x] = (static_cast<unsigned char>(s[i + x / 8]) >> (7 - x % 8)) & 1;
      i += row_bytes;
      continue;
    }
    for (long x = 0; x < w; ++x) {
      if (kind == 1) {  // plain bitmap: 1 is black, digits may touch
        // read_number would take 0110 as a single value, so each digit is picked up on its own
        // here.
        skip_space(s, i);
        if (i >= s.size()) return InkImage{};
        ink[y * w + x] = s[i++] == '1';
        continue;
      }
      long sum = 0;
      for (int c = 0; c < channels; ++c) {
        long v = 0;
        if (!sample(&v)) return InkImage{};
        sum += v;
      }
      // A pixel is ink when the mean of its channels is below half of maxval. In grey with maxval
      // 255, 127 is ink and 128 is not. In colour, pure red sums to 255 of 765 and is ink, while
      // pure yellow sums to 510 and is not.
      ink[y * w + x] = 2 * sum < channels * maxval;
    }
  }
  img.width = static_cast<int>(w);
  img.height = static_cast<int>(h);
  img.ink = std::move(ink);
  return img;
}

Box ink_box(const InkImage& img) { return ink_box(img, whole(img)); }

// A blank picture keeps an empty cell list. grid_agreement then scores it 0 against a filled grid,
// because the sizes differ.
Picture picture(const std::string& device, const InkImage& image, int grid) {
  Picture p{device, image, ink_box(image), {}};
  if (p.box.valid()) p.cells = occupancy(image, p.box, grid, grid);
  return p;
}

// Treats pixels as square and divides by the height of the ink box, so the picture must have ink.
double aspect(const Picture& p) { return double(p.box.width()) / p.box.height(); }

Box ink_box(const InkImage& img, const Box& within) {
  // The box starts inside out, so the first ink pixel sets all four sides. When there is no ink it
  // stays that way, with left beyond right, and callers find that out through valid().
  Box b{within.right + 1, within.bottom + 1, within.left - 1, within.top - 1};
  for (int y = std::max(0, within.top); y <= std::min(img.height - 1, within.bottom); ++y)
    for (int x = std::max(0, within.left); x <= std::min(img.width - 1, within.right); ++x)
      if (img.at(x, y)) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

// The region is cut to the picture, so a box reaching outside it counts just the part inside, and
// an inside-out box counts 0.
long ink_count(const InkImage& img, const Box& within) {
  long n = 0;
  for (int y = std::max(0, within.top); y <= std::min(img.height - 1, within.bottom); ++y)
    for (int x = std::max(0, within.left); x <= std::min(img.width - 1, within.right); ++x)
      n += img.at(x, y);
  return n;
}

// The result has the size of the box even where the box leaves the picture. Pixels from outside
// stay 0, that is, without ink.
InkImage crop(const InkImage& img, const Box& box) {
  InkImage out;
  if (!box.valid()) return out;
  out.width = box.width();
  out.height = box.height();
  out.ink.assign(static_cast<size_t>(out.width) * out.height, 0);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const int sx = box.left + x, sy = box.top + y;
      if (sx >= 0 && sy >= 0 && sx < img.width && sy < img.height)
        out.ink[static_cast<size_t>(y) * out.width + x] = img.at(sx, sy);
    }
  return out;
}

InkImage mirrored_vertically(const InkImage& img) {
  InkImage out = img;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      out.ink[static_cast<size_t>(y) * img.width + x] = img.at(x, img.height - 1 - y);
  return out;
}

InkImage mirrored_horizontally(const InkImage& img) {
  InkImage out = img;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      out.ink[static_cast<size_t>(y) * img.width + x] = img.at(img.width - 1 - x, y);
  return out;
}

// Pixel (x, y) goes to (y, width - 1 - x) of a height-wide picture.
InkImage turned_anticlockwise(const InkImage& img) {
  InkImage out;
  out.width = img.height;
  out.height = img.width;
  out.ink.assign(img.ink.size(), 0);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      out.ink[static_cast<size_t>(img.width - 1 - x) * out.width + y] = img.at(x, y);
  return out;
}

// Takes the picture as it was before turning. Columns become rows in reverse order, so the right
// edge becomes the top: in a picture 100 wide, columns 10 to 29 become rows 70 to 89. An invalid
// box comes back unchanged, so an unknown surface stays unknown.
Box turned_anticlockwise(const Box& box, const InkImage& img) {
  if (!box.valid()) return box;
  return Box{box.top, img.width - 1 - box.right, box.bottom, img.width - 1 - box.left};
}

// Counts the separate stretches of ink in one row, bridging small breaks. With a gap of 2, ink at
// columns 10 and 12 is one run, but ink at 10 and 13 is two. The far-off start value makes the
// first ink pixel open a run. The row must lie inside the picture.
int row_runs(const InkImage& img, const Box& box, int y, int gap) {
  int runs = 0;
  int last_ink = -1000000;
  for (int x = box.left; x <= box.right; ++x) {
    if (!img.at(x, y)) continue;
    if (x - last_ink > gap) ++runs;
    last_ink = x;
  }
  return runs;
}

// Lays a coarse grid over the box and marks a cell as soon as one pixel in it has ink. Position
// and scale drop out, so pictures of different resolution can be compared. In a box 200 wide with
// 40 columns, offset 57 falls in column 11. The box is not cut to the picture here, so it must lie
// within it.
std::vector<uint8_t> occupancy(const InkImage& img, const Box& box, int cols, int rows) {
  std::vector<uint8_t> cells(static_cast<size_t>(cols) * rows, 0);
  for (int y = box.top; y <= box.bottom; ++y)
    for (int x = box.left; x <= box.right; ++x)
      if (img.at(x, y)) {
        const int cx = std::min(cols - 1, (x - box.left) * cols / box.width());
        const int cy = std::min(rows - 1, (y - box.top) * rows / box.height());
        cells[static_cast<size_t>(cy) * cols + cx] = 1;
      }
  return cells;
}

namespace {

// The share of inked cells of a that have ink in b in the same cell or one of its eight
// neighbours, which forgives a shift of one cell. It is one-sided: a fully inked b would cover
// anything.
double covered(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int cols, int rows) {
  int inked = 0, matched = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      if (!a[static_cast<size_t>(y) * cols + x]) continue;
      ++inked;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int nx = x + dx, ny = y + dy;
          near = nx >= 0 && ny >= 0 && nx < cols && ny < rows && b[static_cast<size_t>(ny) * cols + nx];
        }
      matched += near;
    }
  // A grid without ink scores 0 rather than 1, so a blank picture cannot pass for a match.
  return inked == 0 ? 0.0 : double(matched) / inked;
}

}  // namespace

// Takes the worse of the two directions, so extra ink counts as much as missing ink. If all of a
// is found in b but just a quarter of b is near a, the result is 0.25.
double grid_agreement(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int cols, int rows) {
  if (a.size() != b.size() || a.size() != static_cast<size_t>(cols) * rows) return 0.0;
  return std::min(covered(a, b, cols, rows), covered(b, a, cols, rows));
}

PlotRun run_treeplot(const std::string& dir, const std::string& tree, const std::string& answers) {
  PlotRun run;
  run.dir = dir;
  run.plot_path = dir + "/plotfile";
  testkit::write_file(dir + "/treefile", tree);
  testkit::copy_shipped_font(dir);
  testkit::write_file(dir + "/answers", answers);
  // An earlier plot in the same folder must go first, or a run that writes nothing would leave it
  // to be taken for the new one.
  std::remove(run.plot_path.c_str());
  // A run that asks more than the answers give would wait on standard input
  // for ever; the answers file ends, and the timeout stops anything else.
  run.status = testkit::run_command("cd " + quoted(dir) + " && timeout 120 " +
                                        quoted(testkit::binary_dir() + "/treeplot") + " < answers",
                                    &run.console);
  return run;
}

Rendering render_postscript(const std::string& plot_path, const std::string& work_dir) {
  Rendering r;
  const std::string out = work_dir + "/ps.pgm";
  // EPSCrop: the page is the file's bounding box (the letter page here), at
  // 72 dpi one pixel per PostScript point.
  const bool ran = logged("timeout 120 gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=pgmraw -r72 "
                          "-sOutputFile=" + quoted(out) + " " + quoted(plot_path),
                          &r.log);
  // Returns before ok is set, so the rendering counts as failed whatever the exit status was.
  if (r.log.find("Error") != std::string::npos) return r;  // gs may go on after some errors
  r.image = read_pnm(out);
  r.ok = ran && !r.image.empty();
  r.surface = whole(r.image);
  return r;
}

Rendering render_hpgl(const std::string& plot_path, const std::string& work_dir) {
  Rendering r;
  const std::string out = work_dir + "/hpgl.pbm";
  // hp2xx would fit the picture to its own extent; fixing the HP-GL range to
  // the 7470's surface (9600 x 7200 plotter units, 240 x 180 mm) keeps the page.
  // hp2xx exits 0 even on text it cannot parse, so the picture is what counts.
  const bool ran = logged("timeout 120 hp2xx -q -m pbm -x 0 -X 9600 -y 0 -Y 7200 -w 240 -h 180 -d 75 "
                          "-p 2 -f " + quoted(out) + " " + quoted(plot_path),
                          &r.log);
  r.image = read_pnm(out);
  r.ok = ran && file_has_bytes(out) && !r.image.empty();
  // With the range fixed, the picture is the whole plotting surface, about 709 by 531 pixels at 75
  // dpi, and margins can be measured from its edges.
  r.surface = whole(r.image);
  return r;
}

Rendering render_tektronix(const std::string& plot_path, const std::string& work_dir) {
  Rendering r;
  const std::string out = work_dir + "/tek.pnm";
  // tek2plot maps the 4010's 1024-wide address space onto a square page and
  // centres the 780 addressable rows on it: on a 1024 x 1024 bitmap, screen
  // row y (upwards) lands on pixel row 901 - y.
  const bool ran = logged("timeout 120 tek2plot -T pnm --bitmap-size 1024x1024 " + quoted(plot_path) +
                              " > " + quoted(out),
                          &r.log);
  r.image = read_pnm(out);
  // The surface below is given in pixels of a 1024 x 1024 bitmap, so a picture of another size is
  // refused.
  r.ok = ran && !r.image.empty() && r.image.width == 1024 && r.image.height == 1024;
  // The 780 screen rows, 0 to 779, land on pixel rows 901 up to 122, which leaves 122 rows free
  // above and below.
  r.surface = Box{0, 901 - 779, 1023, 901};
  return r;
}

// Searching backwards from position 0 can match just at the start of the line, so this is a prefix
// test. The lines kept are each written with a newline, even if the last one had none.
std::string without_fig_circles(const std::string& fig_text) {
  std::istringstream in(fig_text);
  std::string out, line;
  while (std::getline(in, line))
    if (line.rfind("1 3 0", 0) != 0) out += line + "\n";
  return out;
}

Rendering render_fig(const std::string& plot_path, const std::string& work_dir) {
  Rendering r;
  const std::string text = without_fig_circles(testkit::read_file(plot_path));
  // fig2dev crops its picture to the drawing. A white frame round the FIG
  // surface (about 788 x 606 units at 80 per inch) keeps the page, so the
  // margins can be measured; white leaves no ink.
  const size_t body = text.find("80 2\n");
  if (body == std::string::npos) {
    r.log = "no \"80 2\" header line in the FIG file\n";
    return r;
  }
  // The header text searched for is 5 characters long, so the frame becomes the first object after
  // it and the drawing follows unchanged.
  const std::string framed = text.substr(0, body + 5) +
                             "2 1 0 1 7 0 0 0 0.000 0 0\n"
                             "    0    0  788    0  788  606    0  606    0    0 9999 9999\n" +
                             text.substr(body + 5);
  const std::string fig = work_dir + "/plot.fig", out = work_dir + "/fig.ppm";
  testkit::write_file(fig, framed);
  const bool ran = logged("timeout 120 fig2dev -L ppm " + quoted(fig) + " " + quoted(out), &r.log);
  r.image = read_pnm(out);
  r.ok = ran && !r.image.empty();
  // fig2dev adds the same few pixels of border on every side.
  const int bx = (r.image.width - 789) / 2, by = (r.image.height - 607) / 2;
  // The frame covers 0 to 788 by 0 to 606 inclusive, that is 789 x 607 pixels, and what is left
  // over is split evenly. A picture 795 wide gives a border of 3 and a surface from column 3 to
  // 791.
  r.surface = Box{bx, by, bx + 788, by + 606};
  return r;
}

Rendering render_pict(const std::string& plot_path, const std::string& work_dir) {
  Rendering r;
  // LibreOffice picks its import filter by the extension; a private profile
  // keeps parallel runs from fighting over one user installation.
  const std::string pct = work_dir + "/plot.pct", out_dir = work_dir + "/lo-out";
  testkit::write_file(pct, testkit::read_file(plot_path));
  const bool ran = logged("timeout 240 soffice --headless --norestore -env:UserInstallation=file://" +
                              work_dir + "/lo-profile --convert-to png --outdir " + quoted(out_dir) + " " +
                              quoted(pct),
                          &r.log);
  const std::string png = out_dir + "/plot.png", pnm = work_dir + "/pict.pnm";
  // The exit status alone does not show that a picture was written, so the PNG itself is looked at
  // too.
  if (!ran || !file_has_bytes(png)) return r;
  if (!logged("pngtopnm " + quoted(png) + " > " + quoted(pnm), &r.log)) return r;
  r.image = read_pnm(pnm);
  r.ok = !r.image.empty();
  // The empty box makes looks_like_two_cherries skip its margin and scale checks and judge the
  // shape alone.
  r.surface = Box{};  // LibreOffice centres the picture frame on its own page
  return r;
}

Rendering render_svg(const std::string& plot_path, const std::string& work_dir) {
  // Each tool must succeed before the next one runs, so after a refusal the log ends with the
  // command that failed.
  Rendering r;
  const std::string png = work_dir + "/svg.png", pnm = work_dir + "/svg.pgm";
  // xmllint checks the XML; rsvg-convert draws it at 72 dpi, one pixel a
  // point, on a transparent page that ImageMagick lays on white.
  if (!logged("timeout 120 xmllint --noout " + quoted(plot_path), &r.log)) return r;
  if (!logged("timeout 120 rsvg-convert -d 72 -p 72 -f png -o " + quoted(png) + " " + quoted(plot_path), &r.log))
    return r;
  if (!logged("convert " + quoted(png) + " -background white -flatten " + quoted(pnm), &r.log))
    return r;
  r.image = read_pnm(pnm);
  r.ok = !r.image.empty();
  r.surface = whole(r.image);
  return r;
}

Rendering render_pdf(const std::string& plot_path, const std::string& work_dir) {
  Rendering r;
  const std::string root = work_dir + "/pdf";
  if (!logged("timeout 120 qpdf --check " + quoted(plot_path), &r.log)) return r;
  // With -singlefile, pdftoppm renders one page and adds no page number to the name, which is why
  // the picture is read from the root name plus .pgm.
  if (!logged("timeout 120 pdftoppm -r 72 -gray -singlefile " + quoted(plot_path) + " " + quoted(root),
              &r.log))
    return r;
  r.image = read_pnm(root + ".pgm");
  r.ok = !r.image.empty();
  r.surface = whole(r.image);
  return r;
}

Rendering render_png(const std::string& plot_path, const std::string& work_dir) {
  Rendering r;
  const std::string pnm = work_dir + "/png.pgm";
  // The file is checked on its own first, since a converter may still draw something from a
  // damaged PNG.
  if (!logged("timeout 120 pngcheck " + quoted(plot_path), &r.log)) return r;
  if (!logged("convert " + quoted(plot_path) + " -flatten " + quoted(pnm), &r.log)) return r;
  r.image = read_pnm(pnm);
  r.ok = !r.image.empty();
  r.surface = whole(r.image);
  return r;
}

// Walks the rows from the bottom up and lists the run counts that last at least min_rows rows,
// merging equal neighbours. With min_rows 3, twenty rows of 1, one row of 3, fifteen of 2 and ten
// of 4 give 1, 2, 4. A brief flicker between two long stretches of 1 leaves a single 1.
std::vector<int> run_profile(const InkImage& img, const Box& box, int gap, int min_rows) {
  std::vector<int> profile;
  int current = -1, length = 0;
  auto close = [&]() {
    if (current >= 0 && length >= min_rows && (profile.empty() || profile.back() != current))
      profile.push_back(current);
  };
  for (int y = box.bottom; y >= box.top; --y) {
    const int runs = row_runs(img, box, y, gap);
    if (runs == current) {
      ++length;
      continue;
    }
    close();
    current = runs;
    length = 1;
  }
  // The topmost stretch ends with the box and not with a change of count, so it has to be recorded
  // here.
  close();
  return profile;
}

::testing::AssertionResult looks_like_two_cherries(const InkImage& img, const Box& surface) {
  // Faults are gathered and reported together. The function leaves early just for a blank or tiny
  // picture, where the later measurements would mean nothing.
  std::ostringstream faults;
  const Box b = ink_box(img);
  if (!b.valid()) return ::testing::AssertionFailure() << "the picture has no ink at all";
  faults << "ink box " << b.left << "," << b.top << " - " << b.right << "," << b.bottom << " in a "
         << img.width << "x" << img.height << " picture\n";
  bool ok = true;
  if (b.width() < 40 || b.height() < 40) {
    faults << "the drawing is too small to be the tree\n";
    return ::testing::AssertionFailure() << faults.str();
  }

  if (surface.valid()) {
    // 8 % margins; the line width may reach a little past them.
    const double tx = 0.06 * surface.width(), ty = 0.06 * surface.height();
    // The limit is 6 % where the margin is 8 %: on a surface 600 pixels wide, ink may reach 12
    // pixels into the 48-pixel margin.
    if (b.left < surface.left + tx || b.right > surface.right - tx || b.top < surface.top + ty ||
        b.bottom > surface.bottom - ty) {
      faults << "ink reaches into the margins of the surface " << surface.left << "," << surface.top << " - "
             << surface.right << "," << surface.bottom << "\n";
      ok = false;
    }
    // The automatic scale fills the space between the margins along one axis.
    const double fill_x = b.width() / (0.84 * surface.width());
    // Two margins of 8 % leave 0.84 of the surface. Of 600 pixels that is 504, so a drawing 454
    // wide passes on this axis, whatever its height.
    const double fill_y = b.height() / (0.84 * surface.height());
    if (std::max(fill_x, fill_y) < 0.9) {
      faults << "the drawing fills neither axis (" << fill_x << ", " << fill_y << ")\n";
      ok = false;
    }
  }

  // Both tolerances grow with the drawing, so the result does not hang on the reader's resolution.
  // A drawing 500 wide and 400 high gets a gap of 5 pixels and needs 10 rows for a count to
  // register.
  const int gap = std::max(2, b.width() / 100);
  const int min_rows = std::max(3, b.height() / 40);
  const std::vector<int> profile = run_profile(img, b, gap, min_rows);
  faults << "ink runs going up:";
  for (int n : profile) faults << " " << n;
  faults << "\n";
  // The fourth entry stands for the labels above the branches. Its value is not tested, since it
  // depends on how the letters break into runs.
  if (profile.size() < 4 || profile[0] != 1 || profile[1] != 2 || profile[2] != 4) {
    faults << "expected one stem, then two branches, then four, then labels\n";
    ok = false;
  }

  // The stem: the bottom rows hold one narrow run, left of the middle.
  const int stem_rows = std::max(2, b.height() / 50);
  Box stem_band{b.left, b.bottom - stem_rows + 1, b.right, b.bottom};
  const Box stem = ink_box(img, stem_band);
  // The stem's middle as a fraction of the drawing's width. A stem at 0.4 would stand near 0.6 in
  // a picture mirrored left to right, beyond the upper limit of 0.47. Two strokes far apart in the
  // band would give one wide box and fail the width test.
  const double stem_mid = (0.5 * (stem.left + stem.right) - b.left) / b.width();
  if (!stem.valid() || stem.width() > b.width() / 20 + 3) {
    faults << "the lowest rows are not a single thin stem\n";
    ok = false;
  } else if (stem_mid < 0.2 || stem_mid > 0.47) {
    faults << "the stem stands at " << stem_mid << " of the width, not left of the middle\n";
    ok = false;
  }

  // The cladogram leaves the lower corners of its box empty.
  const int cw = b.width() / 5, ch = b.height() / 5;
  // The corner areas are a fifth of the width and height. In an upside-down picture the outer tips
  // and their labels would fall here.
  const Box lower_left{b.left, b.bottom - ch, b.left + cw, b.bottom};
  const Box lower_right{b.right - cw, b.bottom - ch, b.right, b.bottom};
  if (ink_count(img, lower_left) > 0 || ink_count(img, lower_right) > 0) {
    faults << "ink in a lower corner of the drawing\n";
    ok = false;
  }
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << faults.str();
}

namespace {

// Reads "<prefix>x,y" commands at line starts, one per line.
std::vector<Segment> pen_lines(const std::string& text, const std::string& up, const std::string& down) {
  // Follows the pen from the origin. A pen-down line adds a segment from the last position, and a
  // pen-up line just moves it. PU5,5 then PD10,5 then PD10,9 gives two segments, the second
  // starting where the first ended.
  std::vector<Segment> out;
  std::istringstream in(text);
  std::string line;
  double cx = 0, cy = 0;
  while (std::getline(in, line)) {
    const bool is_down = line.rfind(down, 0) == 0;
    const bool is_up = line.rfind(up, 0) == 0;
    if (!is_down && !is_up) continue;
    double x = 0, y = 0;
    // A command without a coordinate pair, such as a bare PU, is passed over and the pen stays
    // where it was.
    if (std::sscanf(line.c_str() + (is_down ? down.size() : up.size()), "%lf,%lf", &x, &y) != 2) continue;
    if (is_down) out.push_back(Segment{cx, cy, x, y});
    cx = x;
    cy = y;
  }
  return out;
}

}  // namespace

std::vector<Segment> hpgl_segments(const std::string& text) { return pen_lines(text, "PU", "PD"); }

std::vector<Segment> houston_segments(const std::string& text) { return pen_lines(text, "U ", "D "); }

std::vector<Segment> regis_segments(const std::string& text) {
  std::vector<Segment> out;
  size_t i = 0;
  while ((i = text.find("P[", i)) != std::string::npos) {
    long px = 0, py = 0, vx = 0, vy = 0;
    // A segment is a position directly followed by a vector with one end point; other uses of P[
    // are passed over. ReGIS counts rows downwards, so y is taken from 479 to make it grow
    // upwards: row 479 becomes 0.
    if (std::sscanf(text.c_str() + i, "P[%ld,%ld]V[%ld,%ld]", &px, &py, &vx, &vy) == 4)
      out.push_back(Segment{double(px), double(479 - py), double(vx), double(479 - vy)});
    i += 2;
  }
  return out;
}

FigFile parse_fig(const std::string& text) {
  FigFile f;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  std::string second;
  std::getline(in, second);
  // A wrong header is recorded but does not stop the parsing, so the objects can still be
  // examined.
  f.header_ok = line == "#FIG 2.0" && second == "80 2";
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int object = -1, sub = -1;
    fields >> object >> sub;
    if (object == 2 && sub == 1) {
      FigPolyline p;
      int style = 0;
      fields >> style >> p.thickness;
      // The points follow on the next lines, ended by 9999 9999.
      long v = 0;
      while (in >> v && v != 9999) p.xy.push_back(v);
      in >> v;
      // The points were read from the stream itself, which now stands in the middle of a line.
      // This moves it to the start of the next object.
      std::getline(in, line);
      f.lines.push_back(std::move(p));
    } else if (object == 1 && sub == 3) {
      // 1 3 style thickness colour depth pen fill style_val direction angle cx cy rx ry ...
      FigCircle c{};
      std::string skip;
      // Passes over the nine fields from style to angle as text, since some may be whole numbers
      // and others decimals.
      for (int k = 0; k < 9; ++k) fields >> skip;
      fields >> c.cx >> c.cy >> c.rx >> c.ry;
      if (fields) f.circles.push_back(c);
      else f.unknown.push_back(line);
    } else if (!line.empty()) {
      // Lines of any other kind are kept whole, so a caller can see what was not understood.
      f.unknown.push_back(line);
    }
  }
  return f;
}

// Shifts the drawing to the origin and divides by its longer side. With x from 100 to 300 and y
// from 50 to 150 the divisor is 200, so x runs from 0 to 1 and y from 0 to 0.5. The tiny floor on
// the divisor prevents division by zero when all points coincide.
std::vector<Segment> normalised(const std::vector<Segment>& segments) {
  if (segments.empty()) return {};
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const Segment& s : segments) {
    x0 = std::min({x0, s.x0, s.x1});
    x1 = std::max({x1, s.x0, s.x1});
    y0 = std::min({y0, s.y0, s.y1});
    y1 = std::max({y1, s.y0, s.y1});
  }
  // One factor for both axes, so that a stretched picture stays stretched.
  const double k = std::max({x1 - x0, y1 - y0, 1e-9});
  std::vector<Segment> out;
  out.reserve(segments.size());
  for (const Segment& s : segments)
    out.push_back(Segment{(s.x0 - x0) / k, (s.y0 - y0) / k, (s.x1 - x0) / k, (s.y1 - y0) / k});
  return out;
}

}  // namespace readers
