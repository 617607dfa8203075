// The circular layout: branches as radial lines and arcs round the root,
// names radial beyond their tips, turned so none reads upside down.
//
// Legibility: neighbouring tips lie `step` apart in angle, and a name set
// at least R = (pitch / 2) / tan(step / 2) from the centre stays inside its
// tip's own wedge of the circle (half a step either side), where nothing
// else is drawn: a branch of another clade lies in that clade's wedges,
// and the tip's ancestors' arcs lie nearer the centre. A name whose tip is
// nearer than R is set at R, with a dotted leader from its tip.
#include <algorithm>
#include <cmath>
#include <optional>

#include "base/stop.h"
#include "figure/rectangular.h"
#include "layouts/draw_common.h"
#include "layouts/geometry.h"
#include "layouts/rectangular_extras.h"
#include "layouts/support.h"

namespace treeplot::layouts::detail {

using figure::Figure;
using figure::NodeId;
using figure::Point;

namespace {

// The axis's rings: light, under everything.
constexpr figure::Colour ring_colour{200, 200, 200, 255};

Point at(Point c, double angle, double r) {
  return {c.x + r * std::cos(angle), c.y - r * std::sin(angle)};
}

// A text turned for `angle`, anchored at radius r from c.
figure::Text radial_text(Point c, double angle, double r, const text::TextExtent& e,
                         figure::FontId font, figure::TextRole role, figure::Colour colour,
                         NodeId node) {
  const NameTurn turn = name_turn(angle);
  figure::Text t;
  t.anchor = at(c, angle, r);
  t.angle = turn.degrees;
  t.halign = turn.flipped ? figure::HAlign::right : figure::HAlign::left;
  t.valign = figure::VAlign::middle;
  t.font = font;
  t.role = role;
  t.colour = colour;
  t.extent = e;
  t.node = node;
  return t;
}

void add_corners(Extent& ex, const figure::Text& t) {
  const Point o = figure::baseline_origin(t);
  const double a = t.angle * (pi / 180);
  const double c = std::cos(a), s = std::sin(a);
  for (double x : {0.0, t.extent.width})
    for (double y : {-t.extent.ascent, t.extent.descent})
      ex.add({o.x + x * c + y * s, o.y - x * s + y * c});
}

}  // namespace

namespace {

// The drawing with its tips `spacing` times as far apart as they need and
// the tree as much larger; left_out counts the support values it found no
// room for.
Figure circular_drawing(const figure::TreeView& tree, const figure::FigureSettings& settings,
                        const LayoutOptions& options, const Decorations& d,
                        text::TextMeasurer& measurer, std::vector<std::string>& warnings,
                        double spacing, std::size_t& left_out) {
  const CollapsedTree ct = collapse_clades(tree, d.collapsed);
  const figure::TreeView& v = ct.view;
  const std::size_t n = v.size();
  if (n == 0) throw RunStop("the tree has no nodes\n", bad_input_status);
  const bool lengths = uses_lengths(v, settings);
  const bool want_axis = options.axis != AxisKind::none;
  if (want_axis && !lengths) {
    throw std::invalid_argument(
        "--axis: the tree is drawn without branch lengths, so it has no "
        "scale for an axis (--lengths yes, or a tree with lengths)");
  }
  const std::vector<double> depth = figure::node_depths(v, lengths);
  std::vector<double> far(n, 0);  // where a tip's branch (or triangle) ends
  double deepest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    far[i] = depth[i] + (lengths ? ct.extra_depth[i] : (ct.hidden_tips[i] > 1 ? 0.5 : 0));
    if (v.tip[i]) deepest = std::max(deepest, far[i]);
  }
  const double open = std::clamp(options.open_angle, 0.0, 359.0) * pi / 180;
  const std::vector<Polar> polar = circular_positions(v.parent, far, open);
  std::vector<std::size_t> tips;
  for (std::size_t i = 0; i < n; ++i)
    if (v.tip[i]) tips.push_back(i);
  const double step = circular_step(tips.size(), open);

