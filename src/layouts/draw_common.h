// Pieces the three layouts' drawings share: coloured strokes by node, the
// names' font, and the strip below a drawing for its axis and legend.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "figure/model.h"
#include "figure/settings.h"
#include "layouts/decorations.h"
#include "layouts/draw.h"
#include "text/measure.h"

namespace treeplot::layouts::detail {

// Row pitch over the names' measured height, and the gap between a tip and
// its name in font sizes: the rectangular layout's own proportions.
constexpr double row_leading = 1.15;
constexpr double name_gap_em = 0.3;
// Support values at 0.8 of the names' size (down to the least size where
// that leaves no room), as the rectangular layout sets them (layouts/support.h).
constexpr double support_em = 0.8;
// Node bars: a translucent blue, a third of a row across.
constexpr figure::Colour bar_colour{70, 130, 180, 90};

// The turned layouts (circular, unrooted): turned names keep a little more
// room between neighbours than level ones, and the tree keeps at least this
// share of the page's half side beside its names.
constexpr double turned_leading = 1.25;
constexpr double least_tree_share = 0.3;

// The box round a set of points on the page.
struct Extent {
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  void add(figure::Point p) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
};

// Strokes of the figure's branch look in each colour a node asks for.
class Strokes {
 public:
  Strokes(figure::Figure& fig, const figure::Stroke& base) : fig_(fig), base_(base) {
    plain_ = fig.stroke(base);
  }
  figure::StrokeId plain() const { return plain_; }
  figure::StrokeId of(const figure::Colour& c) {
    if (c.a == 0) return plain_;
    const uint32_t key = (uint32_t{c.r} << 24) | (uint32_t{c.g} << 16) | (uint32_t{c.b} << 8) | c.a;
    const auto found = cache_.find(key);
    if (found != cache_.end()) return found->second;
    figure::Stroke s = base_;
    s.colour = c;
    const figure::StrokeId id = fig_.stroke(s);
    cache_.emplace(key, id);
    return id;
  }
  // A name set out past its tip for room (not aligned) is joined to it by
  // a thin solid line in a light tint: a dotted line of that length costs
  // a PDF or PNG reader one dot every point and a half.
  figure::StrokeId leader(const figure::Colour& c) {
    figure::Stroke s = base_;
    const figure::Colour k = c.a == 0 ? base_.colour : c;
    const auto tint = [](uint8_t v) { return static_cast<uint8_t>(v + (255 - v) * 3 / 5); };
    s.colour = figure::Colour{tint(k.r), tint(k.g), tint(k.b), 255};
    s.width = base_.width * 0.5;
    return fig_.stroke(s);
  }
  figure::StrokeId dotted(const figure::Colour& c) {
    figure::Stroke s = base_;
    s.colour = c.a == 0 ? base_.colour : c;
    s.dash = figure::Dash::dotted;
    s.cap = figure::LineCap::round;
    s.width = base_.width * 0.75;
    return fig_.stroke(s);
  }

 private:
  figure::Figure& fig_;
  figure::Stroke base_;
  figure::StrokeId plain_;
  std::unordered_map<uint32_t, figure::StrokeId> cache_;
};

// The colour of node v (of the drawn tree) or transparent.
inline figure::Colour colour_of(const Decorations& d, const std::vector<figure::NodeId>& original,
                                std::size_t v) {
  if (d.colour.empty()) return figure::Colour{0, 0, 0, 0};
  return d.colour[static_cast<std::size_t>(original[v])];
}

// The axis in the strip: its line strip_gap_em below the strip's top,
// ticks of 0.4 em, the labels 0.2 em below them.
constexpr double tick_em = 0.4;
constexpr double label_gap_em = 0.2;
constexpr double strip_gap_em = 0.6;

// What goes in the strip below the drawing: an axis and a legend. Its
// height at font size `size`, and the drawing of it with its top at `top`.
struct Strip {
  bool axis = false;
  std::size_t legend_rows = 0;
  double height(double size) const;
};
Strip strip_for(const LayoutOptions& options, const Decorations& d);

// A tick of an axis over the depths 0 to max_depth: its value (a depth, a
// time before the deepest tip, or a year), the depth it stands at, its label.
struct AxisTick {
  double value = 0, depth = 0;
  std::string label;
};
// About `about` ticks at round values of the axis the options ask for.
std::vector<AxisTick> axis_ticks(const LayoutOptions& options, double max_depth, int about);

// Whether some number of ticks of the axis from x0 to x0 + k max_depth
// has labels that keep apart and stay inside a page of width page_width.
bool axis_labels_fit(const LayoutOptions& options, double x0, double k, double max_depth,
                     double size, double page_width, const figure::FigureSettings& settings,
                     text::TextMeasurer& measurer);

// The axis under a drawing whose depth d lies at x = x0 + k d, from depth
// 0 to max_depth, between x0 and x0 + k max_depth; its top at `top`.
// Returns the ticks drawn (fewer where labels would crowd).
std::vector<AxisTick> draw_axis(figure::Figure& fig, figure::Page& page,
                                const LayoutOptions& options, double x0, double k, double max_depth,
                                double top, double size, const figure::FigureSettings& settings,
                                text::TextMeasurer& measurer);

void draw_legend(figure::Figure& fig, figure::Page& page, const Decorations& d, double left,
                 double top, double size, const figure::FigureSettings& settings,
                 text::TextMeasurer& measurer);

// The widest a legend is, at `size`.
double legend_width(const Decorations& d, double size, const figure::FigureSettings& settings,
                    text::TextMeasurer& measurer);

// Moves everything on the page by (dx, dy): shapes, texts and the nodes
// of the page.
void shift_page(figure::Figure& fig, std::size_t page, double dx, double dy);

std::string cm_text(double pt);

// A turned layout too large for its page at the least font size: its names
// at that size and the tree drawn smaller than in its own proportion to
// them, as large as `fits` allows, from `most` down to `floor` (fits is
// true for every scale below one it is true for). NaN when not even floor
// fits.
double largest_fitting_scale(double floor, double most, const std::function<bool(double)>& fits);

// The scale of a turned drawing on its page: names at f times their size,
// the tree at k (k0 first). On a fixed page the drawing shrinks to fit it,
// down to the least font size and then the tree down to least_tree_share
// of its proportion, else the run stops naming the page it needs; on the
// automatic page it grows until a side reaches the format's largest, past
// which a format of many pages takes the drawing at the least size as a
// poster and any other stops. `drawn_as` names the layout in the message.
struct TurnedPage {
  double f = 1, k = 0;
  Extent ex;
  double width = 0, height = 0;
};
TurnedPage fit_turned_page(const figure::FigureSettings& settings, const Strip& strip, double m,
                           double s0, double k0, std::size_t tips, const char* drawn_as,
                           const std::function<Extent(double f, double k)>& extent);

// Whether the layout draws the tree's branch lengths, by the rectangular
// layout's rule: asked for, or every branch has one and some are not 0.
bool uses_lengths(const figure::TreeView& v, const figure::FigureSettings& s);

}  // namespace treeplot::layouts::detail
