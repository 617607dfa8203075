// Measuring text in a real font. All lengths are in points (1/72 inch).
// The figure model stores a FontSpec per text and the extent measured here;
// the renderers draw with the same font, so what is measured is what is drawn.
#pragma once

#include <string>
#include <string_view>

namespace treeplot::text {

struct FontSpec {
  std::string family = "DejaVu Sans";
  double size_pt = 10;
  bool italic = false;
  bool bold = false;
};

// The advance width along the baseline, and the heights above (ascent) and
// below (descent, positive downwards) the baseline of the inked text.
struct TextExtent {
  double width = 0, ascent = 0, descent = 0;
};

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual TextExtent measure(std::string_view utf8, const FontSpec& font) = 0;
};

}  // namespace treeplot::text
