// The strip loop: leftover band, bands of twenty rows, progress table, and
// the set-up of a whole raster plot from its page values.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/console.h"
#include "base/sink.h"
#include "base/stop.h"
#include "raster/raster_plot.h"
#include "raster/writer.h"
#include "raster_fixture.h"

namespace {

using namespace treeplot::raster;
using treeplot::PenAction;
using rastertest::epson_page;
using rastertest::pcx_page;

struct Dump {
  int32_t rows_out, rows_span;
  std::vector<RowBuffer> rows;  // copies of the rows handed over
};

// Records every dump and the rows it was handed.
class RecordingEncoder final : public RasterEncoder {
 public:
  void start() override {}
  void dump_strip(RasterStrip& strip, int32_t rows_out, int32_t rows_span) override {
    dumps.push_back({rows_out, rows_span, {strip.rows.begin(), strip.rows.begin() + rows_out}});
  }
  void finish() override {}
  std::vector<Dump> dumps;
};

struct Screen {
  std::istringstream in;
  std::ostringstream out;
  treeplot::Console console{in, out};
};

const char* table_head = " writing  1 lines ...\n  Line     Output file size\n  ----     ------ ---- ----\n";

TEST(WriteRasterStrips, LineLayoutPageOf350RowsGoesIn17BandsAndOneOf10) {
  RasterStrip s = rastertest::make_strip(DotPlacement::line_msb, 64, 350, 0);
  RecordingEncoder enc;
  Screen screen;
  // A dot on strip row 37: band 1, its row 17.
  write_raster_strips(s, enc, screen.console, 1, 350.0, [&s] { set_dot(s, 1, 350 - 37); });
  ASSERT_EQ(enc.dumps.size(), 19u);
  EXPECT_EQ(enc.dumps[0].rows_out, 0);
  EXPECT_EQ(enc.dumps[0].rows_span, 0);
  for (std::size_t i = 1; i <= 17; ++i) {
    EXPECT_EQ(enc.dumps[i].rows_out, 20);
    EXPECT_EQ(enc.dumps[i].rows_span, 20);
  }
  EXPECT_EQ(enc.dumps[18].rows_out, 10);
  EXPECT_EQ(enc.dumps[18].rows_span, 10);
  for (std::size_t band = 1; band <= 18; ++band) {
    for (std::size_t r = 0; r < enc.dumps[band].rows.size(); ++r) {
      const uint8_t want = (band == 2 && r == 17) ? 0x80 : 0;
      ASSERT_EQ(enc.dumps[band].rows[r][0], want) << "band " << band - 1 << " row " << r;
    }
  }
  EXPECT_EQ(screen.out.str(), table_head) << "no progress lines for a banded strip";
}

TEST(WriteRasterStrips, PageOf400RowsEndsWithABandOfNoRows) {
  RasterStrip s = rastertest::make_strip(DotPlacement::line_lsb, 64, 400, 0);
  RecordingEncoder enc;
  Screen screen;
  write_raster_strips(s, enc, screen.console, 1, 400.0, [] {});
  ASSERT_EQ(enc.dumps.size(), 22u);
  EXPECT_EQ(enc.dumps[20].rows_out, 20);
  EXPECT_EQ(enc.dumps[21].rows_out, 0);
  EXPECT_EQ(enc.dumps[21].rows_span, 0);
}

TEST(WriteRasterStrips, EachStripStartsClearWithThePenAtTheBottomMiddle) {
  RasterStrip s = rastertest::make_strip(DotPlacement::line_msb, 64, 10, 0);
  RecordingEncoder enc;
  Screen screen;
  std::vector<std::pair<double, double>> pens;
  std::vector<std::pair<int32_t, int32_t>> rows;
  // Page of 25.4 rows: floor(25.9) div 10 = 2 strips, leftover trunc(5.4) = 5.
  write_raster_strips(s, enc, screen.console, 2, 25.4, [&] {
    pens.push_back({s.pen_x, s.pen_y});
    rows.push_back({s.top_row, s.bottom_row});
    EXPECT_TRUE(s.empty);
    set_dot(s, 64, s.top_row);
  });
  ASSERT_EQ(enc.dumps.size(), 3u);
  EXPECT_EQ(enc.dumps[0].rows_out, 5);
  EXPECT_EQ(pens, (std::vector<std::pair<double, double>>{{32.0, 0.0}, {32.0, 0.0}}));
  EXPECT_EQ(rows, (std::vector<std::pair<int32_t, int32_t>>{{20, 11}, {10, 1}}));
  // The second strip holds only its own dot: the first strip's was cleared.
  EXPECT_EQ(enc.dumps[2].rows[0][7], 0x01);
  for (std::size_t r = 1; r < 10; ++r) EXPECT_EQ(enc.dumps[2].rows[r][7], 0) << r;
}

TEST(RasterPlotPage, EpsonPageOf78StripsWithItsProgressTable) {
  treeplot::StringSink sink;
  Screen screen;
  RasterPlot plot(epson_page(), sink, screen.console, rastertest::program_budget());
  EXPECT_EQ(plot.strip_count(), 78);  // 623.6 rows: 624 div 8
  plot.start();
  // One line on page row 600, columns 1 ... 300: the top row of strip 4,
  // which covers rows 593 ... 600.
  plot.render([&plot] {
    plot.pen(PenAction::pen_up, 1, 600, 0.3);
    plot.pen(PenAction::pen_down, 300, 600, 0.3);
  });
  plot.finish();

  std::string want_table = " writing 78 lines ...\n  Line     Output file size\n  ----     ------ ---- ----\n";
  want_table += "    5             308\n";  // 4 for the leftover band, 304 for strip 4
  for (int k = 10; k <= 75; k += 5) {
    char line[32];
    std::snprintf(line, sizeof line, "%5d%16d\n", k, 308);
    want_table += line;
  }
  EXPECT_EQ(screen.out.str(), want_table);

  std::string want = "\x1b" "3" "\x18";
  want += std::string("\x1bL\0\0\n\r", 6);  // the leftover band of no rows
  want += "\n\r\n\r\n\r";                    // strips 1 to 3
  want += "\x1bL" + std::string(1, '\x2C') + std::string(1, '\x01') + std::string(300, '\x80') + "\n\r";
  for (int k = 5; k <= 78; ++k) want += "\n\r";
  want += "\x1b" "3$";
  EXPECT_EQ(sink.bytes(), want);
}

TEST(RasterPlotPage, LineLayoutsTakeTheWholePageAsOneStrip) {
  treeplot::StringSink sink;
  Screen screen;
  RasterPlot plot(pcx_page(), sink, screen.console, rastertest::program_budget());
  EXPECT_EQ(plot.strip().strip_height, 350);
  EXPECT_EQ(plot.strip().dump_rows, 350);
  EXPECT_EQ(plot.strip_count(), 1);

  // The LaserJet's 3299.99999 rows at 300 dpi: a strip of the 3299 whole
  // rows, and no leftover band (the fraction is not a row).
  RasterPage jet;
  jet.kind = RasterKind::laserjet;
  jet.raster_width = 2550;
  jet.laserjet_dpi = 300;
  jet.x_units_per_cm = jet.y_units_per_cm = 118.11023622;
  jet.paper_width = 21.59;
  jet.paper_height = 27.94;
  RasterPlot laser(jet, sink, screen.console, rastertest::program_budget());
  EXPECT_EQ(laser.strip().strip_height, 3299);
  EXPECT_EQ(laser.strip_count(), 1);
}

TEST(RasterPlotPage, MemoryShortLineLayoutsGetShorterStripsAndALeftoverBand) {
  treeplot::StringSink sink;
  Screen screen;
  RasterPage p;
  p.kind = RasterKind::xbitmap;
  p.raster_width = 10000;
  p.x_units_per_cm = p.y_units_per_cm = 1;
  p.paper_width = 10000;
  p.paper_height = 3000;
  // Buffers of 1251 bytes in 1 MiB: 838 of them, a strip of 837 rows.
  RasterPlot plot(p, sink, screen.console, std::size_t{1} << 20);
  EXPECT_EQ(plot.strip().strip_height, 837);
  EXPECT_EQ(plot.strip_count(), 3);
  plot.start();
  plot.render([] {});
  plot.finish();
  // Every one of the 3000 rows is in the file: 1250 entries a row.
  const std::string& out = sink.bytes();
  std::size_t entries = 0;
  for (std::size_t at = out.find("0x"); at != std::string::npos; at = out.find("0x", at + 1)) ++entries;
  EXPECT_EQ(entries, 3000u * 1250u);
}

TEST(RasterPlotPage, StripsThatCannotBeHadStopTheRunInOrder) {
  treeplot::StringSink sink;
  Screen screen;
  RasterPage x;
  x.kind = RasterKind::xbitmap;
  x.raster_width = 800;
  x.x_units_per_cm = x.y_units_per_cm = 1;
  x.paper_width = 800;
  x.paper_height = 600;
  try {
    RasterPlot plot(x, sink, screen.console, 150);  // room for one buffer of 101 bytes
    FAIL() << "a strip of no rows was accepted";
  } catch (const treeplot::RunStop& stop) {
    EXPECT_EQ(stop.message,
              "\nThe raster page cannot be drawn: its smallest strip, 2 rows of 101 bytes, is "
              "more than the device's memory budget of 150 bytes.\n");
    EXPECT_EQ(stop.status, -1);
  }
  try {
    RasterPlot plot(epson_page(), sink, screen.console, 5000);  // five of the nine buffers of 961 bytes
    FAIL() << "a printer pass without all its buffers was accepted";
  } catch (const treeplot::RunStop& stop) {
    EXPECT_EQ(stop.message,
              "\nThe raster page cannot be drawn: its smallest strip, 9 rows of 961 bytes, is "
              "more than the device's memory budget of 5000 bytes.\n");
    EXPECT_EQ(stop.status, -1);
  }
  // Two rows of 101 bytes are the least a page image is drawn in.
  EXPECT_NO_THROW(RasterPlot(x, sink, screen.console, 202));
  EXPECT_NO_THROW(RasterPlot(epson_page(), sink, screen.console, 9 * 961));
}

TEST(RasterPlotPage, PagesThatCannotBeDrawnAreRefused) {
  treeplot::StringSink sink;
  Screen screen;
  auto refused = [&](RasterPage p) {
    try {
      RasterPlot plot(p, sink, screen.console, rastertest::program_budget());
    } catch (const treeplot::RunStop& stop) {
      EXPECT_EQ(stop.status, treeplot::bad_input_status);
      EXPECT_NE(stop.message.find("cannot be drawn"), std::string::npos) << stop.message;
      return true;
    }
    return false;
  };
  RasterPage x;
  x.kind = RasterKind::xbitmap;
  x.x_units_per_cm = x.y_units_per_cm = 1;
  x.raster_width = 0;
  x.paper_height = 100;
  EXPECT_TRUE(refused(x)) << "no dots across";
  x.raster_width = 100;
  x.paper_height = 0;
  EXPECT_TRUE(refused(x)) << "no rows";
  x.paper_height = 1e12;
  EXPECT_TRUE(refused(x)) << "too many rows to draw";
  x.paper_height = std::nan("");
  EXPECT_TRUE(refused(x)) << "no height at all";
  RasterPage wrong_pass = epson_page();
  wrong_pass.strip_height = 24;
  EXPECT_TRUE(refused(wrong_pass));
}

}  // namespace
