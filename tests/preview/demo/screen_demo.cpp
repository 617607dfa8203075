// A small drawing on whichever screen the environment chooses, for the
// screen tests that look at a real terminal (tmux) or desktop (Xvfb): a box
// around the whole screen and its diagonal from the top left corner. After
// the picture is shown it writes "presented" to the file named by its
// argument, then ends the picture the way the pc_screen finish does.
#include <fstream>
#include <iostream>

#include "base/console.h"
#include "base/stop.h"
#include "preview/screen.h"
#include "preview/screen_choice.h"

// Under the sanitizers: SDL loads and unloads the X11 libraries by itself,
// and what they keep for the life of the process then shows up as leaks of
// unknown modules that no suppression can name. This program only drives
// the window for the tests, so its leak check is left out; the screen code
// is leak-checked in the test program itself.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  using namespace treeplot;
  Console console(std::cin, std::cout);
  try {
    ScreenProvider provider(console, "demo-plot", read_screen_environment());
    std::unique_ptr<GraphicsScreen> screen = provider.open_screen();
    const ScreenUnits units = set_up_screen(*screen);
    const auto right = static_cast<int16_t>(units.config.x_pixels - 1);
    const auto bottom = static_cast<int16_t>(units.config.y_pixels - 1);
    screen->move_to(0, 0);
    screen->line_to(right, 0);
    screen->line_to(right, bottom);
    screen->line_to(0, bottom);
    screen->line_to(0, 0);
    screen->line_to(right, bottom);
    screen->present();
    if (argc > 1) {
      std::ofstream marker(argv[1]);
      marker << "presented\n";
    }
    pc_screen_finish(*screen, console);
  } catch (const RunStop& stop) {
    console.print("%s", stop.message.c_str());
    console.flush();
    return stop.status;
  }
  return 0;
}
