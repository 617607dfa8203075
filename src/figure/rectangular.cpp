#include "figure/rectangular.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "base/stop.h"
#include "figure/box_index.h"

namespace treeplot::figure {

namespace {

// The share of the width left to the branches at least, beside the longest
// name: less, and the font shrinks (or the automatic page widens).
constexpr double least_tree_share = 0.3;
// Row pitch over the names' measured height: room between neighbours.
constexpr double row_leading = 1.15;
// The gap between a tip and its name, in name heights (font sizes).
constexpr double name_gap_em = 0.3;
// Support values beside names: a little smaller, never under the minimum.
constexpr double support_em = 0.8;
// The automatic page is at least this tall for its width: a tree of three
// tips is not drawn as a ribbon.
constexpr double least_height_share = 0.6;

// A length for a message, with its unit: cm, or a picture's pixels where
// the page's points are its pixels.
std::string points_text(double pt, bool pixels) {
  char text[64];
  if (pixels) {
    std::snprintf(text, sizeof text, "%.0f pixels", std::ceil(pt - 1e-9));
  } else {
    std::snprintf(text, sizeof text, "%.1f cm", pt / 72 * 2.54);
  }
  return text;
}

std::string page_text(double width, double height, bool pixels) {
  char text[96];
  if (pixels) {
    std::snprintf(text, sizeof text, "%.0f x %.0f pixels", std::ceil(width - 1e-9),
                  std::ceil(height - 1e-9));
  } else {
    std::snprintf(text, sizeof text, "%.1f x %.1f cm", width / 72 * 2.54, height / 72 * 2.54);
  }
  return text;
}

struct Row {
  double first = NAN, last = NAN;  // the first and last child's y
};

}  // namespace

std::vector<double> node_depths(const TreeView& tree, bool use_lengths) {
  const std::size_t n = tree.size();
  std::vector<double> depth(n, 0.0);
  if (use_lengths) {
    for (std::size_t i = 1; i < n; ++i) {
      const double l = tree.length[i];
      depth[i] = depth[static_cast<std::size_t>(tree.parent[i])] + (l > 0 ? l : 0.0);
    }
    return depth;
  }
  // Heights from the tips up (children come after their parent in
  // preorder), then depth = the root's height less the node's.
  std::vector<double> height(n, 0.0);
  for (std::size_t i = n; i-- > 1;) {
    auto& h = height[static_cast<std::size_t>(tree.parent[i])];
    h = std::max(h, height[i] + 1);
  }
  for (std::size_t i = 0; i < n; ++i) depth[i] = height[0] - height[i];
  return depth;
}

double round_scale_length(double about) {
  if (!(about > 0) || !std::isfinite(about)) return 1;
  const double e = std::floor(std::log10(about));
  const double unit = std::pow(10.0, e);
  const double m = about / unit;
  const double step = m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10;
  return step * unit;
}

std::string scale_label(double length) {
  char text[400];
  const double a = std::fabs(length);
  if (a >= 1e-4 && a < 1e15) {
    // Plain decimals, as few as give the length back.
    for (int decimals = 0; decimals <= 20; ++decimals) {
      std::snprintf(text, sizeof text, "%.*f", decimals, length);
      if (std::strtod(text, nullptr) == length) return text;
    }
  }
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, length);
    if (std::strtod(text, nullptr) == length) break;
  }
  return text;
}

std::string support_text(std::string_view text, const std::optional<double>& min) {
  if (text.empty()) return {};
  const std::string s(text);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  const bool number = end != s.c_str() && *end == '\0' && errno == 0 && std::isfinite(v);
  if (min && (!number || !(v >= *min))) return {};
  if (!number) return s;
  // A posterior written with sixteen digits is drawn with two; a bootstrap
  // count as the whole number it is.
  char shown[64];
  if (std::fabs(v) < 1.5) {
    std::snprintf(shown, sizeof shown, "%.2f", v);
    std::string t = shown;
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return t;
  }
  std::snprintf(shown, sizeof shown, v == std::floor(v) ? "%.0f" : "%.1f", v);
  return shown;
}

