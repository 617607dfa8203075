#include "base/sink.h"

#include <stdio_ext.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "base/console.h"
#include "base/files.h"
#include "base/stop.h"

namespace treeplot {

void Sink::print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprint(format, args);
  va_end(args);
}

void Sink::vprint(const char* format, va_list args) {
  char small[256];
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  if (n < 0) {
    va_end(again);
    return;
  }
  if (static_cast<std::size_t>(n) < sizeof small) {
    write(small, static_cast<std::size_t>(n));
  } else {
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, again);
    write(big.data(), static_cast<std::size_t>(n));
  }
  va_end(again);
}

bool Sink::patch(uint64_t at, const char* data, std::size_t count) {
  // Bytes still in the buffer can be rewritten wherever the sink goes.
  const uint64_t held_from = offset_ - size_;
  if (at >= held_from && at + count <= offset_) {
    std::memcpy(buffer_.get() + (at - held_from), data, count);
    return true;
  }
  return false;
}

FileSink::FileSink(std::FILE* stream, std::string name) : stream_(stream), name_(std::move(name)) {
  // The sink's blocks go to the file in one write each, not through the
  // stream's own small buffer as well. Only a stream with nothing pending
  // may change its buffering.
  if (stream_ != nullptr && __fpending(stream_) == 0) std::setvbuf(stream_, nullptr, _IONBF, 0);
}

FileSink::~FileSink() = default;

RunStop plot_file_error(const std::string& name, int error_number) {
  return RunStop("\nCannot write the plot file " + name + ": " + std::strerror(error_number) +
                     ".\n",
                 bad_input_status);
}

void FileSink::fail(int error_number) const { throw plot_file_error(name_, error_number); }

void FileSink::keep_for_patch() {
  // A pipe or a terminal has no offsets: seeking back to the size word
  // fails, and the word must be right before the first byte leaves.
  std::fflush(stream_);
  const int fd = ::fileno(stream_);
  if (fd < 0 || ::lseek(fd, 0, SEEK_CUR) < 0) hold_everything();
}

void FileSink::emit(const char* data, std::size_t count) {
  if (count == 0) return;
  errno = 0;
  if (std::fwrite(data, 1, count, stream_) != count) fail(last_error());
}

void FileSink::flush() {
  flush_buffer();
  errno = 0;
  if (std::fflush(stream_) != 0) fail(last_error());
}

bool FileSink::patch(uint64_t at, const char* data, std::size_t count) {
  if (Sink::patch(at, data, count)) return true;
  flush();
  errno = 0;
  const long here = std::ftell(stream_);
  if (here < 0) {
    // A pipe or a terminal has nothing to rewrite; any other failure to
    // find the place is the file's fault.
    if (errno == ESPIPE) return false;
    fail(last_error());
  }
  errno = 0;
  if (std::fseek(stream_, static_cast<long>(at), SEEK_SET) != 0) fail(last_error());
  emit(data, count);
  errno = 0;
  if (std::fseek(stream_, here, SEEK_SET) != 0) fail(last_error());
  return true;
}

void FileSink::check_room(uint64_t bytes, const std::string& what) const {
  const int fd = stream_ != nullptr ? ::fileno(stream_) : -1;
  struct stat st {};
  struct statvfs fs {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fstatvfs(fd, &fs) != 0) return;
  const uint64_t free_bytes = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
  const uint64_t room = free_bytes + static_cast<uint64_t>(st.st_size);
  if (bytes <= room) return;
  throw RunStop("\nThe plot file " + name_ + " would take at least " + std::to_string(bytes) +
                    " bytes (" + what + "), but its file system has " + std::to_string(free_bytes) +
                    " bytes free; nothing has been written.\n",
                bad_input_status);
}

ConsoleSink::~ConsoleSink() = default;

void ConsoleSink::emit(const char* data, std::size_t count) { console_.write(data, count); }

void ConsoleSink::flush() {
  flush_buffer();
  console_.flush();
}

bool StringSink::patch(uint64_t at, const char* data, std::size_t count) {
  if (Sink::patch(at, data, count)) return true;
  flush();
  if (at + count > bytes_.size()) return false;
  bytes_.replace(static_cast<std::size_t>(at), count, data, count);
  return true;
}

}  // namespace treeplot