  // Names and labels measured once at the base size; other sizes scale.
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
  std::vector<text::TextExtent> label_extent;
  for (const CladeMark& m : d.labels) label_extent.push_back(measurer.measure(m.text, base));
  // Labels inner first, each with its tips (of the drawn tree) as a range
  // of tip numbers. A clade of v is v and the size(v) - 1 nodes after it.
  std::vector<std::size_t> label_order(d.labels.size());
  std::vector<std::pair<std::size_t, std::size_t>> label_tips(d.labels.size(), {SIZE_MAX, 0});
  if (!d.labels.empty()) {
    std::vector<NodeId> clade_size(tree.size(), 1);
    for (std::size_t i = tree.size(); i-- > 1;)
      clade_size[static_cast<std::size_t>(tree.parent[i])] += clade_size[i];
    const auto within = [&](NodeId node, NodeId clade) {
      return node >= clade && node < clade + clade_size[static_cast<std::size_t>(clade)];
    };
    for (std::size_t i = 0; i < label_order.size(); ++i) label_order[i] = i;
    std::stable_sort(label_order.begin(), label_order.end(), [&](std::size_t a, std::size_t b) {
      return clade_size[static_cast<std::size_t>(d.labels[a].node)] <
             clade_size[static_cast<std::size_t>(d.labels[b].node)];
    });
    for (std::size_t r = 0; r < tips.size(); ++r) {
      for (std::size_t l = 0; l < d.labels.size(); ++l) {
        if (!within(ct.original[tips[r]], d.labels[l].node)) continue;
        label_tips[l].first = std::min(label_tips[l].first, r);
        label_tips[l].second = std::max(label_tips[l].second, r);
      }
    }
  }