namespace {

// What a layout measures once, however often it lays the rows out.
struct Measured {
  bool use_lengths = false;
  std::vector<double> depth;
  double max_depth = 0;
  std::vector<NodeId> tips;  // in row order
  std::vector<text::TextExtent> name_extent;
  double max_height0 = 0;  // the tallest name (or "Ag") at the base size
  // A support value: its node and its look, an index into the distinct
  // texts (a million bootstrap values are a hundred and one texts, measured
  // once and kept once).
  struct Support {
    NodeId node;
    uint32_t look;
  };
  std::vector<Support> supports;
  std::vector<std::string> support_texts;
  std::vector<text::TextExtent> support_extents;  // at the support values' base size
};

Measured measure(const TreeView& tree, const FigureSettings& settings,
                 text::TextMeasurer& measurer) {
  Measured out;
  const std::size_t n = tree.size();

  bool use_lengths = settings.lengths == Lengths::yes ||
                     (settings.lengths == Lengths::automatic && tree.lengths_present());
  std::vector<double> depth = node_depths(tree, use_lengths);
  double max_depth = 0;
  for (double d : depth) max_depth = std::max(max_depth, d);
  if (use_lengths && !(max_depth > 0)) {
    // Every length 0: the lengths say nothing of the shape.
    use_lengths = false;
    depth = node_depths(tree, false);
    max_depth = 0;
    for (double d : depth) max_depth = std::max(max_depth, d);
  }

  // Tips in row order (preorder meets them top to bottom).
  std::vector<NodeId> tips;
  for (std::size_t i = 0; i < n; ++i)
    if (tree.tip[i]) tips.push_back(static_cast<NodeId>(i));
  const std::size_t rows = tips.size();

  // Names measured once, in the base font; every smaller size is the same
  // text scaled (the measurer's metrics are unhinted, so linear in size).
  const text::FontSpec base = settings.font;
  const double s0 = base.size_pt > 0 ? base.size_pt : 10;
  std::vector<text::TextExtent> name_extent(rows);
  double max_height0 = 0;
  {
    const text::TextExtent line = measurer.measure("Ag", base);
    max_height0 = line.ascent + line.descent;
  }
  if (settings.names) {
    for (std::size_t r = 0; r < rows; ++r) {
      const std::string_view name = tree.name[static_cast<std::size_t>(tips[r])];
      if (name.empty()) continue;
      name_extent[r] = measurer.measure(name, base);
      max_height0 = std::max(max_height0, name_extent[r].ascent + name_extent[r].descent);
    }
  }
  if (!(max_height0 > 0)) max_height0 = s0;

  // Support texts, measured in their base size.
  std::vector<Measured::Support> supports;
  if (settings.support) {
    text::FontSpec sf = base;
    sf.size_pt = support_em * s0;
    sf.italic = false;
    std::unordered_map<std::string, uint32_t> looks;
    for (std::size_t i = 1; i < n; ++i) {
      if (tree.tip[i]) continue;
      std::string t = support_text(tree.support[i], settings.support_min);
      if (t.empty()) continue;
      const auto found = looks.find(t);
      uint32_t look = 0;
      if (found != looks.end()) {
        look = found->second;
      } else {
        look = static_cast<uint32_t>(out.support_texts.size());
        out.support_extents.push_back(measurer.measure(t, sf));
        looks.emplace(t, look);
        out.support_texts.push_back(std::move(t));
      }
      supports.push_back(Measured::Support{static_cast<NodeId>(i), look});
    }
    supports.shrink_to_fit();
  }

  out.use_lengths = use_lengths;
  out.depth = std::move(depth);
  out.max_depth = max_depth;
  out.tips = std::move(tips);
  out.name_extent = std::move(name_extent);
  out.max_height0 = max_height0;
  out.supports = std::move(supports);
  return out;
}

// One layout of the rows, `spread` times their usual pitch. Support values
// that find no room are counted in `left_out` and not drawn; unless
// `count_all`, the first ends the placing (the rows will spread further).
Figure lay_out(const TreeView& tree, const FigureSettings& settings, text::TextMeasurer& measurer,
               const Measured& measured, double spread, bool count_all, std::size_t& left_out) {
  const std::size_t n = tree.size();
  Figure fig;
  const bool use_lengths = measured.use_lengths;
  const std::vector<double>& depth = measured.depth;
  const double max_depth = measured.max_depth;
  const std::vector<NodeId>& tips = measured.tips;
  const std::size_t rows = tips.size();
  const std::vector<text::TextExtent>& name_extent = measured.name_extent;
  const double max_height0 = measured.max_height0;
  const auto& supports = measured.supports;
  const text::FontSpec base = settings.font;
  const double s0 = base.size_pt > 0 ? base.size_pt : 10;
  const double gap0 = settings.names ? name_gap_em * s0 : 0;
  // Rows that hold text (names, or support values alone) are as tall as it.
  const bool text_rows = settings.names || !supports.empty();
  const std::string for_supports = spread > 1 ? " with room for the support values" : "";

  // --- The font size and the page -------------------------------------
  const double m = settings.margin;
  const bool px = settings.pixels;
  const bool fixed_page = settings.page_width.has_value();
  double page_w = fixed_page ? *settings.page_width : settings.sheet_width;
  if (fixed_page && (page_w - 2 * m < 2 * s0 || *settings.page_height - 2 * m < 2 * s0)) {
    throw RunStop("a page " + page_text(page_w, *settings.page_height, px) +
                      " leaves no room inside its margins of " + points_text(m, px) + "\n",
                  bad_input_status);
  }
  const double least = settings.min_font_size;
  const double lw = settings.line_width;

  // The scale of the font, f (the size is f * s0), that leaves the branches
  // their share of width U: for every tip, f * (gap + name) <= U * (1 -
  // share * depth / max_depth).
  const auto width_scale = [&](double usable) {
    double f = 1;
    if (!settings.names) return f;
    for (std::size_t r = 0; r < rows; ++r) {
      const double need = gap0 + name_extent[r].width;
      if (need <= 0) continue;
      const double d = max_depth > 0 ? depth[static_cast<std::size_t>(tips[r])] / max_depth : 1;
      f = std::min(f, usable * (1 - least_tree_share * d) / need);
    }
    return f;
  };
  double f = width_scale(page_w - 2 * m);
  if (settings.names && f * s0 < least) {
    f = least / s0;
    // The page's width at the least size.
    double need_w = 0;
    for (std::size_t r = 0; r < rows; ++r) {
      const double d = max_depth > 0 ? depth[static_cast<std::size_t>(tips[r])] / max_depth : 1;
      need_w = std::max(need_w, f * (gap0 + name_extent[r].width) / (1 - least_tree_share * d));
    }
    need_w += 2 * m;
    if (fixed_page || need_w > settings.max_page_side) {
      throw RunStop("the names are too long for a page " + points_text(page_w, px) +
                        " wide at the least font size (" + scale_label(least) +
                        " pt): the tree needs a page " + points_text(need_w, px) + " wide\n",
                    bad_input_status);
    }
    page_w = need_w;
  }

  const bool bar = use_lengths && settings.scale_bar != ScaleBar::off;
  // Room under the rows for the bar and its label, at font scale f.
  const auto bar_room = [&](double scale) {
    if (!bar) return 0.0;
    return scale * (0.6 * s0 + 0.3 * s0 + max_height0) + lw;
  };
  const auto pitch_at = [&](double scale) {
    return text_rows ? scale * max_height0 * row_leading * spread : 2 * lw;
  };
  const auto rows_height = [&](double scale) {
    return static_cast<double>(rows) * pitch_at(scale);
  };

  double page_h = 0;
  double pitch = 0;
  std::size_t rows_per_page = rows;
  if (fixed_page) {
    page_h = *settings.page_height;
    double room = page_h - 2 * m - bar_room(f);
    if (text_rows) {
      const double fh = room / rows_height(1);
      if (fh < f) f = std::max(fh, least / s0);
      room = page_h - 2 * m - bar_room(f);
    }
    if (!text_rows || rows_height(f) <= room * (1 + 1e-12)) {
      // The rows spread over the page.
      pitch = room / static_cast<double>(rows);
    } else if (settings.many_pages) {
      pitch = pitch_at(f);
      rows_per_page = static_cast<std::size_t>(std::max(1.0, std::floor(room / pitch)));
    } else {
      throw RunStop("the tree's " + std::to_string(rows) + " tips do not fit on a page " +
                        page_text(page_w, page_h, px) + " at the least font size (" +
                        scale_label(least) + " pt)" + for_supports + ": the tree needs a page " +
                        page_text(page_w, rows_height(f) + 2 * m + bar_room(f), px) + "\n",
                    bad_input_status);
    }
  } else {
    page_h = rows_height(f) + 2 * m + bar_room(f);
    if (page_h > settings.max_page_side && !settings.many_pages) {
      // One page only: the font shrinks to fit the format's largest page.
      if (text_rows) {
        const double fit = (settings.max_page_side - 2 * m - bar_room(f)) / rows_height(1);
        f = std::min(f, fit);
        if (f * s0 < least) {
          throw RunStop(
              "the tree's " + std::to_string(rows) + " tips need a page " +
                  points_text(rows_height(least / s0) + 2 * m + bar_room(least / s0), px) +
                  " tall at the least font size (" + scale_label(least) + " pt)" + for_supports +
                  ", and " + settings.format_name + " holds at most " +
                  points_text(settings.max_page_side, px) +
                  ": draw it as PDF, PostScript or SVG, or without names "
                  "(--labels none)\n",
              bad_input_status);
        }
        page_h = rows_height(f) + 2 * m + bar_room(f);
      } else {
        page_h = settings.max_page_side;
      }
    }
    page_h = std::max(page_h, std::min(least_height_share * page_w, settings.max_page_side));
    const double room = page_h - 2 * m - bar_room(f);
    pitch = room / static_cast<double>(rows);
    if (page_h > settings.max_page_side) {
      // Many pages of the format's largest size.
      page_h = settings.max_page_side;
      pitch = pitch_at(f);
      rows_per_page = static_cast<std::size_t>(
          std::max(1.0, std::floor((page_h - 2 * m - bar_room(f)) / pitch)));
    }
  }
  if (page_w > settings.max_page_side) {
    throw RunStop("the tree needs a page " + points_text(page_w, px) + " wide, and " +
                      settings.format_name + " holds at most " +
                      points_text(settings.max_page_side, px) + "\n",
                  bad_input_status);
  }
  const double size = f * s0;
  const double gap = f * gap0;
  const double usable = page_w - 2 * m;

  // --- Depth scale -------------------------------------------------------
  // k points per depth unit: every name ends inside the usable width.
  double k = max_depth > 0 ? usable / max_depth : 0;
  if (max_depth > 0 && settings.names) {
    for (std::size_t r = 0; r < rows; ++r) {
      const double d = depth[static_cast<std::size_t>(tips[r])];
      if (d <= 0) continue;
      const double w = name_extent[r].width > 0 ? gap + f * name_extent[r].width : 0;
      k = std::min(k, (usable - w) / d);
    }
  }

  // --- Positions on one tall virtual page ----------------------------------
  std::vector<Point> pos(n);
  std::vector<Row> child_rows(n);
  for (std::size_t r = 0; r < rows; ++r) {
    const auto i = static_cast<std::size_t>(tips[r]);
    pos[i] = {m + k * depth[i], m + (static_cast<double>(r) + 0.5) * pitch};
  }
  for (std::size_t i = n; i-- > 0;) {
    if (!tree.tip[i]) {
      const Row& c = child_rows[i];
      pos[i] = {m + k * depth[i], std::isnan(c.first) ? m : (c.first + c.last) / 2};
    }
    if (i == 0) break;
    Row& p = child_rows[static_cast<std::size_t>(tree.parent[i])];
    // Reverse preorder meets the last child first.
    if (std::isnan(p.last)) p.last = pos[i].y;
    p.first = pos[i].y;
  }

  // Each node's gap, for its support value: the row after which it is, the
  // last row of one of its children other than the last, the one nearest
  // the node.
  constexpr uint32_t no_gap = UINT32_MAX;
  std::vector<uint32_t> gap_row;
  if (!supports.empty()) {
    std::vector<uint32_t> last_row(n, 0);
    for (std::size_t r = 0; r < rows; ++r)
      last_row[static_cast<std::size_t>(tips[r])] = static_cast<uint32_t>(r);
    for (std::size_t i = n; i-- > 1;) {
      auto& l = last_row[static_cast<std::size_t>(tree.parent[i])];
      l = std::max(l, last_row[i]);
    }
    gap_row.assign(n, no_gap);
    for (std::size_t i = 1; i < n; ++i) {
      const auto parent = static_cast<std::size_t>(tree.parent[i]);
      if (last_row[i] >= last_row[parent]) continue;  // the last child
      const auto gap_y = [&](std::size_t r) { return m + static_cast<double>(r + 1) * pitch; };
      if (gap_row[parent] == no_gap || std::fabs(gap_y(last_row[i]) - pos[parent].y) <
                                           std::fabs(gap_y(gap_row[parent]) - pos[parent].y)) {
        gap_row[parent] = last_row[i];
      }
    }
  }

  // --- Pages -------------------------------------------------------------
  const double band = static_cast<double>(rows_per_page) * pitch;
  const std::size_t page_count = (rows + rows_per_page - 1) / rows_per_page;
  fig.pages.resize(std::max<std::size_t>(page_count, 1));
  for (Page& p : fig.pages) {
    p.width = page_w;
    p.height = page_h;
  }
  const auto page_of = [&](double y) {
    if (page_count <= 1) return std::size_t{0};
    const double b = std::floor((y - m) / band);
    return static_cast<std::size_t>(std::clamp(b, 0.0, static_cast<double>(page_count - 1)));
  };
  const auto shift = [&](std::size_t page) { return static_cast<double>(page) * band; };

  Stroke branch_stroke;
  branch_stroke.colour = settings.line_colour;
  branch_stroke.width = lw;
  branch_stroke.cap = LineCap::square;
  const StrokeId branch = fig.stroke(branch_stroke);

  fig.nodes.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t pg = page_of(pos[i].y);
    NodeGeometry& g = fig.nodes[i];
    g.parent = tree.parent[i];
    g.page = static_cast<uint32_t>(pg);
    g.position = {pos[i].x, pos[i].y - shift(pg)};
    g.branch_start =
        i == 0 ? g.position : Point{pos[static_cast<std::size_t>(tree.parent[i])].x, g.position.y};
  }
  // Vertical connectors, cut where the pages break: each piece to `put`.
  const auto connectors = [&](auto&& put) {
    for (std::size_t i = 0; i < n; ++i) {
      const Row& c = child_rows[i];
      if (tree.tip[i] || std::isnan(c.first) || c.first == c.last) continue;
      const std::size_t p0 = page_of(c.first), p1 = page_of(c.last);
      for (std::size_t pg = p0; pg <= p1; ++pg) {
        const double top = page_count <= 1 ? c.first : std::max(c.first, m + shift(pg));
        const double bottom = page_count <= 1 ? c.last : std::min(c.last, m + shift(pg) + band);
        if (bottom <= top) continue;
        put(pg, i, top, bottom);
      }
    }
  };
  // Every page's records are known in number before they are made: a
  // vector grown by doubling would hold up to twice them (a million tips
  // with support values: 300 MB more). Support values placed in a gap of a
  // page are reserved for when that page's gaps are filled.
  {
    std::vector<std::size_t> segments(fig.pages.size(), 1), texts(fig.pages.size(), 1),
        chars(fig.pages.size(), 32);
    for (std::size_t i = 1; i < n; ++i) ++segments[fig.nodes[i].page];
    connectors([&](std::size_t pg, std::size_t, double, double) { ++segments[pg]; });
    for (std::size_t r = 0; r < rows && settings.names; ++r) {
      const auto i = static_cast<std::size_t>(tips[r]);
      if (tree.name[i].empty()) continue;
      ++texts[fig.nodes[i].page];
      chars[fig.nodes[i].page] += tree.name[i].size();
    }
    for (const Measured::Support& sup : supports) {
      const uint32_t pg = fig.nodes[static_cast<std::size_t>(sup.node)].page;
      ++texts[pg];
      chars[pg] += measured.support_texts[sup.look].size();
    }
    for (std::size_t pg = 0; pg < fig.pages.size(); ++pg) {
      fig.pages[pg].segments.reserve(segments[pg]);
      fig.pages[pg].texts.reserve(texts[pg]);
      fig.pages[pg].chars.reserve(chars[pg]);
    }
  }
  // Horizontal branches, on their node's page.
  for (std::size_t i = 1; i < n; ++i) {
    const NodeGeometry& g = fig.nodes[i];
    fig.pages[g.page].add_segment(g.branch_start, g.position, branch, static_cast<NodeId>(i));
  }
  connectors([&](std::size_t pg, std::size_t i, double top, double bottom) {
    fig.pages[pg].add_segment({pos[i].x, top - shift(pg)}, {pos[i].x, bottom - shift(pg)}, branch,
                              static_cast<NodeId>(i));
  });
  // The virtual page's positions are done with: the nodes' geometry holds
  // them, page by page (a million tips: 64 MB less while the texts are
  // placed).
  std::vector<Point>().swap(pos);
  std::vector<Row>().swap(child_rows);

