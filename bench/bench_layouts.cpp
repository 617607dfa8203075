// The layouts against the rectangular one on the same tree and format:
// each run reads the tree, lays it out with its names measured in the real
// font and writes the file, in memory; the time of each layout is printed
// with its ratio to the rectangular layout's (bench/README.md).
//
//   bench_layouts TIPS FORMAT [ROUNDS]     a random tree of TIPS tips; svg, pdf or png
//   bench_layouts --tree FILE -o OUT [--layout L] [options as LAYOUT=... below]
//     draws FILE (the strict reader) into OUT: the pictures of docs/.
#include <chrono>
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

void write_as(const figure::Figure& f, const std::string& format, Sink& sink) {
  if (format == "svg") {
    render::write_svg(f, sink);
  } else {
    render::render_cairo(f, format == "pdf" ? render::CairoFormat::pdf : render::CairoFormat::png,
                         sink, render::CairoOptions{});
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_layouts TIPS svg|pdf|png [ROUNDS]\n");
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
                        : render::largest_page_side(
                              format == "pdf" ? render::CairoFormat::pdf : render::CairoFormat::png,
                              render::CairoOptions{});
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
  double base = 0;
  for (const Run& r : runs) {
    double best = INFINITY;
    std::size_t bytes = 0;
    std::string failed;
    for (int i = 0; i < rounds; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      try {
        std::vector<std::string> warnings;
        const figure::Figure f =
            layouts::draw_figure(view, s, r.options, layouts::Decorations{}, *measurer, warnings);
        const double laid = seconds_since(t0);
        if (std::getenv("BENCH_SPLIT")) std::printf("  layout %.3f s\n", laid);
        NullSink sink;
        write_as(f, format, sink);
        sink.flush();
        bytes = sink.offset();
      } catch (const std::exception& e) {
        failed = e.what();
        break;
      }
      best = std::min(best, seconds_since(t0));
    }
    if (!failed.empty()) {
      std::printf("%-42s %7ld tips %s: stops: %s", r.name, tips, format.c_str(), failed.c_str());
      continue;
    }
    if (base == 0) base = best;
    std::printf("%-42s %7ld tips %s: %8.3f s  %6.2fx  %zu bytes\n", r.name, tips, format.c_str(),
                best, best / base, bytes);
  }
  return 0;
}
