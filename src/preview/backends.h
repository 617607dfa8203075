// The screens a run can draw on: a desktop window, braille cells in the
// terminal, an off-screen PNG picture, and no screen at all. Each puts back
// what it changed (window closed, cursor shown, normal screen) in its
// destructor, so a run that stops halfway leaves nothing behind.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/module.h"
#include "preview/canvas_screen.h"

namespace treeplot {

class Console;

// No screen: the adapter is "none", so the screen set-up stops the run
// with the unsupported-display message.
class NoScreen final : public GraphicsScreen {
 public:
  void query_video_config(VideoConfig& config) override { config = VideoConfig{}; }
  bool set_video_mode(int16_t mode) override { return mode == text_mode; }
  void set_line_style(uint16_t) override {}
  void move_to(int16_t, int16_t) override {}
  void line_to(int16_t, int16_t) override {}
  void clear_screen(int) override {}
  void present() override {}
};

// A 640 x 480 VGA screen drawn in memory; present() writes it as a PNG file
// (black lines on white) and says on the console where it is, or why it
// could not be written.
class PngScreen final : public CanvasScreen {
 public:
  // Every picture to the one file `path`.
  PngScreen(std::string path, Console& console);
  // Pictures to the files `names` gives, one after another: the first is
  // taken now, the next when a different picture follows a written one (the
  // PC screen as the output device draws its preview and then the plot on
  // one screen; the preview's picture is kept beside the plot's).
  // `is_output`: the picture is the run's output (the PC screen as the
  // output device), and one that cannot be written stops the run.
  // `check` is called with each file's name just before it is written, and
  // may stop the run (a name that reaches one of the run's inputs).
  PngScreen(std::function<std::string()> names, Console& console, bool is_output = false,
            std::function<void(const std::string&)> check = {})
      : CanvasScreen(adapter_vga),
        names_(std::move(names)),
        path_(names_()),
        console_(console),
        is_output_(is_output),
        check_(std::move(check)) {}
  // Writes the picture, unless the file written last holds exactly this one.
  // A picture that cannot be written is said on the console, or, for the
  // run's output, stops the run with "\nCannot write the screen picture
  // <name>: <reason>.\n" and status 1.
  void present() override;
  // The file the picture goes to, or went to last.
  const std::string& path() const { return path_; }
  // The file written last, or nowhere before the first picture is written.
  Shown shown() const override { return written_ ? Shown{Shown::Where::file, path_} : Shown{}; }

 private:
  std::function<std::string()> names_;
  std::string path_;
  Console& console_;
  bool is_output_;
  std::function<void(const std::string&)> check_;
  bool written_ = false;
  std::vector<uint8_t> written_dots_;
};

// Writes the canvas as an 8-bit grey PNG, drawn dots black. Returns false
// and sets `error` when the file cannot be written.
bool write_canvas_png(const Canvas& canvas, const std::string& path, std::string& error);

// A CGA screen (adapter 2, mode 4, 320 x 200) shown in the terminal as
// Unicode braille cells, two dots across and four down per cell. The picture
// keeps the 25 x 17.5 proportions of the surface and fills the terminal's
// width or its height less one line (the line the cursor waits on). It is
// painted on the terminal's alternate screen, so the dialogue comes back
// untouched when the picture ends.
class TerminalScreen final : public CanvasScreen {
 public:
  // `out` is the terminal; `columns` x `rows` its size in cells.
  TerminalScreen(std::ostream& out, int columns, int rows);
  ~TerminalScreen() override;
  void present() override;
  Shown shown() const override { return painted_ ? Shown{Shown::Where::terminal, {}} : Shown{}; }

  // The smallest terminal a picture is drawn on.
  static constexpr int min_columns = 20;
  static constexpr int min_rows = 8;

 protected:
  void size_canvas(Canvas& canvas, ModeSize size) override;
  void leave_graphics() override;
  void cleared() override;

 private:
  void restore();
  std::ostream& out_;
  int columns_;
  int rows_;
  bool shown_ = false;    // the picture is on the alternate screen now
  bool painted_ = false;  // a picture has been painted at all
};

// The braille cell (U+2800 block, UTF-8) for a 2 x 4 block of dots whose
// top left dot is (x, y); a blank when none is drawn.
std::string braille_cell(const Canvas& canvas, int x, int y);

// A 640 x 480 VGA screen in a desktop window (SDL2), from the window
// module (treeplot_window), loaded the first time a window is asked for. The
// window opens hidden, appears when the picture is presented, repaints
// itself while the program waits for the console, and is closed when the
// text screen comes back or the object goes. Null with `why_not` set when
// there is no desktop to open it on, or the module cannot be loaded.
std::unique_ptr<GraphicsScreen> open_window_screen(std::string& why_not);

// The window module's one entry point: a new window screen (the caller owns
// it), or null with `why_not` set.
extern "C" TREEPLOT_MODULE_ENTRY GraphicsScreen* treeplot_open_window_screen(
    std::string& why_not);
using OpenWindowScreen = decltype(&treeplot_open_window_screen);

}  // namespace treeplot
