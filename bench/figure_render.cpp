// One figure in process: the tree read, laid out as the rectangular figure
// with its default settings (names measured in the real font) and written
// as PDF, PostScript or PNG by the cairo renderers; the measure of those
// renderers until the command line reaches them, and the split of a run's
// time between reading, laying out and writing.
//
//   figure_render pdf|ps|png TREEFILE OUT [none] [DPI]
//
// "none" draws no names (--labels none); DPI is the PNG's (default 150).
// With FIGURE_TIMES set, prints the time of each stage to standard error.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/sink.h"
#include "base/stop.h"
#include "figure/rectangular.h"
#include "figure/tree_view.h"
#include "render/cairo_render.h"
#include "tree/reader.h"
#include "tree/tree.h"

using namespace treeplot;

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: figure_render pdf|ps|png TREEFILE OUT [none] [DPI]\n");
    return 2;
  }
  const std::string kind = argv[1];
  const render::CairoFormat format = kind == "pdf"  ? render::CairoFormat::pdf
                                     : kind == "ps" ? render::CairoFormat::postscript
                                                    : render::CairoFormat::png;
  render::CairoOptions options;
  bool names = true;
  for (int i = 4; i < argc; ++i) {
    if (std::strcmp(argv[i], "none") == 0) {
      names = false;
    } else {
      options.dpi = std::atof(argv[i]);
    }
  }
  const bool times = std::getenv("FIGURE_TIMES") != nullptr;
  using clock = std::chrono::steady_clock;
  auto t0 = clock::now();
  auto lap = [&](const char* what) {
    const auto t = clock::now();
    if (times) {
      // Resident memory now, from /proc/self/statm (pages).
      long pages = 0, resident = 0;
      if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
      }
      std::fprintf(stderr, "%-8s %8.3f s %8.1f MiB resident\n", what,
                   std::chrono::duration<double>(t - t0).count(),
                   static_cast<double>(resident) * 4096 / (1 << 20));
    }
    t0 = t;
  };
  try {
    Tree tree;
    std::FILE* in = std::fopen(argv[2], "r");
    if (in == nullptr) throw RunStop(std::string("cannot open ") + argv[2] + "\n", 1);
    read_tree(tree, in, argv[2]);
    std::fclose(in);
    const figure::TreeView view = figure::view_of(tree, {});
    lap("read");

    figure::FigureSettings s;
    s.names = names;
    s.max_page_side = render::largest_page_side(format, options);
    s.many_pages = format != render::CairoFormat::png;
    s.format_name = kind;
    std::vector<std::string> warnings;
    const std::unique_ptr<text::TextMeasurer> measurer = text::make_font_measurer();
    const figure::Figure fig = figure::rectangular_figure(view, s, *measurer, warnings);
    lap("layout");

    std::FILE* out = std::fopen(argv[3], "wb");
    if (out == nullptr) throw RunStop(std::string("cannot write ") + argv[3] + "\n", 1);
    {
      FileSink sink(out, argv[3]);
      render::render_cairo(fig, format, sink, options);
      sink.flush();
    }
    std::fclose(out);
    lap("render");
  } catch (const RunStop& stop) {
    std::fputs(stop.message.c_str(), stderr);
    return stop.status;
  }
  return 0;
}
