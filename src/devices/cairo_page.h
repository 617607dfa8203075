// The drawing shared by the devices that cairo writes (SVG, PDF, PNG): one
// page the size of the plotting surface, the pen's moves and lines as cairo
// paths with round caps and joins, the line widths of the pen, and labels
// in a named font where the format keeps text. Each format's file makes the
// surface and says how its bytes leave it.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "devices/device.h"
#include "drawing/pen.h"

namespace treeplot {

// cairo's stream callback into a Sink. A write error thrown by the sink
// cannot pass through cairo's C code: it is kept here, cairo is told the
// write failed, and rethrow() raises it once cairo has returned.
class SinkStream {
 public:
  explicit SinkStream(Sink& sink) : sink_(sink) {}
  static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length);
  void rethrow() const;

 private:
  Sink& sink_;
  std::exception_ptr failure_;
};

// The page size of a surface in its own units (points or pixels).
struct CairoPageSize {
  double width = 0.0;
  double height = 0.0;
};

class CairoDevice : public Device, private PrinterText {
 public:
  // `native_per_cm`: the surface's own units (points, pixels) per cm; the
  // device's units per cm are mapped onto them. A line narrower than
  // `thin_below` (in those units) is drawn `thinnest_line` wide.
  struct ThinLines {
    double thin_below;
    double thinnest_line;
  };
  CairoDevice(const DeviceContext& context, double native_per_cm, ThinLines thin, bool keeps_text);
  ~CairoDevice() override;

  void start(int32_t tip_count) final;
  void pen(PenAction action, double x, double y) final;
  void pen_changed(PenChoice which) final;
  void finish() final;
  PrinterText* printer_text() final { return keeps_text_ ? this : nullptr; }

  // Lines drawn before the path is stroked and begun again: cairo keeps a
  // path's points until it is stroked, and a vector surface records every
  // stroke, so pieces of this size hold memory to a small bound per piece
  // while sparing the per-stroke cost of stroking at every move.
  static constexpr int segments_per_stroke = 1000;

  // cairo keeps every coordinate on the surface in 24.8 fixed point: a page
  // side beyond 2^23 - 1 of the surface's units cannot be drawn (the
  // drawing fails when the page is shown, or worse), so such a page is
  // refused before anything is drawn.
  static constexpr double largest_side = 8388607.0;

 protected:
  // The surface of the page, writing into `stream` where the format
  // streams; null or a surface in error when it cannot be made.
  virtual cairo_surface_t* make_surface(SinkStream& stream, const CairoPageSize& page) = 0;
  // After the drawing: an image format writes its bytes now.
  virtual void write_page(cairo_surface_t* surface, SinkStream& stream) {
    (void)surface;
    (void)stream;
  }
  // The format's name in messages.
  virtual const char* format_name() const = 0;

 private:
  void show(const char* text, int count, double size, double x, double y, double angle,
            const std::string& font_name) override;
  void stroke_path();
  void check(cairo_status_t status) const;
  double page_y(double y) const { return page_height_units_ - y; }
  // The pen's width as cairo strokes it, in device units.
  double stroke_width() const;
  // Marks the page as drawn on when the box from (x0, y0) to (x1, y1),
  // grown by `reach` all round, meets the page.
  void note_ink(double x0, double y0, double x1, double y1, double reach);

  double native_per_cm_;
  ThinLines thin_;  // surface units
  bool keeps_text_;
  SinkStream stream_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  double page_height_units_ = 0.0;  // the surface's height in device units
  double page_width_units_ = 0.0;   // and its width
  ThinLines thin_units_{0.0, 0.0};  // thin_ in device units
  bool inked_ = false;              // something has been drawn on the page
  int segments_ = 0;                // lines in the path not yet stroked
  bool has_point_ = false;          // the path has a current point
  double last_x_ = 0.0;             // the pen's position, device units
  double last_y_ = 0.0;
};

// A vector format that cairo streams as it draws (SVG, PDF): one page in
// points, labels kept as text. Only its surface differs from the other's.
struct CairoVectorFormat {
  const char* name;  // in messages
  // cairo's surface for the format, writing through a stream callback.
  cairo_surface_t* (*create_for_stream)(cairo_write_func_t write, void* closure,
                                        double width_in_points, double height_in_points);
  // The format's own settings, on a surface made without error.
  void (*prepare)(cairo_surface_t* surface);
};

std::unique_ptr<Device> make_cairo_vector_device(const DeviceContext& context,
                                                 const CairoVectorFormat& format);

// Text for cairo, which takes UTF-8 only (anything else puts the whole
// drawing in an error state): bytes of 0x80 and above are read as Latin-1,
// control characters become blanks.
std::string label_utf8(const char* text, int count);

}  // namespace treeplot
