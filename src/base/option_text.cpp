/*
 * Parses option text into numbers, size parts or a place in a word list, and reports text that
 * does not fit by an empty optional, -1 or a refusal message.
 */
#include "base/option_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace treeplot {

std::string lower_case(std::string text) {
  // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values,
  // which is undefined.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string joined_words(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) {
    if (!text.empty()) text += ", ";
    text += w;
  }
  return text;
}

std::optional<double> number_text(const std::string& text) {
  // strtod would skip leading blanks, so they are refused here.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) != 0) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<long> integer_text(const std::string& text) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) != 0) return std::nullopt;
  // strtol clamps an overflow to the limits of long; only errno, cleared first, tells that from a
  // real limit value.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str() + text.size() || errno == ERANGE) return std::nullopt;
  return v;
}

std::optional<std::pair<std::string, std::string>> size_text(const std::string& text) {
  const std::size_t x = text.find_first_of("xX");
  // Neither part is checked as a number: "1x2x3" gives "1" and "2x3".
  if (x == std::string::npos || x == 0 || x + 1 == text.size()) return std::nullopt;
  return std::make_pair(text.substr(0, x), text.substr(x + 1));
}

int word_index(const std::vector<std::string>& words, const std::string& text) {
  const std::string l = lower_case(text);
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Only the text was lowered, so an entry with an ASCII capital never matches.
    if (words[i] == l) return static_cast<int>(i);
  }
  return -1;
}

std::string choice_refusal(const std::vector<std::string>& words, const std::string& text) {
  if (word_index(words, text) >= 0) return std::string();
  return "'" + text + "' is not one of: " + joined_words(words);
}

}  // namespace treeplot
