#include "layouts/ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace treeplot::layouts {

Ticks round_ticks(double lo, double hi, int about) {
  Ticks t;
  if (lo > hi) std::swap(lo, hi);
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) {
    t.values.push_back(std::isfinite(lo) ? lo : 0);
    return t;
  }
  about = std::max(about, 2);
  const double rough = (hi - lo) / about;
  const double unit = std::pow(10.0, std::floor(std::log10(rough)));
  const double m = rough / unit;
  const double step = (m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10) * unit;
  t.step = step;
  // Multiples i * step, computed from the integer so no error builds up; a
  // value a hair outside the range by rounding is kept.
  const double slack = step * 1e-9;
  const auto first = static_cast<long long>(std::ceil((lo - slack) / step));
  const auto last = static_cast<long long>(std::floor((hi + slack) / step));
  for (long long i = first; i <= last; ++i) {
    double v = static_cast<double>(i) * step;
    if (v == 0) v = 0;  // no -0
    t.values.push_back(v);
  }
  return t;
}

std::string tick_label(double value, double step) {
  int decimals = 0;
  if (step > 0 && std::isfinite(step)) {
    // The decimals of the step's leading digit: 0.25 -> 2, 0.5 -> 1, 20 -> 0.
    const double e = std::floor(std::log10(step) + 1e-9);
    decimals = e < 0 ? static_cast<int>(-e) : 0;
    decimals = std::min(decimals, 15);
  }
  if (std::fabs(value) < step * 1e-6) value = 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace treeplot::layouts
