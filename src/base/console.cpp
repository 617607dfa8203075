// Console answers: one answer per line, by the same rules for every dialogue.
#include "base/console.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <new>
#include <vector>

#include "base/files.h"
#include "base/stop.h"

namespace treeplot {

namespace {

// While it lives, whatever the stream's buffer throws (a failing read,
// exhausted memory) reaches us instead of being folded into badbit, which
// would say no more than that something went wrong.
class RethrowBufferFaults {
 public:
  explicit RethrowBufferFaults(std::istream& in) : in_(in), saved_(in.exceptions()) {
    in_.exceptions(saved_ | std::ios_base::badbit);
  }
  RethrowBufferFaults(const RethrowBufferFaults&) = delete;
  RethrowBufferFaults& operator=(const RethrowBufferFaults&) = delete;
  ~RethrowBufferFaults() {
    try {
      in_.exceptions(saved_);
    } catch (...) {
      // The stream is bad already; the read that made it so is being reported.
    }
  }

 private:
  std::istream& in_;
  std::ios_base::iostate saved_;
};

}  // namespace

void Console::vprint(const char* format, va_list args) {
  char small[512];
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(small, sizeof small, format, args);
  if (n < 0) {
    va_end(again);
    return;
  }
  if (static_cast<std::size_t>(n) < sizeof small) {
    out_.write(small, n);
  } else {
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, again);
    out_.write(big.data(), n);
  }
  va_end(again);
}

void Console::print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprint(format, args);
  va_end(args);
}

void Console::write(const char* bytes, std::size_t count) {
  out_.write(bytes, static_cast<std::streamsize>(count));
}

void Console::put(char c) { out_.put(c); }

void Console::flush() { out_.flush(); }

void Console::input_ended(const char* what) const {
  throw RunStop(std::string("\nEnd of console input: no answer was given for ") + what + ".\n",
                bad_input_status);
}

void Console::input_failed(const char* what, int error_number) const {
  throw RunStop("\nCannot read the console input: " +
                    system_reason(error_number != 0 ? error_number : EIO) +
                    "; no answer was given for " + what + ".\n",
                bad_input_status);
}

// Standard input is read through stdio, whose failing read reaches the stream
// as a plain end of input; only stdio's error flag tells the two apart.
bool Console::standard_input_failed() const {
  return in_.rdbuf() == std::cin.rdbuf() && std::ferror(stdin) != 0;
}

// Every read of an answer goes through here, so that a failing read, an
// exhausted memory and a failed standard input are told the same way
// whatever was being read.
template <typename Read>
void Console::guarded_read(const char* what, Read read) {
  out_.flush();  // the question must be visible before we wait for it
  if (in_.bad()) input_failed(what, 0);
  try {
    RethrowBufferFaults faults(in_);
    errno = 0;
    read();
    if (in_.eof() && standard_input_failed()) input_failed(what, errno);
  } catch (const std::bad_alloc&) {
    memory_error();
  } catch (const RunStop&) {
    throw;
  } catch (...) {
    input_failed(what, errno);
  }
}

std::string Console::read_line(const char* what) {
  char kept[kept_answer_bytes + 1];
  std::size_t kept_count = 0;
  bool line_read = false;  // any byte at all, the line end included
  guarded_read(what, [&] {
    in_.get(kept, sizeof kept, '\n');  // stops before the line end
    kept_count = static_cast<std::size_t>(in_.gcount());
    line_read = kept_count > 0;
    if (!in_.eof()) {
      // An empty line sets failbit; the line end, and whatever stands past
      // the kept bytes, is read and dropped.
      in_.clear(in_.rdstate() & ~std::ios_base::failbit);
      in_.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
      if (in_.gcount() > 0) line_read = true;
    }
  });
  if (!line_read) input_ended(what);
  if (kept_count > 0 && kept[kept_count - 1] == '\r') --kept_count;
  return std::string(kept, kept_count);
}

char Console::read_letter(const char* what) {
  std::string line = read_line(what);
  char c = line.empty() ? '\0' : line[0];
  upcase_answer(c);
  return c;
}

char Console::read_choice(const char* prompt, const char* accepted, const char* what) {
  for (;;) {
    if (prompt != nullptr) print("%s", prompt);
    char c = read_letter(what);
    if (c != '\0' && std::strchr(accepted, c) != nullptr) return c;
  }
}

std::string Console::read_nonblank_line(const char* what) {
  for (;;) {
    std::string line = read_line(what);
    if (line.find_first_not_of(" \t\r\v\f") != std::string::npos) return line;
  }
}

std::optional<double> Console::read_number(const char* what) {
  std::string line = read_nonblank_line(what);
  const char* start = line.c_str();
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(start, &end);
  // "nan" and "inf" read as numbers to strtod, but no setting can use them.
  if (end == start || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<long> Console::read_integer(const char* what) {
  std::string line = read_nonblank_line(what);
  const char* start = line.c_str();
  char* end = nullptr;
  long v = std::strtol(start, &end, 10);
  if (end == start) return std::nullopt;
  return v;
}

int Console::read_char(const char* what) {
  int c = std::char_traits<char>::eof();
  guarded_read(what, [&] { c = in_.get(); });
  if (c == std::char_traits<char>::eof()) input_ended(what);
  return c;
}

void upcase_answer(char& c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

}  // namespace treeplot
