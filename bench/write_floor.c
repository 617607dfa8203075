/* The floor under any program that writes a plot file the safe way: a
 * static C process that writes the bytes of SOURCE, already in memory, to a
 * new file beside TARGET with one write() and renames it over TARGET.
 *
 *   write_floor SOURCE TARGET
 *
 * SOURCE is a copy of the plot file, mapped with MAP_POPULATE: its pages
 * are the page cache's own, so nothing is read, filled or formatted, and no
 * fresh memory is faulted in. What is left is what no plot writer can go
 * below: starting a process, handing the bytes to the file system once,
 * and the rename. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s SOURCE TARGET\n", argv[0]);
    return 2;
  }
  const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (in < 0 || fstat(in, &st) != 0) return 1;
  const size_t bytes = (size_t)st.st_size;
  const char* data = "";
  if (bytes > 0) {
    void* map = mmap(NULL, bytes, PROT_READ, MAP_PRIVATE | MAP_POPULATE, in, 0);
    if (map == MAP_FAILED) return 1;
    data = (const char*)map;
  }
  char temporary[4096];
  snprintf(temporary, sizeof temporary, "%s.floor-%ld", argv[2], (long)getpid());
  const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return 1;
  /* One write(); the kernel may take fewer bytes (above 2 GiB it does),
   * and then the rest follows. */
  size_t at = 0;
  while (at < bytes) {
    const ssize_t written = write(fd, data + at, bytes - at);
    if (written <= 0) return 1;
    at += (size_t)written;
  }
  if (close(fd) != 0) return 1;
  if (rename(temporary, argv[2]) != 0) return 1;
  return 0;
}
