/*
 * Finds the room a string takes in a font, by estimate, from memory or from a real font library.
 * The estimate multiplies a fixed advance by the count of UTF-8 characters. The remembering
 * measurer wraps another one and asks it only for strings and fonts it does not hold. The font
 * measurer comes from a module loaded at run time, and failure to get it ends in a RunStop.
 */
#include "text/measure.h"

#include "base/module.h"
#include "base/stop.h"
#include "text/font_module.h"

namespace treeplot::text {

std::size_t utf8_length(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size(); ++n) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A sequence cut short, or a continuation byte out of place, counts one
    // character per byte that cannot start or continue a sequence.
    std::size_t k = 1;
    // Stops at the first byte that is no continuation, so C3 A9 counts as one character but C3 41
    // as two. Since k starts at 1, the outer loop advances even on malformed text.
    while (k < len && i + k < utf8.size() &&
           (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80) {
      ++k;
    }
    i += k;
  }
  return n;
}

TextExtent FixedMeasurer::measure(std::string_view utf8, const FontSpec& font) {
  TextExtent e;
  e.width = advance_ * font.size_pt * static_cast<double>(utf8_length(utf8));
  e.ascent = ascent_ * font.size_pt;
  e.descent = descent_ * font.size_pt;
  return e;
}

TextExtent RememberingMeasurer::measure(std::string_view utf8, const FontSpec& font) {
  // The key joins everything that affects the result. The null ends the family name and the size
  // has a fixed length, so neighbouring fields do not run together.
  key_.assign(font.family);
  key_.push_back('\0');
  key_.append(reinterpret_cast<const char*>(&font.size_pt), sizeof font.size_pt);
  key_.push_back(font.italic ? 'i' : '-');
  key_.push_back(font.bold ? 'b' : '-');
  key_.append(utf8.data(), utf8.size());
  const auto known = known_.find(key_);
  if (known != known_.end()) return known->second;
  const TextExtent e = inner_->measure(utf8, font);
  // A full table is emptied as a whole before the new entry goes in, which bounds its memory;
  // dropped strings are simply measured again.
  if (known_.size() >= most_) known_.clear();
  known_.emplace(key_, e);
  return e;
}

std::unique_ptr<TextMeasurer> make_font_measurer() {
  // The same library the devices load: dlopen counts a second opening and
  // hands back the same module.
  static const LoadedModule module = LoadedModule::open("treeplot_cairo.so", module_folders());
  std::string error;
  void* entry = module.symbol("treeplot_make_text_measurer", error);
  if (entry == nullptr) {
    throw RunStop(
        "\nNames cannot be measured in a font: the module treeplot_cairo cannot be "
        "loaded: " +
            error + "\n",
        device_failure_status);
  }
  const auto make = reinterpret_cast<MakeTextMeasurer>(entry);
  // The module hands over ownership, so the pointer is wrapped before the null test.
  std::unique_ptr<TextMeasurer> measurer(make());
  if (!measurer) {
    throw RunStop(
        "\nNames cannot be measured in a font: Pango found no font through "
        "fontconfig.\n",
        device_failure_status);
  }
  return measurer;
}

}  // namespace treeplot::text
