/*
 * Shared parts of the layouts: the strip below a drawing that holds axis and legend, and the
 * fitting of font size and tree scale to a page. The room that Strip::height reports must match
 * the steps draw_axis and draw_legend take, all in ems of the font. fit_turned_page takes that
 * room off the page, asks the caller's extent function how large the drawing gets, and shrinks
 * names and tree together down to the least font size, then the tree alone.
 */
#include "layouts/draw_common.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/stop.h"
#include "figure/rectangular.h"
#include "layouts/geometry.h"
#include "layouts/ticks.h"

namespace treeplot::layouts::detail {

using figure::Point;

// The legend takes one row more than its entries, for the title: three entries at size 10 need 4 x
// 13 = 52 plus the gap. A change to the steps in draw_axis or draw_legend has to be made here too.
double Strip::height(double size) const {
  double h = 0;
  if (axis) h += strip_gap_em * size + tick_em * size + label_gap_em * size + 1.3 * size;
  if (legend_rows > 0) h += strip_gap_em * size + static_cast<double>(legend_rows + 1) * 1.3 * size;
  return h;
}

Strip strip_for(const LayoutOptions& options, const Decorations& d) {
  Strip s;
  s.axis = options.axis != AxisKind::none;
  s.legend_rows = d.legend.size();
  return s;
}

std::vector<AxisTick> axis_ticks(const LayoutOptions& options, double max_depth, int about) {
  // Value v of the axis at depth d: the depth itself, the time before the
  // deepest tip, or the year.
  const bool time = options.axis == AxisKind::time;
  const double origin = options.time_origin.value_or(0);
  double lo = 0, hi = max_depth;
  if (time && options.time_origin) {
    lo = origin - max_depth;
    hi = origin;
  }
  const Ticks ticks = round_ticks(lo, hi, about);
  std::vector<AxisTick> out;
  for (double v : ticks.values) {
    AxisTick t;
    t.value = v;
    if (!time) {
      t.depth = v;
    } else {
      // Ticks are chosen in the values shown and then turned back into depths. With max_depth 10,
      // a tick at 2 lies at depth 8 when counting time back; with origin 2020 the axis runs 2010
      // to 2020 and tick 2015 lies at depth 5.
      const double before = options.time_origin ? origin - v : v;
      t.depth = max_depth - before;
    }
    t.label = tick_label(v, ticks.step);
    out.push_back(std::move(t));
  }
  return out;
}

namespace {

// The labels of `about` ticks over the axis from x0 to x0 + k max_depth
// (the font left for the caller to set), and whether they keep apart and
// stay inside a page of width page_width.
struct AxisLabels {
  std::vector<AxisTick> ticks;
  std::vector<figure::Text> texts;
  bool fits = true;
};
AxisLabels axis_labels(const LayoutOptions& options, double x0, double k, double max_depth,
                       double y, double size, double page_width, int about,
                       const figure::FigureSettings& settings, text::TextMeasurer& measurer) {
  text::FontSpec font = settings.font;
  font.size_pt = size;
  AxisLabels out;
  out.ticks = axis_ticks(options, max_depth, about);
  for (const AxisTick& tick : out.ticks) {
    figure::Text t;
    t.anchor = {x0 + k * tick.depth,
                y + settings.line_width / 2 + tick_em * size + label_gap_em * size};
    t.halign = figure::HAlign::centre;
    t.valign = figure::VAlign::top;
    t.role = figure::TextRole::scale;
    t.colour = settings.text_colour;
    t.extent = measurer.measure(tick.label, font);
    t.box = figure::text_box(t);
    if (t.box.left < 0 || t.box.right > page_width) out.fits = false;
    // Neighbours (in either direction along the axis) half an em apart.
    if (!out.texts.empty()) {
      const figure::Box& b = out.texts.back().box;
      // The pair of tests works whichever label lies to the left. At size 10, a box ending at 20
      // needs the next to start at 25 or later.
      if (t.box.left < b.right + 0.5 * size && b.left < t.box.right + 0.5 * size) out.fits = false;
    }
    out.texts.push_back(t);
  }
  return out;
}

}  // namespace

// Tries the same counts as draw_axis, so true here means that draw_axis will print labels for the
// same arguments. The height passed is 0, as only left and right edges decide.
bool axis_labels_fit(const LayoutOptions& options, double x0, double k, double max_depth,
                     double size, double page_width, const figure::FigureSettings& settings,
                     text::TextMeasurer& measurer) {
  for (int about = 5; about >= 2; --about) {
    if (axis_labels(options, x0, k, max_depth, 0, size, page_width, about, settings, measurer).fits)
      return true;
  }
  return false;
}

std::vector<AxisTick> draw_axis(figure::Figure& fig, figure::Page& page,
                                const LayoutOptions& options, double x0, double k, double max_depth,
                                double top, double size, const figure::FigureSettings& settings,
                                text::TextMeasurer& measurer) {
  figure::Stroke st;
  st.colour = settings.line_colour;
  st.width = settings.line_width;
  st.cap = figure::LineCap::square;
  const figure::StrokeId stroke = fig.stroke(st);
  text::FontSpec font = settings.font;
  font.size_pt = size;
  const figure::FontId font_id = fig.font(font);
  const double y = top + strip_gap_em * size;
  const double x1 = x0 + k * max_depth;
  page.add_segment({x0, y}, {x1, y}, stroke);

  // Fewer ticks until neighbouring labels keep apart and all stay inside.
  for (int about = 5; about >= 2; --about) {
    AxisLabels labels =
        axis_labels(options, x0, k, max_depth, y, size, page.width, about, settings, measurer);
    // The last try is drawn even when its labels do not fit: the ticks go in without labels, so
    // the loop always returns, giving back the ticks drawn.
    if (!labels.fits && about > 2) continue;
    for (std::size_t i = 0; i < labels.texts.size(); ++i) {
      figure::Text& t = labels.texts[i];
      t.font = font_id;
      const double x = t.anchor.x;
      page.add_segment({x, y}, {x, y + tick_em * size}, stroke);
      if (labels.fits) page.add_text(labels.ticks[i].label, t);
    }
    return labels.ticks;
  }
  return {};
}

double legend_width(const Decorations& d, double size, const figure::FigureSettings& settings,
                    text::TextMeasurer& measurer) {
  text::FontSpec font = settings.font;
  font.size_pt = size;
  double w = measurer.measure(d.legend_title, font).width;
  // The 1.6 em is the text's offset from the left edge in draw_legend; the two must stay equal, or
  // long entries pass the width reported.
  for (const LegendEntry& e : d.legend)
    w = std::max(w, 1.6 * size + measurer.measure(e.text, font).width);
  return w;
}

void draw_legend(figure::Figure& fig, figure::Page& page, const Decorations& d, double left,
                 double top, double size, const figure::FigureSettings& settings,
                 text::TextMeasurer& measurer) {
  if (d.legend.empty()) return;
  text::FontSpec font = settings.font;
  font.size_pt = size;
  const figure::FontId font_id = fig.font(font);
  double y = top + strip_gap_em * size;
  const double row = 1.3 * size;
  {
    figure::Text t;
    t.anchor = {left, y};
    t.font = font_id;
    t.valign = figure::VAlign::top;
    t.role = figure::TextRole::label;
    t.colour = settings.text_colour;
    t.extent = measurer.measure(d.legend_title, font);
    page.add_text(d.legend_title, t);
  }
  for (const LegendEntry& e : d.legend) {
    y += row;
    const double s = 0.8 * size;
    const Point sq[4] = {{left, y + 0.1 * size},
                         {left + s, y + 0.1 * size},
                         {left + s, y + 0.1 * size + s},
                         {left, y + 0.1 * size + s}};
    page.add_polygon(sq, 4, e.colour);
    figure::Text t;
    t.anchor = {left + 1.6 * size, y};
    t.font = font_id;
    t.valign = figure::VAlign::top;
    t.role = figure::TextRole::label;
    t.colour = settings.text_colour;
    t.extent = measurer.measure(e.text, font);
    page.add_text(e.text, t);
  }
}

// Everything with a position on the page has to move here together. An arc needs only its centre
// moved, a text's box is worked out again from its new anchor, and nodes belong to the whole
// figure, so those of other pages are passed over.
void shift_page(figure::Figure& fig, std::size_t p, double dx, double dy) {
  figure::Page& page = fig.pages[p];
  const auto move = [&](Point& q) {
    q.x += dx;
    q.y += dy;
  };
  for (auto& s : page.segments) {
    move(s.a);
    move(s.b);
  }
  for (auto& a : page.arcs) move(a.centre);
  for (auto& q : page.points) move(q);
  for (auto& t : page.texts) {
    move(t.anchor);
    t.box = figure::text_box(t);
  }
  for (auto& g : fig.nodes) {
    if (g.page != p) continue;
    move(g.position);
    move(g.branch_start);
  }
}

bool uses_lengths(const figure::TreeView& v, const figure::FigureSettings& s) {
  if (s.lengths == figure::Lengths::no) return false;
  if (s.lengths == figure::Lengths::yes) return true;
  if (!v.lengths_present()) return false;
  // Starts at 1 to leave out the root's branch; a tree whose other lengths are all 0 counts as
  // having none.
  for (std::size_t i = 1; i < v.size(); ++i)
    if (v.length[i] > 0) return true;
  return false;
}

// Needs fits to be true up to some scale and false beyond it. Bisection keeps lo fitting and hi
// not, so the value returned has itself been tested: from 1 to 2 with a limit of 1.3 it tries 1.5,
// 1.25, 1.375 and closes in from below. NAN means that not even floor fits.
double largest_fitting_scale(double floor, double most, const std::function<bool(double)>& fits) {
  if (fits(most)) return most;
  if (!fits(floor)) return NAN;
  double lo = floor, hi = most;
  for (int i = 0; i < 60 && hi - lo > 1e-9 * most; ++i) {
    const double mid = (lo + hi) / 2;
    (fits(mid) ? lo : hi) = mid;
  }
  return lo;
}

TurnedPage fit_turned_page(const figure::FigureSettings& settings, const Strip& strip, double m,
                           double s0, double k0, std::size_t tips, const char* drawn_as,
                           const std::function<Extent(double f, double k)>& extent) {
  TurnedPage p;
  double& f = p.f;
  double& k = p.k;
  k = k0;
  // f is a factor on the font size s0, so with s0 10 and a least size of 6, f may not end under
  // 0.6.
  const double least_f = settings.min_font_size / s0;
  // At the least font size the tree may be drawn smaller than in its own
  // proportion to the names, down to least_tree_share of it.
  const double k_least = k0 * least_f, k_floor = least_tree_share * k_least;
  const auto stop_small = [&](const std::string& where) {
    const Extent need = extent(std::max(least_f, 1e-9), k_floor);
    // The page named is rounded up to the tenth of a centimetre shown, so
    // that it holds the drawing.
    const double up = 0.05 / 2.54 * 72;
    // Half a tenth of a centimetre in points: 12.31 cm becomes 12.36 and prints as 12.4.
    throw RunStop(
        "the tree's " + std::to_string(tips) + " tips do not fit " + where +
            " at the least font size (" + figure::scale_label(settings.min_font_size) +
            " pt): drawn " + drawn_as + " it needs a page " +
            cm_text(need.right - need.left + 2 * m + up) + " x " +
            cm_text(need.bottom - need.top + 2 * m + strip.height(settings.min_font_size) + up) +
            " cm\n",
        bad_input_status);
  };
  // The font stays at its least size and only the tree's scale is searched. On failure k is left
  // NAN, so the caller must stop or set it again.
  const auto shrink_tree = [&](double room_w, double room_h) {
    f = least_f;
    k = largest_fitting_scale(k_floor, k_least, [&](double kk) {
      const Extent e = extent(f, kk);
      return e.right - e.left <= room_w && e.bottom - e.top <= room_h;
    });
    return !std::isnan(k);
  };
  p.ex = extent(f, k);
  if (settings.page_width) {
    const std::string where = "on a page " + cm_text(*settings.page_width) + " x " +
                              cm_text(*settings.page_height) + " cm";
    const double room_w = *settings.page_width - 2 * m;
    const double room_h = *settings.page_height - 2 * m - strip.height(s0);
    const double sc =
        std::min(room_w / (p.ex.right - p.ex.left), room_h / (p.ex.bottom - p.ex.top));
    if (!(sc > 0)) stop_small(where);
    k *= sc;
    // The tree grows to fill a larger page but names do not: sc 1.5 leaves f alone, sc 0.8 shrinks
    // both.
    if (sc < 1) f = sc;
    // With least_f 0.6 and sc 0.5, f goes back up to 0.6 and a tree scale is searched for at that
    // size; the strip is measured anew because its font is now the least one.
    if (f < least_f - 1e-12 &&
        !shrink_tree(room_w, *settings.page_height - 2 * m - strip.height(settings.min_font_size)))
      stop_small(where);
    p.ex = extent(f, k);
    p.width = *settings.page_width;
    p.height = *settings.page_height;
    return p;
  }
  const double side =
      std::max(p.ex.right - p.ex.left, p.ex.bottom - p.ex.top + strip.height(s0)) + 2 * m;
  if (side > settings.max_page_side) {
    // Margins do not scale, so they come off both sides: side 1000, m 50 and a limit of 550 give
    // sc = 450 / 900 = 0.5.
    const double sc = (settings.max_page_side - 2 * m) / (side - 2 * m);
    f = sc;
    k *= sc;
    if (f < least_f - 1e-12 &&
        !shrink_tree(settings.max_page_side - 2 * m,
                     settings.max_page_side - 2 * m - strip.height(settings.min_font_size))) {
      // Past the least size a format of many pages takes the drawing at
      // that size as a poster: the renderer cuts it into tiles.
      if (!settings.many_pages) stop_small("on one page of " + settings.format_name);
      // Replaces the failed search's result, which left k NAN; the page may then be larger than
      // max_page_side.
      f = least_f;
      k = k_least;
    }
    p.ex = extent(f, k);
  }
  p.width = p.ex.right - p.ex.left + 2 * m;
  p.height = p.ex.bottom - p.ex.top + 2 * m + strip.height(f * s0);
  return p;
}

// 72 points are an inch of 2.54 cm, so 595.28 gives '21.0'.
std::string cm_text(double pt) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", pt / 72 * 2.54);
  return text;
}

}  // namespace treeplot::layouts::detail
