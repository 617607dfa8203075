#include "base/interruption.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>

namespace treeplot {
namespace {

// The process-wide state, the slots and the flag `ending` below: a signal
// handler can reach nothing else. Each thread that writes a plot (a batch run draws several trees at
// once) holds a slot of its own; a slot's path is written only while the
// slot is not armed, so the handler never reads it half written. The slots
// lie in zero pages until a thread first takes one.
constexpr int slot_count = 256;
// Every member starts at zero, so the table is constant-initialized (the
// compiler refuses it otherwise): it lies in zero pages that no start-up
// code writes. With the path left uninitialized, the slots' constructor
// ran at every start and wrote a megabyte of them.
struct Slot {
  std::atomic<bool> taken{false};
  volatile std::sig_atomic_t armed = 0;
  std::atomic<bool> making{false};  // its thread is making the file now
  char path[4096] = {};
};
#if defined(__clang__)
#define TREEPLOT_CONSTANT_INIT [[clang::require_constant_initialization]]
#else
#define TREEPLOT_CONSTANT_INIT __constinit
#endif
TREEPLOT_CONSTANT_INIT Slot slots[slot_count];
std::once_flag handlers_set;

// This thread's slot as the handler reads it: a plain pointer, which a
// handler may read without the set-up a thread_local object with a
// destructor takes at its first use.
thread_local Slot* own_slot = nullptr;

// Set by the handler first: a thread that would begin making a file then
// makes none (or the handler sees it making, and waits).
std::atomic<bool> ending{false};

// This thread's slot, taken at its first plot and given back when it ends.
struct SlotHold {
  Slot* slot = nullptr;
  ~SlotHold() {
    if (slot == nullptr) return;
    own_slot = nullptr;
    slot->armed = 0;
    slot->taken.store(false, std::memory_order_release);
  }
  Slot* get() {
    if (slot != nullptr) return slot;
    for (Slot& s : slots) {
      bool expected = false;
      if (s.taken.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) {
        slot = &s;
        own_slot = slot;
        break;
      }
    }
    return slot;  // null when every slot is held: this thread's file is not removed
  }
};
thread_local SlotHold this_thread;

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

// True while another thread is making its file; this thread's own making
// (the signal came as it returned) is over, its file there or not.
bool others_making(const Slot* own) {
  for (const Slot& s : slots) {
    if (&s != own && s.making.load()) return true;
  }
  return false;
}

extern "C" void remove_and_end(int signal_number) {
  ending.store(true);  // lock-free, so async-signal-safe
  for (Slot& s : slots) {
    if (s.armed != 0) ::unlink(s.path);  // async-signal-safe
  }
  // A file another thread was making when the signal came is there only
  // when its making returns: waited for (a tenth of a second at most, a
  // making that hangs is not waited on forever) and removed.
  const Slot* own = own_slot;
  timespec start{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);  // async-signal-safe
  for (;;) {
    if (!others_making(own)) break;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    if ((now.tv_sec - start.tv_sec) * 1000000000L + (now.tv_nsec - start.tv_nsec) > 100000000L)
      break;
  }
  for (Slot& s : slots) {
    if (s.armed != 0) ::unlink(s.path);
  }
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
}

}  // namespace

void remove_on_signal(const std::string& temporary_path) {
  Slot* slot = this_thread.get();
  if (slot == nullptr) return;
  // The same file armed again (its stream made) stays armed throughout.
  if (slot->armed != 0 && !temporary_path.empty() &&
      std::strcmp(slot->path, temporary_path.c_str()) == 0)
    return;
  slot->armed = 0;
  if (temporary_path.empty() || temporary_path.size() >= sizeof slot->path) return;
  std::memcpy(slot->path, temporary_path.c_str(), temporary_path.size() + 1);
  std::call_once(handlers_set, set_handlers);
  slot->armed = 1;
}

bool making_temporary(const std::string& temporary_path) {
  remove_on_signal(temporary_path);
  if (Slot* slot = this_thread.get()) slot->making.store(true);
  if (!ending.load()) return true;
  made_temporary(false);
  return false;
}

void made_temporary(bool made) {
  Slot* slot = this_thread.get();
  if (slot == nullptr) return;
  if (!made) slot->armed = 0;
  slot->making.store(false);
}

}  // namespace treeplot
