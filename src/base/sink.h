// Where the bytes of a plot go. One sink is chosen when a plot starts (the
// plot file, the console for a preview on a terminal, a string in a test) and
// handed to the device; nothing else decides where a byte goes.
//
// Every sink buffers: devices write whole lines or records, the sink hands
// them on in large pieces. A failed write is never silent: emit() throws
// RunStop naming the destination and the system's reason.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "base/stop.h"

namespace treeplot {

class Console;

class Sink {
 public:
  // The buffer is taken whole at the start: grown by doubling it would be
  // copied and faulted in again at every step, which is most of the cost of
  // a small plot. Bytes leave in whole blocks of block_size (only the last
  // piece, or a flush, is shorter), so the file's pages are filled in large
  // aligned runs; the room past the block takes the line that crosses it.
  Sink() : buffer_(new char[block_size + room_limit]), capacity_(block_size + room_limit) {}
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;
  virtual ~Sink() = default;

  void write(const char* data, std::size_t count) {
    if (count <= capacity_ - size_) {
      std::memcpy(buffer_.get() + size_, data, count);
      size_ += count;
      offset_ += count;
      if (size_ >= spill_at_) spill();
      return;
    }
    write_past_buffer(data, count);
  }
  // A line written in place: room() gives at least `count` free bytes
  // (count at most room_limit), commit() takes those up to `end`. Nothing
  // else may be written in between.
  static constexpr std::size_t room_limit = std::size_t{4} << 10;
  char* room(std::size_t count) {
    if (count > capacity_ - size_) make_room(count);
    return buffer_.get() + size_;
  }
  void commit(const char* end) {
    const auto count = static_cast<std::size_t>(end - (buffer_.get() + size_));
    size_ += count;
    offset_ += count;
    if (size_ >= spill_at_) spill();
  }
  void write(std::string_view text) { write(text.data(), text.size()); }
  void put(char c) {
    if (size_ == capacity_) make_room(1);
    buffer_[size_++] = c;
    ++offset_;
    if (size_ >= spill_at_) spill();
  }
  void put_byte(int byte) { put(static_cast<char>(static_cast<unsigned char>(byte))); }
  // 16-bit big-endian word: the low 16 bits of v, two's complement.
  void put_word(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    const char bytes[2] = {static_cast<char>((u >> 8) & 0xFFu), static_cast<char>(u & 0xFFu)};
    write(bytes, 2);
  }
  // printf-style text, for the formats that are not on a hot path.
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void vprint(const char* format, va_list args);

  // Bytes handed to this sink since it was made.
  uint64_t offset() const { return offset_; }

  // Overwrites `count` bytes at an earlier offset (the PICT size word).
  // Returns false when the destination cannot be rewritten (a pipe, the
  // console); the bytes written so far are unchanged then.
  virtual bool patch(uint64_t at, const char* data, std::size_t count);

  // Said by a device that will patch what it writes from here on (the PICT
  // size word). A sink whose destination cannot be rewritten then holds
  // every byte until flush(), so the patch reaches the bytes before they
  // leave and nothing is written twice.
  virtual void keep_for_patch() {}

  // Hands every buffered byte on; throws RunStop on a write error.
  virtual void flush() { flush_buffer(); }

  // Said before a plot whose size is known from the start (`what` names
  // it: "an X bitmap of 512 x 512 dots"): a destination that cannot take
  // `bytes` more stops the run before anything is written. Only a file on
  // a file system can say.
  virtual void check_room(uint64_t bytes, const std::string& what) const {
    (void)bytes;
    (void)what;
  }

 protected:
  // Writes bytes to the destination; throws RunStop when it cannot.
  virtual void emit(const char* data, std::size_t count) = 0;
  void flush_buffer() {
    if (size_ != 0) {
      // Emptied first: a failing emit throws, and the bytes are not to be
      // handed on a second time by a later flush.
      const std::size_t count = size_;
      size_ = 0;
      emit(buffer_.get(), count);
    }
  }
  // From now on write() and put() hand nothing on; flush() does.
  void hold_everything() { spill_at_ = SIZE_MAX; }
  // The same, until more than about `limit` bytes are held (at most twice
  // it, as the buffer grows by doubling): then they are handed on and the
  // sink goes on as usual.
  void hold_up_to(std::size_t limit) {
    hold_everything();
    hold_limit_ = limit;
  }
  // Bytes have been handed on since a hold_up_to().
  bool released() const { return released_; }

 private:
  // Small enough to stay in the cache and on the heap (below the size at
  // which the allocator maps pages of its own), large enough that a write
  // call costs nothing beside the bytes it moves.
  static constexpr std::size_t block_size = std::size_t{64} << 10;
  static_assert(room_limit <= block_size);

