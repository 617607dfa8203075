// Differential test: the program's raster plot files and progress text
// against the plain second raster pipeline of reference_raster.cpp, over
// generated trees, settings and page sizes for all seven raster devices. The
// reference is fed the pen calls the program's own drawing makes, so any
// byte of difference lies in the raster stages on one side or the other.
#include "reference_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "devices/plotter.h"
#include "drawing/picture.h"
#include "pen_recorder.h"
#include "run/context.h"
#include "base/sink.h"
#include "raster/raster_plot.h"
#include "run/driver.h"
#include "testkit.h"

namespace {

using reference_raster::Kind;

using testkit::Rng;

// The input of one generated run: tree becomes the content of treefile, and answers is the console
// dialogue, one answer a line, that check_case plays to the program.
struct Case {
  std::string tree;
  std::string answers;
  std::string label;
};

// The letter is both the first answer of a generated run and the start of the label a mismatch is
// counted under. The switch has no default; the return after it covers a value that is none of the
// enumerators.
const char* kind_letter(Kind k) {
  switch (k) {
    case Kind::epson: return "E";
    case Kind::okidata: return "O";
    case Kind::prowriter: return "C";
    case Kind::toshiba: return "T";
    case Kind::pcx: return "P";
    case Kind::laserjet: return "J";
    case Kind::xbitmap: return "X";
  }
  return "";
}

// Paper size in the units the margin question takes, for sane margins.
void paper_of(Kind k, double xres, double yres, double* pw, double* ph) {
  switch (k) {
    case Kind::epson: *pw = 18.7, *ph = 22.0; break;
    case Kind::okidata: *pw = 19.0, *ph = 22.0; break;
    case Kind::prowriter: *pw = 22.3, *ph = 26.0; break;
    case Kind::toshiba: *pw = 19.0, *ph = 25.0; break;
    case Kind::pcx: *pw = 21.16, *ph = 15.88; break;
    case Kind::laserjet: *pw = 21.59, *ph = 27.94; break;
    // Here the paper is the answered size itself, so the margins derived from it are in the same
    // units: 301 by 250 with the factor 0.08 gives 24.08 and 20.00. The other kinds ignore xres
    // and yres, which are empty strings for them.
    case Kind::xbitmap: *pw = xres, *ph = yres; break;
  }
}

// `resolution` is the LaserJet or PCX answer (1-3); `xres`/`yres` the X
// bitmap answers; `wide` asks for a large character height, hence pens
// tens of dots wide.
Case make_case(Rng& rng, Kind k, int resolution, const std::string& xres, const std::string& yres,
               bool wide) {
  // Every case of a test run draws from one shared generator, so the draws made here decide all
  // later cases too. Adding, removing or reordering a draw changes what a given seed or case
  // number stands for.
  Case c;
  // Trees of 2 to 8 tips (2 or 3 under wide pens), two or three children a
  // node, named by stems and their tip numbers; 60 % of them with a length
  // on every branch but the root's.
  testkit::RandomTreeShape shape;
  shape.min_tips = 2;
  shape.max_tips = wide ? 3 : 8;
  shape.max_children = 3;
  shape.name_stems = {"A", "Bo", "Cyx", "delta", "E_f", "G1", "Hh2", "W"};
  const bool lengths = rng.chance(60);
  shape.lengths = lengths;
  c.tree = testkit::random_newick(rng, shape);
  std::string a = std::string(kind_letter(k)) + "\nN\n";
  // The script has to follow the order in which the program asks. The resolution is answered only
  // for the LaserJet and PCX, the two sizes only for the X bitmap; a surplus or absent line would
  // shift each later answer to the wrong question.
  if (k == Kind::laserjet || k == Kind::pcx) a += std::to_string(resolution) + "\n";
  if (k == Kind::xbitmap) a += xres + "\n" + yres + "\n";
  if (rng.chance(50)) a += "1\n";
  // Indexing the literal picks a single character, which is appended to the number of the menu
  // entry: a draw of 2 gives the answers 2 and V.
  a += std::string("2\n") + "CPVES"[rng.below(5)] + "\n";
  if (rng.chance(50)) {
    static const char* angles[] = {"0", "30", "90", "17.5", "63"};
    a += std::string("4\n") + angles[rng.below(5)] + "\n";
  }
  if (rng.chance(40)) {
    double pw = 0, ph = 0;
    paper_of(k, std::strtod(xres.c_str(), nullptr), std::strtod(yres.c_str(), nullptr), &pw, &ph);
    static const double f[] = {0.0, 0.02, 0.08, 0.2, 0.3};
    char buf[64];
    // The margins are fractions of the paper, at most 0.3 of it, printed with two decimals as a
    // user would type them. On the Epson page the factors 0.3 and 0.2 give 5.61 and 4.40.
    std::snprintf(buf, sizeof buf, "5\n%.2f\n%.2f\n", pw * f[rng.below(5)], ph * f[rng.below(5)]);
    a += buf;
  }
  // Entry 6 is answered only for trees with branch lengths. Without them the && stops early and no
  // random number is drawn, so the two sorts of tree use up different amounts of the random
  // sequence.
  if (lengths && rng.chance(20)) a += "6\n0.5\n";
  if (rng.chance(20)) a += "8\n0.2\n";
  // A wide case always answers entry 9, with 1 to 3, because the large character height is what
  // makes its pens wide. Other cases answer it 40 % of the time, with at most 0.5.
  if (wide) {
    static const char* big[] = {"1", "1.5", "2", "3"};
    a += std::string("9\n") + big[rng.below(4)] + "\n";
  } else if (rng.chance(40)) {
    static const char* v[] = {"0.1", "0.25", "0.5"};
    a += std::string("9\n") + v[rng.below(3)] + "\n";
  }
  if (rng.chance(70)) a += std::string("10\n") + "IWCNV"[rng.below(5)] + "\n";
  a += "Y\n";
  c.answers = a;
  return c;
}

// The reference is given the page numbers the program has settled on, so the comparison is of the
// raster stages for equal pages, not of how those numbers were reached. A device kind without a
// case of its own is taken as the X bitmap.
reference_raster::Page page_of(const treeplot::DeviceSettings& d) {
  reference_raster::Page p;
  switch (d.kind) {
    case treeplot::PlotterKind::epson: p.kind = Kind::epson; break;
    case treeplot::PlotterKind::okidata: p.kind = Kind::okidata; break;
    case treeplot::PlotterKind::prowriter: p.kind = Kind::prowriter; break;
    case treeplot::PlotterKind::toshiba: p.kind = Kind::toshiba; break;
    case treeplot::PlotterKind::pcx: p.kind = Kind::pcx; break;
    case treeplot::PlotterKind::laserjet: p.kind = Kind::laserjet; break;
    default: p.kind = Kind::xbitmap; break;
  }
  p.raster_width = d.raster_width;
  p.x_units_per_cm = d.x_units_per_cm;
  p.y_units_per_cm = d.y_units_per_cm;
  p.paper_width = d.paper_width;
  p.paper_height = d.paper_height;
  p.laserjet_dpi = d.laserjet_dpi;
  return p;
}

// The pen calls of the laid-out drawing, as the raster stages receive them
// (points that are no number never reach a device).
std::vector<reference_raster::PenCall> pen_calls(const treeplot::RunContext& ctx, double* widest) {
  // The drawing is made once more, into a recorder, from the tree, settings and font the run left
  // in ctx. The offsets are zeroed in a copy of the geometry, so ctx stays as the run left it.
  testkit::PenRecorder rec;
  treeplot::PlotGeometry g = ctx.geometry;
  g.x_offset = 0.0;
  g.y_offset = 0.0;
  treeplot::draw_picture(ctx.tree, ctx.settings, g, ctx.font, rec);
  std::vector<reference_raster::PenCall> out;
  using What = reference_raster::PenCall::What;
  // Set while the last stroke seen was dropped. The next finite stroke then becomes a move even if
  // its pen was down, so no line bridges the gap: draws to (1,1), (NaN,2) and (5,5) come out as
  // draw (1,1), move (5,5). Several drops in a row keep it set, and a pen change between them does
  // not clear it.
  bool after_drop = false;
  for (const auto& call : rec.calls) {
    reference_raster::PenCall p;
    switch (call.kind) {
      case testkit::PenRecorder::Kind::stroke: {
        const auto& s = rec.strokes[call.index];
        if (!std::isfinite(s.x) || !std::isfinite(s.y)) {
          after_drop = true;
          // This continue belongs to the for loop, not the switch, so it also skips the push_back
          // below; a break would add a call with default values in place of the dropped point.
          continue;
        }
        p.what = s.down && !after_drop ? What::draw : What::move;
        after_drop = false;
        p.x = s.x;
        p.y = s.y;
        break;
      }
      case testkit::PenRecorder::Kind::tree_pen: p.what = What::tree_pen; break;
      case testkit::PenRecorder::Kind::label_pen: p.what = What::label_pen; break;
      // Text calls have no counterpart among the reference's pen calls, so they are passed over
      // and leave after_drop as it was.
      case testkit::PenRecorder::Kind::text: continue;
    }
    out.push_back(p);
  }
  *widest = treeplot::tree_line_width_for(ctx.geometry);
  return out;
}

std::string first_difference(const std::string& want, const std::string& got) {
  // Ends as the length of the common start. When one string is a prefix of the other, that is the
  // shorter size, and the sizes in the message tell the two apart.
  size_t i = 0;
  while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
  std::ostringstream m;
  char buf[96];
  std::snprintf(buf, sizeof buf, "sizes reference %zu program %zu; first difference at byte %zu",
                want.size(), got.size(), i);
  m << buf;
  // The dump runs from 24 bytes before the difference to 23 after it: for byte 100, bytes 76 to
  // 123. Near the start it is clamped to 0, since i - 24 would wrap round in an unsigned type.
  size_t from = i < 24 ? 0 : i - 24;
  // Reuses buf, which is possible because the line with the sizes has already been copied into m.
  // A string that ends before the window does simply gives a shorter dump, without a bracket if it
  // ends at the difference.
  auto hex = [&](const std::string& s) {
    std::string h;
    for (size_t j = from; j < s.size() && j < i + 24; ++j) {
      // The bracket marks the first differing byte. The cast to unsigned char keeps a byte such as
      // 0x80 at two digits; where char is signed it would otherwise be widened to a negative int
      // and print as FFFFFF80.
      std::snprintf(buf, sizeof buf, "%s%02X", j == i ? " [" : " ",
                    static_cast<unsigned char>(s[j]));
      h += buf;
    }
    return h;
  };
  m << "\n  reference:" << hex(want) << "\n  program  :" << hex(got);
  return m.str();
}

std::string describe(const std::vector<reference_raster::PenCall>& calls) {
  std::ostringstream m;
  // The letter is chosen by the enumerator's value, so MDTL has to stay in the order of What:
  // move, draw, tree_pen, label_pen. The second test builds its message with the same literal.
  for (const auto& c : calls) m << " " << "MDTL"[static_cast<int>(c.what)] << "(" << c.x << "," << c.y << ")";
  return m.str();
}

// What check_case found. The tree width and the reference's dot count go along with the verdict so
// that the caller can tell whether the generator still produces wide pens and pages that are not
// blank.
struct Outcome {
  bool ran = false;
  std::string failure;  // empty when the program agreed
  double tree_width = 0.0;
  long long dots = 0;
};

// Runs the program in-process, rebuilds the pen calls from the context it leaves, renders them
// with the reference and compares plot file, then optionally the executable's plot file, then
// console. It returns at the first stage that differs, so a plot mismatch hides a console one.
Outcome check_case(const Case& c, bool also_executable = false) {
  Outcome o;
  testkit::write_file("treefile", c.tree);
  // Cases share the file names in the current directory. Without this removal, a run that wrote no
  // plot could be compared with the plot of the case before.
  std::remove("plotfile");
  testkit::ScriptedRun io(c.answers);
  try {
    treeplot::run(io.ctx);
  } catch (...) {
    // An exception becomes an ordinary failure with the console text so far, so the remaining
    // cases still run.
    o.failure = "the run stopped:\n" + io.text();
    return o;
  }
  o.ran = true;
  double width = 0.0;
  // Must come after the run: the geometry, settings and tree used here are those the run has put
  // into the context.
  std::vector<reference_raster::PenCall> calls = pen_calls(io.ctx, &width);
  o.tree_width = width;
  reference_raster::Output want = reference_raster::render(
      page_of(io.ctx.device), calls, treeplot::tree_line_width_for(io.ctx.geometry),
      treeplot::label_line_width_for(io.ctx.geometry));
  o.dots = want.dots;
  std::string got = testkit::read_file("plotfile");
  if (got != want.plot) {
    o.failure = "plot file: " + first_difference(want.plot, got);
    return o;
  }
  if (also_executable) {
    // the whole process as well: start, files, exit status
    testkit::write_file("answers", c.answers);
    // The in-process run has just written a plotfile with the expected bytes; it has to go, or an
    // executable that wrote nothing would seem to agree.
    std::remove("plotfile");
    std::string printed;
    int status = testkit::run_command(
        "'" + testkit::binary_dir() + "/treeplot' < answers > console.txt", &printed);
    std::string bytes = testkit::read_file("plotfile");
    if (status != 0 || bytes != want.plot) {
      o.failure = "executable (status " + std::to_string(status) + "): " +
                  first_difference(want.plot, bytes) + printed;
      return o;
    }
  }
  // Only the end of the console text is compared, because the menu dialogue comes before it and
  // the reference knows just the progress lines in the middle of this tail.
  const std::string tail = "Writing plot file ...\n" + want.console + "Finished.\nEnd of run.\n";
  const std::string console = io.text();
  // The size test has to come first: with a console shorter than the tail the subtraction would
  // wrap round and compare would throw for a position past the end.
  if (console.size() < tail.size() || console.compare(console.size() - tail.size(), tail.size(), tail) != 0) {
    // Shows the same length as the tail plus 200 characters before it. With a console of 1000
    // characters and a tail of 120, the excerpt starts at 680; a shorter console is shown whole.
    std::string end = console.substr(console.size() > tail.size() + 200 ? console.size() - tail.size() - 200 : 0);
    o.failure = "console: want the end\n" + tail + "got\n" + end;
  }
  return o;
}

// One device with its size answers. The resolution is 0 where make_case does not ask for one, and
// xres and yres are kept as text because they are typed into the script unchanged, fractions
// included.
struct PageSetup {
  Kind kind;
  int resolution;
  const char* xres;
  const char* yres;
};

TEST(RasterReference, GeneratedPlotsMatchTheSecondRasterPipeline) {
  testkit::ScratchDir dir;
  testkit::copy_shipped_font();
  // Small pages for most cases; the large resolutions fewer times.
  const PageSetup setups[] = {
      {Kind::epson, 0, "", ""},          {Kind::okidata, 0, "", ""},
      {Kind::prowriter, 0, "", ""},      {Kind::toshiba, 0, "", ""},
      {Kind::pcx, 1, "", ""},            {Kind::pcx, 1, "", ""},
      {Kind::laserjet, 1, "", ""},       {Kind::laserjet, 1, "", ""},
      {Kind::xbitmap, 0, "301", "250"},  {Kind::xbitmap, 0, "100.7", "50"},
      {Kind::xbitmap, 0, "64", "64"},    {Kind::xbitmap, 0, "200", "15"},
      {Kind::xbitmap, 0, "123.9", "77.6"}, {Kind::xbitmap, 0, "9", "400.5"},
  };
  const PageSetup big[] = {
      {Kind::pcx, 2, "", ""},      {Kind::pcx, 3, "", ""},       {Kind::laserjet, 2, "", ""},
      {Kind::laserjet, 3, "", ""}, {Kind::xbitmap, 0, "40", "3600"}, {Kind::xbitmap, 0, "10", "7000.5"},
  };
  const char* seed = std::getenv("RASTER_SEED");
  const char* rounds_text = std::getenv("RASTER_ROUNDS");
  // A given seed repeats the same sequence of cases, provided the number of rounds and the setup
  // tables are unchanged. Setting RASTER_SEED also turns on the printed totals at the end.
  Rng rng(seed != nullptr ? std::strtoull(seed, nullptr, 10) : 20240612);
  const int rounds = rounds_text != nullptr ? std::atoi(rounds_text) : 14;
  int runs = 0, failures = 0, wide_pens = 0, blank = 0;
  std::map<std::string, int> per_setup;
  auto one = [&](const PageSetup& s, bool wide, bool executable = false) {
    // The case is generated before RASTER_ONLY is looked at, so skipped cases use up their random
    // numbers and case n is the same one as in a full run. Skipped cases are counted in runs for
    // the same reason.
    Case c = make_case(rng, s.kind, s.resolution, s.xres, s.yres, wide);
    const char* only = std::getenv("RASTER_ONLY");
    if (only != nullptr && std::atoi(only) != runs) {
      ++runs;
      return;
    }
    ++runs;
    Outcome o = check_case(c, executable);
    if (o.tree_width >= 29.5) ++wide_pens;
    if (o.dots == 0) ++blank;
    if (o.failure.empty()) return;
    ++failures;
    std::string label = std::string(kind_letter(s.kind)) + std::to_string(s.resolution) + s.xres;
    per_setup[label]++;
    // Six mismatches are reported in full; later ones appear only in the totals by setup. The
    // number printed is runs - 1 because runs has already been raised, which makes it the value to
    // put in RASTER_ONLY.
    if (failures <= 6)
      ADD_FAILURE() << "case " << runs - 1 << " device " << label << " tree " << c.tree
                    << "answers " << c.answers << o.failure;
  };
  for (int round = 0; round < rounds; ++round) {
    // The separate process is started only in the first round, once for each entry of setups.
    for (const PageSetup& s : setups) one(s, false, round == 0);
    // wide pens on the small pages only
    one(setups[4 + rng.below(10)], true);
    // This draw covers entries 0 to 3 of setups and the one before it entries 4 to 13, so both
    // bounds have to follow when the table is changed.
    one(setups[rng.below(4)], true);
    // With 14 rounds the big pages come up in rounds 0, 3, 6, 9 and 12, which is 30 runs beside
    // the 14 x 16 = 224 others, 254 in all.
    if (round % 3 == 0)
      for (const PageSetup& s : big) one(s, false);
  }
  if (seed != nullptr)
    std::printf("%d runs, %d wide pens, %d blank pages, %d mismatches\n", runs, wide_pens, blank,
                failures);
  std::ostringstream summary;
  for (auto& [k, v] : per_setup) summary << k << ": " << v << "  ";
  EXPECT_EQ(failures, 0) << "of " << runs << " runs; " << summary.str();
  // the generator must keep producing wide pens
  EXPECT_GT(wide_pens, 5) << "of " << runs << " runs";
  // Fewer than one page in twenty may be blank, since two blank pages agree without testing much.
  // For 254 runs up to 12 pass: 12 x 20 = 240, while 13 x 20 = 260.
  EXPECT_LT(blank * 20, runs) << blank << " of " << runs << " pages came out blank";
}

// Synthetic drawings straight through the program's plot of a raster
// device: lines that cross the page edges, run along page row 0 and the
// last column, stay on one point, and pens from 0 to 130 dots wide (beyond
// the 51 x 51 distance table), with pen switches between them.
struct Drawn {
  std::string plot;
  std::string console;
};

// Plays a list of pen calls through the program's Plotter into memory, in the order start, draw,
// finish. The plotter's scope closes before the sink is read, so whatever it does on destruction
// is included.
Drawn program_plot(const treeplot::DeviceSettings& device, const treeplot::PlotGeometry& g,
                   const std::vector<reference_raster::PenCall>& calls) {
  testkit::ScriptedConsole io;
  treeplot::StringSink sink;
  Drawn d;
  {
    treeplot::Plotter plotter(device.kind, sink, io.console, device, g);
    plotter.start(2);
    plotter.draw([&](treeplot::Pen& pen) {
      using What = reference_raster::PenCall::What;
      for (const auto& c : calls) {
        switch (c.what) {
          case What::move: pen.plot(treeplot::PenAction::pen_up, c.x, c.y); break;
          case What::draw: pen.plot(treeplot::PenAction::pen_down, c.x, c.y); break;
          case What::tree_pen: pen.change_pen(treeplot::PenChoice::tree_pen); break;
          case What::label_pen: pen.change_pen(treeplot::PenChoice::label_pen); break;
        }
      }
    });
    plotter.finish();
  }
  d.plot = sink.bytes();
  io.console.flush();
  d.console = io.text();
  return d;
}

TEST(RasterReference, SyntheticLinesAcrossTheEdgesMatchTheSecondRasterPipeline) {
  struct Device {
    const char* answers;
  };
  const Device devices[] = {{"E\nN\n"},          {"O\nN\n"},           {"C\nN\n"},
                            {"T\nN\n"},          {"P\nN\n1\n"},        {"J\nN\n1\n"},
                            {"X\nN\n301\n250\n"}, {"X\nN\n100.7\n50\n"}, {"X\nN\n17\n33.5\n"},
                            {"J\nN\n2\n"},       {"P\nN\n3\n"}};
  const double widths[] = {0, 0.4, 0.5, 1, 2, 3, 4.49, 7, 12, 30, 61, 101, 102.5, 130};
  const char* seed = std::getenv("RASTER_SEED");
  const char* rounds_text = std::getenv("RASTER_ROUNDS");
  Rng rng(seed != nullptr ? std::strtoull(seed, nullptr, 10) : 97531);
  const int rounds = rounds_text != nullptr ? std::atoi(rounds_text) : 10;
  int failures = 0, runs = 0;
  for (int round = 0; round < rounds; ++round)
    for (const Device& dv : devices) {
      testkit::ScriptedRun io(dv.answers);
      // Takes the run only as far as the device settings and starting geometry; no tree is read,
      // as the pen calls are made up below.
      treeplot::initial_parameters(io.ctx);
      const treeplot::DeviceSettings& device = io.ctx.device;
      const reference_raster::Page page = page_of(device);
      const double cols = device.raster_width;
      const double rows = device.y_units_per_cm * device.paper_height;
      treeplot::PlotGeometry g = io.ctx.geometry;
      g.scale = 1.0;
      g.y_scale = 1.0;
      // big pens only where the page is small, so the case stays quick
      const bool small = cols * rows < 400000;
      // The table is in rising order, so a page that is not small draws from the first ten entries
      // only, up to 30 dots; the widths from 61 to 130 are left to small pages.
      const double tree_width = widths[rng.below(small ? 14 : 10)];
      // Pen widths are computed from the geometry rather than set, so the wanted width is turned
      // into a character height with both scales at 1: 3 dots need 3 / 0.18 = 16.67.
      g.char_height = tree_width / 0.18;
      std::vector<reference_raster::PenCall> calls;
      using What = reference_raster::PenCall::What;
      // Half the coordinates fall on the page in hundredths, the rest on or past its edges. For an
      // extent of 301, case 1 gives 300, 301 or 302 and case 2 whole numbers from -200 to 500. A
      // fractional extent is cut first, so 100.7 gives at most 100.00 in the default case.
      auto coord = [&](double extent) {
        switch (rng.below(6)) {
          case 0: return static_cast<double>(rng.below(3)) - 1.0;  // -1, 0, 1 (row or column 0)
          case 1: return extent + rng.below(3) - 1.0;               // the far edge
          case 2: return -200.0 + rng.below(static_cast<int>(extent) + 400);  // beyond the page
          default: return rng.below(static_cast<int>(extent) * 100 + 1) / 100.0;
        }
      };
      for (int n = 0; n < 14; ++n) {
        int what = rng.below(10);
        reference_raster::PenCall c;
        if (what == 0) {
          c.what = rng.chance(50) ? What::label_pen : What::tree_pen;
        } else {
          // Of the ten values, 0 changes the pen, 1 to 3 move and 4 to 9 draw, so about six calls
          // in ten make a line.
          c.what = what < 4 ? What::move : What::draw;
          c.x = coord(cols);
          c.y = coord(rows);
          if (what == 9 && !calls.empty()) {  // a line to the point where the pen is
            c.x = calls.back().x;
            c.y = calls.back().y;
          }
        }
        calls.push_back(c);
      }
      // Leaves the tree pen in force at the end, so that a pass which issues the list again for
      // another strip starts with that pen, whatever the random calls switched to.
      calls.push_back({What::tree_pen, 0, 0});
      ++runs;
      reference_raster::Output want = reference_raster::render(
          page, calls, treeplot::tree_line_width_for(g), treeplot::label_line_width_for(g));
      Drawn got = program_plot(device, g, calls);
      std::string fault;
      // The progress text is looked for anywhere in the console output, a looser test than the
      // equality used when RasterPlot is driven directly below.
      if (got.plot != want.plot) fault = "plot file: " + first_difference(want.plot, got.plot);
      else if (got.console.find(want.console) == std::string::npos)
        fault = "console: want\n" + want.console + "got\n" + got.console;
      if (fault.empty()) continue;
      if (++failures <= 6) {
        std::ostringstream m;
        m << "device " << dv.answers << " width " << tree_width << " calls:";
        for (const auto& c : calls)
          m << " " << "MDTL"[static_cast<int>(c.what)] << "(" << c.x << "," << c.y << ")";
        ADD_FAILURE() << m.str() << "\n" << fault;
      }
    }
  EXPECT_EQ(failures, 0) << "of " << runs << " runs";
}

// Strips cut short by memory: the line layouts then run several strips,
// with a leftover band above them, bands of 20 within each strip, or progress
// lines when a strip is 20 rows or fewer.
TEST(RasterReference, StripsCutShortByMemoryMatchTheSecondRasterPipeline) {
  struct Page {
    treeplot::raster::RasterKind kind;
    int32_t width;
    double x_units, y_units, paper_width, paper_height;
    int32_t dpi;
  };
  using RK = treeplot::raster::RasterKind;
  const Page pages[] = {
      {RK::pcx, 640, 640 / 21.16, 350 / 15.88, 21.16, 15.88, 0},
      {RK::laserjet, 637, 118.11023622 * 0.25, 118.11023622 * 0.25, 21.59, 27.94, 75},
      {RK::xbitmap, 301, 1, 1, 301, 250, 0},
      {RK::xbitmap, 100, 1, 1, 100.7, 99.5, 0},
      {RK::xbitmap, 17, 1, 1, 17, 133.6, 0},
  };
  // Memory in rows. A strip has one row fewer than the memory holds, so 21 and 22 give strips of
  // 20 and 21 rows, either side of the limit for progress lines. At the upper end 175 rows hold
  // the whole 133.6-row page at once.
  const int buffers[] = {2, 3, 6, 8, 20, 21, 22, 23, 41, 57, 101, 175};
  Rng rng(4242);
  int failures = 0, runs = 0;
  for (const Page& pg : pages)
    for (int n : buffers) {
      reference_raster::Page page;
      page.kind = pg.kind == RK::pcx ? Kind::pcx : pg.kind == RK::laserjet ? Kind::laserjet : Kind::xbitmap;
      page.raster_width = pg.width;
      page.x_units_per_cm = pg.x_units;
      page.y_units_per_cm = pg.y_units;
      page.paper_width = pg.paper_width;
      page.paper_height = pg.paper_height;
      page.laserjet_dpi = pg.dpi;
      // The same page in the program's own type. Every number the reference also has must be set
      // alike in both, or a difference would come from the test and not from the raster stages.
      treeplot::raster::RasterPage rp;
      rp.kind = pg.kind;
      rp.raster_width = pg.width;
      rp.x_units_per_cm = pg.x_units;
      rp.y_units_per_cm = pg.y_units;
      rp.paper_width = pg.paper_width;
      rp.paper_height = pg.paper_height;
      rp.laserjet_dpi = pg.dpi;
      rp.strip_height = 10;
      rp.dump_rows = 10;
      const double rows = pg.y_units * pg.paper_height;
      const double widths[] = {0, 1, 2, 3, 5, 9, 14};
      const double tree_width = widths[rng.below(7)], label_width = widths[rng.below(7)];
      std::vector<reference_raster::PenCall> calls;
      using What = reference_raster::PenCall::What;
      for (int k = 0; k < 12; ++k) {
        reference_raster::PenCall c;
        int what = rng.below(8);
        if (what == 0) {
          c.what = rng.chance(50) ? What::label_pen : What::tree_pen;
        } else {
          c.what = what < 3 ? What::move : What::draw;
          // Tenths of a dot from 10 before the page to just under 10 past it: for width 301 that
          // is -10.0 to 310.9. In the row below, the cast applies before the multiplication by 10,
          // so a fractional page height is cut to whole rows first.
          c.x = rng.below((pg.width + 20) * 10) / 10.0 - 10.0;
          c.y = rng.below(static_cast<int>(rows + 20) * 10) / 10.0 - 10.0;
        }
        calls.push_back(c);
      }
      ++runs;
      // The program's budget is in bytes, the reference's in rows. A row of 640 dots takes 640 / 8
      // + 1 = 81 bytes, so 21 rows are a budget of 1701 bytes.
      const std::size_t row_bytes = static_cast<std::size_t>(pg.width / 8) + 1;
      reference_raster::Output want =
          reference_raster::render(page, calls, tree_width, label_width, static_cast<std::size_t>(n));
      testkit::ScriptedConsole io;
      treeplot::StringSink sink;
      {
        treeplot::raster::RasterPlot plot(rp, sink, io.console, row_bytes * static_cast<std::size_t>(n));
        plot.start();
        // the width in force carries over from one strip to the next, as the
        // pen state does
        double w = tree_width;
        plot.render([&] {
          for (const auto& c : calls) {
            switch (c.what) {
              case What::move: plot.pen(treeplot::PenAction::pen_up, c.x, c.y, w); break;
              case What::draw: plot.pen(treeplot::PenAction::pen_down, c.x, c.y, w); break;
              case What::tree_pen: w = tree_width; break;
              case What::label_pen: w = label_width; break;
            }
          }
        });
        plot.finish();
      }
      io.console.flush();
      std::string fault;
      // Here the raster plot alone writes to the console, so its text must equal the reference's
      // in full.
      if (sink.bytes() != want.plot) fault = "plot file: " + first_difference(want.plot, sink.bytes());
      else if (io.text() != want.console) fault = "console: want\n" + want.console + "got\n" + io.text();
      if (fault.empty()) continue;
      if (++failures <= 6)
        ADD_FAILURE() << "page " << pg.width << " x " << rows << " with " << n << " buffers (strip of "
                      << want.strip_height << " rows, " << want.strip_count << " strips), widths "
                      << tree_width << " and " << label_width << ", calls" << describe(calls) << "\n"
                      << fault;
    }
  EXPECT_EQ(failures, 0) << "of " << runs << " runs";
}

}  // namespace
