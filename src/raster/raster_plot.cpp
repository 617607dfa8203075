#include "raster/raster_plot.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "base/stop.h"
#include "raster/writer.h"

namespace treeplot::raster {

DotPlacement placement_of(RasterKind kind) {
  switch (kind) {
    case RasterKind::epson:
    case RasterKind::okidata:
      return DotPlacement::pass_top_msb;
    case RasterKind::prowriter:
      return DotPlacement::pass_top_lsb;
    case RasterKind::toshiba:
      return DotPlacement::pass_six_dots;
    case RasterKind::pcx:
    case RasterKind::laserjet:
      return DotPlacement::line_msb;
    case RasterKind::xbitmap:
      return DotPlacement::line_lsb;
  }
  return DotPlacement::line_msb;
}

namespace {

[[noreturn]] void refuse(const std::string& what) {
  throw RunStop("\nThe raster page cannot be drawn: " + what + ".\n", bad_input_status);
}

[[noreturn]] void out_of_memory() { throw RunStop("Error allocating memory\n", -1); }

std::unique_ptr<RasterEncoder> encoder_for(const RasterPage& page, Sink& sink, double rows) {
  switch (page.kind) {
    case RasterKind::epson:
      return make_epson_encoder(sink, page.raster_width);
    case RasterKind::okidata:
      return make_okidata_encoder(sink, page.raster_width);
    case RasterKind::prowriter:
      return make_prowriter_encoder(sink, page.raster_width);
    case RasterKind::toshiba:
      return make_toshiba_encoder(sink, page.raster_width);
    case RasterKind::pcx:
      return make_pcx_encoder(sink, page.raster_width, static_cast<int32_t>(rows));
    case RasterKind::laserjet:
      return make_laserjet_encoder(sink, page.raster_width, page.laserjet_dpi);
    case RasterKind::xbitmap:
      return make_xbitmap_encoder(sink, page.raster_width,
                                  static_cast<int64_t>(std::trunc(page.x_units_per_cm * page.paper_width)),
                                  static_cast<int64_t>(rows));
  }
  return nullptr;
}

}  // namespace

RasterPlot::RasterPlot(const RasterPage& page, Sink& sink, Console& console, std::size_t memory_budget)
    : console_(console) {
  strip_.placement = placement_of(page.kind);
  strip_.raster_width = page.raster_width;
  const bool line = is_line_layout(strip_.placement);

  // The width's own question refuses sizes whose rows exceed the budget; here
  // only a width that is no width at all is refused, and rows that cannot be
  // had are exhausted memory.
  if (!raster_rows_fit(page.raster_width, std::numeric_limits<std::size_t>::max())) {
    refuse("a row of " + std::to_string(page.raster_width) + " dots");
  }
  const double total = page.y_units_per_cm * page.paper_height;
  if (!(total >= 1.0 && total <= max_page_rows)) {
    char text[64];
    std::snprintf(text, sizeof text, "a height of %g rows", total);
    refuse(text);
  }
  // A page image holds exactly the rows its header names: the PCX header
  // rounds the height, the X bitmap header truncates it. The printers and
  // the LaserJet feed paper and have no such count: their page is the strips
  // and the leftover band that the real height gives.
  switch (page.kind) {
    case RasterKind::pcx:
      page_rows_ = std::floor(total + 0.5);
      break;
    case RasterKind::xbitmap:
      page_rows_ = std::trunc(total);
      break;
    case RasterKind::laserjet:  // no row count in the file: the page as it falls
    case RasterKind::epson:
    case RasterKind::okidata:
    case RasterKind::prowriter:
    case RasterKind::toshiba:
      page_rows_ = total;
      break;
  }
  if (page.kind == RasterKind::pcx && (page.raster_width > 65535 || page_rows_ > 65535.0)) {
    refuse("a PCX image holds at most 65535 dots each way");
  }

  if (line) {
    const int32_t obtained = allocate_strip_rows(strip_.rows, page.raster_width / 8,
                                                 static_cast<int32_t>(page_rows_), memory_budget);
    if (obtained < 1) out_of_memory();
    strip_.strip_height = obtained;
    strip_.dump_rows = obtained;
  } else {
    const int32_t height = page.kind == RasterKind::toshiba ? 24 : 8;
    const int32_t dump = page.kind == RasterKind::toshiba ? 4 : 1;
    if (page.strip_height != height || page.dump_rows != dump) {
      refuse("a printer pass of " + std::to_string(page.strip_height) + " rows in " +
             std::to_string(page.dump_rows) + " buffers");
    }
    // The pass needs every one of its buffers.
    if (allocate_strip_rows(strip_.rows, page.raster_width, height, memory_budget) < height) out_of_memory();
    strip_.strip_height = height;
    strip_.dump_rows = dump;
  }
  strip_count_ = strips_on_page(page_rows_, strip_.strip_height);
  encoder_ = encoder_for(page, sink, page_rows_);
}

void RasterPlot::start() {
  fill_pen_distance(strip_.pen_distance);
  encoder_->start();
}

void RasterPlot::pen(PenAction action, double x, double y, double line_width) {
  raster_plot(strip_, action, x, y, line_width);
}

void RasterPlot::render(const std::function<void()>& draw) {
  write_raster_strips(strip_, *encoder_, console_, strip_count_, page_rows_, draw);
}

void RasterPlot::finish() { encoder_->finish(); }

}  // namespace treeplot::raster
