// The rectangular layout with decorations: the figure engine's layout draws
// the tree (cut down where clades collapse, its tips' branches lengthened
// where names align or a clade's triangle reaches), then the branches are
// trimmed back to their true length, and triangles, dotted leaders,
// colours, node bars, clade labels, the axis and the legend are added.
#include <algorithm>
#include <cmath>

#include "base/stop.h"
#include "figure/rectangular.h"
#include "layouts/draw_common.h"
#include "layouts/rectangular_extras.h"

namespace treeplot::layouts::detail {

using figure::Figure;
using figure::NodeId;
using figure::Point;

Figure rectangular_with_extras(const figure::TreeView& tree, const figure::FigureSettings& settings,
                               const LayoutOptions& options, const Decorations& d,
                               text::TextMeasurer& measurer, std::vector<std::string>& warnings) {
  // Nothing to add: the figure engine's layout as it stands.
  if (!d.any() && d.legend.empty() && !options.align_names && options.axis == AxisKind::none) {
    return figure::rectangular_figure(tree, settings, measurer, warnings);
  }
  const CollapsedTree ct = collapse_clades(tree, d.collapsed);
  const figure::TreeView& v = ct.view;
  const std::size_t n = v.size();
  const bool lengths = uses_lengths(v, settings);
  if (options.axis != AxisKind::none && !lengths) {
    throw std::invalid_argument(
        "--axis: the tree is drawn without branch lengths, so it has no "
        "scale for an axis (--lengths yes, or a tree with lengths)");
  }

  // The depths as the tree is (collapsed tips at their clade's node), and
  // as drawn (lengthened to the triangle's far end, and to the deepest tip
  // when names align).
  std::vector<double> depth = figure::node_depths(v, lengths);
  figure::TreeView drawn = v;
  double deepest = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (v.tip[i]) deepest = std::max(deepest, depth[i] + (lengths ? ct.extra_depth[i] : 0));
  if (lengths) {
    for (std::size_t i = 1; i < n; ++i) {
      if (!v.tip[i]) continue;
      const double l = v.length[i] > 0 ? v.length[i] : 0;
      double far = l + ct.extra_depth[i];
      if (options.align_names) far += deepest - (depth[i] + ct.extra_depth[i]);
      drawn.length[i] = far;
    }
  }

  figure::FigureSettings s = settings;
  if (options.axis != AxisKind::none) s.scale_bar = figure::ScaleBar::off;
  const Strip strip = strip_for(options, d);
  const double s0 = settings.font.size_pt > 0 ? settings.font.size_pt : 10;
  const double strip_h = strip.height(s0);
  const double lw = settings.line_width;

  // Room kept at the left (node bars older than the root) and the right
  // (clade labels), found after a first drawing; on a fixed page the tree
  // is drawn again in what is left.
  double keep_left = 0, keep_right = 0;
  const bool fixed = settings.page_width.has_value();
  Figure fig;
  double k = 0, x_root = 0;
  std::vector<double> need(2, 0);
  for (int pass = 0; pass < 4; ++pass) {
    s = settings;
    if (options.axis != AxisKind::none) s.scale_bar = figure::ScaleBar::off;
    if (fixed) {
      s.page_width = *settings.page_width - keep_left - keep_right;
      s.page_height = *settings.page_height - strip_h;
      if ((keep_left + keep_right + strip_h > 0) &&
          (*s.page_width < 2 * settings.margin + 4 * s0 ||
           *s.page_height < 2 * settings.margin + 2 * s0)) {
        throw RunStop(
            "the clade labels, node bars, axis or legend leave no room for the tree on a page " +
                cm_text(*settings.page_width) + " x " + cm_text(*settings.page_height) + " cm\n",
            bad_input_status);
      }
    }
    s.max_page_side = settings.max_page_side - std::max(strip_h, keep_left + keep_right);
    fig = figure::rectangular_figure(drawn, s, measurer, warnings);
    // The depth scale, from where the layout put the deepest node.
    const std::vector<double> drawn_depth = figure::node_depths(drawn, lengths);
    x_root = fig.nodes[0].position.x;
    std::size_t far = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (drawn_depth[i] > drawn_depth[far]) far = i;
    k = drawn_depth[far] > 0 ? (fig.nodes[far].position.x - x_root) / drawn_depth[far] : 0;
    // What the decorations need beyond the layout's page.
    const double page_w = fig.pages[0].width;
    double left_need = 0, right_need = 0;
    if (!d.bars.empty() && lengths) {
      for (std::size_t i = 0; i < n; ++i) {
        const Interval& b = d.bars[static_cast<std::size_t>(ct.original[i])];
        if (!b.present) continue;
        left_need = std::max(left_need, settings.margin / 2 - (x_root + k * (deepest - b.hi)));
      }
    }
    if (!d.labels.empty()) {
      // Estimated at the names' size: the widest label and its gaps for
      // every level of nesting.
      const double size = fig.fonts.empty() ? s0 : fig.fonts[0].size_pt;
      text::FontSpec font = settings.font;
      font.size_pt = size;
      double widest = 0;
      for (const CladeMark& m : d.labels)
        widest = std::max(widest, measurer.measure(m.text, font).width);
      double right = 0;
      for (const figure::Page& page : fig.pages)
        for (const figure::Text& t : page.texts) right = std::max(right, t.box.right);
      std::size_t levels = 0;
      const std::vector<std::string_view> names(tree.name.begin(), tree.name.end());
      const CladeFinder finder(tree.parent, names);
      for (const CladeMark& a : d.labels) {
        std::size_t around = 0;
        for (const CladeMark& b : d.labels)
          if (finder.within(a.node, b.node)) ++around;
        levels = std::max(levels, around);
      }
      right_need = right + static_cast<double>(levels) * (widest + 3 * name_gap_em * size + lw) -
                   (page_w - settings.margin);
    }
    need = {std::max(left_need, 0.0), std::max(right_need, 0.0)};
    if (!fixed || (need[0] <= keep_left + 1e-6 && need[1] <= keep_right + 1e-6)) break;
    keep_left = std::max(keep_left, need[0] * 1.05 + 1);
    keep_right = std::max(keep_right, need[1] * 1.05 + 1);
  }
  // The page grows by what the decorations need (on a fixed page, by what
  // was kept for them, so it comes back to its size).
  const double add_left = fixed ? keep_left : need[0];
  const double add_right = fixed ? keep_right : need[1];
  const double old_h = fig.pages[0].height;
  for (std::size_t p = 0; p < fig.pages.size(); ++p) {
    shift_page(fig, p, add_left, 0);
    fig.pages[p].width += add_left + add_right;
    fig.pages[p].height += strip_h;
  }
  x_root += add_left;
  if (fig.pages[0].width > settings.max_page_side || fig.pages[0].height > settings.max_page_side) {
    throw RunStop("with its decorations the tree needs a page " + cm_text(fig.pages[0].width) +
                      " x " + cm_text(fig.pages[0].height) + " cm, and " + settings.format_name +
                      " holds at most " + cm_text(settings.max_page_side) + " cm a side\n",
                  bad_input_status);
  }

  figure::Stroke base;
  base.colour = settings.line_colour;
  base.width = lw;
  base.cap = figure::LineCap::square;
  Strokes strokes(fig, base);
  const double size = fig.fonts.empty() ? s0 : fig.fonts[0].size_pt;
  const double gap = name_gap_em * size;

  // Each tip's row pitch: the distance between neighbouring tips.
  double pitch = INFINITY;
  {
    double last = NAN;
    uint32_t last_page = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (!v.tip[i]) continue;
      const auto& g = fig.nodes[i];
      if (!std::isnan(last) && g.page == last_page)
        pitch = std::min(pitch, std::fabs(g.position.y - last));
      last = g.position.y;
      last_page = g.page;
    }
    if (!std::isfinite(pitch)) pitch = size * row_leading;
  }

