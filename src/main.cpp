// TREEPLOT: draws one rooted tree from the tree file onto the chosen device.
// Without arguments it runs the classic dialogue; with any, the command line.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>

#include "base/console.h"
#include "preview/screen_choice.h"
#include "batch/batch_run.h"
#include "run/command_run.h"
#include "run/driver.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write then fails with EFBIG, which the run
  // reports naming the plot file, instead of the signal ending the program
  // with a cut-off plot file and no word said.
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc > 1) {
    treeplot::CommandLineStreams streams{std::cin,
                                         std::cout,
                                         std::cerr,
                                         isatty(STDIN_FILENO) == 1,
                                         treeplot::read_screen_environment(),
                                         treeplot::identity_of_stream(stdin)};
    return treeplot::batch::program_main(argc, argv, streams,
                                       treeplot::installed_font_candidates(argv[0]));
  }
  treeplot::Console console(std::cin, std::cout);
  return treeplot::run_program(console, argc > 0 ? argv[0] : "treeplot",
                               treeplot::read_screen_environment());
}