  // Names.
  text::FontSpec name_font = base;
  name_font.size_pt = size;
  const FontId name_id = fig.font(name_font);
  if (settings.names) {
    for (std::size_t r = 0; r < rows; ++r) {
      const auto i = static_cast<std::size_t>(tips[r]);
      const std::string_view name = tree.name[i];
      if (name.empty()) continue;
      Text t;
      t.anchor = {fig.nodes[i].position.x + gap, fig.nodes[i].position.y};
      t.font = name_id;
      t.valign = VAlign::middle;
      t.role = TextRole::name;
      t.colour = settings.text_colour;
      t.extent = {f * name_extent[r].width, f * name_extent[r].ascent, f * name_extent[r].descent};
      t.node = static_cast<NodeId>(i);
      fig.pages[fig.nodes[i].page].add_text(name, t);
    }
  }

  // Scale bar under the rows of every page, at the left.
  if (bar) {
    double length = settings.scale_bar == ScaleBar::fixed ? settings.scale_bar_length
                                                          : round_scale_length(max_depth / 5);
    if (length * k > usable) {
      if (settings.scale_bar == ScaleBar::fixed) {
        throw RunStop("--scale-bar: a bar of " + scale_label(length) +
                          " is wider than the tree's page (at most " + scale_label(usable / k) +
                          ")\n",
                      bad_input_status);
      }
      length = round_scale_length(usable / k / 2);
    }
    const std::string label = scale_label(length);
    text::FontSpec bar_font = base;
    bar_font.size_pt = size;
    bar_font.italic = false;  // --italic is for the species' names
    const text::TextExtent e = measurer.measure(label, bar_font);
    const FontId bar_id = fig.font(bar_font);
    for (std::size_t pg = 0; pg < fig.pages.size(); ++pg) {
      Page& page = fig.pages[pg];
      const std::size_t first = pg * rows_per_page;
      const std::size_t here = std::min(rows, first + rows_per_page) - first;
      const double y = m + static_cast<double>(here) * pitch + f * 0.6 * s0 + lw / 2;
      page.add_segment({m, y}, {m + length * k, y}, branch);
      Text t;
      t.anchor = {m + length * k / 2, y + lw / 2 + f * 0.3 * s0};
      t.font = bar_id;
      t.halign = HAlign::centre;
      t.valign = VAlign::top;
      t.role = TextRole::scale;
      t.colour = settings.text_colour;
      t.extent = e;
      Text& placed = page.add_text(label, t);
      if (placed.box.left < 0) {
        placed.anchor.x -= placed.box.left;
        placed.box = text_box(placed);
      }
    }
  }

