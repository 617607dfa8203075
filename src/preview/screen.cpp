// The pc_screen steps over any GraphicsScreen.
#include "preview/screen.h"

#include <cmath>
#include <cstdlib>

#include "base/console.h"
#include "base/stop.h"

namespace treeplot {

ScreenUnits set_up_screen(GraphicsScreen& screen) {
  VideoConfig config;
  screen.query_video_config(config);
  const std::optional<int16_t> mode = video_mode_for_adapter(config.adapter);
  if (!mode || !screen.set_video_mode(*mode)) {
    throw RunStop(unsupported_display_message, unsupported_display_status);
  }
  screen.query_video_config(config);
  if (config.x_pixels <= 0 || config.y_pixels <= 0) {
    // A mode without pixels would give a surface of zero units per cm,
    // which no layout can use.
    screen.set_video_mode(text_mode);
    throw RunStop(unsupported_display_message, unsupported_display_status);
  }
  screen.set_line_style(0xFFFF);
  ScreenUnits units;
  units.x_units_per_cm = static_cast<double>(config.x_pixels / 25);
  units.y_units_per_cm = config.y_pixels / 17.5;
  units.paper_width = 25.0;
  units.paper_height = 17.5;
  units.config = config;
  return units;
}

namespace {

int16_t to_int16(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 32767.0) return 32767;
  if (v <= -32768.0) return -32768;
  return static_cast<int16_t>(v);
}

}  // namespace

ScreenPoint pc_screen_point(double x, double y, int16_t y_pixels) {
  ScreenPoint p;
  p.column = to_int16(std::floor(x + 0.5));
  // Rows count downwards from the top: y is taken down to the whole number
  // at or below it and turned upside down.
  p.row = to_int16(std::fabs(std::floor(y) - static_cast<double>(y_pixels)));
  return p;
}

ScreenPoint pc_screen_plot(GraphicsScreen& screen, PenAction action, double x, double y,
                           int16_t y_pixels) {
  const ScreenPoint p = pc_screen_point(x, y, y_pixels);
  if (action == PenAction::pen_down) {
    screen.line_to(p.column, p.row);
  } else {
    screen.move_to(p.column, p.row);
  }
  return p;
}

void wait_at_console(Console& console, ViewerKey key, const char* what, GraphicsScreen* screen) {
  console.flush();
  if (screen != nullptr) screen->hold(console.in());
  if (key == ViewerKey::line) {
    console.read_line(what);
  } else {
    console.read_char(what);
  }
}

void pc_screen_finish(GraphicsScreen& screen, const std::function<void()>& viewer_done) {
  screen.present();
  viewer_done();
  screen.clear_screen(0);
  screen.set_video_mode(text_mode);
}

void pc_screen_finish(GraphicsScreen& screen, Console& console) {
  pc_screen_finish(screen, [&] {
    wait_at_console(console, ViewerKey::key, "the key press that ends the screen picture", &screen);
  });
}

}  // namespace treeplot