  const double lw = settings.line_width;
  // Radii at font scale f and depth scale k (points per depth unit).
  struct Radii {
    std::vector<double> name;       // by tip number
    std::vector<double> label_arc;  // by label
    std::vector<double> outer;      // by tip number: the far end of its name and labels
  };
  const auto radii = [&](double f, double k) {
    Radii r;
    const double gap = f * name_gap_em * s0 + lw;
    const double need =
        step < pi ? (f * h0 * turned_leading * spacing / 2) / std::tan(step / 2) : 0;
    r.name.resize(tips.size());
    std::vector<double> outer(tips.size());
    for (std::size_t t = 0; t < tips.size(); ++t) {
      const double reach = options.align_names ? deepest : far[tips[t]];
      r.name[t] = std::max(k * reach + gap, need);
      outer[t] = r.name[t] + f * name_extent[tips[t]].width;
    }
    r.label_arc.assign(d.labels.size(), 0);
    for (std::size_t l : label_order) {
      const auto [a, b] = label_tips[l];
      if (a > b) continue;
      double R = 0;
      for (std::size_t t = a; t <= b; ++t) R = std::max(R, outer[t]);
      R += gap;
      r.label_arc[l] = R;
      const double end = R + lw / 2 + gap + f * label_extent[l].width;
      for (std::size_t t = a; t <= b; ++t) outer[t] = end;
    }
    r.outer = std::move(outer);
    return r;
  };
  // The axis: rings at round values round the root, labelled along the
  // radius in the middle of the fan's gap (on the right), each label just
  // beyond its ring. Only the names of the two tips on the gap's edges
  // reach into it (by half their height), and clade-label arcs and
  // triangles by less than 0.35 of a step: a label fits where its corner
  // nearest the centre keeps clear of both edges by half a name's height.
  // The gap narrows towards the centre, so the innermost rings may go
  // unlabelled (the rings are evenly spaced: two labels give the scale);
  // where fewer than two labels, or under half the rings' labels, fit (no
  // gap, or a narrow one) the values go on a ruler under the circle
  // instead, its ticks under the rings' right-hand ends.
  struct GapAxis {
    std::vector<AxisTick> ticks;      // the rings (the root itself is none)
    std::vector<figure::Text> texts;  // labels of the outer rings, round a centre at (0, 0)
  };
  bool gap_axis = false;  // the labels in the gap, else on a ruler
  const auto gap_labels = [&](double f, double k) -> std::optional<GapAxis> {
    const double edge = open / 2 - 0.35 * step;
    if (!want_axis || !(open > 0) || !(edge > 0) || !(k > 0)) return std::nullopt;
    const double clear = f * h0 * turned_leading / 2 + lw;
    const double gl = f * name_gap_em * s0 + lw;
    for (int about = 5; about >= 2; --about) {
      GapAxis g;
      bool fits = true;
      double last_right = -INFINITY;
      std::size_t labelled = 0;
      // From the centre out.
      std::vector<AxisTick> ticks = axis_ticks(options, deepest, about);
      std::sort(ticks.begin(), ticks.end(),
                [](const AxisTick& a, const AxisTick& b) { return a.depth < b.depth; });
      for (const AxisTick& tick : ticks) {
        const double r = k * tick.depth;
        if (r < lw) continue;
        g.ticks.push_back(tick);
        const text::TextExtent e0 = measurer.measure(tick.label, base);
        const text::TextExtent e{f * e0.width, f * e0.ascent, f * e0.descent};
        const double x0 = r + gl;
        figure::Text t;
        t.anchor = {x0, 0};
        t.halign = figure::HAlign::left;
        t.valign = figure::VAlign::middle;
        t.role = figure::TextRole::scale;
        t.colour = settings.text_colour;
        t.extent = e;
        // Unlabelled while too near the centre; past that, every ring's.
        if (x0 * std::sin(edge) - (e.ascent + e.descent) / 2 * std::cos(edge) < clear) {
          if (labelled > 0) fits = false;
          t.extent.width = -1;  // a ring without a label
        } else {
          // Room between neighbours for the ring that runs between them.
          if (x0 - gl < last_right + 0.5 * f * s0) fits = false;
          last_right = x0 + e.width;
          ++labelled;
        }
        g.texts.push_back(t);
      }
      if (fits && labelled >= 2 && 2 * labelled >= g.ticks.size()) return g;
    }
    return std::nullopt;
  };
  // Everything's extent round a centre at (0, 0).
  const auto extent = [&](double f, double k) {
    const Radii r = radii(f, k);
    Extent ex;
    const Point c{0, 0};
    ex.add(c);
    for (std::size_t i = 0; i < n; ++i) {
      ex.add(at(c, polar[i].angle, k * polar[i].radius));
      if (i > 0)
        ex.add(at(c, polar[i].angle, k * polar[static_cast<std::size_t>(v.parent[i])].radius));
    }
    // Arcs bulge past their ends where they cross an axis.
    for (std::size_t i = 0; i < n; ++i) {
      if (v.tip[i]) continue;
      for (double q = 0; q < 2 * pi - 1e-9; q += pi / 2) {
        if (q >= open / 2 && q <= 2 * pi - open / 2) ex.add(at(c, q, k * polar[i].radius));
      }
    }
    text::FontSpec font = base;
    font.size_pt = f * s0;
    for (std::size_t t = 0; t < tips.size(); ++t) {
      const std::size_t i = tips[t];
      if (name_extent[i].width <= 0) continue;
      const text::TextExtent e{f * name_extent[i].width, f * name_extent[i].ascent,
                               f * name_extent[i].descent};
      add_corners(ex,
                  radial_text(c, polar[i].angle, r.name[t], e, 0, figure::TextRole::name, {}, 0));
    }
    for (std::size_t l = 0; l < d.labels.size(); ++l) {
      const auto [a, b] = label_tips[l];
      if (a > b) continue;
      const double mid = (polar[tips[a]].angle + polar[tips[b]].angle) / 2;
      const text::TextExtent e{f * label_extent[l].width, f * label_extent[l].ascent,
                               f * label_extent[l].descent};
      add_corners(ex, radial_text(c, mid, r.label_arc[l] + lw / 2 + f * name_gap_em * s0, e, 0,
                                  figure::TextRole::label, {}, 0));
      ex.add(at(c, polar[tips[a]].angle, r.label_arc[l]));
      ex.add(at(c, polar[tips[b]].angle, r.label_arc[l]));
    }
    // The rings reach as far as the deepest tip all round.
    if (want_axis) {
      for (double q = 0; q < 2 * pi - 1e-9; q += pi / 2) ex.add(at(c, q, k * deepest));
    }
    if (gap_axis) {
      if (const auto g = gap_labels(f, k)) {
        for (const figure::Text& t : g->texts)
          if (t.extent.width >= 0) add_corners(ex, t);
      }
    }
    return ex;
  };

