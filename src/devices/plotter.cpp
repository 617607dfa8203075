#include "devices/plotter.h"

#include <cmath>
#include <limits>

#include "base/numbers.h"
#include "base/sink.h"
#include "devices/catalogue.h"
#include "layout/geometry.h"
#include "scene/scene.h"

namespace treeplot {

// y_scale turns the centimetres into device units.
double tree_line_width_for(const PlotGeometry& g) {
  // With char_height 0.5, y_scale 100 and scale 1, branches get 9 units and label strokes 3.
  return 0.18 * g.char_height * g.y_scale * g.scale;
}

double label_line_width_for(const PlotGeometry& g) {
  return 0.06 * g.char_height * g.y_scale * g.scale;
}

void DevicePen::plot(PenAction action, double x, double y) {
  // A NaN or infinity would reach a plot file as "nan" or as a garbage
  // address; drop the point and break the line there instead.
  if (!std::isfinite(x) || !std::isfinite(y)) {
    position_lost_ = true;
    return;
  }
  if (position_lost_) {
    action = PenAction::pen_up;
    position_lost_ = false;
  }
  device_.pen(action, x, y);
}

void DevicePen::plot_run(const double* xs, const double* ys, const bool* draws, std::size_t n) {
  // Without an early exit, so the compiler can check several at once: a
  // run with a point that is not finite is rare, and is then walked again.
  bool finite = true;
  for (std::size_t i = 0; i < n; ++i) {
    finite &= std::fabs(xs[i]) <= std::numeric_limits<double>::max();
    finite &= std::fabs(ys[i]) <= std::numeric_limits<double>::max();
  }
  if (finite && !position_lost_) {
    device_.pen_run(xs, ys, draws, n);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    plot(draws[i] ? PenAction::pen_down : PenAction::pen_up, xs[i], ys[i]);
  }
}

void DevicePen::change_pen(PenChoice which) {
  switch (which) {
    case PenChoice::tree_pen: widths_.line_width = widths_.tree_line_width; break;
    case PenChoice::label_pen: widths_.line_width = widths_.label_line_width; break;
  }
  // Called after the width is switched, because a device may read line_width inside pen_changed,
  // as the PICT one does.
  device_.pen_changed(which);
}

namespace {

PenWidths starting_widths(PlotterKind kind, const PlotGeometry& g) {
  PenWidths w;
  w.tree_line_width = tree_line_width_for(g);
  // A scene's branches are thicker than on paper; the labels keep theirs.
  if (kind == PlotterKind::rayshade) {
    w.tree_line_width = scene_tree_line_width(g.char_height, g.y_scale, g.scale);
  }
  w.label_line_width = label_line_width_for(g);
  w.line_width = w.tree_line_width;
  return w;
}

}  // namespace

Plotter::Plotter(PlotterKind kind, Sink& sink, Console& console, const DeviceSettings& settings,
                 const PlotGeometry& geometry, DeviceRole role, const DrawingSettings* drawing,
                 GraphicsScreen* screen)
    : widths_(starting_widths(kind, geometry)),
      device_(make_device(kind, DeviceContext{sink, console, settings, geometry, widths_, role,
                                              drawing, screen})),
      pen_(*device_, widths_, devices_of(settings).row(kind).single_pen) {}

void Plotter::draw(const std::function<void(Pen&)>& picture) {
  // A raster device may run the picture once per strip, so it must draw the same thing on each
  // call.
  device_->render([&] { picture(pen_); });
}

int32_t device_round_any(double v) {
  if (std::isnan(v)) return 0;
  // Halves round upwards: 2.5 gives 3, -2.5 gives -2.
  const double r = std::floor(v + 0.5);
  // Casting a double beyond the int32 range is undefined, so both ends are tested first.
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(r);
}

int high_byte(int32_t v) { return static_cast<int>((static_cast<uint32_t>(v) >> 8) & 0xFFu); }

int low_byte(int32_t v) { return static_cast<int>(static_cast<uint32_t>(v) & 0xFFu); }

void write_number(Sink& sink, int32_t v) {
  char text[number_room];
  sink.write(text, static_cast<std::size_t>(put_number(text, v) - text));
}

}  // namespace treeplot
