// A raster device: the strip raster of one plot behind the device interface.
// The strips are set up when the device is made, before its start sequence,
// so a page whose buffers cannot be had stops the run before anything is
// drawn. The drawing reaches the rows only through render(), once per strip.
#pragma once

#include <functional>

#include "devices/catalogue.h"
#include "devices/device.h"
#include "devices/settings.h"
#include "raster/raster_plot.h"

namespace treeplot {

// The raster facts of the chosen device, as its row and its questions left them.
inline raster::RasterPage raster_page(const DeviceSettings& d, raster::RasterKind kind) {
  raster::RasterPage page;
  page.kind = kind;
  page.raster_width = d.raster_width;
  page.x_units_per_cm = d.x_units_per_cm;
  page.y_units_per_cm = d.y_units_per_cm;
  page.paper_width = d.paper_width;
  page.paper_height = d.paper_height;
  page.laserjet_dpi = d.laserjet_dpi;
  page.strip_height = d.strip_height;
  page.dump_rows = d.dump_rows;
  return page;
}

class RasterDevice final : public Device {
 public:
  RasterDevice(const DeviceContext& context, raster::RasterKind kind)
      : Device(context),
        plot_(raster_page(context.settings, kind), context.sink, context.console,
              device_row(context.settings).memory_budget_bytes) {}

  void start(int32_t tip_count) override {
    (void)tip_count;
    plot_.start();
  }
  // The width in force is read at every point: the labels switch it.
  void pen(PenAction action, double x, double y) override { plot_.pen(action, x, y, widths().line_width); }
  void render(const std::function<void()>& draw) override { plot_.render(draw); }
  void finish() override { plot_.finish(); }

 private:
  raster::RasterPlot plot_;
};

}  // namespace treeplot
