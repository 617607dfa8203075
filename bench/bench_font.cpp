// Glyph lookups on a large font: 5,400 glyphs whose letters stand at the end
// of the chain, as in a font that carries many symbols before the alphabet.
// Once through the code index that read_font builds, once walking the chain.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "drawing/font.h"

namespace {

treeplot::StrokeFont large_font() {
  std::string text;
  for (int i = 0; i < 5400 - 27; ++i) text += " \x01 1 21 10\n11035\n";
  for (char c = 'a'; c <= 'z'; ++c) text += std::string(" ") + c + " 1 21 10\n11035\n";
  text += "   699 21 16\n-12635\n";
  std::FILE* f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  treeplot::StrokeFont font;
  treeplot::read_font(font, f, "fontfile");
  std::fclose(f);
  return font;
}

void measure(benchmark::State& state, const treeplot::StrokeFont& font) {
  const char* label = "tipname_of_thirty_characters_x";
  for (auto _ : state) {
    benchmark::DoNotOptimize(treeplot::text_width(font, label, 30));
  }
  state.SetItemsProcessed(state.iterations() * 30);
}

void indexed_lookup(benchmark::State& state) { measure(state, large_font()); }

void chain_walk(benchmark::State& state) {
  treeplot::StrokeFont font = large_font();
  font.glyph_slots.clear();  // find_glyph walks the chain, as before the index
  measure(state, font);
}

}  // namespace

BENCHMARK(indexed_lookup);
BENCHMARK(chain_walk);

BENCHMARK_MAIN();
