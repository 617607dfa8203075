// The PC graphics screen as the program sees it: the six operations of a
// small graphics-screen layer (configuration query, mode set, line style,
// move, line, clear), the adapter-to-mode table, and the pc_screen steps that
// stand on them: the screen set-up, the pen mapping and the finish.
//
// Real backends (a desktop window, braille cells in the terminal, an
// off-screen PNG picture) implement GraphicsScreen; screen_choice.h picks one.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>

#include "drawing/pen.h"

namespace treeplot {

class Console;

struct VideoConfig {
  int16_t x_pixels = 0;  // screen size in the current mode; 0 in text mode
  int16_t y_pixels = 0;
  int16_t adapter = 0;   // display adapter code
};

// Adapter codes as the configuration query reports them. Code 0 is what a
// run without any screen reports: no graphics adapter.
constexpr int16_t adapter_none = 0;
constexpr int16_t adapter_cga = 2;
constexpr int16_t adapter_hercules = 3;
constexpr int16_t adapter_mcga = 4;
constexpr int16_t adapter_ega = 5;
constexpr int16_t adapter_vga = 6;
constexpr int16_t adapter_super_vga = 7;

// The mode that stands for "back to the text screen".
constexpr int16_t text_mode = -1;

// The graphics mode drawn in on each adapter; none for an adapter the
// program cannot draw on (no display, monochrome text, unknown codes).
std::optional<int16_t> video_mode_for_adapter(int16_t adapter);

// The pixel size of each graphics mode the program selects (4, 11, 15, 18,
// 19); none for any other mode number.
struct ModeSize {
  int16_t x_pixels;
  int16_t y_pixels;
};
std::optional<ModeSize> mode_size(int16_t mode);

// One graphics screen. Coordinates are pixels, origin at the top left, y
// downwards; points off the screen are clipped, never an error. Lines are
// drawn in the one foreground colour.
class GraphicsScreen {
 public:
  GraphicsScreen() = default;
  GraphicsScreen(const GraphicsScreen&) = delete;
  GraphicsScreen& operator=(const GraphicsScreen&) = delete;
  // Every backend leaves the desktop and the terminal as it found them,
  // however the run ends.
  virtual ~GraphicsScreen() = default;

  // Fills `config` with the adapter and the pixel size of the current mode.
  virtual void query_video_config(VideoConfig& config) = 0;
  // Enters graphics mode `mode`, or the text screen for text_mode. Returns
  // false, changing nothing, when this screen does not offer the mode.
  virtual bool set_video_mode(int16_t mode) = 0;
  // 16-bit dash mask, most significant bit first; 0xFFFF is solid.
  virtual void set_line_style(uint16_t mask) = 0;
  virtual void move_to(int16_t x, int16_t y) = 0;
  // A line from the current position to (x, y), which becomes current.
  virtual void line_to(int16_t x, int16_t y) = 0;
  // Blanks `area` (0 = the whole screen; this layer has no smaller areas).
  virtual void clear_screen(int area) = 0;

  // Makes what has been drawn visible to the user: shows the window, paints
  // the terminal, or writes the picture file.
  virtual void present() = 0;
  // Keeps the presented picture alive (a window repaints itself) until
  // `console_in` has something to read. Returns at once where nothing needs
  // keeping alive or the stream is not the process's standard input.
  virtual void hold(std::istream& console_in) { (void)console_in; }

  // Where the pictures presented so far reached the user, so that a run
  // whose output is the screen can say where its picture went.
  struct Shown {
    enum class Where { nowhere, window, terminal, file };
    Where where = Where::nowhere;
    std::string file;  // the picture file written last, for Where::file
  };
  virtual Shown shown() const { return {}; }
};

// The pc_screen surface after the screen set-up: 25 x 17.5 cm whatever the
// pixel size, and the pixel size itself for the pen mapping.
struct ScreenUnits {
  double x_units_per_cm = 0.0;  // x_pixels div 25, a whole number
  double y_units_per_cm = 0.0;  // y_pixels / 17.5
  double paper_width = 0.0;
  double paper_height = 0.0;
  VideoConfig config;  // the configuration in the graphics mode
};

// The message and status of a screen the program cannot draw on.
constexpr const char* unsupported_display_message =
    "Your display hardware is unsupported by this program.\n";
constexpr int unsupported_display_status = -1;

// The screen set-up: query, pick the mode by adapter, enter it, query again,
// solid lines, and the surface in centimetres. Throws RunStop with the
// unsupported-display message and status -1 for an adapter not in the
// table, a mode the screen refuses, or a mode without pixels.
ScreenUnits set_up_screen(GraphicsScreen& screen);

// A pixel position as the screen takes it.
struct ScreenPoint {
  int16_t column = 0;
  int16_t row = 0;
  bool operator==(const ScreenPoint& o) const { return column == o.column && row == o.row; }
};

// The pc_screen pen mapping: column = floor(x + 0.5), row = |floor(y) -
// y_pixels|. Values beyond the 16-bit range are held at its ends (a point
// far off the screen stays off it); a non-number becomes 0.
ScreenPoint pc_screen_point(double x, double y, int16_t y_pixels);

// The pc_screen case of plot: a line or a move to the mapped point, which
// is returned (the pen's last point).
ScreenPoint pc_screen_plot(GraphicsScreen& screen, PenAction action, double x, double y,
                           int16_t y_pixels);

// What a picture on a screen or a terminal waits for from its viewer: one
// key press, or (the Enter that starts a preview, the Tektronix terminal) a
// whole line.
enum class ViewerKey : uint8_t { key, line };

// How a shown picture waits for its viewer: it returns when the viewer is
// done (a stop it throws ends the run). `what` names the key in a stop's
// message; `screen`, when not null, is the graphics screen to keep alive
// meanwhile. The dialogue reads the key at its console (wait_at_console);
// the command line has its own rule.
using ViewerWait = std::function<void(ViewerKey key, const char* what, GraphicsScreen* screen)>;

// The dialogue's wait: the question flushed, the screen kept alive until the
// console has input, then the key or the line read from the console (the end
// of its input stops the run, naming `what`).
void wait_at_console(Console& console, ViewerKey key, const char* what, GraphicsScreen* screen);

// The pc_screen finish: the picture is presented and kept up until
// `viewer_done` returns, then the screen is cleared and the text screen is
// back. With a console: until the user types one character there.
void pc_screen_finish(GraphicsScreen& screen, const std::function<void()>& viewer_done);
void pc_screen_finish(GraphicsScreen& screen, Console& console);

}  // namespace treeplot
