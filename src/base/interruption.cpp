#include "base/interruption.h"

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

constexpr int handled_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void remove_and_end(int signal_number) {
  if (armed != 0) ::unlink(pending_path);  // async-signal-safe
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void set_handlers() {
  for (int s : handled_signals) {
    struct sigaction now {};
    if (::sigaction(s, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;  // left as set
    struct sigaction ours {};
    ours.sa_handler = remove_and_end;
    sigemptyset(&ours.sa_mask);
    for (int other : handled_signals) sigaddset(&ours.sa_mask, other);
    ::sigaction(s, &ours, nullptr);
  }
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
