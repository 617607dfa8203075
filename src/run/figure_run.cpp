#include "run/figure_run.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "base/plot_file.h"
#include "base/sink.h"
#include "base/stop.h"
#include "devices/catalogue.h"
#include "drawing/font.h"
#include "drawing/labels.h"
#include "drawing/pen.h"
#include "figure/rectangular.h"
#include "figure/tree_view.h"
#include "layout/geometry.h"
#include "layouts/draw.h"
#include "render/format.h"
#include "run/command_line.h"
#include "run/command_parts.h"
#include "run/context.h"
#include "run/driver.h"
#include "run/layout_options.h"
#include "run/preview_flow.h"
#include "text/measure.h"

namespace treeplot {

namespace {

constexpr double points_per_cm = 72 / 2.54;

std::string number_words(double v) {
  std::string s = std::to_string(v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// The stroke font measured as the figure sets it: a name of size s has
// capitals 0.73 s tall (as DejaVu Sans's are), descenders a third of that.
constexpr double stroke_cap_share = 0.73;

class StrokeMeasurer final : public text::TextMeasurer {
 public:
  explicit StrokeMeasurer(const StrokeFont& font) : font_(font), a0_(nominal_height(font)) {}
  text::TextExtent measure(std::string_view utf8, const text::FontSpec& f) override {
    const double h = stroke_cap_share * f.size_pt;
    const double units = text_width(font_, utf8.data(), static_cast<int>(utf8.size()));
    return text::TextExtent{a0_ != 0 ? units / a0_ * h : 0, h, h / 3};
  }

 private:
  const StrokeFont& font_;
  double a0_;
};

// The figure's first page through a pen, in device units: points to cm
// from the page's bottom left, then the device's mapping with the offsets
// the raster strips move. Names in the stroke font.
void draw_with_pen(const figure::Figure& fig, const PlotGeometry& g, const StrokeFont& font,
                   double aspect, double unit_pt, Pen& pen) {
  if (fig.pages.empty()) return;
  const figure::Page& page = fig.pages[0];
  const auto dx = [&](double x) { return (x / unit_pt + g.x_offset) * g.x_scale; };
  const auto dy = [&](double y) { return ((page.height - y) / unit_pt + g.y_offset) * g.y_scale; };
  for (const figure::Segment& s : page.segments) {
    pen.plot(PenAction::pen_up, dx(s.a.x), dy(s.a.y));
    pen.plot(PenAction::pen_down, dx(s.b.x), dy(s.b.y));
  }
  for (const figure::Polyline& l : page.polylines) {
    for (uint32_t i = 0; i < l.count; ++i) {
      const figure::Point& p = page.points[l.first + i];
      pen.plot(i == 0 ? PenAction::pen_up : PenAction::pen_down, dx(p.x), dy(p.y));
    }
  }
  // A pen draws an arc as chords of at most 5 degrees, and a polygon by its
  // outline: it fills nothing. (The rectangular layout has neither; the
  // other layouts reach a pen only in a preview.)
  constexpr double chord = 3.14159265358979323846 / 36;
  for (const figure::Arc& a : page.arcs) {
    const double sweep = a.end - a.start;
    if (!std::isfinite(sweep) || !std::isfinite(a.radius)) continue;
    const int steps = static_cast<int>(std::clamp(std::ceil(std::fabs(sweep) / chord), 1.0, 720.0));
    for (int i = 0; i <= steps; ++i) {
      const double t = a.start + sweep * i / steps;
      pen.plot(i == 0 ? PenAction::pen_up : PenAction::pen_down,
               dx(a.centre.x + a.radius * std::cos(t)), dy(a.centre.y + a.radius * std::sin(t)));
    }
  }
  for (const figure::Polygon& p : page.polygons) {
    for (uint32_t i = 0; p.count > 0 && i <= p.count; ++i) {
      const figure::Point& q = page.points[p.first + i % p.count];
      pen.plot(i == 0 ? PenAction::pen_up : PenAction::pen_down, dx(q.x), dy(q.y));
    }
  }
  const bool single = pen.single_pen();
  if (!single) pen.change_pen(PenChoice::label_pen);
  for (const figure::Text& t : page.texts) {
    const figure::Point o = figure::baseline_origin(t);
    const std::string_view text = page.text_of(t);
    const double h = stroke_cap_share * fig.fonts[t.font].size_pt / unit_pt * g.y_scale;
    plot_text(font, pen, text.data(), static_cast<int>(text.size()), h, aspect, dx(o.x), dy(o.y),
              -t.angle, "Hershey");
  }
  if (!single) pen.change_pen(PenChoice::tree_pen);
}

// The preview of the figure look: the figure's first page through the
// preview screen's pen, framed by the page, in place of the classic
// drawing; the names in the stroke font. Nothing is asked: the plot
// follows. `unit_pt`: the figure's points per unit of `g`'s surface.
void preview_figure(const figure::Figure& fig, double unit_pt, const PlotGeometry& g,
                    RunContext& ctx, const std::string& picture) {
  if (fig.pages.empty()) return;
  DeviceSettings framed = ctx.device;
  framed.paper_width = fig.pages[0].width / unit_pt;
  framed.paper_height = fig.pages[0].height / unit_pt;
  PreviewStage stage{ctx.console, framed,       g,       ctx.screens, picture,
                     ctx.tree,    ctx.settings, ctx.font};
  stage.asks_screen_questions = false;
  stage.picture = [&](Pen& pen, const PlotGeometry& view) {
    draw_with_pen(fig, view, ctx.font, view.x_scale / view.y_scale, unit_pt, pen);
  };
  show_preview(stage);
}

}  // namespace

bool draws_figure_with_pen(const DeviceRow& row) { return row.figure_format.render == nullptr; }

bool classic_drawing_asked(const CommandLineOptions& o) {
  return o.grows_horizontally || o.style || o.label_angle || o.horizontal_margin ||
         o.vertical_margin || o.cm_per_unit_length || o.depth_to_breadth || o.stem_fraction ||
         o.char_height || o.node_positioning || o.font_name;
}

FigureOutput build_figure(const CommandLineOptions& o, RunContext& ctx,
                          std::vector<std::string>& warnings, text::TextMeasurer* given) {
  const DeviceRow& row = device_row(ctx.device);
  const render::FigureFormat& format = row.figure_format;
  render::RenderOptions render_options;
  if (o.dpi) render_options.dpi = *o.dpi;
  render_options.memory_budget = row.memory_budget_bytes;
  render_options.support_key = o.support_key;

  figure::FigureSettings s;
  if (o.font_family) s.font.family = *o.font_family;
  if (o.font_size) s.font.size_pt = *o.font_size;
  s.font.italic = o.italic;
  if (o.min_font_size) s.min_font_size = *o.min_font_size;
  if (s.font.size_pt < s.min_font_size) {
    throw RunStop("--font-size: " + number_words(s.font.size_pt) + " pt is below the least size, " +
                      number_words(s.min_font_size) + " pt (--min-font-size)\n",
                  2);
  }
  s.names = o.names;
  if (o.page) {
    s.page_width = o.page->first * points_per_cm;
    s.page_height = o.page->second * points_per_cm;
  }
  s.max_page_side = format.largest_side(render_options.dpi);
  s.many_pages = format.many_pages;
  s.format_name = std::string(format.name);
  if (format.largest_side_px > 0) {
    s.format_name += " at " + number_words(render_options.dpi) + " dpi";
  }
  if (o.use_lengths) s.lengths = *o.use_lengths ? figure::Lengths::yes : figure::Lengths::no;
  if (o.scale_bar) {
    if (*o.scale_bar == "off") {
      s.scale_bar = figure::ScaleBar::off;
    } else if (*o.scale_bar != "auto") {
      s.scale_bar = figure::ScaleBar::fixed;
      s.scale_bar_length = std::stod(*o.scale_bar);
    }
  }
  s.support = o.support;
  s.support_min = o.support_min;
  const figure::TreeView view = figure::view_of(ctx.tree, o.support_key);
  // Settled before the fonts are loaded: a name not in the tree ends the
  // run without them.
  layouts::LayoutOptions layout;
  layouts::Decorations decorations;
  settle_layout(o.layout_args, ctx.tree, view, layout, decorations);
  std::unique_ptr<text::TextMeasurer> own;
  if (given == nullptr) own = text::make_font_measurer();
  text::TextMeasurer* measurer = given != nullptr ? given : own.get();
  try {
    return FigureOutput{layouts::draw_figure(view, s, layout, decorations, *measurer, warnings),
                        render_options};
  } catch (const std::invalid_argument& e) {
    // A layout that does not draw what was asked (an axis on an unrooted tree).
    throw RunStop(std::string(e.what()) + "\n", 2);
  }
}

void write_figure(const FigureOutput& out, RunContext& ctx) {
  const DeviceRow& row = device_row(ctx.device);
  if (row.binary) reopen_plot_file_binary(ctx.files, ctx.program_name);
  FileSink sink(ctx.files.plot_file, ctx.files.plot_file_name);
  if (ctx.files.plot_in_place) sink.hold_until_flush();
  render::RenderOptions options = out.options;
  options.tree = &ctx.tree;
  writing_plot(sink, [&] {
    row.figure_format.render(out.figure, options, sink);
    sink.flush();
  });
  finish_plot_file(ctx.files);
  ctx.files.close_all();
}

void draw_figure(const CommandLineOptions& o, RunContext& ctx, std::vector<std::string>& warnings,
                 text::TextMeasurer* measurer) {
  const FigureOutput out = build_figure(o, ctx, warnings, measurer);
  if (ctx.device.preview) {
    // The plot's own line widths do not reach the preview's screen.
    PlotGeometry g = ctx.geometry;
    g.scale = 1;
    g.char_height = 1 / points_per_cm / 0.18;
    preview_figure(out.figure, points_per_cm, g, ctx, picture_base(o));
  }
  write_figure(out, ctx);
}

void append_pages(figure::Figure& into, figure::Figure&& from) {
  if (into.pages.empty()) {
    into = std::move(from);
    return;
  }
  std::vector<figure::StrokeId> strokes;
  for (const figure::Stroke& st : from.strokes) strokes.push_back(into.stroke(st));
  std::vector<figure::FontId> fonts;
  for (const text::FontSpec& f : from.fonts) fonts.push_back(into.font(f));
  const auto stroke_of = [&](figure::StrokeId id) {
    return id == figure::no_stroke ? id : strokes[id];
  };
  for (figure::Page& page : from.pages) {
    for (figure::Segment& x : page.segments) x.stroke = stroke_of(x.stroke);
    for (figure::Polyline& x : page.polylines) x.stroke = stroke_of(x.stroke);
    for (figure::Arc& x : page.arcs) x.stroke = stroke_of(x.stroke);
    for (figure::Polygon& x : page.polygons) x.stroke = stroke_of(x.stroke);
    for (figure::Text& x : page.texts) x.font = fonts[x.font];
    into.pages.push_back(std::move(page));
  }
}

}  // namespace treeplot

namespace treeplot {

void draw_figure_through_device(const CommandLineOptions& o, RunContext& ctx,
                                std::vector<std::string>& warnings) {
  figure::FigureSettings s;
  s.font.family = "Hershey";
  if (o.font_size) s.font.size_pt = *o.font_size;
  if (o.min_font_size) s.min_font_size = *o.min_font_size;
  if (s.font.size_pt < s.min_font_size) {
    throw RunStop("--font-size: " + number_words(s.font.size_pt) + " pt is below the least size, " +
                      number_words(s.min_font_size) + " pt (--min-font-size)\n",
                  2);
  }
  s.names = o.names;
  // The device's own sheet, a page the figure must fit on: in cm, or in
  // pixels where a device's units per cm are 1 (a picture), a pixel taken
  // as a point.
  const DeviceSettings& d = ctx.device;
  const double unit_pt = d.x_units_per_cm == 1 && d.y_units_per_cm == 1 ? 1 : points_per_cm;
  s.page_width = d.paper_width * unit_pt;
  s.page_height = d.paper_height * unit_pt;
  s.format_name = device_row(ctx.device).name;
  s.pixels = unit_pt == 1;
  if (o.use_lengths) s.lengths = *o.use_lengths ? figure::Lengths::yes : figure::Lengths::no;
  if (o.scale_bar) {
    if (*o.scale_bar == "off") {
      s.scale_bar = figure::ScaleBar::off;
    } else if (*o.scale_bar != "auto") {
      s.scale_bar = figure::ScaleBar::fixed;
      s.scale_bar_length = std::stod(*o.scale_bar);
    }
  }
  s.support = o.support;
  s.support_min = o.support_min;
  const figure::TreeView view = figure::view_of(ctx.tree, o.support_key);
  StrokeMeasurer measurer(ctx.font);
  const figure::Figure fig = figure::rectangular_figure(view, s, measurer, warnings);
  // The line widths the plot starts with come from the character height:
  // 0.18 of it for the branches is the figure's line width.
  PlotGeometry g = ctx.geometry;
  g.scale = 1;
  g.char_height = s.line_width / unit_pt / 0.18;
  // What a device reads of the drawing's settings is where the drawing
  // stands: the scene lays its floor at the bottom margin (one tip spacing
  // lower for a tree growing to the right). The figure's bottom is its
  // lowest line or text, the scale bar's label under the rows: the floor
  // goes there, so nothing drawn sinks below it.
  if (!fig.pages.empty()) {
    const figure::Page& page = fig.pages[0];
    double lowest = 0;  // from the page's top, as the figure measures
    for (const figure::Segment& seg : page.segments) {
      lowest = std::max({lowest, seg.a.y + s.line_width / 2, seg.b.y + s.line_width / 2});
    }
    for (const figure::Text& t : page.texts) lowest = std::max(lowest, t.box.bottom);
    ctx.settings.grows_horizontally = false;
    ctx.settings.vertical_margin = std::max(0.0, page.height - lowest) / unit_pt;
  }
  if (ctx.device.preview) preview_figure(fig, unit_pt, g, ctx, picture_base(o));
  const double aspect = ctx.device.x_units_per_cm / ctx.device.y_units_per_cm;
  draw_plot_with(ctx, g, [&](Pen& pen) { draw_with_pen(fig, g, ctx.font, aspect, unit_pt, pen); });
}

}  // namespace treeplot