  // Tips' branches back to their true ends; triangles; leaders.
  std::vector<int64_t> branch_of(n, -1);
  for (std::size_t p = 0; p < fig.pages.size(); ++p) {
    auto& segs = fig.pages[p].segments;
    for (std::size_t j = 0; j < segs.size(); ++j) {
      const NodeId node = segs[j].node;
      if (node > 0 && v.tip[static_cast<std::size_t>(node)] && segs[j].a.y == segs[j].b.y)
        branch_of[static_cast<std::size_t>(node)] = static_cast<int64_t>(j);
    }
  }
  for (std::size_t i = 1; i < n; ++i) {
    if (!v.tip[i]) continue;
    const figure::NodeGeometry& g = fig.nodes[i];
    figure::Page& page = fig.pages[g.page];
    const double y = g.position.y;
    const double x_tip = g.position.x;
    double x_end = x_tip, x_far = x_tip;
    const bool collapsed = ct.hidden_tips[i] > 1 || (ct.extra_steps[i] > 0);
    if (lengths) {
      x_end = x_root + k * depth[i];
      x_far = x_end + k * ct.extra_depth[i];
    } else if (collapsed) {
      x_end = (g.branch_start.x + x_tip) / 2;
    }
    const figure::Colour c = colour_of(d, ct.original, i);
    if (branch_of[i] >= 0) page.segments[static_cast<std::size_t>(branch_of[i])].b.x = x_end;
    if (collapsed) {
      const double hh = std::min(0.4 * pitch, 0.5 * size);
      if (x_far - x_end < 2 * hh) x_far = std::min(x_tip, x_end + 2 * hh);
      const Point tri[3] = {{x_end, y}, {x_far, y - hh}, {x_far, y + hh}};
      const figure::Colour fill =
          c.a == 0 ? figure::Colour{150, 150, 150, 110} : figure::Colour{c.r, c.g, c.b, 110};
      page.add_polygon(tri, 3, fill, strokes.of(c), static_cast<NodeId>(i));
    }
    if (x_tip - x_far > 2 * lw) {
      page.add_segment({x_far + lw, y}, {x_tip, y}, strokes.dotted(c), static_cast<NodeId>(i));
    }
  }

