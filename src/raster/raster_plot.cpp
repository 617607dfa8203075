#include "raster/raster_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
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

// The smallest strip the page can be drawn in: `rows` buffers of `row_bytes`
// bytes each.
void check_budget(uint64_t rows, uint64_t row_bytes, std::size_t budget) {
  if (row_bytes <= budget / rows) return;
  throw RunStop("\nThe raster page cannot be drawn: its smallest strip, " + std::to_string(rows) +
                    " rows of " + std::to_string(row_bytes) + " bytes, is more than the device's " +
                    "memory budget of " + std::to_string(budget) + " bytes.\n",
                -1);
}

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
  if (page.kind == RasterKind::xbitmap) {
    // An X bitmap is the same size whatever is drawn on it: five bytes for
    // each byte of a row, a line end after every fifteen. Of a large page
    // that is terabytes, which must fit the plot file's file system; it is
    // checked before a byte is written or a row allocated.
    const auto row_bytes = static_cast<uint64_t>((page.raster_width - 1) / 8 + 1);
    const uint64_t entries = row_bytes * static_cast<uint64_t>(page_rows_);
    const uint64_t bytes = entries * 5 + entries / 15;
    const std::string what = "an X bitmap of " + std::to_string(page.raster_width) + " x " +
                             std::to_string(static_cast<int64_t>(page_rows_)) + " dots";
    sink.check_room(bytes, what);
  }

  if (line) {
    check_budget(2, static_cast<uint64_t>(page.raster_width / 8) + 1, memory_budget);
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
    check_budget(static_cast<uint64_t>(height) + 1, static_cast<uint64_t>(page.raster_width) + 1,
                 memory_budget);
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
  if (keeping_ && action == PenAction::pen_down) {
    keep(Segment{whole_dot(strip_.pen_x), whole_dot(strip_.pen_y), whole_dot(x), whole_dot(y),
              pen_width_dots(line_width)});
  }
  raster_plot(strip_, action, x, y, line_width);
}

void RasterPlot::keep(const Segment& line) {
  // The same line again draws nothing new (see raster_segment).
  if (!lines_.empty() && lines_.back() == line) return;
  if (lines_.size() >= kept_line_limit_) {
    keeping_failed_ = true;
    keeping_ = false;
    return;
  }
  try {
    lines_.push_back(line);
  } catch (const std::bad_alloc&) {
    keeping_failed_ = true;
    keeping_ = false;
  }
}

void RasterPlot::forget_kept_lines() {
  lines_ = {};
  strip_first_ = {};
  strip_lines_ = {};
}

// The strips run from the top of the page down: strip k (from 1) holds the
// page rows top_k = S - (k-1)h down to top_k - h + 1, S = strip_count * h.
// A line reaches strip k when its rows, widened by its pen, meet those
// (raster_segment's test); the range found is widened by one strip each way,
// and raster_segment decides each line exactly again. A line that a strip
// cuts (a far end) keeps within its own rows, so its range holds it too.
bool RasterPlot::sort_kept_lines() {
  const int64_t h = strip_.strip_height;
  const int64_t n = strip_count_;
  const int64_t s = n * h;
  auto strips_of = [&](const Segment& l, int64_t& first, int64_t& last) {
    const int64_t ylo = std::min(l.y1, l.y2), yhi = std::max(l.y1, l.y2);
    const int64_t top_needed = ylo - l.w;     // top_k >= this
    const int64_t bottom_needed = yhi + l.w;  // bottom_k <= this
    last = std::min(n, floor_div(s - top_needed, h) + 1 + 1);
    first = std::max<int64_t>(3, -floor_div(-(s + 1 - bottom_needed), h) - 1);
  };
  try {
    strip_first_.assign(static_cast<std::size_t>(n) + 2, 0);
    std::size_t entries = 0;
    for (const Segment& l : lines_) {
      int64_t first = 0, last = 0;
      strips_of(l, first, last);
      if (first > last) continue;
      entries += static_cast<std::size_t>(last - first + 1);
      if (entries > max_kept_entries) return false;
      for (int64_t k = first; k <= last; ++k) ++strip_first_[static_cast<std::size_t>(k) + 1];
    }
    for (std::size_t k = 1; k < strip_first_.size(); ++k) strip_first_[k] += strip_first_[k - 1];
    strip_lines_.assign(entries, 0);
    std::vector<uint32_t> next(strip_first_.begin(), strip_first_.end());
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      int64_t first = 0, last = 0;
      strips_of(lines_[i], first, last);
      for (int64_t k = first; k <= last; ++k) {
        strip_lines_[next[static_cast<std::size_t>(k)]++] = static_cast<uint32_t>(i);
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void RasterPlot::render(const std::function<void()>& draw) {
  strips_from_kept_lines_ = 0;
  if (strip_count_ < 3) {
    write_raster_strips(strip_, *encoder_, console_, strip_count_, page_rows_, draw);
    return;
  }
  // The first issue may start from another pen state than the rest (a
  // drawing that ends on a lost position makes every later first point a
  // move): the lines are kept from the second.
  int32_t k = 0;
  bool from_kept = false;
  const std::function<void()> issue = [&] {
    ++k;
    if (from_kept) {
      const auto at = static_cast<std::size_t>(k);
      for (uint32_t i = strip_first_[at]; i < strip_first_[at + 1]; ++i) {
        const Segment& l = lines_[strip_lines_[i]];
        raster_segment(strip_, l.x1, l.y1, l.x2, l.y2, l.w);
      }
      ++strips_from_kept_lines_;
      return;
    }
    if (k == 2) {
      keeping_ = true;
      keeping_failed_ = false;
      draw();
      keeping_ = false;
      from_kept = !keeping_failed_ && sort_kept_lines();
      if (!from_kept) forget_kept_lines();
      return;
    }
    draw();
  };
  try {
    write_raster_strips(strip_, *encoder_, console_, strip_count_, page_rows_, issue);
  } catch (...) {
    forget_kept_lines();
    throw;
  }
  forget_kept_lines();
}

void RasterPlot::finish() { encoder_->finish(); }

}  // namespace treeplot::raster
