// Console answers: one answer per line, by the same rules for every dialogue.
#include "base/console.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/stop.h"

namespace treeplot {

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

std::string Console::read_line(const char* what) {
  out_.flush();  // the question must be visible before we wait for it
  std::string line;
  if (!std::getline(in_, line)) {
    throw RunStop(std::string("\nEnd of console input: no answer was given for ") + what +
                      ".\n",
                  bad_input_status);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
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
  out_.flush();
  int c = in_.get();
  if (c == std::char_traits<char>::eof()) {
    throw RunStop(std::string("\nEnd of console input: no answer was given for ") + what +
                      ".\n",
                  bad_input_status);
  }
  return c;
}

void upcase_answer(char& c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

}  // namespace treeplot
