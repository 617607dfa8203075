// The bytes of a tree file as the readers take them: buffered, from a
// FILE*, an istream or text in memory, never more than the reader asks for.
//
// A refill stops after a line end or a ';', so a reader that stops after
// its tree (or after the tree's line) has taken no byte beyond it from a
// pipe or a terminal, and never waits for bytes it does not need. The
// source also holds a limit: past it, get() gives EOF and over_limit() is
// true, so endless input (a pipe that never ends, /dev/zero) ends in a
// message, not in a hang or an exhausted memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <limits>
#include <string>

namespace treeplot {

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  int get() {
    if (next_ == end_ && !refill()) return EOF;
    return static_cast<unsigned char>(*next_++);
  }
  int peek() {
    if (next_ == end_ && !refill()) return EOF;
    return static_cast<unsigned char>(*next_);
  }

  // The bytes get() hands out next without a refill, [ready_begin(),
  // ready_end()), for a reader that takes a run of them in place; take_to(p)
  // hands out those before p.
  const char* ready_begin() const { return next_; }
  const char* ready_end() const { return end_; }
  void take_to(const char* p) { next_ = p; }

  // Bytes handed out so far.
  std::uint64_t taken() const {
    return taken_before_ + static_cast<std::uint64_t>(next_ - buffer_);
  }
  // No byte past `taken() + bytes` is handed out.
  void limit_from_here(std::uint64_t bytes);
  bool over_limit() const { return over_limit_; }
  // A read failed (not the end): errno's value then.
  bool failed() const { return error_ != 0; }
  // Bytes read ahead and not yet handed out.
  std::size_t held() const { return static_cast<std::size_t>(real_end_ - next_); }
  int error_number() const { return error_; }

 protected:
  // Puts up to `room` bytes at `into`; 0 at the end. Sets error_ on a
  // failed read. Stops after a '\n' or ';' when the bytes come one by one.
  virtual std::size_t read_some(char* into, std::size_t room) = 0;
  int error_ = 0;

 private:
  bool refill();

  static constexpr std::size_t buffer_size = 65536;
  char buffer_[buffer_size];
  const char* next_ = buffer_;
  const char* end_ = buffer_;       // where get() stops: the limit, or real_end_
  const char* real_end_ = buffer_;  // the end of the bytes read
  std::uint64_t taken_before_ = 0;  // bytes of the earlier fills
  std::uint64_t limit_ = std::numeric_limits<std::uint64_t>::max();
  bool over_limit_ = false;
};

class FileSource final : public ByteSource {
 public:
  explicit FileSource(std::FILE* f);
  // Gives a regular file back the bytes read ahead and not taken, so the
  // file stands just after the last byte the reader took.
  ~FileSource() override;

 private:
  std::size_t read_some(char* into, std::size_t room) override;
  std::FILE* file_;
  bool regular_;  // a regular file: read in blocks, nothing can wait
};

class StreamSource final : public ByteSource {
 public:
  explicit StreamSource(std::istream& in) : in_(in) {}

 private:
  std::size_t read_some(char* into, std::size_t room) override;
  std::istream& in_;
};

class TextSource final : public ByteSource {
 public:
  explicit TextSource(const std::string& text) : text_(text) {}

 private:
  std::size_t read_some(char* into, std::size_t room) override;
  const std::string& text_;
  std::size_t at_ = 0;
};

}  // namespace treeplot
