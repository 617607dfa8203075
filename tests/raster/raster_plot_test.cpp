// A page of many strips drawn from the lines kept of one issue of the
// drawing: the same bytes as issuing the drawing for every strip.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/sink.h"
#include "raster/raster_plot.h"
#include "raster_fixture.h"

namespace {

using treeplot::PenAction;
using treeplot::raster::RasterPage;
using treeplot::raster::RasterPlot;

struct Call {
  PenAction action;
  double x, y, width;
};

struct Result {
  std::string plot;
  std::string console;
  int32_t strips = 0;
  int32_t from_kept = 0;
};

Result render(const RasterPage& page, const std::vector<Call>& calls, std::size_t limit,
              std::size_t budget) {
  Result r;
  treeplot::StringSink sink;
  std::istringstream in;
  std::ostringstream out;
  treeplot::Console console(in, out);
  {
    RasterPlot plot(page, sink, console, budget);
    plot.limit_kept_lines(limit);
    plot.start();
    plot.render([&] {
      for (const Call& c : calls) plot.pen(c.action, c.x, c.y, c.width);
    });
    plot.finish();
    r.strips = plot.strip_count();
    r.from_kept = plot.strips_from_kept_lines();
  }
  console.flush();
  r.plot = sink.bytes();
  r.console = out.str();
  return r;
}

// Random lines over the page and past its edges: short strokes, long lines
// through many strips, wide and negative pens, and ends far beyond the reach
// within which a line is never cut.
std::vector<Call> random_drawing(const RasterPage& page, unsigned seed) {
  std::mt19937 rng(seed);
  const double width = page.raster_width;
  const double rows = page.y_units_per_cm * page.paper_height;
  std::uniform_real_distribution<double> across(-20.0, width + 20.0), down(-20.0, rows + 20.0);
  std::uniform_int_distribution<int> kind(0, 19);
  std::vector<Call> calls;
  double x = width / 2, y = rows / 2;
  for (int i = 0; i < 3000; ++i) {
    const int k = kind(rng);
    double pen = k % 7 == 0 ? 9.0 : 1.0;
    if (k == 19) pen = -3.0;
    if (k < 4) {
      x = across(rng);
      y = down(rng);
      calls.push_back({PenAction::pen_up, x, y, pen});
    } else if (k < 14) {
      x += across(rng) / 50.0 - width / 100.0;
      y += down(rng) / 50.0 - rows / 100.0;
      calls.push_back({PenAction::pen_down, x, y, pen});
    } else {
      calls.push_back({PenAction::pen_down, across(rng), down(rng), pen});
    }
  }
  // Two vertical lines from ends beyond the reach, which each strip cuts its
  // own way, to just past the page's edges: the walk starts at the near end
  // and stops once it has crossed the strip (from the far end it would walk
  // millions of dots to reach the page).
  const Call far_lines[] = {{PenAction::pen_up, width / 3, 9.0e6, 1.0},
                            {PenAction::pen_down, width / 3, -10.0, 1.0},
                            {PenAction::pen_up, width / 2, -7.0e7, 1.0},
                            {PenAction::pen_down, width / 2, rows + 10.0, 1.0}};
  calls.insert(calls.begin() + 1000, std::begin(far_lines), std::end(far_lines));
  return calls;
}

TEST(RasterPlotKeptLines, DrawTheSameBytesAsIssuingTheDrawingForEveryStrip) {
  RasterPage toshiba = rastertest::epson_page();
  toshiba.kind = treeplot::raster::RasterKind::toshiba;
  toshiba.strip_height = 24;
  toshiba.dump_rows = 4;
  // A page image whose memory holds 20 rows at a time: strips of 19.
  const std::size_t pcx_budget = (640 / 8 + 1) * 20;
  const struct {
    RasterPage page;
    std::size_t budget;
  } cases[] = {{rastertest::epson_page(), rastertest::program_budget()},
               {toshiba, rastertest::program_budget()},
               {rastertest::pcx_page(), pcx_budget}};
  for (const auto& [page, budget] : cases) {
    for (unsigned seed = 1; seed <= 2; ++seed) {
      const std::vector<Call> calls = random_drawing(page, seed);
      const Result kept = render(page, calls, RasterPlot::max_kept_lines, budget);
      const Result issued = render(page, calls, 0, budget);
      const Result cut_short = render(page, calls, 100, budget);  // keeping gives up part-way
      ASSERT_GT(kept.strips, 3);
      EXPECT_EQ(kept.from_kept, kept.strips - 2);
      EXPECT_EQ(issued.from_kept, 0);
      EXPECT_EQ(cut_short.from_kept, 0);
      EXPECT_EQ(kept.plot, issued.plot) << "seed " << seed;
      EXPECT_EQ(cut_short.plot, issued.plot) << "seed " << seed;
      EXPECT_EQ(kept.console, issued.console);
    }
  }
}

}  // namespace
