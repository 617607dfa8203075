// Preloaded into a run of the program by the plot-file tests: the other
// user who wins the race. Right after the program makes a file with
// O_CREAT | O_EXCL (its temporary plot file), a child process that has
// become user 65534 tries to open that file for reading, before the program
// can do anything else with it, and writes "readable <name>" or "refused
// <name>" as a line to the file named by TREEPLOT_PEEK_LOG.
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

using OpenCall = int (*)(const char*, int, ...);

void peek(const char* path, int flags, int fd) {
  const char* log = getenv("TREEPLOT_PEEK_LOG");
  if (fd < 0 || log == nullptr || (flags & (O_CREAT | O_EXCL)) != (O_CREAT | O_EXCL)) return;
  const pid_t child = fork();
  if (child == 0) {
    FILE* out = fopen(log, "a");
    if (out == nullptr) _exit(1);
    const auto real_open = reinterpret_cast<OpenCall>(dlsym(RTLD_NEXT, "open"));
    const int dropped = setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
    const int opened = dropped ? real_open(path, O_RDONLY) : -1;
    fprintf(out, "%s %s\n", !dropped ? "not-dropped" : opened >= 0 ? "readable" : "refused", path);
    fclose(out);
    _exit(0);
  }
  if (child > 0) waitpid(child, nullptr, 0);
}

}  // namespace

#define WRAP(name)                                                                   \
  extern "C" int name(const char* path, int flags, ...) {                            \
    static OpenCall real = nullptr;                                                  \
    if (real == nullptr) real = reinterpret_cast<OpenCall>(dlsym(RTLD_NEXT, #name)); \
    mode_t mode = 0;                                                                 \
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {                \
      va_list args;                                                                  \
      va_start(args, flags);                                                         \
      mode = static_cast<mode_t>(va_arg(args, int));                                 \
      va_end(args);                                                                  \
    }                                                                                \
    const int fd = real(path, flags, mode);                                          \
    peek(path, flags, fd);                                                           \
    return fd;                                                                       \
  }

WRAP(open)
WRAP(open64)
