#include "run/figure_run.h"

#include <memory>
#include <stdexcept>

#include "base/plot_file.h"
#include "base/sink.h"
#include "base/stop.h"
#include "devices/catalogue.h"
#include "figure/rectangular.h"
#include "figure/tree_view.h"
#include "render/format.h"
#include "run/command_line.h"
#include "run/context.h"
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

}  // namespace

bool classic_drawing_asked(const CommandLineOptions& o) {
  return o.grows_horizontally || o.style || o.label_angle || o.horizontal_margin ||
         o.vertical_margin || o.cm_per_unit_length || o.depth_to_breadth || o.stem_fraction ||
         o.char_height || o.node_positioning || o.font_name || o.preview != "none";
}

FigureOutput build_figure(const CommandLineOptions& o, RunContext& ctx,
                          std::vector<std::string>& warnings) {
  const DeviceRow& row = device_row(ctx.device);
  const render::FigureFormat& format = row.figure_format;
  render::RenderOptions render_options;
  if (o.dpi) render_options.dpi = *o.dpi;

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
  const std::unique_ptr<text::TextMeasurer> measurer = text::make_font_measurer();
  return FigureOutput{figure::rectangular_figure(view, s, *measurer, warnings), render_options};
}

void write_figure(const FigureOutput& out, RunContext& ctx) {
  const DeviceRow& row = device_row(ctx.device);
  if (row.binary) reopen_plot_file_binary(ctx.files, ctx.program_name);
  FileSink sink(ctx.files.plot_file, ctx.files.plot_file_name);
  if (ctx.files.plot_in_place) sink.hold_until_flush();
  row.figure_format.render(out.figure, out.options, sink);
  sink.flush();
  finish_plot_file(ctx.files);
  ctx.files.close_all();
}

void draw_figure(const CommandLineOptions& o, RunContext& ctx, std::vector<std::string>& warnings) {
  write_figure(build_figure(o, ctx, warnings), ctx);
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
