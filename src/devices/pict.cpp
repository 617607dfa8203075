// MacDraw PICT, QuickDraw picture version 1: a 512-byte file header, the
// picture size and frame, then Line and PnSize opcodes; all words big-endian.
// Every byte is counted, so the trailer can write the real picture size.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "devices/device.h"
#include "run/context.h"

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

void add_count(RunContext& ctx, uint32_t bytes) {
  // Wraps rather than overflows; only the low 16 bits are ever written.
  ctx.pen.pict_byte_count =
      static_cast<int32_t>(static_cast<uint32_t>(ctx.pen.pict_byte_count) + bytes);
}

void put_byte(RunContext& ctx, int byte) {
  std::fputc(byte, ctx.files.plot_file);
  add_count(ctx, 1);
}

void put_word(RunContext& ctx, int32_t v) {
  write_word(ctx.files.plot_file, v);
  add_count(ctx, 2);
}

void put_pen_size(RunContext& ctx, int32_t s) {
  put_byte(ctx, op_pen_size);
  put_word(ctx, s);  // height
  put_word(ctx, s);  // width
}

void put_frame(RunContext& ctx) {
  put_word(ctx, frame_top);
  put_word(ctx, frame_left);
  put_word(ctx, frame_bottom);
  put_word(ctx, frame_right);
}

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

// The pen size for the current line width, never 0 (QuickDraw draws nothing).
int32_t whole_pen_size(double width) {
  const int32_t s = device_round(width);
  return s == 0 ? 1 : s;
}

void put_line(RunContext& ctx, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  put_byte(ctx, op_line);  // from (v, h) to (v, h)
  put_word(ctx, y0);
  put_word(ctx, x0);
  put_word(ctx, y1);
  put_word(ctx, x1);
}

class PictDevice final : public Device {
 public:
  void parameters(RunContext&) override {}  // one fixed page, nothing to ask

  void start_plot(RunContext& ctx, int32_t) override {
    // init_plotter has reopened the file "wb" (a binary kind).
    ctx.pen.pict_byte_count = 0;
    for (long i = 0; i < file_header_bytes; ++i) put_byte(ctx, 0);
    put_word(ctx, 1000);  // picture size, overwritten by the trailer
    put_frame(ctx);
    put_byte(ctx, op_version);
    put_byte(ctx, 0x01);
    put_byte(ctx, op_short_comment);  // comment kind 130
    put_byte(ctx, 0x00);
    put_byte(ctx, 0x82);
    put_byte(ctx, op_clip_region);
    put_word(ctx, 10);  // region size: the size word and the frame
    put_frame(ctx);
    ctx.pen.pict_pen_size = 0;
    put_pen_size(ctx, whole_pen_size(ctx.pen.line_width));
  }

  void pen(RunContext& ctx, PenAction action, double x, double y) override {
    PenState& p = ctx.pen;
    const int32_t xi = device_round(x);
    const int32_t yi = device_round(ctx.device.paper_height * ctx.device.y_units_per_cm - y);
    if (action == PenAction::pen_down) {
      if (p.line_width > 5.0) {
        // The square QuickDraw pen is narrowed for slanting lines so that
        // their apparent width stays line_width. A line of no length has no
        // slant: it keeps the pen size in effect.
        const double dx = x - p.last_user_x, dy = y - p.last_user_y;
        const double run = std::fabs(dx) + std::fabs(dy);
        if (run > 0.0) {
          const int32_t s = whole_pen_size(p.line_width * std::sqrt(dx * dx + dy * dy) / run);
          if (s != p.pict_pen_size) {
            put_pen_size(ctx, s);
            p.pict_pen_size = s;
          }
        }
      }
      const double top = ctx.device.paper_height * ctx.device.y_units_per_cm;
      double x0 = p.last_user_x, y0 = top - p.last_user_y, x1 = x, y1 = top - y;
      const bool inside = std::fabs(x0) <= word_limit && std::fabs(y0) <= word_limit &&
                          std::fabs(x1) <= word_limit && std::fabs(y1) <= word_limit;
      if (inside) {
        put_line(ctx, p.last_x, p.last_y, xi, yi);
      } else if (clip_to_words(x0, y0, x1, y1)) {
        put_line(ctx, device_round(x0), device_round(y0), device_round(x1), device_round(y1));
      }
    }
    p.last_user_x = x;
    p.last_user_y = y;
    p.last_x = xi;
    p.last_y = yi;
  }

  void pen_changed(RunContext& ctx, PenChoice) override {
    put_pen_size(ctx, whole_pen_size(ctx.pen.line_width));
    // The pen now in effect is not the one the line case last chose: make
    // the next thick line set its own size again.
    ctx.pen.pict_pen_size = 0;
  }

  void end_plot(RunContext& ctx) override {
    put_byte(ctx, op_short_comment);  // comment kind 130
    put_byte(ctx, 0x00);
    put_byte(ctx, 0x82);
    put_byte(ctx, op_end_of_picture);
    put_byte(ctx, 0x00);
    // The picture size counts from the size word itself to the end, not the
    // 512-byte file header; a version 1 picture keeps only its low 16 bits.
    const uint32_t size = static_cast<uint32_t>(ctx.pen.pict_byte_count) -
                          static_cast<uint32_t>(file_header_bytes);
    std::FILE* f = ctx.files.plot_file;
    std::fseek(f, file_header_bytes, SEEK_SET);
    write_word(f, static_cast<int32_t>(size & 0xFFFFu));
    std::fseek(f, 0, SEEK_END);
  }
};

}  // namespace

Device& pict_device() {
  static PictDevice device;
  return device;
}

}  // namespace treeplot
