// The desktop window, through SDL2. The canvas is the truth; the window is
// repainted from it whenever the desktop asks (exposure, a new size). Built
// as the window module (treeplot_window), so SDL2 and the desktop libraries
// under it are loaded only by a run that opens a window.
#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "base/module.h"
#include "preview/backends.h"

namespace treeplot {
namespace {

constexpr int window_width = 640;
constexpr int window_height = 480;
constexpr Uint32 paper_colour = 0xFFFFFFFFu;  // ARGB: opaque white
constexpr Uint32 ink_colour = 0xFF000000u;    // opaque black

// True when the console's standard input already holds bytes that a read
// would return without waiting: in the stream's own buffer, or in the C
// library's buffer of stdin, which std::cin reads through.
bool input_waiting(std::istream& in) {
  if (in.rdbuf() != nullptr && in.rdbuf()->in_avail() > 0) return true;
#ifdef __GLIBC__
  return stdin->_IO_read_ptr < stdin->_IO_read_end;
#else
  return true;  // cannot tell: do not risk waiting on bytes already read
#endif
}

// A 640 x 480 VGA screen in a desktop window. It opens hidden, appears
// when the picture is presented, repaints itself while the program waits
// for the console, and is closed when the text screen comes back or the
// object goes.
class WindowScreen final : public CanvasScreen {
 public:
  // A window ready to show, or null with `why_not` set when there is no
  // desktop to open it on.
  static std::unique_ptr<WindowScreen> open(std::string& why_not);
  ~WindowScreen() override;
  void present() override;
  void hold(std::istream& console_in) override;
  Shown shown() const override { return ever_shown_ ? Shown{Shown::Where::window, {}} : Shown{}; }

 protected:
  void leave_graphics() override;

 private:
  explicit WindowScreen(SDL_Window* window) : CanvasScreen(adapter_vga), window_(window) {}
  void paint();
  void handle_events();
  SDL_Window* window_;
  bool shown_ = false;       // the window is on the desktop now
  bool ever_shown_ = false;  // a picture has been shown in it at all
};

}  // namespace

std::unique_ptr<WindowScreen> WindowScreen::open(std::string& why_not) {
  // Ctrl-C must still end the program the usual way.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Ask for the desktop that the environment names, so SDL does not try
  // (and complain about) the others; a driver the user set is kept.
  if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
    const char* display = std::getenv("DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER,
                display != nullptr && display[0] != '\0' ? "x11" : "wayland");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why_not = SDL_GetError();
    return nullptr;
  }
  // SDL falls back to drivers without a desktop (the Linux console's
  // framebuffer, off-screen surfaces); those are not a window to look at.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver != nullptr ? driver : "";
  if (name != "x11" && name != "wayland") {
    why_not = "no desktop answers (" + (name.empty() ? std::string("no video driver") : name) + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_Window* window =
      SDL_CreateWindow("TREEPLOT screen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                       window_width, window_height, SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    why_not = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::unique_ptr<WindowScreen>(new WindowScreen(window));
}

WindowScreen::~WindowScreen() {
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowScreen::paint() {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (target == nullptr) return;
  const Canvas& c = canvas();
  std::vector<Uint32> argb(static_cast<std::size_t>(window_width) * window_height, paper_colour);
  for (int y = 0; y < window_height && y < c.height(); ++y) {
    for (int x = 0; x < window_width && x < c.width(); ++x) {
      if (c.dot(x, y)) argb[static_cast<std::size_t>(y) * window_width + static_cast<std::size_t>(x)] = ink_colour;
    }
  }
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
      argb.data(), window_width, window_height, 32, window_width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (picture == nullptr) return;
  SDL_BlitSurface(picture, nullptr, target, nullptr);
  SDL_FreeSurface(picture);
  SDL_UpdateWindowSurface(window_);
}

void WindowScreen::handle_events() {
  SDL_Event event;
  bool repaint = false;
  while (SDL_PollEvent(&event) != 0) {
    // A close request is not obeyed: the program closes the window when the
    // user answers on the console, which is where the run waits.
    if (event.type == SDL_WINDOWEVENT &&
        (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
         event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
         event.window.event == SDL_WINDOWEVENT_SHOWN)) {
      repaint = true;
    }
  }
  if (repaint && shown_) paint();
}

void WindowScreen::present() {
  if (!in_graphics()) return;
  if (!shown_) {
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    // Wait (at most about a second) for the desktop to map the window, so
    // the first paint is not thrown away on an unmapped window.
    SDL_Event event;
    for (int tries = 0; tries < 40; ++tries) {
      if (SDL_WaitEventTimeout(&event, 25) != 0 && event.type == SDL_WINDOWEVENT &&
          event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        break;
      }
    }
    shown_ = true;
    ever_shown_ = true;
  }
  paint();
  handle_events();
}

void WindowScreen::hold(std::istream& console_in) {
  if (!shown_ || &console_in != &std::cin) return;
  std::cout.flush();
  while (!input_waiting(console_in)) {
    pollfd console{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&console, 1, 50);
    if (ready > 0) return;  // a line, the end of input or an error: the read says which
    if (ready < 0 && errno != EINTR) return;
    handle_events();
  }
}

void WindowScreen::leave_graphics() {
  if (!shown_) return;
  shown_ = false;
  SDL_HideWindow(window_);
  handle_events();
}

}  // namespace treeplot

// The module's entry point, the one symbol it shows the program.
extern "C" TREEPLOT_MODULE_ENTRY treeplot::GraphicsScreen* treeplot_open_window_screen(
    std::string& why_not) {
  try {
    return treeplot::WindowScreen::open(why_not).release();
  } catch (const std::exception& e) {
    why_not = e.what();
    return nullptr;
  }
}
