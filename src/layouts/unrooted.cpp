// The unrooted layout by equal angles (layouts/geometry.h): no two
// branches cross, each subtree in a wedge of its own.
//
// Legibility: each tip has a wedge of 2 pi / tips from its parent, where no
// other branch, name or triangle is drawn. Its name runs along its branch,
// from at least R = (pitch / 2) / tan(wedge / 2) from the parent, which
// keeps the name's rectangle inside that wedge; a tip nearer than R gets a
// dotted leader out to its name.
#include <algorithm>
#include <array>
#include <cmath>

#include "base/stop.h"
#include "figure/rectangular.h"
#include "layouts/check.h"
#include "layouts/draw_common.h"
#include "layouts/geometry.h"
#include "layouts/rectangular_extras.h"
#include "layouts/support.h"
#include "layouts/ticks.h"

namespace treeplot::layouts::detail {

using figure::Figure;
using figure::NodeId;
using figure::Point;

namespace {
constexpr const char* duration_caption = "duration";

// The drawing with its tips `spacing` times as far apart as they need and
// the tree as much larger; left_out counts the support values it found no
// room for.
Figure unrooted_drawing(const figure::TreeView& tree, const figure::FigureSettings& settings,
                        const LayoutOptions& options, const Decorations& d,
                        text::TextMeasurer& measurer, std::vector<std::string>& warnings,
                        double spacing, std::size_t& left_out) {
  if (options.time_origin) {
    throw std::invalid_argument(
        "--time-origin: an unrooted tree has no direction of time, so its ruler measures "
        "durations, not dates; draw it --layout rectangular or circular");
  }
  if (options.align_names) {
    throw std::invalid_argument(
        "--align-names: an unrooted tree's names lie along their "
        "branches; aligned names are for the rectangular and circular "
        "layouts");
  }
  const CollapsedTree ct = collapse_clades(tree, d.collapsed);
  const figure::TreeView& v = ct.view;
  const std::size_t n = v.size();
  if (n == 0) throw RunStop("the tree has no nodes\n", bad_input_status);
  const bool lengths = uses_lengths(v, settings);
  if (options.axis != AxisKind::none && !lengths) {
    throw std::invalid_argument(
        "--axis: the tree is drawn without branch lengths, so it has no "
        "scale for an axis (--lengths yes, or a tree with lengths)");
  }
  std::vector<double> length(n, NAN);
  if (lengths)
    for (std::size_t i = 1; i < n; ++i) length[i] = v.length[i] > 0 ? v.length[i] : 0;
  const Unrooted u = unrooted_positions(v.parent, length);
  std::vector<double> reach(n, 0);  // a collapsed clade's triangle, in depth units
  for (std::size_t i = 0; i < n; ++i)
    if (ct.hidden_tips[i] > 1) reach[i] = lengths ? ct.extra_depth[i] : ct.extra_steps[i];
  std::vector<std::size_t> tips;
  for (std::size_t i = 0; i < n; ++i)
    if (v.tip[i]) tips.push_back(i);

  // Node bars. A node's interval is in heights (before the deepest tip),
  // mapped as its branch is: along the branch above it, the older end
  // towards its parent and the younger beyond the node; the root's along
  // the line away from its children. Only with branch lengths.
  const bool bars = !d.bars.empty() && lengths;
  if (!d.bars.empty() && !lengths)
    warnings.push_back("--node-bars: the tree is drawn without branch lengths, so no bars");
  std::vector<Point> older(n, Point{0, 0});  // on the page: the unit vector towards older
  std::vector<double> height(n, 0);
  if (bars) {
    const std::vector<double> depth = figure::node_depths(v, true);
    double deepest = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (v.tip[i]) deepest = std::max(deepest, depth[i] + ct.extra_depth[i]);
    for (std::size_t i = 0; i < n; ++i) height[i] = deepest - depth[i];
    // p to i as drawn: i's own branch, or p's grown from i the other way.
    const auto towards = [&](std::size_t p, std::size_t i) {
      if (u.from[i] == static_cast<NodeId>(p)) {
        const double a = u.direction[i];
        return Point{std::cos(a), -std::sin(a)};
      }
      const double a = u.direction[p];
      return Point{-std::cos(a), std::sin(a)};
    };
    Point away{0, 0};
    for (std::size_t i = 1; i < n; ++i) {
      const auto p = static_cast<std::size_t>(v.parent[i]);
      const Point t = towards(p, i);
      older[i] = {-t.x, -t.y};
      if (p == 0) away = {away.x - t.x, away.y - t.y};
    }
    const double len = std::hypot(away.x, away.y);
    older[0] = len > 1e-9 ? Point{away.x / len, away.y / len} : Point{1, 0};
  }
  // The bar of node i at font scale f and depth scale k, round the drawing's
  // own centre; false where node i draws none (an interval narrower than
  // half a point: a tip's height known to rounding).
  const auto bar_of = [&](std::size_t i, double f, double k, std::array<Point, 4>& q) {
    if (!bars) return false;
    const Interval& b = d.bars[static_cast<std::size_t>(ct.original[i])];
    if (!b.present || !(k * (b.hi - b.lo) >= 0.5)) return false;
    const Point p{k * u.position[i].x, -k * u.position[i].y};
    const Point o = older[i], w{-older[i].y, older[i].x};
    const double hb = 0.3 * f * (settings.font.size_pt > 0 ? settings.font.size_pt : 10);
    const double a = k * (b.lo - height[i]), z = k * (b.hi - height[i]);
    q = {Point{p.x + o.x * a + w.x * hb, p.y + o.y * a + w.y * hb},
         Point{p.x + o.x * z + w.x * hb, p.y + o.y * z + w.y * hb},
         Point{p.x + o.x * z - w.x * hb, p.y + o.y * z - w.y * hb},
         Point{p.x + o.x * a - w.x * hb, p.y + o.y * a - w.y * hb}};
    return true;
  };

  const double s0 = settings.font.size_pt > 0 ? settings.font.size_pt : 10;
  const text::FontSpec base = settings.font;
  std::vector<text::TextExtent> name_extent(n);
  double h0 = 0, w0 = 0;
  {
    const text::TextExtent line = measurer.measure("Ag", base);
    h0 = line.ascent + line.descent;
  }
  if (settings.names) {
    for (std::size_t i : tips) {
      if (v.name[i].empty()) continue;
      name_extent[i] = measurer.measure(v.name[i], base);
      h0 = std::max(h0, name_extent[i].ascent + name_extent[i].descent);
      w0 = std::max(w0, name_extent[i].width);
    }
  }
  if (!(h0 > 0)) h0 = s0;
  const double lw = settings.line_width;

  // The page's y grows downwards: a point of the drawing (y up) at scale k.
  const auto page_point = [](Point p, double k) { return Point{k * p.x, -k * p.y}; };
  const auto dir_of = [](double a) { return Point{std::cos(a), -std::sin(a)}; };
  // Where tip i's name starts, from its parent, at font scale f and k.
  const auto name_distance = [&](std::size_t i, double f, double k) {
    const double gap = f * name_gap_em * s0 + lw;
    const double w = u.wedge[i];
    const double need = w < pi ? (f * h0 * turned_leading * spacing / 2) / std::tan(w / 2) : 0;
    const double l = std::isnan(length[i]) ? 1 : length[i];
    return std::max(k * (l + reach[i]) + gap, need);
  };
  const auto name_text = [&](std::size_t i, double f, double k, Point origin, figure::FontId font,
                             figure::Colour colour) {
    const std::size_t p = static_cast<std::size_t>(u.from[i]);
    const Point from = page_point(u.position[p], k);
    const double a = u.direction[i];
    const double dist = name_distance(i, f, k);
    const Point dir = dir_of(a);
    const NameTurn turn = name_turn(a);
    figure::Text t;
    t.anchor = {origin.x + from.x + dir.x * dist, origin.y + from.y + dir.y * dist};
    t.angle = turn.degrees;
    t.halign = turn.flipped ? figure::HAlign::right : figure::HAlign::left;
    t.valign = figure::VAlign::middle;
    t.font = font;
    t.role = figure::TextRole::name;
    t.colour = colour;
    t.extent = {f * name_extent[i].width, f * name_extent[i].ascent, f * name_extent[i].descent};
    t.node = static_cast<NodeId>(i);
    return t;
  };
  // Clade labels. A clade the drawing grows out of (its root's branch
  // comes from its parent) lies, names and all, inside its root's wedge:
  // the cone from the parent's place over the root's angles, where nothing
  // else is drawn. Its label is an arc across that cone, centred on the
  // cone's apex, beyond everything of the clade and the labels of clades
  // within it, a little inside the cone's edges; the text stands beyond it
  // at the wedge's middle, far enough out that its rectangle stays inside
  // the cone. A clade that holds the drawing's centre has no such cone.
  std::vector<std::size_t> label_node(d.labels.size(), 0), label_order(d.labels.size());
  std::vector<std::size_t> span(n, 1);  // the view's subtree sizes
  std::vector<text::TextExtent> label_extent;
  if (!d.labels.empty()) {
    for (std::size_t i = n; i-- > 1;) span[static_cast<std::size_t>(v.parent[i])] += span[i];
    std::vector<std::size_t> view_of(tree.size(), n);
    for (std::size_t i = 0; i < n; ++i) view_of[static_cast<std::size_t>(ct.original[i])] = i;
    for (std::size_t l = 0; l < d.labels.size(); ++l) {
      const std::size_t w = view_of[static_cast<std::size_t>(d.labels[l].node)];
      if (w >= n || w == 0 || u.from[w] != v.parent[w]) {
        throw std::invalid_argument(
            "--clade-label: the clade '" + d.labels[l].text +
            "' holds the centre of the unrooted drawing, so no bar can stand beside its names "
            "alone; draw it --layout rectangular or circular");
      }
      label_node[l] = w;
      label_order[l] = l;
      label_extent.push_back(measurer.measure(d.labels[l].text, base));
    }
    std::stable_sort(label_order.begin(), label_order.end(), [&](std::size_t a, std::size_t b) {
      return span[label_node[a]] < span[label_node[b]];
    });
  }
  struct PlacedLabel {
    Point apex;  // round the drawing's own centre
    double radius = 0, a0 = 0, a1 = 0;
    figure::Text text;
    std::vector<Point> outline;  // points of the arc and the text's corners
  };
  const auto place_labels = [&](double f, double k) {
    std::vector<PlacedLabel> out(d.labels.size());
    const double gap = f * name_gap_em * s0 + lw;
    const double size = f * s0;
    for (std::size_t l : label_order) {
      const std::size_t w = label_node[l];
      PlacedLabel& pl = out[l];
      pl.apex = page_point(u.position[static_cast<std::size_t>(u.from[w])], k);
      double R = 0;
      // The contents' angles seen from the apex, from the wedge's middle.
      const double W = u.wedge[w], mid = u.direction[w];
      double lo = INFINITY, hi = -INFINITY;
      const auto take = [&](Point q, double pad) {
        const double dx = q.x - pl.apex.x, dy = q.y - pl.apex.y;
        const double dist = std::hypot(dx, dy);
        R = std::max(R, dist + pad);
        if (dist > lw) {
          const double a = std::remainder(std::atan2(-dy, dx) - mid, 2 * pi);
          lo = std::min(lo, a);
          hi = std::max(hi, a);
        }
      };
      std::size_t clade_tips = 0;
      for (std::size_t i = w; i < w + span[w]; ++i) {
        const Point p = page_point(u.position[i], k);
        take(p, lw);
        if (reach[i] > 0) {
          const Point dir = dir_of(u.direction[i]);
          const double end = std::max(k * reach[i], 2 * size);
          take({p.x + dir.x * end, p.y + dir.y * end}, 0.5 * size + lw);
        }
        if (!v.tip[i]) continue;
        ++clade_tips;
        if (name_extent[i].width > 0 && settings.names)
          for (const Point& q : text_corners(name_text(i, f, k, {0, 0}, 0, {}))) take(q, 0);
      }
      for (std::size_t j : label_order) {
        if (j == l) break;
        if (label_node[j] >= w && label_node[j] < w + span[w])
          for (const Point& q : out[j].outline) take(q, lw);
      }
      R += gap;
      if (!(lo <= hi)) lo = hi = 0;
      // The arc over the contents' angles and 0.4 em past them, inside the
      // cone's edges by a share of a tip's angle and at least a line's width.
      const double inset = std::min(
          W / 4, std::max(0.3 * W / static_cast<double>(std::max<std::size_t>(clade_tips, 1)),
                          std::asin(std::min(1.0, 2 * lw / R))));
      const double past = 0.4 * size / R;
      pl.radius = R;
      pl.a0 = mid + std::max(-W / 2 + inset, std::min(lo - past, -inset));
      pl.a1 = mid + std::min(W / 2 - inset, std::max(hi + past, inset));
      if (pl.a0 > pl.a1) pl.a0 = pl.a1 = mid;
      // The text at the arc's middle, out where its rectangle keeps inside
      // the cone.
      const double m_text = (pl.a0 + pl.a1) / 2;
      const double room = std::min(m_text - (mid - W / 2), (mid + W / 2) - m_text);
      const text::TextExtent e{f * label_extent[l].width, f * label_extent[l].ascent,
                               f * label_extent[l].descent};
      const double need =
          room < pi / 2 ? ((e.ascent + e.descent) * turned_leading / 2) / std::tan(room) : 0;
      const double at = std::max(R + lw / 2 + gap, need);
      const NameTurn turn = name_turn(m_text);
      const Point dir = dir_of(m_text);
      pl.text.anchor = {pl.apex.x + dir.x * at, pl.apex.y + dir.y * at};
      pl.text.angle = turn.degrees;
      pl.text.halign = turn.flipped ? figure::HAlign::right : figure::HAlign::left;
      pl.text.valign = figure::VAlign::middle;
      pl.text.role = figure::TextRole::label;
      pl.text.extent = e;
      for (int j = 0; j <= 16; ++j) {
        const Point q = dir_of(pl.a0 + (pl.a1 - pl.a0) * j / 16);
        pl.outline.push_back({pl.apex.x + q.x * R, pl.apex.y + q.y * R});
      }
      for (const Point& q : text_corners(pl.text)) pl.outline.push_back(q);
    }
    return out;
  };
  const auto extent = [&](double f, double k) {
    Extent ex;
    for (std::size_t i = 0; i < n; ++i) {
      ex.add(page_point(u.position[i], k));
      if (reach[i] > 0) {
        const Point p = page_point(u.position[i], k), dir = dir_of(u.direction[i]);
        ex.add({p.x + dir.x * k * reach[i], p.y + dir.y * k * reach[i]});
      }
    }
    for (std::size_t i : tips) {
      if (name_extent[i].width <= 0 || u.from[i] == figure::no_node) continue;
      const figure::Text t = name_text(i, f, k, {0, 0}, 0, {});
      const figure::Box b = figure::text_box(t);
      ex.add({b.left, b.top});
      ex.add({b.right, b.bottom});
    }
    std::array<Point, 4> q;
    for (std::size_t i = 0; bars && i < n; ++i)
      if (bar_of(i, f, k, q))
        for (const Point& p : q) ex.add(p);
    if (!d.labels.empty())
      for (const PlacedLabel& pl : place_labels(f, k))
        for (const Point& p : pl.outline) ex.add(p);
    return ex;
  };

  // The tree's own size at k = 1, then the scale: the drawing about the
  // sheet's width beside its names, or what a fixed page holds.
  Extent bare;
  for (std::size_t i = 0; i < n; ++i) bare.add(page_point(u.position[i], 1));
  const double bare_side = std::max(bare.right - bare.left, bare.bottom - bare.top);
  const double m = settings.margin;
  const Strip strip = strip_for(options, d);
  const double avail = settings.sheet_width - 2 * m;
  const double target = std::max(avail - 2 * (name_gap_em * s0 + w0), least_tree_share * avail);
  double k = bare_side > 0 ? spacing * target / bare_side : 0;
  const TurnedPage fit =
      fit_turned_page(settings, strip, m, s0, k, tips.size(), "unrooted", extent);
  const double f = fit.f;
  k = fit.k;
  const Extent ex = fit.ex;
  const double page_w = fit.width, page_h = fit.height;
  const double size = f * s0;
  const double gap = f * name_gap_em * s0 + lw;
  const double strip_h = strip.height(size);
  const Point origin{(page_w - (ex.right + ex.left)) / 2,
                     (page_h - strip_h - (ex.bottom + ex.top)) / 2};

  Figure fig;
  fig.pages.resize(1);
  figure::Page& page = fig.pages[0];
  page.width = page_w;
  page.height = page_h;
  figure::Stroke base_stroke;
  base_stroke.colour = settings.line_colour;
  base_stroke.width = lw;
  base_stroke.cap = figure::LineCap::round;
  Strokes strokes(fig, base_stroke);
  text::FontSpec font = base;
  font.size_pt = size;
  const figure::FontId font_id = fig.font(font);
  const auto place = [&](std::size_t i) {
    const Point p = page_point(u.position[i], k);
    return Point{origin.x + p.x, origin.y + p.y};
  };
  fig.nodes.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    figure::NodeGeometry& g = fig.nodes[i];
    g.parent = v.parent[i];
    g.position = place(i);
    g.branch_start =
        u.from[i] == figure::no_node ? g.position : place(static_cast<std::size_t>(u.from[i]));
  }
  std::array<Point, 4> q;
  for (std::size_t i = 0; bars && i < n; ++i) {
    if (!bar_of(i, f, k, q)) continue;
    for (Point& p : q) p = {origin.x + p.x, origin.y + p.y};
    page.add_polygon(q.data(), 4, bar_colour, figure::no_stroke, static_cast<NodeId>(i));
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (u.from[i] == figure::no_node) continue;
    // The branch between i and the node it grows from belongs to the
    // child of the two in the tree.
    const auto from = static_cast<std::size_t>(u.from[i]);
    const std::size_t child = static_cast<std::size_t>(v.parent[i]) == from ? i : from;
    page.add_segment(fig.nodes[i].branch_start, fig.nodes[i].position,
                     strokes.of(colour_of(d, ct.original, child)), static_cast<NodeId>(child));
  }
  for (std::size_t i : tips) {
    if (u.from[i] == figure::no_node) continue;
    const figure::Colour col = colour_of(d, ct.original, i);
    const Point p = fig.nodes[i].position;
    const Point dir = dir_of(u.direction[i]);
    double end = 0;  // how far past the tip its triangle reaches
    if (reach[i] > 0) {
      end = std::max(k * reach[i], 2 * size);
      const double spread = std::min(0.4 * u.wedge[i], pi / 6);
      const double hw = std::min(end * std::tan(spread), 0.5 * size);
      const Point e{p.x + dir.x * end, p.y + dir.y * end};
      const Point w{-dir.y * hw, dir.x * hw};
      const Point tri[3] = {p, {e.x + w.x, e.y + w.y}, {e.x - w.x, e.y - w.y}};
      const figure::Colour fill = col.a == 0 ? figure::Colour{150, 150, 150, 110}
                                             : figure::Colour{col.r, col.g, col.b, 110};
      page.add_polygon(tri, 3, fill, strokes.of(col), static_cast<NodeId>(i));
    }
    if (!settings.names || name_extent[i].width <= 0) continue;
    const figure::Text t =
        name_text(i, f, k, origin, font_id, col.a == 0 ? settings.text_colour : col);
    // The leader: from past the tip (or its triangle) to short of the name.
    const Point from = fig.nodes[i].branch_start;
    const double tip_dist = std::hypot(p.x - from.x, p.y - from.y) + end;
    const double name_dist = name_distance(i, f, k);
    if (name_dist - gap / 2 > tip_dist + 2 * lw) {
      page.add_segment(
          {from.x + dir.x * (tip_dist + lw), from.y + dir.y * (tip_dist + lw)},
          {from.x + dir.x * (name_dist - gap / 2), from.y + dir.y * (name_dist - gap / 2)},
          strokes.leader(col), static_cast<NodeId>(i));
    }
    page.add_text(v.name[i], t);
  }
  if (!d.labels.empty()) {
    const std::vector<PlacedLabel> placed = place_labels(f, k);
    for (std::size_t l = 0; l < placed.size(); ++l) {
      const PlacedLabel& pl = placed[l];
      const figure::Colour col = d.colour.empty()
                                     ? figure::Colour{0, 0, 0, 0}
                                     : d.colour[static_cast<std::size_t>(d.labels[l].node)];
      figure::Arc arc;
      arc.centre = {origin.x + pl.apex.x, origin.y + pl.apex.y};
      arc.radius = pl.radius;
      arc.start = -pl.a0;
      arc.end = -pl.a1;
      arc.stroke = strokes.of(col);
      page.arcs.push_back(arc);
      figure::Text t = pl.text;
      t.anchor = {origin.x + t.anchor.x, origin.y + t.anchor.y};
      t.font = font_id;
      t.colour = col.a == 0 ? settings.text_colour : col;
      page.add_text(d.labels[l].text, t);
    }
  }
  // The axis: depth is no coordinate of an unrooted drawing, so a ruler
  // under it, from the left margin over about half the tree's width to a
  // round length, its ticks at round values in branch-length units. Under
  // --axis time it measures durations, and says so.
  if (strip.axis) {
    const double width = bare.right - bare.left;
    LayoutOptions lengths_only = options;
    lengths_only.axis = AxisKind::length;
    // A ruler too short for two labels apart (a small tree beside long
    // names, a large font) is made longer, up to the page's width, so that
    // it never stands without its numbers.
    const auto ruler_over = [](double units) {
      const Ticks t = round_ticks(0, units, 3);
      return t.values.back() > 0 ? t.values.back() : units;
    };
    double ruler = ruler_over(width / 2);
    for (double longer = width;
         !axis_labels_fit(lengths_only, m, k, ruler, size, page_w, settings, measurer) &&
         m + k * ruler_over(longer) <= page_w - m;
         longer *= 2)
      ruler = ruler_over(longer);
    const double top = page_h - strip_h - m;
    draw_axis(fig, page, lengths_only, m, k, ruler, top, size, settings, measurer);
    if (options.axis == AxisKind::time) {
      figure::Text caption;
      caption.anchor = {m + k * ruler + name_gap_em * size * 2, top + strip_gap_em * size};
      caption.font = font_id;
      caption.valign = figure::VAlign::middle;
      caption.role = figure::TextRole::scale;
      caption.colour = settings.text_colour;
      caption.extent = measurer.measure(duration_caption, font);
      if (caption.anchor.x + caption.extent.width <= page_w - m) {
        page.add_text(duration_caption, caption);
      }
    }
  }
  draw_legend(fig, page, d, m,
              page_h - strip_h - m + (strip.axis ? Strip{true, 0}.height(size) : 0.0), size,
              settings, measurer);
  left_out = unrooted_supports(fig, v, settings, size, measurer, u);
  return fig;
}

}  // namespace

Figure unrooted_figure(const figure::TreeView& tree, const figure::FigureSettings& settings,
                       const LayoutOptions& options, const Decorations& d,
                       text::TextMeasurer& measurer, std::vector<std::string>& warnings) {
  // Every support value is drawn, or the run stops: where one finds no
  // room, the tips go further apart.
  return with_room_for_supports(
      [&](double spacing, std::size_t& left_out, std::vector<std::string>& said) {
        return unrooted_drawing(tree, settings, options, d, measurer, said, spacing, left_out);
      },
      tree, settings, "unrooted", warnings);
}

}  // namespace treeplot::layouts::detail
