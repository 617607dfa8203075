// Writes an interactive page of a made-up tree, for the browser tests and
// the benchmark, without the command line: a rectangular figure drawn here
// with elbow branches, names measured as 0.55 em a character, every node
// with a length, interior nodes with a support value and an annotation.
//
//   page_fixture OUT.html TIPS [SEED] [NAME...]
//
// Tips are named t1..tTIPS; the NAMEs given replace the first names (a
// hostile name, a name with "</script>" in it). With SEED 0 the tree is a
// ladder, else random joins of that seed.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/sink.h"
#include "figure/model.h"
#include "html/page.h"

using namespace treeplot;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT.html TIPS [SEED] [NAME...]\n", argv[0]);
    return 2;
  }
  const long tips = std::strtol(argv[2], nullptr, 10);
  const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1;
  if (tips < 1) return 2;

  // Join groups until one is left: children lists by group.
  std::vector<std::vector<long>> children(static_cast<std::size_t>(tips));
  std::vector<long> groups;
  for (long i = 0; i < tips; ++i) groups.push_back(i);
  std::mt19937 random(seed);
  while (groups.size() > 1) {
    std::size_t a, b;
    if (seed == 0) {
      a = groups.size() - 2;
      b = groups.size() - 1;
    } else {
      a = random() % groups.size();
      b = random() % (groups.size() - 1);
      if (b >= a) ++b;
    }
    const long joined = static_cast<long>(children.size());
    children.push_back({groups[a], groups[b]});
    const long keep_a = groups[a], keep_b = groups[b];
    (void)keep_a;
    (void)keep_b;
    if (a > b) std::swap(a, b);
    groups[a] = joined;
    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(b));
  }
  // Preorder.
  std::vector<long> order, parent_of_order;
  std::vector<std::pair<long, long>> stack{{groups[0], -1}};
  while (!stack.empty()) {
    auto [g, parent] = stack.back();
    stack.pop_back();
    const long id = static_cast<long>(order.size());
    order.push_back(g);
    parent_of_order.push_back(parent);
    const auto& kids = children[static_cast<std::size_t>(g)];
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({*it, id});
  }
  const std::size_t n = order.size();
  std::vector<double> depth(n, 0), y(n, 0), length(n, 0);
  std::vector<html::NodeData> data(n);
  std::vector<int> kids(n, 0);
  for (std::size_t i = 1; i < n; ++i) ++kids[static_cast<std::size_t>(parent_of_order[i])];
  std::uniform_real_distribution<double> len(0.05, 1.0);
  long tip_number = 0;
  const double spacing = 12, font_size = 9, margin = 20;
  for (std::size_t i = 0; i < n; ++i) {
    length[i] = i == 0 ? 0 : len(random);
    if (i) depth[i] = depth[static_cast<std::size_t>(parent_of_order[i])] + length[i];
    if (kids[i] == 0) {
      ++tip_number;
      std::string name = "t" + std::to_string(tip_number);
      if (3 + tip_number < argc) name = argv[3 + tip_number];
      data[i].name = name;
      y[i] = margin + spacing * static_cast<double>(tip_number - 1);
    } else {
      data[i].has_support = true;
      data[i].support = static_cast<double>(random() % 101);
      data[i].annotations.push_back({"posterior", std::to_string(static_cast<double>(random() % 1000) / 1000.0)});
    }
    data[i].has_length = i != 0;
    data[i].length = length[i];
  }
  // An interior node sits half-way between its first and last child.
  std::vector<double> lo(n, 1e300), hi(n, -1e300);
  for (std::size_t i = n; i-- > 0;) {
    if (kids[i] == 0) lo[i] = hi[i] = y[i];
    else y[i] = (lo[i] + hi[i]) / 2;
    if (i) {
      const auto p = static_cast<std::size_t>(parent_of_order[i]);
      lo[p] = std::min(lo[p], y[i]);
      hi[p] = std::max(hi[p], y[i]);
    }
  }
  double max_depth = 0;
  for (double d : depth) max_depth = std::max(max_depth, d);
  const double tree_width = 400;
  const double scale = max_depth > 0 ? tree_width / max_depth : 1;

  figure::Figure fig;
  fig.title = "fixture tree";
  fig.fonts.push_back(text::FontSpec{"DejaVu Sans", font_size, false, false});
  const figure::StrokeId stroke = fig.stroke(figure::Stroke{});
  figure::Page page;
  page.width = margin * 2 + tree_width + 200;
  page.height = margin * 2 + spacing * static_cast<double>(tips);
  fig.nodes.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double x = margin + depth[i] * scale;
    fig.nodes[i].position = {x, y[i]};
    fig.nodes[i].parent = static_cast<figure::NodeId>(parent_of_order[i]);
    const auto id = static_cast<figure::NodeId>(i);
    if (i) {
      const auto p = static_cast<std::size_t>(parent_of_order[i]);
      const double px = margin + depth[p] * scale;
      const figure::Point elbow[3] = {{px, y[p]}, {px, y[i]}, {x, y[i]}};
      page.add_polyline(elbow, 3, stroke, id);
      fig.nodes[i].branch_start = {px, y[p]};
    } else {
      fig.nodes[i].branch_start = {x, y[i]};
    }
    if (kids[i] == 0) {
      figure::Text t;
      t.anchor = {x + 3, y[i]};
      t.valign = figure::VAlign::middle;
      t.extent = {0.55 * font_size * static_cast<double>(data[i].name.size()), 0.75 * font_size,
                  0.2 * font_size};
      t.node = id;
      page.add_text(data[i].name, t);
    }
  }
  // A scale bar of no node.
  const double bar_y = page.height - margin / 2;
  page.add_segment({margin, bar_y}, {margin + scale * 0.5, bar_y}, stroke);
  figure::Text label;
  label.anchor = {margin + scale * 0.25, bar_y - 2};
  label.halign = figure::HAlign::centre;
  label.valign = figure::VAlign::bottom;
  label.role = figure::TextRole::scale;
  label.extent = {0.55 * font_size * 3, 0.75 * font_size, 0.2 * font_size};
  page.add_text("0.5", label);
  fig.pages.push_back(std::move(page));

  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  {
    FileSink sink(out, argv[1]);
    html::write_page(fig, data, sink);
    sink.flush();
  }
  std::fclose(out);
  return 0;
}
