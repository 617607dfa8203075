/*
 * Checks each page of a finished figure by itself and returns its faults as lines of text. Texts
 * are first tested alone for angle, size and page edges, then they and the segments become boxes
 * in one list. Sorted by top edge, that list is swept downwards, so a box is compared only with
 * those still open at its height.
 */
#include "figure/legibility.h"

#include <algorithm>
#include <cstdio>

namespace treeplot::figure {

namespace {

std::string box_text(const Box& b) {
  char text[128];
  std::snprintf(text, sizeof text, "[%.2f, %.2f - %.2f, %.2f]", b.left, b.top, b.right, b.bottom);
  return text;
}

struct Item {
  Box box;
  bool is_text;
  bool is_name;  // a name or a support value: neither may lie over a line
  // Position in page.texts when is_text, else in page.segments; sorting the items leaves it valid.
  std::size_t index;
};

}  // namespace

std::vector<std::string> legibility_problems(const Figure& figure, double min_font_size,
                                             std::size_t most) {
  std::vector<std::string> problems;
  // Past `most` lines further problems are dropped, though the checks run on.
  const auto say = [&](std::string line) {
    if (problems.size() < most) problems.push_back(std::move(line));
  };
  for (std::size_t p = 0; p < figure.pages.size(); ++p) {
    const Page& page = figure.pages[p];
    const std::string where = "page " + std::to_string(p + 1) + ": ";
    const Box sheet{0, 0, page.width, page.height};
    std::vector<Item> items;
    items.reserve(page.texts.size() + page.segments.size());
    for (std::size_t i = 0; i < page.texts.size(); ++i) {
      const Text& t = page.texts[i];
      const std::string name(page.text_of(t));
      const double size = figure.fonts[t.font].size_pt;
      if (t.role == TextRole::name && t.angle != 0) say(where + "'" + name + "' is not level");
      // Holds for texts of every role. The slack absorbs rounding where a layout scales a font
      // down to exactly the minimum.
      if (size + 1e-9 < min_font_size) {
        say(where + "'" + name + "' is set at " + std::to_string(size) + " pt");
      }
      if (!t.box.inside(sheet)) say(where + "'" + name + "' leaves the page at " + box_text(t.box));
      items.push_back(
          Item{t.box, true, t.role == TextRole::name || t.role == TextRole::support, i});
    }
    for (std::size_t i = 0; i < page.segments.size(); ++i) {
      const Segment& s = page.segments[i];
      // Half the width goes on all four sides: width 1 from (10, 20) to (50, 20) gives 9.5, 19.5 -
      // 50.5, 20.5.
      const double h = figure.strokes[s.stroke].width / 2;
      items.push_back(Item{Box{std::min(s.a.x, s.b.x) - h, std::min(s.a.y, s.b.y) - h,
                               std::max(s.a.x, s.b.x) + h, std::max(s.a.y, s.b.y) + h},
                           false, false, i});
    }
    // A sweep down the page: each item against the ones that start above
    // its bottom.
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.box.top < b.box.top; });
    // Points into `items`, which must not grow or be reordered from here on.
    std::vector<const Item*> active;
    for (const Item& it : items) {
      // Later items start no higher, so a box ending at or above this top can meet none of them.
      active.erase(std::remove_if(active.begin(), active.end(),
                                  [&](const Item* a) { return a->box.bottom <= it.box.top; }),
                   active.end());
      for (const Item* a : active) {
        // Branches join their connectors, so lines may meet freely.
        if (!a->is_text && !it.is_text) continue;
        if (!a->box.intersects(it.box)) continue;
        if (a->is_text && it.is_text) {
          say(where + "'" + std::string(page.text_of(page.texts[a->index])) + "' and '" +
              std::string(page.text_of(page.texts[it.index])) + "' overlap");
        } else if (a->is_name || it.is_name) {
          // Just one of the two is a text here, so the one flagged is_name indexes page.texts.
          const Item& name = a->is_name ? *a : it;
          say(where + "'" + std::string(page.text_of(page.texts[name.index])) +
              "' lies over a line");
        }
      }
      active.push_back(&it);
    }
  }
  return problems;
}

}  // namespace treeplot::figure
