// The console: every question of every dialogue reads its answer here, and
// every message is printed here. Tests swap the two streams for strings.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

namespace treeplot {

class Console {
 public:
  Console(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

  // printf-style output, so numbers come out exactly as the formats say.
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void vprint(const char* format, va_list args);
  void write(const char* bytes, std::size_t count);
  void put(char c);
  void flush();
  std::ostream& out() { return out_; }
  std::istream& in() { return in_; }

  // No answer needs more than this many bytes of its line.
  static constexpr std::size_t kept_answer_bytes = 4096;

  // One answer line without its line end: its first kept_answer_bytes bytes;
  // the rest of the line is read and dropped, so a line of any length costs
  // no more memory than that. End of input stops the run with a message
  // naming `what` (the answer that was being waited for); a failing read
  // stops it with the system's reason, exhausted memory with the memory stop.
  std::string read_line(const char* what);

  // A single-letter answer: the first character of the line, upper-cased;
  // '\0' for an empty line. The rest of the line is dropped.
  char read_letter(const char* what);

  // Prints `prompt` (none when null) and reads a letter, until the letter is
  // one of `accepted`; returns it. Other answers only bring the prompt back.
  char read_choice(const char* prompt, const char* accepted, const char* what);

  // A real number from the start of the line (leading blanks allowed); blank
  // lines are passed over. nullopt when the line does not start with a number.
  std::optional<double> read_number(const char* what);

  // A whole number from the start of the line, same rules as read_number.
  std::optional<long> read_integer(const char* what);

  // One character, as a key press would give it (the line end counts).
  int read_char(const char* what);

 private:
  std::string read_nonblank_line(const char* what);
  // Flushes the question, then runs `read` on the input stream; every way
  // the read can fail stops the run as read_line says.
  template <typename Read>
  void guarded_read(const char* what, Read read);
  [[noreturn]] void input_ended(const char* what) const;
  [[noreturn]] void input_failed(const char* what, int error_number) const;
  bool standard_input_failed() const;
  std::istream& in_;
  std::ostream& out_;
};

// 'a'..'z' become capitals; anything else stays.
void upcase_answer(char& c);

}  // namespace treeplot
