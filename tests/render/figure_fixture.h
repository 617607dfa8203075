// Figures built by hand for the renderers' tests: a comb of tips, each
// name measured in the real font and set beside its tip, as the layout
// sets them, without depending on the layout's own choices.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "figure/model.h"
#include "text/measure.h"

namespace figure_fixture {

using namespace treeplot;

struct CombOptions {
  text::FontSpec font;
  double step = 14;       // from one tip to the next, points
  double width = 420;     // the page's
  double line_width = 1;  // points
  bool names = true;
};

// Tip i lies at y = 30 + i * step; its branch runs from a backbone at
// x = 30 to x = 30 + 200 (shorter by a tenth for every tip of a run of
// ten, so the tips are not all aligned); its name starts 4 pt right of the
// tip, centred on it. The page is tall enough for every tip and 30 pt more.
inline figure::Figure comb(const std::vector<std::string>& names, text::TextMeasurer& measurer,
                           const CombOptions& o = {}) {
  figure::Figure f;
  figure::Page page;
  page.width = o.width;
  const double n = static_cast<double>(names.size());
  page.height = 30 + (n - 1) * o.step + 30;
  figure::Stroke stroke;
  stroke.width = o.line_width;
  stroke.cap = figure::LineCap::square;
  const figure::StrokeId s = f.stroke(stroke);
  const figure::FontId font = f.font(o.font);
  page.add_segment({30, 30}, {30, 30 + (n - 1) * o.step}, s, 0);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const double y = 30 + static_cast<double>(i) * o.step;
    const double x = 230 - 20.0 * static_cast<double>(i % 10);
    page.add_segment({30, y}, {x, y}, s, static_cast<figure::NodeId>(i + 1));
    if (!o.names) continue;
    figure::Text t;
    t.anchor = {x + 4, y};
    t.font = font;
    t.valign = figure::VAlign::middle;
    t.extent = measurer.measure(names[i], o.font);
    t.node = static_cast<figure::NodeId>(i + 1);
    page.add_text(names[i], t);
  }
  f.pages.push_back(std::move(page));
  return f;
}

// "T1", "T2", ... "Tn".
inline std::vector<std::string> numbered(std::size_t n, const std::string& stem = "Taxon_") {
  std::vector<std::string> names;
  names.reserve(n);
  for (std::size_t i = 1; i <= n; ++i) names.push_back(stem + std::to_string(i));
  return names;
}

}  // namespace figure_fixture
