// What every raster device's encoder does: write its start sequence, turn the
// first rows of the strip's table into the device's bytes each time a strip
// (or a band of one) is finished, and write its end sequence. One encoder per
// device, each in its own file; make_encoder is the one place that picks it.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/sink.h"
#include "raster/strip.h"

namespace treeplot::raster {

class RasterEncoder {
 public:
  virtual ~RasterEncoder() = default;
  virtual void start() = 0;
  // Writes buffers 0 ... rows_out-1 of the table; rows_span is the number of
  // page rows the call stands for (only the LaserJet moves by it). Raises
  // strip.bytes_written by the device's own count.
  virtual void dump_strip(RasterStrip& strip, int32_t rows_out, int32_t rows_span) = 0;
  virtual void finish() = 0;
};

// The dot-matrix printers, which print one pass of the head per strip.
std::unique_ptr<RasterEncoder> make_epson_encoder(Sink& sink, int32_t raster_width);
std::unique_ptr<RasterEncoder> make_okidata_encoder(Sink& sink, int32_t raster_width);
std::unique_ptr<RasterEncoder> make_prowriter_encoder(Sink& sink, int32_t raster_width);
std::unique_ptr<RasterEncoder> make_toshiba_encoder(Sink& sink, int32_t raster_width);

// What sets one dot-matrix printer apart; the rest of a pass (nothing for a
// blank strip, the trimmed column count, LF CR after every pass, the byte
// count) is the same for all of them and lives in make_pass_encoder.
struct PassPrinter {
  std::string_view start;   // written once before the first strip
  std::string_view finish;  // written once after the last strip; may be empty
  // Writes the graphics command for n columns and their data from the
  // strip's buffers; returns the bytes it counts.
  int64_t (*send_pass)(Sink& sink, const RasterStrip& strip, int32_t n);
};
std::unique_ptr<RasterEncoder> make_pass_encoder(Sink& sink, int32_t raster_width, const PassPrinter& printer);

// The page images, one row buffer per page row. page_rows is the image's
// height in the PCX header.
std::unique_ptr<RasterEncoder> make_pcx_encoder(Sink& sink, int32_t raster_width, int32_t page_rows);
// laserjet_dpi is 75, 150 or 300; any other value writes no resolution.
std::unique_ptr<RasterEncoder> make_laserjet_encoder(Sink& sink, int32_t raster_width, int32_t laserjet_dpi);
// width and height are the header's "#define" values.
std::unique_ptr<RasterEncoder> make_xbitmap_encoder(Sink& sink, int32_t raster_width, int64_t width,
                                                    int64_t height);

// Dot columns a printer pass must send: 1 + the last byte index below
// raster_width that is non-zero in any of buffers 0 ... rows_out-1; 0 when all
// are blank. Blank columns at the right end are not sent.
int32_t trimmed_columns(const RasterStrip& strip, int32_t rows_out, int32_t raster_width);

// Room for put_count's text: a sign and 19 digits, or the field.
constexpr std::size_t count_room = 24;

// A byte count or move of the printer streams: "%Wld" (fill ' ') or "%0Wld"
// (fill '0', the zeros after any sign), width at most 20, at `out`, which
// has count_room chars free. Returns the end.
char* put_count(char* out, int64_t v, int width, char fill);

// "<prefix><count><suffix>", one write.
void write_count(Sink& sink, std::string_view prefix, int64_t v, int width, char fill,
                 std::string_view suffix);

}  // namespace treeplot::raster
