// Prowriter / Imagewriter: one pass of eight dots per strip, top dot in bit 0;
// the column count goes as four decimal digits.
#include "raster/encoder.h"

namespace treeplot::raster {
namespace {

// ESC "S" dddd: n column bytes of graphics follow.
int64_t send_prowriter_pass(Sink& sink, const RasterStrip& strip, int32_t n) {
  write_count(sink, "\x1bS", n, 4, '0', "");
  sink.write(reinterpret_cast<const char*>(strip.rows[0].data()), static_cast<std::size_t>(n));
  return n + 6;
}

}  // namespace

std::unique_ptr<RasterEncoder> make_prowriter_encoder(Sink& sink, int32_t raster_width) {
  // ESC "T" "16": line spacing of 16/144 inch, one pass;
  // ESC "A": back to the printer's text line spacing.
  return make_pass_encoder(sink, raster_width, {"\x1b" "T16", "\x1b" "A", send_prowriter_pass});
}

}  // namespace treeplot::raster
