// MacDraw PICT, QuickDraw picture version 1: a 512-byte file header, the
// picture size and frame, then Line and PnSize opcodes; all words big-endian.
// The sink counts every byte, so the trailer can write the real picture size.
#include <cmath>
#include <cstdint>
#include <memory>

#include "base/sink.h"
#include "devices/device.h"

namespace treeplot {
namespace {

// QuickDraw version 1 opcodes.
constexpr int op_pen_size = 0x07;
constexpr int op_line = 0x20;
constexpr int op_version = 0x11;
constexpr int op_short_comment = 0xA0;
constexpr int op_clip_region = 0x01;
constexpr int op_end_of_picture = 0xFF;

constexpr long file_header_bytes = 512;  // application header, ignored by QuickDraw
// Portrait US letter in points: top, left, bottom, right.
constexpr int32_t frame_top = 1, frame_left = 1, frame_bottom = 792, frame_right = 612;

// QuickDraw points are signed 16-bit words: a point beyond them (a fixed
// scale running metres off the page) would wrap round and land on the page.
// The line is cut where it leaves the word range instead (Liang-Barsky), and
// a line wholly beyond it is left out. Nothing there is on the page anyway.
constexpr double word_limit = 32767.0;

bool clip_to_words(double& x0, double& y0, double& x1, double& y1) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 + word_limit, word_limit - x0, y0 + word_limit, word_limit - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;  // parallel to this edge and beyond it
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  const double sx = x0, sy = y0;
  x0 = sx + t0 * dx;
  y0 = sy + t0 * dy;
  x1 = sx + t1 * dx;
  y1 = sy + t1 * dy;
  return true;
}

// The pen size for the current line width, at least 1: QuickDraw draws
// nothing with a pen of 0, and a negative width (a negative character
// height or fixed scale) would give a negative size.
int32_t whole_pen_size(double width) {
  const int32_t s = device_round(width);
  return s < 1 ? 1 : s;
}

// A 16-bit big-endian word at `out`: the low 16 bits of v, two's complement.
char* put_word(char* out, int32_t v) {
  out[0] = static_cast<char>(high_byte(v));
  out[1] = static_cast<char>(low_byte(v));
  return out + 2;
}

class PictDevice final : public Device {
 public:
  using Device::Device;

  // The file has been reopened "wb" (a binary kind) and the sink made over
  // it, so the sink's offset counts every byte of the file.
  void start(int32_t) override {
    Sink& out = sink();
    out.keep_for_patch();  // a pipe holds every byte until the size word is known
    const char header[file_header_bytes] = {};
    out.write(header, sizeof header);
    out.put_word(1000);  // picture size, overwritten by the trailer
    put_frame();
    out.put_byte(op_version);
    out.put_byte(0x01);
    out.put_byte(op_short_comment);  // comment kind 130
    out.put_byte(0x00);
    out.put_byte(0x82);
    out.put_byte(op_clip_region);
    out.put_word(10);  // region size: the size word and the frame
    put_frame();
    pen_size_ = 0;
    put_pen_size(whole_pen_size(widths().line_width));
  }

  void pen(PenAction action, double x, double y) override {
    const double top = settings().paper_height * settings().y_units_per_cm;
    const int32_t xi = device_round(x);
    const int32_t yi = device_round(top - y);
    if (action == PenAction::pen_down) {
      const double line_width = widths().line_width;
      if (line_width > 5.0) {
        // The square QuickDraw pen is narrowed for slanting lines so that
        // their apparent width stays line_width. A line of no length has no
        // slant: it keeps the pen size in effect.
        const double dx = x - last_user_x_, dy = y - last_user_y_;
        const double run = std::fabs(dx) + std::fabs(dy);
        if (run > 0.0) {
          const int32_t s = whole_pen_size(line_width * std::sqrt(dx * dx + dy * dy) / run);
          if (s != pen_size_) {
            put_pen_size(s);
            pen_size_ = s;
          }
        }
      }
      double x0 = last_user_x_, y0 = top - last_user_y_, x1 = x, y1 = top - y;
      const bool inside = std::fabs(x0) <= word_limit && std::fabs(y0) <= word_limit &&
                          std::fabs(x1) <= word_limit && std::fabs(y1) <= word_limit;
      if (inside) {
        put_line(last_x_, last_y_, xi, yi);
      } else if (clip_to_words(x0, y0, x1, y1)) {
        put_line(device_round(x0), device_round(y0), device_round(x1), device_round(y1));
      }
    }
    last_user_x_ = x;
    last_user_y_ = y;
    last_x_ = xi;
    last_y_ = yi;
  }

  void pen_changed(PenChoice) override {
    put_pen_size(whole_pen_size(widths().line_width));
    // The pen now in effect is not the one the line case last chose: make
    // the next thick line set its own size again.
    pen_size_ = 0;
  }

  void finish() override {
    Sink& out = sink();
    out.put_byte(op_short_comment);  // comment kind 130
    out.put_byte(0x00);
    out.put_byte(0x82);
    out.put_byte(op_end_of_picture);
    out.put_byte(0x00);
    // The picture size counts from the size word itself to the end, not the
    // 512-byte file header; a version 1 picture keeps only its low 16 bits.
    const uint64_t size = out.offset() - static_cast<uint64_t>(file_header_bytes);
    const char word[2] = {static_cast<char>(high_byte(static_cast<int32_t>(size & 0xFFFFu))),
                          static_cast<char>(low_byte(static_cast<int32_t>(size & 0xFFFFu)))};
    // A plot file that cannot be rewritten (a pipe) keeps the placeholder.
    out.patch(static_cast<uint64_t>(file_header_bytes), word, sizeof word);
  }

 private:
  void put_pen_size(int32_t s) {
    char record[5] = {static_cast<char>(op_pen_size)};
    put_word(put_word(record + 1, s), s);  // height, width
    sink().write(record, sizeof record);
  }

  void put_frame() {
    sink().put_word(frame_top);
    sink().put_word(frame_left);
    sink().put_word(frame_bottom);
    sink().put_word(frame_right);
  }

  // From (v, h) to (v, h): one write per record.
  void put_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    char record[9] = {static_cast<char>(op_line)};
    put_word(put_word(put_word(put_word(record + 1, y0), x0), y1), x1);
    sink().write(record, sizeof record);
  }

  int32_t pen_size_ = 0;      // 0 = not known, the next thick line sets it
  double last_user_x_ = 0.0;  // the previous point, as it was given
  double last_user_y_ = 0.0;
  int32_t last_x_ = 0;  // the same, made whole, y from the top
  int32_t last_y_ = 0;
};

}  // namespace

std::unique_ptr<Device> make_pict_device(const DeviceContext& context) {
  return std::make_unique<PictDevice>(context);
}

}  // namespace treeplot