  // The size: on the automatic page the names keep their size and the
  // tree reaches about the sheet's width; a page too large for the
  // format, or a fixed page, scales the whole drawing down, names too,
  // as far as the least font size.
  const double m = settings.margin;
  Strip strip = strip_for(options, d);
  const double gap0 = name_gap_em * s0 + lw;
  const double need0 = step < pi ? (h0 * turned_leading / 2) / std::tan(step / 2) : 0;
  const double half = settings.sheet_width / 2 - m;
  const double tree_radius = std::max({half - gap0 - w0, least_tree_share * half, need0 - gap0});
  const double k0 = deepest > 0 ? spacing * tree_radius / deepest : 0;
  gap_axis = gap_labels(1, k0).has_value();
  double f = 1, k = k0;
  Extent ex;
  double page_w = 0, page_h = 0;
  // Sized with the labels in the gap where they fit at the first scale; if
  // the final scale leaves them no room, sized again with the ruler.
  for (int attempt = 0; attempt < 2; ++attempt) {
    strip.axis = want_axis && !gap_axis;
    const TurnedPage fit =
        fit_turned_page(settings, strip, m, s0, k0, tips.size(), "circular", extent);
    f = fit.f;
    k = fit.k;
    ex = fit.ex;
    page_w = fit.width;
    page_h = fit.height;
    if (!gap_axis || gap_labels(f, k)) break;
    gap_axis = false;
  }
  const double size = f * s0;
  const double gap = f * name_gap_em * s0 + lw;
  const Radii r = radii(f, k);
  const double strip_h = strip.height(size);
  const Point c{(page_w - (ex.right + ex.left)) / 2, (page_h - strip_h - (ex.bottom + ex.top)) / 2};

  Figure fig;
  fig.pages.resize(1);
  figure::Page& page = fig.pages[0];
  page.width = page_w;
  page.height = page_h;
  figure::Stroke base_stroke;
  base_stroke.colour = settings.line_colour;
  base_stroke.width = lw;
  base_stroke.cap = figure::LineCap::butt;
  Strokes strokes(fig, base_stroke);
  text::FontSpec font = base;
  font.size_pt = size;
  const figure::FontId font_id = fig.font(font);

