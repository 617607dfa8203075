// A run ended by a signal (Ctrl-C, a kill, a closed terminal) removes the
// unfinished temporary plot file on its way out, so an interrupted plot
// leaves neither a hidden file of any size nor a changed plot file behind.
#pragma once

#include <string>

namespace treeplot {

// The temporary file a signal must remove, this thread's (each thread
// that writes a plot has its own); "" when there is none. The
// first path given sets up a handler for every signal whose default action
// ends the process (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ, SIGUSR1, the
// timers, the faults, the real-time signals...), where it is not ignored or
// handled already; each removes the file and ends the process by the same
// signal, as it would have ended without the handler.
void remove_on_signal(const std::string& temporary_path);

// Around the making of the temporary file `temporary_path`: armed before
// the file is made, so a signal that comes while it is made (delivered the
// moment the making returns) finds it; a handler on another thread (a
// batch draws on several) waits for the making to end before it removes
// the files. made_temporary(false) when no file was made. False, and
// nothing to make, when a signal is ending the process.
bool making_temporary(const std::string& temporary_path);
void made_temporary(bool made);

}  // namespace treeplot
