// The layouts against the rectangular one on the same tree and format:
// each run reads the tree, lays it out with its names measured in the real
// font and writes the file, in memory; the time of each layout is printed
// with its ratio to the rectangular layout's (bench/README.md).
//
//   bench_layouts TIPS FORMAT [ROUNDS]     a random tree of TIPS tips; svg, pdf, ps or png
//   bench_layouts --tree FILE -o OUT [--layout L] [options as LAYOUT=... below]
//     draws FILE (the strict reader) into OUT: the pictures of docs/.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/sink.h"
#include "figure/tree_view.h"
#include "layouts/draw.h"
#include "render/cairo_render.h"
#include "render/svg.h"
#include "text/measure.h"
#include "tree/newick.h"
#include "tree/tree.h"
#include "tree_text.h"

using namespace treeplot;

namespace {

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

render::CairoFormat cairo_format(const std::string& format) {
  if (format == "pdf") return render::CairoFormat::pdf;
  if (format == "ps") return render::CairoFormat::postscript;
  return render::CairoFormat::png;
}

void write_as(const figure::Figure& f, const std::string& format, Sink& sink) {
  if (format == "svg") {
    render::write_svg(f, sink);
  } else {
    render::render_cairo(f, cairo_format(format), sink, render::CairoOptions{});
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_layouts TIPS svg|pdf|ps|png [ROUNDS]\n");
    return 2;
  }
  const long tips = std::atol(argv[1]);
  const std::string format = argv[2];
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  Tree tree;
  read_newick_text(tree, bench::make_tree_text(tips, bench::TreeShape::random, 1), "bench");
  const figure::TreeView view = figure::view_of(tree, {});
  const std::unique_ptr<text::TextMeasurer> measurer = text::make_font_measurer();
  figure::FigureSettings s;
  s.many_pages = format != "png";
  s.max_page_side = format == "svg"
                        ? INFINITY
                        : render::largest_page_side(cairo_format(format), render::CairoOptions{});
  struct Run {
    const char* name;
    layouts::LayoutOptions options;
  };
  std::vector<Run> runs(6);
  runs[0] = {"rectangular", {}};
  runs[1] = {"circular", {}};
  runs[1].options.kind = layouts::LayoutKind::circular;
  runs[2] = {"unrooted", {}};
  runs[2].options.kind = layouts::LayoutKind::unrooted;
  runs[3] = {"rectangular --align-names --axis length", {}};
  runs[3].options.align_names = true;
  runs[3].options.axis = layouts::AxisKind::length;
  runs[4] = {"circular --axis length", {}};
  runs[4].options.kind = layouts::LayoutKind::circular;
  runs[4].options.axis = layouts::AxisKind::length;
  runs[5] = {"unrooted --axis length", {}};
  runs[5].options.kind = layouts::LayoutKind::unrooted;
  runs[5].options.axis = layouts::AxisKind::length;
  // Interleaved: each round draws every layout once, in turn, so a
  // stretch of load on the shared machine falls on all of them; each
  // layout's ratio is the median of its per-round ratios to the
  // rectangular layout of the same round, with the lowest and highest.
  std::vector<std::vector<double>> times(runs.size());
  std::vector<std::size_t> bytes(runs.size(), 0);
  std::vector<std::string> failed(runs.size());
  // Round -1 warms the measurer's cache of shaped names and is not counted.
  for (int round = -1; round < rounds; ++round) {
    for (std::size_t k = 0; k < runs.size(); ++k) {
      if (!failed[k].empty()) continue;
      const Run& r = runs[k];
      const auto t0 = std::chrono::steady_clock::now();
      try {
        std::vector<std::string> warnings;
        const figure::Figure f =
            layouts::draw_figure(view, s, r.options, layouts::Decorations{}, *measurer, warnings);
        const double laid = seconds_since(t0);
        if (std::getenv("BENCH_SPLIT")) std::printf("  %s: layout %.3f s\n", r.name, laid);
        NullSink sink;
        write_as(f, format, sink);
        sink.flush();
        bytes[k] = sink.offset();
      } catch (const std::exception& e) {
        failed[k] = e.what();
        continue;
      }
      if (round >= 0) times[k].push_back(seconds_since(t0));
    }
  }
  const auto middle = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? NAN : v[v.size() / 2];
  };
  for (std::size_t k = 0; k < runs.size(); ++k) {
    if (!failed[k].empty()) {
      std::printf("%-42s %7ld tips %s: stops: %s", runs[k].name, tips, format.c_str(),
                  failed[k].c_str());
      if (failed[k].empty() || failed[k].back() != '\n') std::printf("\n");
      continue;
    }
    std::vector<double> ratios;
    for (std::size_t i = 0; i < times[k].size() && i < times[0].size(); ++i) {
      ratios.push_back(times[k][i] / times[0][i]);
    }
    const auto [lo, hi] = std::minmax_element(times[k].begin(), times[k].end());
    const auto [rlo, rhi] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("%-42s %7ld tips %s: %7.3f s (%.3f-%.3f)  %5.2fx (%.2f-%.2f)  %zu bytes\n",
                runs[k].name, tips, format.c_str(), middle(times[k]), *lo, *hi, middle(ratios),
                *rlo, *rhi, bytes[k]);
  }
  return 0;
}
