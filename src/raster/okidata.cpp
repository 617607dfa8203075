// Okidata: one pass of eight dots per strip, top dot in bit 7; the column
// count goes in two seven-bit halves.
#include "raster/encoder.h"

namespace treeplot::raster {
namespace {

// ESC "%" "1" high low: n column bytes follow, n = 128 * high + low.
int64_t send_okidata_pass(Sink& sink, const RasterStrip& strip, int32_t n) {
  sink.write("\x1b" "%" "1", 3);
  sink.put_byte(n / 128);
  sink.put_byte(n % 128);
  sink.write(reinterpret_cast<const char*>(strip.rows[0].data()), static_cast<std::size_t>(n));
  return n + 5;
}

}  // namespace

std::unique_ptr<RasterEncoder> make_okidata_encoder(Sink& sink, int32_t raster_width) {
  // ESC "%" "9" 16: line spacing of 16/144 inch, one pass; the printer needs
  // no closing sequence.
  return make_pass_encoder(sink, raster_width, {"\x1b" "%" "9" "\x10", "", send_okidata_pass});
}

}  // namespace treeplot::raster
