// What a figure layout is asked for: the look, the page and the format's
// limits. All lengths in points.
#pragma once

#include <cmath>
#include <optional>
#include <string>

#include "figure/model.h"
#include "text/measure.h"

namespace treeplot::figure {

// The automatic page's width (an A4 sheet's) and its margin.
constexpr double a4_width = 595.2756;   // 210 mm
constexpr double a4_height = 841.8898;  // 297 mm
constexpr double letter_width = 612;
constexpr double letter_height = 792;

enum class Lengths { automatic, yes, no };
enum class ScaleBar { off, automatic, fixed };

struct FigureSettings {
  // The names' font; its size is the size they are set in unless the page
  // is too small for it, down to min_font_size.
  text::FontSpec font;
  double min_font_size = 6;
  bool names = true;  // false: --labels none, the tree's shape alone

  // A fixed page (--page); unset: the automatic page, sheet_width wide and
  // as tall as the tips need.
  std::optional<double> page_width, page_height;
  double sheet_width = a4_width;
  double margin = 28.35;  // 1 cm

  // The format's limits: the largest page side it holds, and whether it
  // holds more than one page. A tree that needs more stops with a message
  // naming the page it needs, or continues over further pages.
  double max_page_side = INFINITY;
  bool many_pages = false;
  std::string format_name = "this format";  // for the messages
  // The page's points are a picture's pixels (a scene's image): the
  // messages name sizes in pixels, not cm.
  bool pixels = false;

  Lengths lengths = Lengths::automatic;
  ScaleBar scale_bar = ScaleBar::automatic;
  double scale_bar_length = 0;  // ScaleBar::fixed, in branch-length units

  bool support = false;               // draw TreeView::support beside the branches
  std::optional<double> support_min;  // draw only numbers at least this

  double line_width = 1;  // points
  Colour line_colour{0, 0, 0, 255};
  Colour text_colour{0, 0, 0, 255};
};

}  // namespace treeplot::figure
