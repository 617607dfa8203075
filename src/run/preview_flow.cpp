// The preview draws the tree exactly as the plot will, through the same
// device interface and pen, but on a fresh device object of the preview
// screen's kind over the console (a Tektronix or ReGIS terminal is the
// console itself) or a graphics screen. Nothing of it reaches the plot: it
// draws with its own copy of the device record and its own viewport, and
// the plot gets a device of its own.
#include "run/preview_flow.h"

#include <memory>

#include "base/console.h"
#include "base/sink.h"
#include "devices/catalogue.h"
#include "devices/plotter.h"
#include "drawing/picture.h"
#include "layout/geometry.h"
#include "preview/preview_geometry.h"
#include "preview/run_screens.h"
#include "run/context.h"

namespace treeplot {
namespace {

// What the preview draws with from its start to its finish: its own device
// record and viewport, copies of the plot's that the preview screen's
// parameters and the fit change. Members go in reverse order: the device
// before its sink, both before the screen.
struct PreviewDrawing {
  explicit PreviewDrawing(const PreviewStage& s) : device(s.device), view(s.geometry) {}
  DeviceSettings device;
  PlotGeometry view;
  std::unique_ptr<GraphicsScreen> own_screen;
  GraphicsScreen* screen = nullptr;
  std::unique_ptr<ConsoleSink> sink;
  std::unique_ptr<Plotter> plotter;
};

// The messages, the Enter, the preview screen's parameters, the fit of the
// final surface into its middle 90 %, the start of the preview plot and the
// frame.
void preview_tree(const PreviewStage& s, PreviewDrawing& drawing) {
  Console& con = s.console;
  con.print("\nWe now will preview the tree.  The box that will be\n");
  con.print("plotted on the screen represents the boundary of the\n");
  con.print("final plotting surface.  To see the preview, press on\n");
  con.print("the ENTER or RETURN key (you may need to do it twice).\n");
  con.print("When finished viewing it, press on that key again.\n");

  DeviceSettings& d = drawing.device;
  const double final_width = s.device.paper_width;
  const double final_height = s.device.paper_height;
  d.kind = d.preview_kind;
  wait_for_viewer(s.device, con, ViewerKey::line, "the Enter that starts the preview", nullptr);

  if (device_row(d).screen_set_up != nullptr) {
    drawing.own_screen = s.screens.preview_screen(con, s.plot_file_name);
    drawing.screen = drawing.own_screen ? drawing.own_screen.get() : s.screens.open_device_screen();
  }
  if (s.asks_screen_questions) {
    plotter_parameters(con, d, drawing.screen);
  } else {
    take_row_facts(d);
    settle_surface(d, drawing.screen);
  }

  const PreviewGeometry fit =
      preview_geometry(final_width, final_height,
                       PreviewSurface{d.paper_width, d.paper_height, d.origin_x, d.origin_y,
                                      d.x_units_per_cm, d.y_units_per_cm});
  d.origin_x = fit.origin_x;
  d.origin_y = fit.origin_y;
  d.paper_width = fit.paper_width;
  d.paper_height = fit.paper_height;
  PlotGeometry& view = drawing.view;
  view.x_offset = fit.x_offset;
  view.y_offset = fit.y_offset;
  view.x_scale = fit.x_scale;
  view.y_scale = fit.y_scale;

  drawing.sink = std::make_unique<ConsoleSink>(con);
  drawing.plotter = std::make_unique<Plotter>(d.kind, *drawing.sink, con, d, view,
                                              DeviceRole::preview, nullptr, drawing.screen);
  drawing.plotter->start(s.tree.tip_count);

  Pen& pen = drawing.plotter->pen();
  pen.plot(PenAction::pen_up, fit.frame[0].x, fit.frame[0].y);
  for (std::size_t i = 1; i < fit.frame.size(); ++i) {
    pen.plot(PenAction::pen_down, fit.frame[i].x, fit.frame[i].y);
  }
}

}  // namespace

void show_preview(const PreviewStage& s) {
  PreviewDrawing drawing(s);
  preview_tree(s, drawing);
  // A preview shows printer-font labels in the stroke font.
  DrawingSettings stroke_labels = s.settings;
  stroke_labels.font_name = "Hershey";
  drawing.plotter->draw([&](Pen& pen) {
    if (s.picture) {
      s.picture(pen, drawing.view);
    } else {
      draw_picture(s.tree, stroke_labels, drawing.view, s.font, pen);
    }
  });
  drawing.plotter->finish();
  drawing.sink->flush();
}  // the preview's own screen is closed here

bool confirm_plot(const PreviewStage& s) {
  show_preview(s);
  Console& con = s.console;
  con.print(" Is the tree ready to be plotted? (Answer Y or N)\n");
  return con.read_choice("Type Y or N:\n", "YN", "whether the tree is ready to be plotted") == 'Y';
}

bool confirm_plot(RunContext& ctx) {
  return confirm_plot(PreviewStage{ctx.console, ctx.device, ctx.geometry, ctx.screens,
                                   ctx.files.plot_file_name, ctx.tree, ctx.settings, ctx.font});
}

}  // namespace treeplot
