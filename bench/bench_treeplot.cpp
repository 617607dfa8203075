// The whole run, end to end, on trees of 1,000 to 100,000 tips drawn as
// PostScript: reading the tree and the font, the dialogue, layout, branches,
// labels and the plot file. Once with the stroke font (every letter is pen
// strokes) and once with a printer font (each label a few lines of text).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "base/console.h"
#include "run/driver.h"
#include "tree_text.h"

namespace {

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// One folder per tree size, holding the tree and the font, made on first use
// and left for the run's lifetime (the plot files are large; see the end).
const std::string& folder_for(long tips) {
  static std::map<long, std::string> folders;
  auto found = folders.find(tips);
  if (found != folders.end()) return found->second;
  char name[] = "/tmp/treeplot-bench-XXXXXX";
  if (mkdtemp(name) == nullptr) std::abort();
  const std::string dir = name;
  write_file(dir + "/treefile", bench::make_tree_text(tips, bench::TreeShape::random, 1));
  write_file(dir + "/fontfile", read_file(std::string(TREEPLOT_SOURCE_DIR) + "/data/fontfile"));
  return folders.emplace(tips, dir).first->second;
}

void draw(benchmark::State& state, const char* answers) {
  const long tips = state.range(0);
  const std::string& dir = folder_for(tips);
  if (chdir(dir.c_str()) != 0) {
    state.SkipWithError("cannot enter the tree folder");
    return;
  }
  for (auto _ : state) {
    std::istringstream in(answers);
    std::ostringstream out;
    treeplot::Console console(in, out);
    if (treeplot::run_program(console, "treeplot") != 0) {
      state.SkipWithError(out.str().c_str());
      break;
    }
  }
  std::FILE* plot = std::fopen("plotfile", "rb");
  long bytes = 0;
  if (plot != nullptr) {
    std::fseek(plot, 0, SEEK_END);
    bytes = std::ftell(plot);
    std::fclose(plot);
  }
  std::remove("plotfile");
  state.SetComplexityN(tips);
  state.counters["plot_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["tips_per_s"] =
      benchmark::Counter(static_cast<double>(tips), benchmark::Counter::kIsIterationInvariantRate);
}

void stroke_font(benchmark::State& state) { draw(state, "L\nN\nY\n"); }
// Settings item 11 names a printer font; the labels become PostScript text.
void printer_font(benchmark::State& state) { draw(state, "L\nN\n11\nHelvetica\nY\n"); }

}  // namespace

BENCHMARK(stroke_font)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(printer_font)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