  // Colours of branches and names.
  if (!d.colour.empty()) {
    for (figure::Page& page : fig.pages) {
      for (figure::Segment& seg : page.segments) {
        if (seg.node == figure::no_node || seg.stroke != strokes.plain()) continue;
        seg.stroke = strokes.of(colour_of(d, ct.original, static_cast<std::size_t>(seg.node)));
      }
      for (figure::Text& t : page.texts) {
        if (t.role != figure::TextRole::name || t.node == figure::no_node) continue;
        const figure::Colour c = colour_of(d, ct.original, static_cast<std::size_t>(t.node));
        if (c.a != 0) t.colour = c;
      }
    }
  }

  // Node bars: from the older end of the interval to the younger, behind
  // the branches.
  if (!d.bars.empty()) {
    if (!lengths) {
      warnings.push_back("--node-bars: the tree is drawn without branch lengths, so no bars");
    } else {
      const double hb = std::min(0.3 * pitch, 0.4 * size);
      for (std::size_t i = 0; i < n; ++i) {
        const Interval& b = d.bars[static_cast<std::size_t>(ct.original[i])];
        // An interval narrower than half a point (a tip's height known to
        // rounding) draws no bar.
        if (!b.present || !(k * (b.hi - b.lo) >= 0.5)) continue;
        const figure::NodeGeometry& g = fig.nodes[i];
        const double xa = x_root + k * (deepest - b.hi), xb = x_root + k * (deepest - b.lo);
        const double y = g.position.y;
        const Point r[4] = {{xa, y - hb}, {xb, y - hb}, {xb, y + hb}, {xa, y + hb}};
        fig.pages[g.page].add_polygon(r, 4, bar_colour, figure::no_stroke, static_cast<NodeId>(i));
      }
    }
  }

  // Clade labels: a bar beside the clade's names, its text beyond; inner
  // clades first, each outside everything already beside its rows.
  if (!d.labels.empty()) {
    std::vector<double> occupied(n, 0);
    for (std::size_t i = 0; i < n; ++i) occupied[i] = fig.nodes[i].position.x;
    for (const figure::Page& page : fig.pages)
      for (const figure::Text& t : page.texts)
        if (t.node != figure::no_node && t.role == figure::TextRole::name)
          occupied[static_cast<std::size_t>(t.node)] =
              std::max(occupied[static_cast<std::size_t>(t.node)], t.box.right);
    const std::vector<std::string_view> names(tree.name.begin(), tree.name.end());
    const CladeFinder finder(tree.parent, names);
    std::vector<const CladeMark*> order;
    for (const CladeMark& m : d.labels) order.push_back(&m);
    std::stable_sort(order.begin(), order.end(), [&](const CladeMark* a, const CladeMark* b) {
      return finder.clade_size(a->node) < finder.clade_size(b->node);
    });
    text::FontSpec font = settings.font;
    font.size_pt = size;
    const figure::FontId font_id = fig.font(font);
    for (const CladeMark* m : order) {
      const figure::Colour c = d.colour.empty() ? figure::Colour{0, 0, 0, 0}
                                                : d.colour[static_cast<std::size_t>(m->node)];
      // The clade's tips as drawn, page by page.
      std::vector<std::vector<std::size_t>> by_page(fig.pages.size());
      for (std::size_t i = 0; i < n; ++i)
        if (v.tip[i] && finder.within(ct.original[i], m->node))
          by_page[fig.nodes[i].page].push_back(i);
      for (std::size_t p = 0; p < fig.pages.size(); ++p) {
        const auto& tips = by_page[p];
        if (tips.empty()) continue;
        double x = 0, top = INFINITY, bottom = -INFINITY;
        for (std::size_t i : tips) {
          x = std::max(x, occupied[i]);
          top = std::min(top, fig.nodes[i].position.y);
          bottom = std::max(bottom, fig.nodes[i].position.y);
        }
        x += gap + lw;
        const double half = std::min(0.4 * pitch, 0.5 * size);
        figure::Page& page = fig.pages[p];
        page.add_segment({x, top - half}, {x, bottom + half}, strokes.of(c));
        figure::Text t;
        t.anchor = {x + lw / 2 + gap, (top + bottom) / 2};
        t.font = font_id;
        t.valign = figure::VAlign::middle;
        t.role = figure::TextRole::label;
        t.colour = c.a == 0 ? settings.text_colour : c;
        t.extent = measurer.measure(m->text, font);
        const figure::Text& placed = page.add_text(m->text, t);
        for (std::size_t i : tips) occupied[i] = placed.box.right;
      }
    }
  }

  // The strip below: the axis under the tree's depths, then the legend.
  for (figure::Page& page : fig.pages) {
    double top = old_h - settings.margin;
    if (strip.axis) {
      draw_axis(fig, page, options, x_root, k, deepest, top, size, settings, measurer);
      top += Strip{true, 0}.height(size);
    }
    draw_legend(fig, page, d, settings.margin + add_left, top, size, settings, measurer);
  }
  return fig;
}

}  // namespace treeplot::layouts::detail
