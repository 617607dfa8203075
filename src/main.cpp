// TREEPLOT: draws one rooted tree from the tree file onto the chosen device.
#include <iostream>

#include "base/console.h"
#include "preview/screen_choice.h"
#include "run/driver.h"

int main(int argc, char** argv) {
  treeplot::Console console(std::cin, std::cout);
  return treeplot::run_program(console, argc > 0 ? argv[0] : "treeplot",
                               treeplot::read_screen_environment());
}
