#include "base/plot_file.h"

#include <cstdio>

#include "base/files.h"
#include "base/stop.h"

namespace treeplot {

void reopen_plot_file_binary(RunFiles& files, const std::string& program_name) {
  const std::string& name = files.plot_file_name;
  // Open the new stream before letting go of the old one: a failed freopen
  // leaves a stream that can be neither used nor closed. Whatever the old
  // stream still buffers is flushed first, so it cannot land in the new file.
  std::FILE* reopened = nullptr;
  if (files.plot_file != nullptr && !name.empty()) {
    std::fflush(files.plot_file);
    reopened = std::fopen(name.c_str(), "wb");
  }
  if (reopened == nullptr) {
    throw RunStop(program_name + ": can't reopen " + name + " for binary output\n",
                  device_failure_status);
  }
  std::fclose(files.plot_file);
  files.plot_file = reopened;
}

}  // namespace treeplot
