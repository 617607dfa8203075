// How fast names are measured in the real font: `bench_measure [N]`
// measures N names (default 1,000,000) of the shapes the benchmark trees
// use ("t1".."tN"), then N names of two Latin words with diacritics, then
// N / 100 names with Chinese (a fallback font, through a PangoLayout), and
// prints the time per name of each.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "text/measure.h"

using namespace treeplot;

namespace {

double per_name(text::TextMeasurer& m, const std::vector<std::string>& names, double* sum) {
  text::FontSpec font;
  const auto t0 = std::chrono::steady_clock::now();
  for (const std::string& n : names) *sum += m.measure(n, font).width;
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(t1 - t0).count() / static_cast<double>(names.size());
}

}  // namespace

int main(int argc, char** argv) {
  const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
  if (n <= 0) return 2;
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<text::TextMeasurer> m = text::make_font_measurer();
  text::FontSpec font;
  m->measure("warm", font);
  const double setup =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::vector<std::string> plain, latin, chinese;
  for (long i = 1; i <= n; ++i) {
    plain.push_back("t" + std::to_string(i));
    latin.push_back("Abi\xC3\xA9s Pe\xC3\xB1\x61-" + std::to_string(i));
    if (i % 100 == 0) chinese.push_back("\xE6\x9D\xBE\xE9\xBC\xA0 " + std::to_string(i));
  }
  double sum = 0;
  const double a = per_name(*m, plain, &sum), b = per_name(*m, latin, &sum);
  const double c = chinese.empty() ? 0 : per_name(*m, chinese, &sum);
  std::printf("font map and first font: %.1f ms\n", setup * 1e3);
  std::printf("t1..tN:            %.2f us a name, %.2f s for %ld\n", a * 1e6, a * static_cast<double>(n), n);
  std::printf("Latin, diacritics: %.2f us a name, %.2f s for %ld\n", b * 1e6, b * static_cast<double>(n), n);
  std::printf("Chinese (fallback): %.2f us a name\n", c * 1e6);
  std::printf("(sum of widths %.0f)\n", sum);
  return 0;
}
