// One raster plot from start to finish, built from plain values: the strip
// set-up, the device's encoder, the raster pen and the strip loop. A raster
// device wraps it; nothing here reads the device catalogue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/console.h"
#include "base/sink.h"
#include "drawing/pen.h"
#include "raster/encoder.h"
#include "raster/strip.h"

namespace treeplot::raster {

enum class RasterKind { epson, okidata, prowriter, toshiba, pcx, laserjet, xbitmap };

// The device's raster facts, as its parameters set them.
struct RasterPage {
  RasterKind kind = RasterKind::pcx;
  int32_t raster_width = 0;     // dots per row
  double x_units_per_cm = 0.0;  // dots per cm (per dot for the X bitmap)
  double y_units_per_cm = 0.0;
  double paper_width = 0.0;
  double paper_height = 0.0;
  int32_t laserjet_dpi = 0;     // 75, 150 or 300 (LaserJet only)
  int32_t strip_height = 0;     // the starting values: 8 and 1 for the
  int32_t dump_rows = 0;        // eight-pin printers, 24 and 4 for the Toshiba
};

// Pages taller than this are refused: the drawing is issued once per strip,
// and a page of more rows would be issued too often to finish.
constexpr double max_page_rows = 1000000.0;

DotPlacement placement_of(RasterKind kind);

class RasterPlot {
 public:
  // Sets up the strip, its row buffers within `memory_budget` bytes (the
  // device's, from its row). Throws RunStop: "Error allocating memory\n"
  // with status -1 when the buffers cannot be had (fewer than two, or not
  // all of a printer pass); the same status with a message naming the
  // budget when even the smallest strip (two rows of a page image, a whole
  // printer pass) is more than the budget; a message with bad_input_status
  // for a page whose size cannot be drawn.
  RasterPlot(const RasterPage& page, Sink& sink, Console& console, std::size_t memory_budget);

  // The pen's distance table, then the device's start sequence.
  void start();
  // The raster pen; line_width in dots.
  void pen(PenAction action, double x, double y, double line_width);
  // Runs every strip; draw() issues the whole drawing through pen(). On a
  // page of many strips the drawing is issued twice; the lines of the second
  // issue are kept, sorted by the strips they can reach, and each later strip
  // draws only its own (the same lines, so the same dots). Pages whose lines
  // would not fit max_kept_lines are issued for every strip.
  void render(const std::function<void()>& draw);
  // The device's end sequence.
  void finish();

  int32_t strip_count() const { return strip_count_; }
  // Strips drawn from the kept lines in the last render().
  int32_t strips_from_kept_lines() const { return strips_from_kept_lines_; }

  // At most this many lines are kept (about 20 MB; 0 keeps none), and
  // max_kept_entries strip entries for them (16 MB).
  static constexpr std::size_t max_kept_lines = std::size_t{1} << 20;
  static constexpr std::size_t max_kept_entries = std::size_t{4} << 20;
  void limit_kept_lines(std::size_t lines) { kept_line_limit_ = lines; }
  const RasterStrip& strip() const { return strip_; }
  // The page height in rows that the strips cover.
  double page_rows() const { return page_rows_; }

 private:
  Console& console_;
  RasterStrip strip_;
  std::unique_ptr<RasterEncoder> encoder_;
  double page_rows_ = 0.0;
  int32_t strip_count_ = 0;

  // One pen_down of the drawing, kept.
  void keep(const Segment& line);
  bool sort_kept_lines();
  void forget_kept_lines();
  std::size_t kept_line_limit_ = max_kept_lines;
  bool keeping_ = false;
  bool keeping_failed_ = false;
  std::vector<Segment> lines_;
  std::vector<uint32_t> strip_first_;  // strip k's lines: strip_lines_[strip_first_[k] ...]
  std::vector<uint32_t> strip_lines_;
  int32_t strips_from_kept_lines_ = 0;
};

}  // namespace treeplot::raster
