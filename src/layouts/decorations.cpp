/*
 * Turns the colour, clade and node-bar options into data per node, and builds the reduced tree in
 * which each collapsed clade is one tip. It rests on preorder numbering: node 0 is the root,
 * parents come before children, and a clade is one unbroken run of ids. resolve_decorations writes
 * colours into one vector from weakest to strongest: annotation, tips, spread to ancestors, then
 * clades. Its collapsed list comes out sorted and disjoint, the form collapse_clades needs.
 */
#include "layouts/decorations.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace treeplot::layouts {

using figure::Colour;
using figure::NodeId;

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Copied because strtod needs a terminated string. The whole text must be a finite number: '1.5x'
// leaves end short of the last character, '1e999' sets errno, and 'inf' parses but fails isfinite.
std::optional<double> number(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  if (s.empty() || s.size() > 64) return std::nullopt;
  const std::string text(s);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || errno != 0 || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Colours every node of the clade of v (v's own branch included).
void paint_clade(std::vector<Colour>& colour, const CladeFinder& finder, NodeId v, Colour c) {
  const NodeId end = v + finder.clade_size(v);
  for (NodeId i = v; i < end; ++i) colour[static_cast<std::size_t>(i)] = c;
}

// An interior node none of whose children is uncoloured or differs takes
// their colour: a clade whose tips are all one colour is drawn in it.
void colour_upwards(std::vector<Colour>& colour, const figure::TreeView& tree) {
  const std::size_t n = tree.size();
  std::vector<int8_t> state(n, 0);  // 0: no child seen, 1: all alike, 2: mixed
  std::vector<Colour> seen(n);
  // Ids running downwards settle every child before its parent; the root has no parent to report
  // to and is handled after the loop.
  for (std::size_t i = n; i-- > 1;) {
    if (!tree.tip[i] && state[i] == 1 && colour[i].a == 0) colour[i] = seen[i];
    const auto p = static_cast<std::size_t>(tree.parent[i]);
    const bool mine = colour[i].a != 0;
    // An uncoloured node, or an interior one with mixed children even if coloured itself, makes
    // its parent mixed. With clade A over two red tips beside a blue tip, A turns red and their
    // shared parent stays uncoloured.
    if (!mine || (!tree.tip[i] && state[i] == 2)) {
      state[p] = 2;
    } else if (state[p] == 0) {
      state[p] = 1;
      seen[p] = colour[i];
    } else if (state[p] == 1 && !(seen[p] == colour[i])) {
      state[p] = 2;
    }
  }
  if (n > 0 && !tree.tip[0] && state[0] == 1 && colour[0].a == 0) colour[0] = seen[0];
}

}  // namespace

// The first comma splits, so '1,2,3' fails when number() gets '2,3', and '{3.4,1.2}' gives lo 1.2,
// hi 3.4. Braces go only as a pair; a lone one makes its number unreadable.
std::optional<Interval> parse_interval(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.size() >= 2 && text.front() == '{' && text.back() == '}') {
    text.remove_prefix(1);
    text.remove_suffix(1);
  }
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto a = number(text.substr(0, comma)), b = number(text.substr(comma + 1));
  if (!a || !b) return std::nullopt;
  return Interval{std::min(*a, *b), std::max(*a, *b), true};
}

