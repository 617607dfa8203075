// The plot file: chosen with its retry dialogue before anything is read,
// written to a temporary file beside it while the run lasts, and moved into
// place only when the run has succeeded, so a run that stops leaves an
// earlier plot file as it was. Devices, pipes and terminals are written
// directly: they cannot be replaced, and what they are sent is gone anyway.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"

namespace treeplot {

class Console;
class FileSink;
struct RunFiles;

// An input file the plot file must not be (`name` as the run will open it
// unless that fails; `role` as a message names it: "tree file").
struct GuardedInput {
  std::string name;
  std::string role;
  // The file itself, where it has no name to look up (standard input);
  // when known it is compared instead of `name`.
  FileIdentity identity = {};
  // The file `name` names now, or `identity`.
  FileIdentity file() const;
};

// The first of `inputs` that `name` names, or null.
const GuardedInput* guarded_input_named(const std::string& name,
                                        const std::vector<GuardedInput>& inputs);

// Chooses the plot file, starting with `default_name`. A name that cannot
// be written ("<program>: can't write <name>") or that names one of
// `inputs` ("<program>: can't write <name>: it is the tree file") brings
// "Please enter a new filename>" back. An existing file is not truncated:
// for a regular file (or a name not yet taken) the stream in files.plot_file
// is a fresh temporary file in the same folder, with the old file's owner
// and permissions (readable by its owner alone until it is given them). A
// temporary name too long for the folder is cut short. Fills
// files.plot_file, plot_file_name, plot_temp_name, plot_file_target,
// plot_identity and plot_temp_identity.
void open_plot_file(Console& console, RunFiles& files, const std::string& default_name,
                    const std::string& program_name, const std::vector<GuardedInput>& inputs);

// open_plot_file's one try at `name`, without a question: nothing when the
// plot file is open, else why not: "it is the tree file" for one of
// `inputs`, empty for a name that cannot be written.
std::optional<std::string> plot_file_refusal(RunFiles& files, const std::string& name,
                                             const std::vector<GuardedInput>& inputs);

// Makes the plot file's stream ready for a binary device: a regular file
// not written in place is emptied and its stream set back to its start,
// through the descriptor it was made with (a name is never opened again: it
// may by then name another file). On this platform text and binary streams
// write the same bytes; a device, a pipe or a terminal is kept as it is.
// Stops the run with "<program>: can't reopen <name> for binary output\n"
// when the file cannot be emptied.
void reopen_plot_file_binary(RunFiles& files, const std::string& program_name);

// Ends a run that succeeded: flushes and closes the plot file, checking
// both, and moves a temporary file onto the plot file, provided the
// temporary name still names the file the run made. A failure stops the
// run with "\nCannot write the plot file <name>: <reason>.\n"; the
// temporary file is then removed by RunFiles::close_all.
void finish_plot_file(RunFiles& files);

// Runs `write`, the writing of the plot through `sink`. A plot file written
// in place keeps its old bytes until the sink must hand on its first block
// (FileSink::hold_until_flush); a stop after that has changed the file,
// and its message ends by saying so: "<name> is left incomplete: its folder
// takes no new file, so it was being written in place.\n".
void writing_plot(FileSink& sink, const std::function<void()>& write);

}  // namespace treeplot
