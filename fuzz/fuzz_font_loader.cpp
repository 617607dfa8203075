// libFuzzer target: any bytes as a font file, then every lookup the layout
// and the labels make. The loader must give a chain that the lookups can
// walk, or stop in order. Drawing a glyph goes through the pen and the run
// context; here the walk that draws it is repeated on the store alone:
// every stroke from a glyph's start to its end mark stays inside the store.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "memory_stream.h"
#include "base/stop.h"
#include "drawing/font.h"

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

void check_font(const treeplot::StrokeFont& font, const std::uint8_t* text, std::size_t size) {
  const std::vector<int16_t>& store = font.store;
  require(font.glyph_slots.size() == 256);
  require(treeplot::nominal_height(font) != 0);
  treeplot::StrokeFont walked = font;
  walked.glyph_slots.clear();
  for (int c = 0; c < 256; ++c) {
    const unsigned char code = static_cast<unsigned char>(c);
    const int g = treeplot::find_glyph(font, code);
    require(g == treeplot::find_glyph(walked, code));
    require(g >= 1 && static_cast<std::size_t>(g) + 3 < store.size());
    require(store[static_cast<std::size_t>(g) + 1] != 0);
    for (std::size_t i = static_cast<std::size_t>(g) + 3;; ++i) {
      require(i < store.size());
      const treeplot::StrokePoint p = treeplot::decode_stroke(store[i]);
      require(p.x >= -10 && p.x <= 89 && p.y >= -35 && p.y <= 64);
      if (p.last) break;
    }
  }
  const int count = size > 64 ? 64 : static_cast<int>(size);
  const double width = treeplot::text_width(font, reinterpret_cast<const char*>(text), count);
  require(width == width);  // not NaN
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<char> bytes;
  std::FILE* f = fuzzing::open_input(bytes, data, size);
  if (f == nullptr) return 0;
  treeplot::StrokeFont font;
  try {
    treeplot::read_font(font, f, "fontfile");
    check_font(font, data, size);
  } catch (const treeplot::RunStop& stop) {
    require(stop.status != 0 && !stop.message.empty());
  }
  std::fclose(f);
  return 0;
}