  fig.nodes.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    figure::NodeGeometry& g = fig.nodes[i];
    g.parent = v.parent[i];
    g.position = at(c, polar[i].angle, k * polar[i].radius);
    const double from_r =
        i == 0 ? polar[i].radius : polar[static_cast<std::size_t>(v.parent[i])].radius;
    g.branch_start = at(c, polar[i].angle, k * from_r);
  }
  // The axis first, so its rings lie behind everything: polygons are
  // drawn before every line, in the order stored.
  if (want_axis) {
    std::vector<AxisTick> ticks;
    std::vector<figure::Text> labels;
    if (gap_axis) {
      if (auto g = gap_labels(f, k)) {
        ticks = std::move(g->ticks);
        labels = std::move(g->texts);
      }
    } else {
      ticks = draw_axis(fig, page, options, c.x, k, deepest, page_h - strip_h - m, size, settings,
                        measurer);
    }
    // Each ring a thin light band (a polygon, so it lies under the
    // branches), all round, so a ring in a fan runs on through the gap to
    // its label, and broken in the wedge of every tip whose name or clade
    // label stands at its radius. In the gap a ring crosses the labels'
    // line between its inner neighbour's label and its own.
    const double from = 0, to = 2 * pi;
    const double half_band = std::max(0.25 * lw, 0.2);
    const double pad = 0.5 * lw + 0.15 * size;
    std::vector<Point> band;
    for (const AxisTick& tick : ticks) {
      const double radius = k * tick.depth;
      if (radius < lw) continue;  // the root itself
      std::vector<std::pair<double, double>> spans;
      double start = from;
      for (std::size_t t = 0; t < tips.size(); ++t) {
        if (!(r.outer[t] > r.name[t]) || radius < r.name[t] - pad || radius > r.outer[t] + pad)
          continue;
        const double a = polar[tips[t]].angle;
        if (a - step / 2 > start) spans.emplace_back(start, a - step / 2);
        start = std::max(start, a + step / 2);
      }
      if (to > start) spans.emplace_back(start, to);
      // Chords of at most sqrt(0.4 / r): a sagitta under a twentieth of a point.
      const double chord = std::sqrt(0.4 / radius);
      for (const auto& [lo, hi] : spans) {
        if (!(hi - lo > 1e-9)) continue;
        const int pieces = std::clamp(static_cast<int>(std::ceil((hi - lo) / chord)), 1, 4096);
        band.clear();
        for (int j = 0; j <= pieces; ++j)
          band.push_back(at(c, lo + (hi - lo) * j / pieces, radius + half_band));
        for (int j = pieces; j >= 0; --j)
          band.push_back(at(c, lo + (hi - lo) * j / pieces, radius - half_band));
        page.add_polygon(band.data(), static_cast<uint32_t>(band.size()), ring_colour);
      }
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (labels[i].extent.width < 0) continue;
      figure::Text t = labels[i];
      t.anchor = {c.x + t.anchor.x, c.y + t.anchor.y};
      t.font = font_id;
      page.add_text(ticks[i].label, t);
    }
  }
  // Node bars behind the branches: along the node's radius, from the older
  // end of its interval to the younger.
  if (!d.bars.empty()) {
    if (!lengths) {
      warnings.push_back("--node-bars: the tree is drawn without branch lengths, so no bars");
    } else {
      const double hb = 0.3 * size;
      for (std::size_t i = 0; i < n; ++i) {
        const Interval& b = d.bars[static_cast<std::size_t>(ct.original[i])];
        // An interval narrower than half a point (a tip's height known to
        // rounding) draws no bar.
        if (!b.present || !(k * (b.hi - b.lo) >= 0.5)) continue;
        const double a = polar[i].angle;
        const double r0 = k * std::max(0.0, deepest - b.hi), r1 = k * std::max(0.0, deepest - b.lo);
        const Point u{std::cos(a), -std::sin(a)}, w{std::sin(a), std::cos(a)};
        const Point q[4] = {{c.x + u.x * r0 + w.x * hb, c.y + u.y * r0 + w.y * hb},
                            {c.x + u.x * r1 + w.x * hb, c.y + u.y * r1 + w.y * hb},
                            {c.x + u.x * r1 - w.x * hb, c.y + u.y * r1 - w.y * hb},
                            {c.x + u.x * r0 - w.x * hb, c.y + u.y * r0 - w.y * hb}};
        page.add_polygon(q, 4, bar_colour, figure::no_stroke, static_cast<NodeId>(i));
      }
    }
  }
  // Radial lines, then the arcs joining each node's children.
  std::vector<double> first(n, NAN), last(n, NAN);
  for (std::size_t i = n; i-- > 1;) {
    const auto p = static_cast<std::size_t>(v.parent[i]);
    if (std::isnan(last[p])) last[p] = polar[i].angle;
    first[p] = polar[i].angle;
  }
  for (std::size_t i = 1; i < n; ++i) {
    const figure::Colour col = colour_of(d, ct.original, i);
    const double r_end = k * depth[i];
    page.add_segment(fig.nodes[i].branch_start, at(c, polar[i].angle, r_end), strokes.of(col),
                     static_cast<NodeId>(i));
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (v.tip[i] || std::isnan(first[i]) || first[i] == last[i]) continue;
    const double radius = k * polar[i].radius;
    if (!(radius > 0)) continue;
    figure::Arc a;
    a.centre = c;
    a.radius = radius;
    a.start = -first[i];
    a.end = -last[i];
    a.stroke = strokes.of(colour_of(d, ct.original, i));
    a.node = static_cast<NodeId>(i);
    page.arcs.push_back(a);
  }
  // Collapsed clades, leaders and names.
  for (std::size_t t = 0; t < tips.size(); ++t) {
    const std::size_t i = tips[t];
    const figure::Colour col = colour_of(d, ct.original, i);
    const double a = polar[i].angle;
    const double r_end = k * depth[i];
    double r_far = k * far[i];
    if (ct.hidden_tips[i] > 1) {
      const double spread = std::min(0.35 * step, pi / 6);
      if (r_far - r_end < 2 * size) r_far = r_end + 2 * size;
      const double hw = std::min((r_far)*std::tan(spread), 0.5 * size);
      const Point e = at(c, a, r_far);
      const Point w{std::sin(a) * hw, std::cos(a) * hw};
      const Point tri[3] = {at(c, a, r_end), {e.x + w.x, e.y + w.y}, {e.x - w.x, e.y - w.y}};
      const figure::Colour fill = col.a == 0 ? figure::Colour{150, 150, 150, 110}
                                             : figure::Colour{col.r, col.g, col.b, 110};
      page.add_polygon(tri, 3, fill, strokes.of(col), static_cast<NodeId>(i));
    }
    if (r.name[t] - gap / 2 > r_far + 2 * lw) {
      page.add_segment(at(c, a, r_far + lw), at(c, a, r.name[t] - gap / 2),
                       options.align_names ? strokes.dotted(col) : strokes.leader(col),
                       static_cast<NodeId>(i));
    }
    if (!settings.names || name_extent[i].width <= 0) continue;
    const text::TextExtent e{f * name_extent[i].width, f * name_extent[i].ascent,
                             f * name_extent[i].descent};
    page.add_text(v.name[i],
                  radial_text(c, a, r.name[t], e, font_id, figure::TextRole::name,
                              col.a == 0 ? settings.text_colour : col, static_cast<NodeId>(i)));
  }
  // Clade labels: an arc beyond the clade's names, the text beyond it.
  for (std::size_t l = 0; l < d.labels.size(); ++l) {
    const auto [ta, tb] = label_tips[l];
    if (ta > tb) continue;
    const figure::Colour col = d.colour.empty()
                                   ? figure::Colour{0, 0, 0, 0}
                                   : d.colour[static_cast<std::size_t>(d.labels[l].node)];
    const double a0 = polar[tips[ta]].angle - 0.3 * step, a1 = polar[tips[tb]].angle + 0.3 * step;
    figure::Arc arc;
    arc.centre = c;
    arc.radius = r.label_arc[l];
    arc.start = -a0;
    arc.end = -a1;
    arc.stroke = strokes.of(col);
    page.arcs.push_back(arc);
    const text::TextExtent e{f * label_extent[l].width, f * label_extent[l].ascent,
                             f * label_extent[l].descent};
    page.add_text(d.labels[l].text,
                  radial_text(c, (a0 + a1) / 2, r.label_arc[l] + lw / 2 + f * name_gap_em * s0, e,
                              font_id, figure::TextRole::label,
                              col.a == 0 ? settings.text_colour : col, figure::no_node));
  }
  draw_legend(fig, page, d, m,
              page_h - strip_h - m + (strip.axis ? Strip{true, 0}.height(size) : 0.0), size,
              settings, measurer);
  std::vector<double> angle(n);
  for (std::size_t i = 0; i < n; ++i) angle[i] = polar[i].angle;
  left_out = circular_supports(fig, v, settings, size, measurer, c, angle);
  return fig;
}

}  // namespace

Figure circular_figure(const figure::TreeView& tree, const figure::FigureSettings& settings,
                       const LayoutOptions& options, const Decorations& d,
                       text::TextMeasurer& measurer, std::vector<std::string>& warnings) {
  // Every support value is drawn, or the run stops: where one finds no
  // room, the tips go further apart.
  return with_room_for_supports(
      [&](double spacing, std::size_t& left_out, std::vector<std::string>& said) {
        return circular_drawing(tree, settings, options, d, measurer, said, spacing, left_out);
      },
      tree, settings, "circular", warnings);
}

}  // namespace treeplot::layouts::detail
