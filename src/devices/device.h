// One small interface that every output device implements. A device object
// is made fresh for each plot (and each preview) by its row's maker in the
// device table, and keeps what it remembers between calls as its own
// members: every plot starts from a known state by construction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "base/numbers.h"
#include "base/sink.h"
#include "devices/settings.h"
#include "drawing/pen.h"

namespace treeplot {

class Console;
class GraphicsScreen;
struct PlotGeometry;
struct DrawingSettings;

// The shared pen record: the line widths a plot starts with and the one in
// force, in device units.
struct PenWidths {
  double tree_line_width = 0.0;
  double label_line_width = 0.0;
  double line_width = 0.0;
};

// Whether the device draws the plot itself or a preview of it: a terminal
// preview waits for the user and clears the screen at its end.
enum class DeviceRole { plot, preview };

// What a device is made with. Its bytes go to `sink` and nowhere else.
struct DeviceContext {
  Sink& sink;
  Console& console;
  const DeviceSettings& settings;
  const PlotGeometry& geometry;
  const PenWidths& widths;
  DeviceRole role = DeviceRole::plot;
  // The user's drawing settings, for a device whose start depends on them
  // (the scene's backdrop plane); null where nobody gave them.
  const DrawingSettings* drawing = nullptr;
  // The graphics screen a screen device draws on; null for every other one.
  GraphicsScreen* screen = nullptr;
};

class Device {
 public:
  explicit Device(const DeviceContext& context) : context_(context) {}
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  virtual ~Device() = default;

  // The start of the plot, after the line widths are set.
  virtual void start(int32_t tip_count) { (void)tip_count; }
  // One move (pen_up) or line (pen_down) to a finite point in device units.
  virtual void pen(PenAction action, double x, double y) {
    (void)action;
    (void)x;
    (void)y;
  }
  // A run of finite points, in order: what pen() does for each (point i a
  // line when draws[i], else a move). A device whose pen() is hot hands it
  // to pen_each, where its own pen() is called without a virtual call.
  virtual void pen_run(const double* xs, const double* ys, const bool* draws, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      pen(draws[i] ? PenAction::pen_down : PenAction::pen_up, xs[i], ys[i]);
    }
  }
  // After line_width has been switched to `which`.
  virtual void pen_changed(PenChoice which) { (void)which; }
  // Issues the drawing: once here; a raster device draws it once per strip.
  virtual void render(const std::function<void()>& draw) { draw(); }
  // Trailer, pen park, page eject.
  virtual void finish() {}
  // Text in the device's own fonts, where its row says printer_fonts.
  virtual PrinterText* printer_text() { return nullptr; }

 protected:
  // Calls D's own pen(), D a final device class.
  template <typename D>
  static void pen_each(D& device, const double* xs, const double* ys, const bool* draws,
                       std::size_t n) {
    static_assert(std::is_final_v<D>, "pen_each calls the device's own pen() directly");
    for (std::size_t i = 0; i < n; ++i) {
      device.D::pen(draws[i] ? PenAction::pen_down : PenAction::pen_up, xs[i], ys[i]);
    }
  }
  Sink& sink() const { return context_.sink; }
  Console& console() const { return context_.console; }
  const DeviceSettings& settings() const { return context_.settings; }
  const PlotGeometry& geometry() const { return context_.geometry; }
  const PenWidths& widths() const { return context_.widths; }
  bool previewing() const { return context_.role == DeviceRole::preview; }
  // A terminal preview: the drawing stays on the screen until wait()
  // returns, then clear() wipes it. A wait that stops the run (console input
  // ended) wipes it too before the stop goes on, so that the stop's message
  // is shown as text on a clean screen.
  template <typename Wait, typename Clear>
  void hold_preview(Wait wait, Clear clear) {
    sink().flush();
    try {
      wait();
    } catch (...) {
      clear();
      sink().flush();
      throw;
    }
    clear();
  }
  // Returns when the viewer of the picture is done with it: by the record's
  // rule, else the key read at the console.
  void wait_for_viewer(ViewerKey key, const char* what) const {
    treeplot::wait_for_viewer(settings(), console(), key, what, screen());
  }
  const DrawingSettings* drawing() const { return context_.drawing; }
  GraphicsScreen* screen() const { return context_.screen; }

 private:
  DeviceContext context_;
};

// floor(v + 0.5): how a coordinate or width becomes a whole device number.
// Values beyond the int32 range are held at its ends; NaN gives 0.
int32_t device_round_any(double v);
inline int32_t device_round(double v) {
  // Every coordinate on or near a page: the floor from the truncation,
  // without a call into the maths library.
  const double t = v + 0.5;
  if (t > -1e9 && t < 1e9) {
    const auto whole = static_cast<int32_t>(t);  // toward zero
    return static_cast<double>(whole) > t ? whole - 1 : whole;
  }
  return device_round_any(v);
}

int high_byte(int32_t v);  // bits 8-15
int low_byte(int32_t v);   // bits 0-7

// The decimal digits of v ("%ld"), the way every plotter writes a number.
void write_number(Sink& sink, int32_t v);

// Room for the text of one int32_t: a sign and ten digits.
constexpr std::size_t number_room = 11;

// The same digits at `out`, which has number_room chars free; returns the
// end. Devices build a whole command with these and write it at once.
inline char* put_number(char* out, int32_t v) { return write_long(out, out + number_room, v, 0); }

}  // namespace treeplot
