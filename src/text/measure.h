// How wide and tall a name is in a font: the one question the figure's
// layout asks of text. The real answer comes from Pango with fontconfig
// (the font's own advances, kerning and fallback for scripts the family
// lacks), loaded from the cairo module only by a run that draws a figure;
// the fixed measurer gives round numbers for tests of the layout.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace treeplot::text {

struct FontSpec {
  std::string family = "DejaVu Sans";
  double size_pt = 10;
  bool italic = false;
  bool bold = false;
};

inline bool operator==(const FontSpec& a, const FontSpec& b) {
  return a.family == b.family && a.size_pt == b.size_pt && a.italic == b.italic && a.bold == b.bold;
}
inline bool operator!=(const FontSpec& a, const FontSpec& b) { return !(a == b); }

// In points. `width` is the advance of the whole line (where the next text
// would start); `ascent` and `descent` are the font's line box above and
// below the baseline (both positive), the same for every text in one font,
// so names of one size line up and their boxes stack without gaps.
struct TextExtent {
  double width = 0, ascent = 0, descent = 0;
};

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // `utf8` is one line; bytes that are not UTF-8 are measured as U+FFFD, as
  // the renderers draw them. Widths are proportional to font.size_pt (no
  // hinting), so a layout that tries several sizes may measure once and
  // scale.
  virtual TextExtent measure(std::string_view utf8, const FontSpec& font) = 0;
};

// Every character (one UTF-8 sequence, a stray byte counts as one) is
// `advance` ems wide; ascent and descent are fixed fractions of the size.
class FixedMeasurer final : public TextMeasurer {
 public:
  explicit FixedMeasurer(double advance = 0.6, double ascent = 0.8, double descent = 0.2)
      : advance_(advance), ascent_(ascent), descent_(descent) {}
  TextExtent measure(std::string_view utf8, const FontSpec& font) override;

 private:
  double advance_, ascent_, descent_;
};

// Answers a text it has measured before in the same font from memory, and
// asks `inner` otherwise: the trees of a batch (a posterior sample, the
// gene trees of one study) name the same taxa again and again, and shaping
// a name is most of a small tree's time. The answers are `inner`'s own, so
// the drawings are the same bytes. At most `most` texts are kept; when one
// more comes, everything kept is forgotten and the keeping starts again.
// Like the measurer it holds, it is for one thread.
class RememberingMeasurer final : public TextMeasurer {
 public:
  explicit RememberingMeasurer(std::unique_ptr<TextMeasurer> inner, std::size_t most = 1 << 16)
      : inner_(std::move(inner)), most_(most) {}
  TextExtent measure(std::string_view utf8, const FontSpec& font) override;

 private:
  std::unique_ptr<TextMeasurer> inner_;
  std::size_t most_;
  // The font and the text in one key: the family, the size's bytes, the
  // two styles, then the text.
  std::unordered_map<std::string, TextExtent> known_;
  std::string key_;
};

// The real measurer (Pango, fontconfig), made by the cairo module, which is
// loaded on the first call. Throws RunStop when the module cannot be loaded.
// One measurer keeps a cache per font; it is not to be shared by threads.
std::unique_ptr<TextMeasurer> make_font_measurer();

// The number of characters in `utf8` as the fixed measurer counts them.
std::size_t utf8_length(std::string_view utf8);

}  // namespace treeplot::text
