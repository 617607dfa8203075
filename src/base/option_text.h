// Reading an option's text: whole numbers, sizes such as 640x350, words out
// of a list, and the one-line refusals the command line shows for them. The
// device table's options and the command line read their values with these.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace treeplot {

std::string lower_case(std::string text);

// "a, b, c".
std::string joined_words(const std::vector<std::string>& words);

// The whole text is one finite number (an underflow such as 1e-320 is the
// number it says; an overflow is not a number).
std::optional<double> number_text(const std::string& text);

// The whole text is one whole number that fits a long.
std::optional<long> integer_text(const std::string& text);

// "640x350" (or with X) as its two parts.
std::optional<std::pair<std::string, std::string>> size_text(const std::string& text);

// The place of `text` (any case) in `words`, or -1.
int word_index(const std::vector<std::string>& words, const std::string& text);

// Empty when `text` (any case) is one of `words`, else the refusal
// "'TEXT' is not one of: a, b, c".
std::string choice_refusal(const std::vector<std::string>& words, const std::string& text);

}  // namespace treeplot