  // Support values: above the node's branch, ending short of the node, or
  // below it; where neither has room (a branch shorter than its value),
  // right of the node in the gap between the rows of two of its children.
  // That gap is the node's own: no branch crosses it right of the node (the
  // children's subtrees each keep to their own rows, and only ancestors'
  // lines, further left, reach across), so once the rows are far enough
  // apart every value fits there. Never over a name, a branch or another
  // text.
  left_out = 0;
  if (!supports.empty()) {
    // The support values' size, and the least size to fall back to where
    // the first leaves no room.
    const double sizes[2] = {std::max(least, support_em * size), least};
    FontId ids[2];
    for (int which = 0; which < 2; ++which) {
      text::FontSpec support_font = base;
      support_font.size_pt = sizes[which];
      support_font.italic = false;  // --italic is for the species' names
      ids[which] = fig.font(support_font);
    }
    // One page's boxes at a time, made when its values are placed and
    // dropped after: the boxes of every page at once would hold more memory
    // than the figure itself. A box is numbered by its record on the page:
    // the segments first, then the texts.
    const auto box_on = [&](std::size_t pg) {
      return [&fig, pg, lw](uint32_t id) {
        const Page& p = fig.pages[pg];
        if (id >= p.segments.size()) return p.texts[id - p.segments.size()].box;
        const Segment& seg = p.segments[id];
        return Box{std::min(seg.a.x, seg.b.x) - lw / 2, std::min(seg.a.y, seg.b.y) - lw / 2,
                   std::max(seg.a.x, seg.b.x) + lw / 2, std::max(seg.a.y, seg.b.y) + lw / 2};
      };
    };
    const auto index_of = [&](std::size_t pg) {
      const Page& p = fig.pages[pg];
      return BoxIndex(page_w, page_h, page_w / 2, std::max(pitch * 4, 4 * lw),
                      static_cast<uint32_t>(p.segments.size() + p.texts.size()), box_on(pg));
    };
    const Box sheet{0, 0, page_w, page_h};
    // The value of supports[q] as a text of size `which`, its place to be set.
    const auto text_of = [&](std::size_t q, int which) {
      const Measured::Support& sup = supports[q];
      const text::TextExtent& e = measured.support_extents[sup.look];
      const double sf = sizes[which] / (support_em * s0);
      Text t;
      t.role = TextRole::support;
      t.colour = settings.text_colour;
      t.node = sup.node;
      t.font = ids[which];
      t.extent = {sf * e.width, sf * e.ascent, sf * e.descent};
      return t;
    };
    // Places t on page pg if its box is clear, by `pad` round it too.
    const auto place = [&](std::size_t q, const Text& t, std::size_t pg, BoxIndex& ix, double pad) {
      const Box b = text_box(t);
      const Box padded{b.left - pad, b.top - pad, b.right + pad, b.bottom + pad};
      if (!b.inside(sheet) || ix.hits(padded, box_on(pg))) return false;
      Page& p = fig.pages[pg];
      p.add_text(measured.support_texts[supports[q].look], t);
      ix.add(static_cast<uint32_t>(p.segments.size() + p.texts.size() - 1), b);
      return true;
    };
    const int size_count = sizes[1] < sizes[0] ? 2 : 1;

    // Beside the branch first, page by page, each page's values in the
    // nodes' order: above it, or below it, ending short of the node and
    // right of the parent's line (a value past it would read as the
    // parent's).
    std::vector<std::vector<uint32_t>> on_page(fig.pages.size());
    for (std::size_t q = 0; q < supports.size(); ++q) {
      on_page[fig.nodes[static_cast<std::size_t>(supports[q].node)].page].push_back(
          static_cast<uint32_t>(q));
    }
    std::vector<std::vector<uint32_t>> gap_on(fig.pages.size());
    for (std::size_t pg = 0; pg < fig.pages.size(); ++pg) {
      if (on_page[pg].empty()) continue;
      BoxIndex ix = index_of(pg);
      for (const uint32_t q : on_page[pg]) {
        const auto i = static_cast<std::size_t>(supports[q].node);
        const NodeGeometry& g = fig.nodes[i];
        const double from = i == 0 ? 0 : g.branch_start.x + lw / 2;
        bool placed = false;
        for (int which = 0; which < size_count && !placed; ++which) {
          Text t = text_of(q, which);
          const double ss = sizes[which];
          t.halign = HAlign::right;
          const double x = g.position.x - lw / 2 - 0.2 * ss;
          const double dy = lw / 2 + 0.1 * ss;
          for (const VAlign v : {VAlign::bottom, VAlign::top}) {
            t.anchor = {x, v == VAlign::bottom ? g.position.y - dy : g.position.y + dy};
            t.valign = v;
            if (text_box(t).left >= from && place(q, t, pg, ix, 0)) {
              placed = true;
              break;
            }
          }
        }
        if (placed) continue;
        if (gap_row[i] == no_gap) {
          ++left_out;
          if (!count_all) return fig;
        } else {
          gap_on[gap_row[i] / rows_per_page].push_back(q);
        }
      }
    }
    // Then the gaps, page by page: each value right of its node, between
    // the rows. The gap's page is its upper row's; where a page ends with
    // that row, the gap is the strip under it (where the node's line is
    // cut, and the scale bar may lie), or else the head of the next page,
    // where the line goes on.
    std::vector<uint32_t> heads, next_heads;
    for (std::size_t pg = 0; pg < fig.pages.size(); ++pg) {
      std::sort(gap_on[pg].begin(), gap_on[pg].end());
      if (gap_on[pg].empty() && heads.empty()) continue;
      {
        Page& p = fig.pages[pg];
        std::size_t more = 0;
        for (const uint32_t q : heads) more += measured.support_texts[supports[q].look].size();
        for (const uint32_t q : gap_on[pg]) more += measured.support_texts[supports[q].look].size();
        p.texts.reserve(p.texts.size() + heads.size() + gap_on[pg].size());
        p.chars.reserve(p.chars.size() + more);
      }
      BoxIndex ix = index_of(pg);
      const auto at_gap = [&](std::size_t q) {
        const auto i = static_cast<std::size_t>(supports[q].node);
        const std::size_t r = gap_row[i];
        for (int which = 0; which < size_count; ++which) {
          Text t = text_of(q, which);
          t.halign = HAlign::left;
          t.valign = VAlign::middle;
          t.anchor = {fig.nodes[i].position.x + lw / 2 + 0.2 * sizes[which],
                      m + static_cast<double>(r + 1) * pitch - shift(pg)};
          // Clear of the rows by as much as of its own line: a name's box
          // is its font's, and a reader's may be a hair taller.
          if (place(q, t, pg, ix, 0.1 * sizes[which])) return true;
        }
        return false;
      };
      for (const uint32_t q : heads) {
        if (at_gap(q)) continue;
        ++left_out;
        if (!count_all) return fig;
      }
      next_heads.clear();
      for (const uint32_t q : gap_on[pg]) {
        if (at_gap(q)) continue;
        const std::size_t r = gap_row[static_cast<std::size_t>(supports[q].node)];
        if ((r + 1) % rows_per_page == 0 && r + 1 < rows) {
          next_heads.push_back(q);
        } else {
          ++left_out;
          if (!count_all) return fig;
        }
      }
      std::swap(heads, next_heads);
    }
    left_out += heads.size();
  }
  return fig;
}

// How far apart the rows go, one try after another, when support values
// find no room: at twice their pitch the gap between two rows holds a value
// between the names above and below it.
constexpr double spreads[] = {1, 1.1, 1.2, 1.3, 1.4, 1.5, 1.75, 2, 2.5, 3};

}  // namespace

Figure rectangular_figure(const TreeView& tree, const FigureSettings& settings,
                          text::TextMeasurer& measurer, std::vector<std::string>& warnings) {
  (void)warnings;  // every support value is drawn, or the run stops
  if (tree.size() == 0) throw RunStop("the tree has no nodes\n", bad_input_status);
  const Measured measured = measure(tree, settings, measurer);
  std::size_t left_out = 0;
  for (const double spread : spreads) {
    Figure fig = lay_out(tree, settings, measurer, measured, spread,
                         spread == std::end(spreads)[-1], left_out);
    if (left_out == 0) return fig;
  }
  throw RunStop(std::to_string(left_out) + " of " + std::to_string(measured.supports.size()) +
                    " support values find no room beside their branches clear of the names, "
                    "even with the rows three times as far apart: a smaller --font-size, or "
                    "--support-min, leaves fewer to place\n",
                bad_input_status);
}

}  // namespace treeplot::figure
