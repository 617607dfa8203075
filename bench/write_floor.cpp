// The floor under any program that writes a plot file of a given size the
// safe way: a static process that starts, fills the bytes in memory, writes
// them to a new file beside the target in 64 KiB pieces and renames it over
// the target. Nothing is formatted, nothing is read: what this costs is the
// process and the file system, which no plot writer can go below.
//
//   write_floor BYTES TARGET
//
// Linked statically and with the C library alone, so that its start is the
// cheapest a process has on this machine.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s BYTES TARGET\n", argv[0]);
    return 2;
  }
  const std::size_t bytes = std::strtoull(argv[1], nullptr, 10);
  const char* target = argv[2];
  void* memory = mmap(nullptr, bytes + 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return 1;
  char* data = static_cast<char*>(memory);
  std::memset(data, 'x', bytes);
  char temporary[4096];
  std::snprintf(temporary, sizeof temporary, "%s.floor-%ld", target, static_cast<long>(getpid()));
  const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return 1;
  constexpr std::size_t block = std::size_t{64} << 10;
  for (std::size_t at = 0; at < bytes;) {
    const std::size_t count = bytes - at < block ? bytes - at : block;
    const ssize_t written = write(fd, data + at, count);
    if (written <= 0) return 1;
    at += static_cast<std::size_t>(written);
  }
  if (close(fd) != 0) return 1;
  if (rename(temporary, target) != 0) return 1;
  return 0;
}