Decorations resolve_decorations(const figure::TreeView& tree, const DecorationRequest& request,
                                const AnnotationLookup& annotation) {
  Decorations d;
  const std::size_t n = tree.size();
  std::vector<std::string_view> names(tree.name.begin(), tree.name.end());
  const CladeFinder finder(tree.parent, names);

  const bool colours =
      !request.tip_colours.empty() || !request.clade_colours.empty() || !request.color_by.empty();
  // Alpha 0 marks a node not yet coloured, which colour_upwards tests. Every later write to this
  // vector needs one of the three options, so it is sized by then.
  if (colours) d.colour.assign(n, Colour{0, 0, 0, 0});

  if (!request.color_by.empty()) {
    const std::string& key = request.color_by;
    // Every value a colour (FigTree's !color=#ff0000): drawn as it says.
    // Otherwise a discrete value: one colour of the palette per value, in
    // the order the values first appear, and a legend.
    std::vector<std::pair<NodeId, std::string_view>> valued;
    bool all_colours = true;
    for (std::size_t i = 0; i < n; ++i) {
      const auto v = annotation(static_cast<NodeId>(i), key);
      if (!v) continue;
      // The views are read again below, so the lookup must return text that outlives this loop.
      valued.emplace_back(static_cast<NodeId>(i), *v);
      if (!parse_colour(*v)) all_colours = false;
    }
    if (valued.empty()) {
      throw std::invalid_argument("--color-by: no node of the tree has the annotation '" + key +
                                  "'");
    }
    if (all_colours) {
      for (const auto& [node, text] : valued)
        d.colour[static_cast<std::size_t>(node)] = *parse_colour(text);
    } else {
      std::map<std::string, std::size_t> index;
      for (const auto& [node, text] : valued) {
        const std::string value(text);
        auto found = index.find(value);
        if (found == index.end()) {
          // The legend's size before the push is both the new entry's position and its palette
          // index: values A, B, A make entries 0 and 1, and the third node reuses 0.
          found = index.emplace(value, d.legend.size()).first;
          d.legend.push_back(LegendEntry{value, palette_colour(d.legend.size())});
        }
        d.colour[static_cast<std::size_t>(node)] = d.legend[found->second].colour;
      }
      if (d.legend.size() > palette_size()) {
        throw std::invalid_argument("--color-by: the annotation '" + key + "' has " +
                                    std::to_string(d.legend.size()) +
                                    " different values; a legend tells at most " +
                                    std::to_string(palette_size()) + " apart");
      }
      d.legend_title = key;
    }
  }

  for (const NamedColour& row : request.tip_colours) {
    const auto* nodes = finder.find(row.name);
    if (nodes == nullptr) {
      throw std::invalid_argument("--color-tips: " + request.tip_colours_file + ": '" + row.name +
                                  "' is not a name in the tree");
    }
    for (NodeId v : *nodes) d.colour[static_cast<std::size_t>(v)] = row.colour;
  }
  // Must run before the clade colours: after them it would carry a painted clade's colour up to an
  // uncoloured ancestor whose children all share it.
  if (colours) colour_upwards(d.colour, tree);

  // Clades last, so a clade's colour wins over its tips' (later options
  // over earlier ones).
  for (const CladeSpec& wanted : request.clade_colours) {
    const auto c = parse_colour(wanted.value);
    if (!c) {
      throw std::invalid_argument("--color-clade: '" + wanted.value +
                                  "' is no colour (accepted: #rrggbb, #rgb or a CSS name such as "
                                  "steelblue)");
    }
    paint_clade(d.colour, finder, finder.clade(wanted.names, "--color-clade"), *c);
  }

  for (const CladeSpec& wanted : request.clade_labels)
    d.labels.push_back(CladeMark{finder.clade(wanted.names, "--clade-label"), wanted.value});

  // Collapsed clades: one inside another is drawn inside its triangle, so
  // only the outermost are kept.
  std::vector<CladeMark> collapse;
  for (const CladeSpec& wanted : request.collapse) {
    const NodeId v = finder.clade(wanted.names, "--collapse");
    if (v == 0) {
      throw std::invalid_argument("--collapse: the clade of '" + wanted.names.front() +
                                  (wanted.names.size() > 1 ? ",..." : "") +
                                  "' is the whole tree, which leaves nothing to draw");
    }
    if (tree.tip[static_cast<std::size_t>(v)]) {
      throw std::invalid_argument("--collapse: '" + wanted.names.front() +
                                  "' alone is a tip, not a clade; name two of its tips");
    }
    collapse.push_back(CladeMark{v, wanted.value});
  }
  // In id order an enclosing clade precedes those inside it, so testing against the last one kept
  // is enough: if node 3 covers ids 3 to 7, then 5 is dropped and 9 kept.
  std::sort(collapse.begin(), collapse.end(),
            [](const CladeMark& a, const CladeMark& b) { return a.node < b.node; });
  for (const CladeMark& m : collapse) {
    if (!d.collapsed.empty() && finder.within(m.node, d.collapsed.back().node)) continue;
    d.collapsed.push_back(m);
  }
  // A label on a clade inside a collapsed one has nothing to stand beside.
  for (const CladeMark& l : d.labels) {
    for (const CladeMark& c : d.collapsed) {
      if (finder.within(l.node, c.node) && l.node != c.node) {
        throw std::invalid_argument("--clade-label: the clade of '" + l.text +
                                    "' lies inside the collapsed clade '" + c.text + "'");
      }
    }
  }

  if (!request.node_bars.empty()) {
    d.bars.assign(n, Interval{});
    std::size_t found = 0, readable = 0;
    std::string bad;
    for (std::size_t i = 0; i < n; ++i) {
      const auto v = annotation(static_cast<NodeId>(i), request.node_bars);
      if (!v) continue;
      ++found;
      const auto iv = parse_interval(*v);
      // A value that cannot be read leaves present false and stops nothing while another node's
      // value reads; the first such value is kept, cut to 40 bytes, for the message if none does.
      if (!iv) {
        if (bad.empty()) bad = std::string(v->substr(0, 40));
        continue;
      }
      ++readable;
      d.bars[i] = *iv;
    }
    if (found == 0) {
      throw std::invalid_argument("--node-bars: no node of the tree has the annotation '" +
                                  request.node_bars + "'");
    }
    if (readable == 0) {
      throw std::invalid_argument("--node-bars: the annotation '" + request.node_bars +
                                  "' is no interval (such as {1.5,2.5}): '" + bad + "'");
    }
  }
  return d;
}

