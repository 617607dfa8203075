// Axis ticks at round values: 1, 2 or 5 times a power of ten apart, so
// every label is a short number.
#pragma once

#include <string>
#include <vector>

namespace treeplot::layouts {

struct Ticks {
  double step = 1;
  std::vector<double> values;  // lo <= v <= hi, increasing, multiples of step
};

// About `about` ticks (at least two where the range allows) over [lo, hi];
// lo and hi may come in either order. An empty or non-finite range gives
// the single tick at lo.
Ticks round_ticks(double lo, double hi, int about = 5);

// A tick's label: as many decimals as the step needs, no more ("0.25",
// "10", "1.5"), never "-0".
std::string tick_label(double value, double step);

}  // namespace treeplot::layouts
