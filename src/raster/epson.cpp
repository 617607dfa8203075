// Epson MX-80: one pass of eight dots per strip in the 120-dpi graphics mode,
// top dot in bit 7 of each column byte.
#include "raster/encoder.h"

namespace treeplot::raster {
namespace {

// ESC "L" n1 n2: n column bytes of double-density graphics follow.
int64_t send_epson_pass(Sink& sink, const RasterStrip& strip, int32_t n) {
  sink.write("\x1b" "L", 2);
  sink.put_byte(n % 256);
  sink.put_byte(n / 256);
  sink.write(reinterpret_cast<const char*>(strip.rows[0].data()), static_cast<std::size_t>(n));
  return n + 4;
}

}  // namespace

std::unique_ptr<RasterEncoder> make_epson_encoder(Sink& sink, int32_t raster_width) {
  // ESC "3" 24: line spacing 24/216 inch, one pass of eight dots;
  // ESC "3" "$": back to 36/216 inch, the printer's text spacing.
  return make_pass_encoder(sink, raster_width, {"\x1b" "3" "\x18", "\x1b" "3" "$", send_epson_pass});
}

}  // namespace treeplot::raster
