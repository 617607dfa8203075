// Filling the readers' buffer.
#include "tree/source.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>

namespace treeplot {

void ByteSource::limit_from_here(std::uint64_t bytes) {
  const std::uint64_t now = taken();
  const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  limit_ = bytes > most - now ? most : now + bytes;
  const std::uint64_t held = static_cast<std::uint64_t>(real_end_ - buffer_);
  end_ = buffer_ + static_cast<std::size_t>(std::min(held, limit_ - taken_before_));
}

bool ByteSource::refill() {
  if (end_ < real_end_) {  // bytes are held, but past the limit
    over_limit_ = true;
    return false;
  }
  taken_before_ += static_cast<std::uint64_t>(real_end_ - buffer_);
  next_ = end_ = real_end_ = buffer_;
  if (over_limit_ || error_ != 0) return false;
  const std::uint64_t left = limit_ - taken_before_;
  if (left == 0) {
    // At the limit: one more byte means the input goes on past it.
    char probe;
    if (read_some(&probe, 1) > 0) over_limit_ = true;
    return false;
  }
  const std::size_t n = read_some(buffer_, buffer_size);
  real_end_ = buffer_ + n;
  end_ = buffer_ + static_cast<std::size_t>(std::min<std::uint64_t>(n, left));
  return n > 0;
}

FileSource::FileSource(std::FILE* f) : file_(f) {
  struct stat st;
  regular_ = ::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}

FileSource::~FileSource() {
  if (regular_ && held() > 0) fseeko(file_, -static_cast<off_t>(held()), SEEK_CUR);
}

std::size_t FileSource::read_some(char* into, std::size_t room) {
  if (regular_) {
    const std::size_t n = std::fread(into, 1, room, file_);
    if (n == 0 && std::ferror(file_)) error_ = errno != 0 ? errno : EIO;
    return n;
  }
  std::size_t n = 0;
  while (n < room) {
    errno = 0;
    const int c = getc_unlocked(file_);  // the reader is the stream's only user
    if (c == EOF) {
      if (std::ferror(file_)) error_ = errno != 0 ? errno : EIO;
      break;
    }
    into[n++] = static_cast<char>(c);
    if (c == '\n' || c == ';') break;
  }
  return n;
}

std::size_t StreamSource::read_some(char* into, std::size_t room) {
  std::streambuf* buf = in_.rdbuf();
  if (buf == nullptr) {
    error_ = EIO;
    return 0;
  }
  // Bytes the stream already holds are taken at once; beyond them one by
  // one, so a pipe or a terminal is not asked for more than a line.
  const std::streamsize held = buf->in_avail();
  if (held > 0) {
    const auto want =
        static_cast<std::streamsize>(std::min<std::size_t>(room, static_cast<std::size_t>(held)));
    return static_cast<std::size_t>(buf->sgetn(into, want));
  }
  std::size_t n = 0;
  while (n < room) {
    const auto c = buf->sbumpc();
    if (std::char_traits<char>::eq_int_type(c, std::char_traits<char>::eof())) break;
    into[n++] = std::char_traits<char>::to_char_type(c);
    if (into[n - 1] == '\n' || into[n - 1] == ';') break;
  }
  return n;
}

std::size_t TextSource::read_some(char* into, std::size_t room) {
  const std::size_t n = std::min(room, text_.size() - at_);
  std::memcpy(into, text_.data() + at_, n);
  at_ += n;
  return n;
}

}  // namespace treeplot
