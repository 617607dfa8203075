// One plot on one device: the line widths it starts with, the pen the
// drawing goes through, and the device's start, drawing and finish.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "devices/device.h"
#include "drawing/pen.h"

namespace treeplot {

// The line widths a plot starts with, in device units: branches 0.18 of a
// label character height, label strokes 0.06.
double tree_line_width_for(const PlotGeometry& g);
double label_line_width_for(const PlotGeometry& g);

// The pen over a device. A point with a coordinate that is not finite is
// not sent to the device; the next point after it is reached with a move,
// so no line joins points that do not belong together.
class DevicePen final : public Pen {
 public:
  DevicePen(Device& device, PenWidths& widths, bool single_pen)
      : device_(device), widths_(widths), single_pen_(single_pen) {}
  void plot(PenAction action, double x, double y) override;
  void plot_run(const double* xs, const double* ys, const bool* draws, std::size_t n) override;
  void change_pen(PenChoice which) override;
  bool single_pen() const override { return single_pen_; }
  PrinterText* printer_text() override { return device_.printer_text(); }

 private:
  Device& device_;
  PenWidths& widths_;
  bool single_pen_;
  bool position_lost_ = false;
};

// A fresh device of `kind` drawing into `sink`, with its pen.
class Plotter {
 public:
  Plotter(PlotterKind kind, Sink& sink, Console& console, const DeviceSettings& settings,
          const PlotGeometry& geometry, DeviceRole role = DeviceRole::plot,
          const DrawingSettings* drawing = nullptr, GraphicsScreen* screen = nullptr);
  Plotter(const Plotter&) = delete;
  Plotter& operator=(const Plotter&) = delete;

  void start(int32_t tip_count) { device_->start(tip_count); }
  // Draws `picture` through the pen, once or once per raster strip.
  void draw(const std::function<void(Pen&)>& picture);
  void finish() { device_->finish(); }

  Pen& pen() { return pen_; }
  const PenWidths& widths() const { return widths_; }

 private:
  PenWidths widths_;
  std::unique_ptr<Device> device_;
  DevicePen pen_;
};

}  // namespace treeplot
