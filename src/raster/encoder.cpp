// Pieces the dot-matrix encoders share.
#include "raster/encoder.h"

#include <algorithm>
#include <cstring>

#include "base/numbers.h"

namespace treeplot::raster {

namespace {

// Holds what the printers share, while the printer's own command format comes in through
// send_pass, so a new printer needs only a PassPrinter and no subclass.
class PassEncoder final : public RasterEncoder {
 public:
  PassEncoder(Sink& sink, int32_t raster_width, const PassPrinter& printer)
      : sink_(sink), width_(raster_width), printer_(printer) {}

  void start() override { sink_.write(printer_.start); }

  void dump_strip(RasterStrip& strip, int32_t rows_out, int32_t) override {
    if (!strip.empty) {
      const int32_t n = trimmed_columns(strip, rows_out, width_);
      strip.bytes_written += printer_.send_pass(sink_, strip, n);
    }
    // A blank strip still moves the paper by one pass.
    sink_.write("\n\r", 2);
  }

  void finish() override { sink_.write(printer_.finish); }

 private:
  Sink& sink_;
  int32_t width_;
  // The copy holds views and not the text itself, so the start and finish strings must outlive the
  // encoder; string literals do.
  PassPrinter printer_;
};

}  // namespace

std::unique_ptr<RasterEncoder> make_pass_encoder(Sink& sink, int32_t raster_width, const PassPrinter& printer) {
  return std::make_unique<PassEncoder>(sink, raster_width, printer);
}

int32_t trimmed_columns(const RasterStrip& strip, int32_t rows_out, int32_t raster_width) {
  int32_t n = 0;
  // A negative rows_out becomes 0 before the cast, which would otherwise wrap it to a huge count.
  const auto buffers = std::min(strip.rows.size(), static_cast<std::size_t>(std::max(rows_out, 0)));
  for (std::size_t r = 0; r < buffers; ++r) {
    const RowBuffer& row = strip.rows[r];
    const auto limit = std::min(row.size(), static_cast<std::size_t>(std::max(raster_width, 0)));
    // Scans from the right and stops at the widest column found so far: once one row gives n = 50,
    // later rows are checked only beyond column 50 and can only raise n.
    for (std::size_t c = limit; c > static_cast<std::size_t>(n); --c) {
      if (row[c - 1] != 0) {
        n = static_cast<int32_t>(c);
        break;
      }
    }
  }
  return n;
}

char* put_count(char* out, int64_t v, int width, char fill) {
  if (width < 0) width = 0;
  // Together with the lower clamp, this keeps the padded field within count_room.
  if (width > 20) width = 20;
  if (fill != '0') return write_long(out, out + count_room, static_cast<long>(v), width);
  char digits[count_room];
  const char* end = write_long(digits, digits + sizeof digits, static_cast<long>(v), 0);
  const std::size_t length = static_cast<std::size_t>(end - digits);
  const std::size_t sign = v < 0 ? 1 : 0;
  const std::size_t field = static_cast<std::size_t>(width);
  // For v = -42 and width 5, the digits are "-42", so length is 3, sign 1 and zeros 2, which gives
  // "-0042". A number longer than the field gets no zeros and is not cut.
  const std::size_t zeros = length < field ? field - length : 0;
  std::memcpy(out, digits, sign);
  std::memset(out + sign, '0', zeros);
  std::memcpy(out + sign + zeros, digits + sign, length - sign);
  return out + zeros + length;
}

void write_count(Sink& sink, std::string_view prefix, int64_t v, int width, char fill,
                 std::string_view suffix) {
  sink.write(prefix);
  char text[count_room];
  sink.write(text, static_cast<std::size_t>(put_count(text, v, width, fill) - text));
  sink.write(suffix);
}

}  // namespace treeplot::raster
