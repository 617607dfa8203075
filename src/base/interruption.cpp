#include "base/interruption.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace treeplot {
namespace {

// The one piece of process-wide state: a signal handler can reach nothing
// else. The path is written only while `armed` is 0, so the handler never
// reads it half written.
char pending_path[4096];
volatile std::sig_atomic_t armed = 0;
bool handlers_set = false;

// Every signal a process can catch whose default action ends it, with or
// without a core: a plot of a million tips can be hundreds of megabytes of
// hidden temporary file, and any of these (a closed pipe, a file-size or
// CPU limit, a timer, a user's kill -USR1) would leave it behind. The
// faults are among them: a crash leaves no file either.
constexpr int ending_signals[] = {
    SIGHUP,    SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
    SIGFPE,    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
    SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,  SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// The handler runs on a stack of its own: a fault from a stack run out
// (deep recursion) still removes the file.
alignas(16) char handler_stack[64 * 1024];

extern "C" void remove_and_end(int signal_number) {
  if (armed != 0) ::unlink(pending_path);  // async-signal-safe
  // Ended as it would have been without the handler: the default action,
  // by the same signal (delivered when the handler returns, as it is
  // blocked while the handler runs).
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  sigemptyset(&by_default.sa_mask);
  ::sigaction(signal_number, &by_default, nullptr);
  ::raise(signal_number);
}

void catch_signal(int s, const sigset_t& all_ours) {
  struct sigaction now {};
  if (::sigaction(s, nullptr, &now) != 0) return;
  // Ignored (nohup, a parent's choice) or taken by someone else (a
  // sanitizer's fault handler): left as set.
  if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL) return;
  struct sigaction ours {};
  ours.sa_handler = remove_and_end;
  ours.sa_mask = all_ours;
  ours.sa_flags = SA_ONSTACK;
  ::sigaction(s, &ours, nullptr);
}

void set_handlers() {
  stack_t alternate{};
  alternate.ss_sp = handler_stack;
  alternate.ss_size = sizeof handler_stack;
  stack_t current{};
  // A stack already given (by a sanitizer's runtime) is kept.
  if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    ::sigaltstack(&alternate, nullptr);
  }
  sigset_t all_ours;
  sigemptyset(&all_ours);
  for (int s : ending_signals) sigaddset(&all_ours, s);
  for (int s : ending_signals) catch_signal(s, all_ours);
  // The real-time signals end a process by default too.
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) catch_signal(s, all_ours);
  handlers_set = true;
}

}  // namespace

void remove_on_signal(const std::string& temporary_path) {
  armed = 0;
  if (temporary_path.empty() || temporary_path.size() >= sizeof pending_path) return;
  std::memcpy(pending_path, temporary_path.c_str(), temporary_path.size() + 1);
  if (!handlers_set) set_handlers();
  armed = 1;
}

}  // namespace treeplot