CollapsedTree collapse_clades(const figure::TreeView& tree,
                              const std::vector<CladeMark>& collapsed) {
  CollapsedTree out;
  const std::size_t n = tree.size();
  std::vector<NodeId> size(n, 1);
  // Each count is complete before it joins its parent's. Root 0 with tip 1 and clade 2 over tips 3
  // and 4 ends with size[2] = 3 and size[0] = 5.
  for (std::size_t i = n; i-- > 1;) size[static_cast<std::size_t>(tree.parent[i])] += size[i];
  std::vector<NodeId> new_id(n, figure::no_node);
  std::vector<const CladeMark*> mark(n, nullptr);
  for (const CladeMark& m : collapsed) mark[static_cast<std::size_t>(m.node)] = &m;
  // A kept node advances i by one, a collapsed clade jumps to its end. Its inner ids keep no_node
  // in new_id, never read because a node outside the clade has its parent outside too. Both paths
  // push once to all four vectors, keeping them in step with view.
  for (std::size_t i = 0; i < n;) {
    const NodeId parent =
        i == 0 ? figure::no_node : new_id[static_cast<std::size_t>(tree.parent[i])];
    if (mark[i] == nullptr) {
      new_id[i] = out.view.add(parent, tree.tip[i], tree.name[i], tree.length[i], tree.support[i]);
      out.original.push_back(static_cast<NodeId>(i));
      out.extra_depth.push_back(0);
      out.extra_steps.push_back(0);
      // An ordinary tip counts as 1, so with no tip itself collapsed, hidden_tips sums to the full
      // tree's tip count.
      out.hidden_tips.push_back(tree.tip[i] ? 1 : 0);
      ++i;
      continue;
    }
    // The clade's depth below its node, and its height in steps.
    const std::size_t end = i + static_cast<std::size_t>(size[i]);
    std::vector<double> depth(end - i, 0), height(end - i, 0);
    int32_t tips = 0;
    double deepest = 0;
    for (std::size_t j = i + 1; j < end; ++j) {
      const double l = tree.length[j];
      // A length that is negative or not a number counts as 0. The clade's own branch is left out
      // since depth[0] stays 0; branches of 1 then 2 below the node put a tip at 3.
      depth[j - i] = depth[static_cast<std::size_t>(tree.parent[j]) - i] + (l > 0 ? l : 0);
      if (tree.tip[j]) {
        ++tips;
        deepest = std::max(deepest, depth[j - i]);
      }
    }
    for (std::size_t j = end; j-- > i + 1;) {
      auto& h = height[static_cast<std::size_t>(tree.parent[j]) - i];
      h = std::max(h, height[j - i] + 1);
    }
    new_id[i] = out.view.add(parent, true, mark[i]->text, tree.length[i], std::string_view());
    out.original.push_back(static_cast<NodeId>(i));
    out.extra_depth.push_back(deepest);
    out.extra_steps.push_back(height[0]);
    out.hidden_tips.push_back(tips);
    i = end;
  }
  return out;
}

}  // namespace treeplot::layouts