  // The slow paths, here in the header: a loaded module reaches the
  // program through objects and never through its symbols, and writes to a
  // sink too. Kept out of the callers' lines, where they would only bloat
  // the loops.
  [[gnu::noinline]] void write_past_buffer(const char* data, std::size_t count) {
    release_if_over(count);
    offset_ += count;
    if (holding()) {
      grow(count);
      std::memcpy(buffer_.get() + size_, data, count);
      size_ += count;
      return;
    }
    // Complete the block at the front, then hand on whole blocks straight
    // from `data`, and keep the rest.
    const std::size_t head = size_ < block_size ? block_size - size_ : 0;
    std::memcpy(buffer_.get() + size_, data, head);
    size_ += head;
    data += head;
    count -= head;
    flush_buffer();
    const std::size_t whole = count - count % block_size;
    if (whole != 0) emit(data, whole);
    std::memcpy(buffer_.get(), data + whole, count - whole);
    size_ = count - whole;
  }

  [[gnu::noinline]] void make_room(std::size_t count) {
    release_if_over(count);
    if (holding()) {
      grow(count);
    } else {
      flush_buffer();
    }
  }

  // Hands on the full block at the front and keeps what follows it.
  [[gnu::noinline]] void spill() {
    // Emptied first, as in flush_buffer(): a failing emit throws and the
    // sink is done.
    const std::size_t tail = size_ - block_size;
    size_ = 0;
    emit(buffer_.get(), block_size);
    std::memmove(buffer_.get(), buffer_.get() + block_size, tail);
    size_ = tail;
  }

  // A bounded hold that would pass its limit ends: what is held goes.
  void release_if_over(std::size_t count) {
    if (hold_limit_ == 0 || !holding() || size_ + count <= hold_limit_) return;
    hold_limit_ = 0;
    released_ = true;
    spill_at_ = block_size;
    flush_buffer();
  }

  void grow(std::size_t count) {
    std::size_t capacity = capacity_;
    while (capacity - size_ < count) {
      if (capacity > SIZE_MAX / 2) throw std::bad_alloc();
      capacity *= 2;
    }
    if (capacity == capacity_) return;
    std::unique_ptr<char[]> larger(new char[capacity]);
    std::memcpy(larger.get(), buffer_.get(), size_);
    buffer_ = std::move(larger);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
  std::size_t capacity_;
  std::size_t spill_at_ = block_size;  // SIZE_MAX while holding everything
  uint64_t offset_ = 0;
  std::size_t hold_limit_ = 0;  // 0: no bounded hold
  bool released_ = false;

  bool holding() const { return spill_at_ == SIZE_MAX; }
};

// The stop for a plot file that cannot be written, seeked or closed:
// "\nCannot write the plot file <name>: <reason>.\n", status 1.
RunStop plot_file_error(const std::string& name, int error_number);

// A stdio stream opened by the caller (the plot file). The sink does not
// close it. Writes, seeks and the final flush are checked; a failure stops
// the run with "\nCannot write the plot file <name>: <reason>.\n".
class FileSink final : public Sink {
 public:
  FileSink(std::FILE* stream, std::string name);
  ~FileSink() override;
  bool patch(uint64_t at, const char* data, std::size_t count) override;
  void keep_for_patch() override;
  void flush() override;
  // Against the free space of the file's file system; a file written in
  // place counts its own bytes as room, as they are written over. Stops the
  // run with "\nThe plot file <name> would take at least <bytes> bytes
  // (<what>), but its file system has <free> bytes free; nothing has been
  // written.\n".
  void check_room(uint64_t bytes, const std::string& what) const override;
  // For a file written in place, which keeps its old bytes as long as it
  // can: nothing is handed on before flush() while the plot is at most
  // in_place_hold bytes (nearly every plot), so a run that stops leaves the
  // file as it was; a larger plot is written over the old bytes as it
  // comes, its memory bounded (see wrote_in_place).
  static constexpr std::size_t in_place_hold = std::size_t{16} << 20;
  void hold_until_flush() { hold_up_to(in_place_hold); }
  // The held bytes have begun to reach the file: a run that stops now
  // leaves it incomplete.
  bool wrote_in_place() const { return released(); }
  std::FILE* stream() const { return stream_; }
  const std::string& name() const { return name_; }

 protected:
  void emit(const char* data, std::size_t count) override;

 private:
  [[noreturn]] void fail(int error_number) const;
  std::FILE* stream_;
  std::string name_;
};

// The console: a Tektronix or ReGIS terminal that is previewing shows the
// bytes it is sent.
class ConsoleSink final : public Sink {
 public:
  explicit ConsoleSink(Console& console) : console_(console) {}
  ~ConsoleSink() override;
  void flush() override;

 protected:
  void emit(const char* data, std::size_t count) override;

 private:
  Console& console_;
};

// Keeps every byte in memory; tests read them back, and patches work.
class StringSink final : public Sink {
 public:
  bool patch(uint64_t at, const char* data, std::size_t count) override;
  // Every byte written so far, patches applied.
  const std::string& bytes() {
    flush();
    return bytes_;
  }

 protected:
  void emit(const char* data, std::size_t count) override { bytes_.append(data, count); }

 private:
  std::string bytes_;
};

// Counts and drops every byte: a plot that must be measured, not kept.
class NullSink final : public Sink {
 protected:
  void emit(const char*, std::size_t) override {}
};

}  // namespace treeplot
