// The pen primitive's dispatch, the pen switch, and the number writers every
// device encoding is built from.
#include "devices/pen.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "devices/device.h"
#include "run/context.h"

namespace treeplot {

void plot(RunContext& ctx, PenAction pen, double x, double y) {
  // A NaN or infinity would reach a plot file as "nan" or as a garbage
  // address; drop the point and break the line there instead.
  if (!std::isfinite(x) || !std::isfinite(y)) {
    ctx.pen.position_lost = true;
    return;
  }
  if (ctx.pen.position_lost) {
    pen = PenAction::pen_up;
    ctx.pen.position_lost = false;
  }
  if (ctx.device.raster && !ctx.device.previewing) {
    // Raster case: the strip rasteriser takes the line here (not built yet).
    return;
  }
  device_for(ctx.device.kind).pen(ctx, pen, x, y);
}

void change_pen(RunContext& ctx, PenChoice which) {
  switch (which) {
    case PenChoice::tree_pen: ctx.pen.line_width = ctx.pen.tree_line_width; break;
    case PenChoice::label_pen: ctx.pen.line_width = ctx.pen.label_line_width; break;
  }
  device_for(ctx.device.kind).pen_changed(ctx, which);
}

void write_coordinate(RunContext& ctx, int32_t v) {
  if (ctx.device.previewing) {
    ctx.console.print("%ld", static_cast<long>(v));
  } else {
    std::fprintf(ctx.files.plot_file, "%ld", static_cast<long>(v));
  }
}

void write_word(std::FILE* stream, int32_t v) {
  std::fputc(high_byte(v), stream);
  std::fputc(low_byte(v), stream);
}

int high_byte(int32_t v) { return static_cast<int>((static_cast<uint32_t>(v) >> 8) & 0xFFu); }

int low_byte(int32_t v) { return static_cast<int>(static_cast<uint32_t>(v) & 0xFFu); }

int32_t device_round(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::floor(v + 0.5);
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(r);
}

}  // namespace treeplot
