// The plot file as the driver opens it: text mode first, reopened "wb" for
// the devices whose bytes must pass unchanged.
#pragma once

#include <string>

namespace treeplot {

struct RunFiles;

// Reopens the plot file by its name with mode "wb"; the new stream replaces
// files.plot_file. On this platform text and binary streams write the same
// bytes, so what is observable is that the (still empty) file is truncated
// and opened again. Stops the run with "<program>: can't reopen <name> for
// binary output\n" when it does not open again.
void reopen_plot_file_binary(RunFiles& files, const std::string& program_name);

}  // namespace treeplot
