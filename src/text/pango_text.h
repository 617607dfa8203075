// Text through Pango inside the cairo module: one object both measures
// names and draws them, so a name drawn takes exactly the room that was
// measured for it. Fonts come from fontconfig; a character the family lacks
// is drawn from whichever installed font has it.
//
// Most names are Latin (or Greek, Cyrillic) in one font: those are shaped
// once by HarfBuzz through pango_shape, without a whole PangoLayout (its
// itemising and line breaking cost more than the shaping), and are measured
// at one reference size and scaled, since glyph advances are unhinted and
// so proportional to the size. Any other text (fallback fonts, scripts
// written right to left or shaped across fonts) goes through a PangoLayout.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/measure.h"

typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFont PangoFont;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoGlyphString PangoGlyphString;

namespace treeplot::text {

class PangoText {
 public:
  // Throws RunStop when fontconfig gives no font at all.
  PangoText();
  ~PangoText();
  PangoText(const PangoText&) = delete;
  PangoText& operator=(const PangoText&) = delete;

  TextExtent measure(std::string_view utf8, const FontSpec& font);
  // Draws `utf8` in the current source colour with the start of its
  // baseline at (x, y) of the user space of `cr`, turned `angle` degrees
  // counterclockwise as seen with y downwards. On a PDF or PostScript
  // surface the glyphs carry their text, so the name can be searched and
  // copied; the font is embedded as a subset by cairo.
  void draw(cairo_t* cr, std::string_view utf8, const FontSpec& font, double x, double y,
            double angle = 0);

 private:
  struct Face;
  struct Shaped;
  Face& face(const FontSpec& font);
  // Fills `glyphs` and returns true when `utf8` can be shaped in the face's
  // one font; false sends the text through a layout.
  bool shape_simple(Face& f, const std::string& utf8, PangoGlyphString* glyphs);
  PangoLayout* layout_for(Face& f, const std::string& utf8);

  PangoFontMap* map_ = nullptr;
  PangoContext* context_ = nullptr;
  PangoGlyphString* glyphs_ = nullptr;  // reused for every shaping
  std::unordered_map<std::string, std::unique_ptr<Face>> faces_;
  std::string valid_;  // the text made valid UTF-8, reused
};

// The measurer the module hands to the figure's layout.
class PangoMeasurer final : public TextMeasurer {
 public:
  TextExtent measure(std::string_view utf8, const FontSpec& font) override {
    return text_.measure(utf8, font);
  }

 private:
  PangoText text_;
};

// The size names are shaped at before scaling to the size asked for.
constexpr double reference_size_pt = 100.0;

// `utf8` with every byte that does not belong to a UTF-8 sequence (and
// every control character, which would break the line or vanish) replaced
// by U+FFFD, written into `out`.
void make_valid_utf8(std::string_view utf8, std::string& out);

}  // namespace treeplot::text
