/*
 * Turns a list of tree numbers and ranges into a selection, answers a batch run's questions about
 * it, and builds each tree's output file name. Parsing comes first; the reading loop then asks
 * after each tree whether to go on and whether to draw it, and the count reached at the end shows
 * which requests went unmet. Ranges stay as typed, unsorted and possibly overlapping, so each
 * query looks at them as a set.
 */
#include "batch/selection.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace treeplot::batch {

bool TreeSelection::wants(int64_t number) const {
  if (ranges.empty()) return true;
  return std::any_of(ranges.begin(), ranges.end(), [number](const TreeRange& r) {
    return number >= r.first && number <= r.last;
  });
}

bool TreeSelection::done_after(int64_t number) const {
  // With no ranges every tree is wanted, so only the end of the file stops the reading.
  if (ranges.empty()) return false;
  return std::all_of(ranges.begin(), ranges.end(),
                     [number](const TreeRange& r) { return r.last <= number; });
}

std::vector<int64_t> TreeSelection::missing(int64_t count) const {
  std::vector<int64_t> numbers;
  for (const TreeRange& r : ranges) {
    // An open range is unmet only when it starts past the end: "20-" with 12 trees reports 20,
    // with 25 nothing.
    if (r.last == INT64_MAX) {
      if (r.first > count) numbers.push_back(r.first);
      continue;
    }
    // A closed range past the end is named by its first missing number.
    if (r.last > count) numbers.push_back(std::max(r.first, count + 1));
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

namespace {

// A whole number from 1, all of `text`.
std::optional<int64_t> tree_number(const std::string& text) {
  // Digits only, so a sign or a blank is refused before from_chars, which then catches numbers too
  // large for int64_t.
  if (text.empty() || !std::all_of(text.begin(), text.end(),
                                   [](unsigned char c) { return std::isdigit(c) != 0; })) {
    return std::nullopt;
  }
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < 1) return std::nullopt;
  return v;
}

}  // namespace

std::optional<TreeSelection> parse_tree_selection(const std::string& text, std::string& error) {
  TreeSelection selection;
  std::size_t start = 0;
  const auto refuse = [&](const std::string& part) {
    error = "'" + part +
            "' is not a tree or a range of trees; accepted: numbers from 1 and "
            "ranges such as 1-100,250 or 20-";
    return std::nullopt;
  };
  if (text.empty()) return refuse(text);
  // The <= gives a trailing comma one more, empty part, so "1," is refused just as "1,,2" is.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string part = text.substr(start, comma - start);
    const std::size_t dash = part.find('-');
    TreeRange r;
    if (dash == std::string::npos) {
      const auto n = tree_number(part);
      if (!n) return refuse(part);
      r.first = r.last = *n;
    } else {
      const auto first = tree_number(part.substr(0, dash));
      const std::string after = part.substr(dash + 1);
      if (!first) return refuse(part);
      r.first = *first;
      // Nothing after the dash keeps the default last, an open range. In "1-2-3" the rest is
      // "2-3", which tree_number refuses.
      if (!after.empty()) {
        const auto last = tree_number(after);
        if (!last || *last < *first) return refuse(part);
        r.last = *last;
      }
    }
    selection.ranges.push_back(r);
    start = comma + 1;
  }
  return selection;
}

bool has_placeholders(const std::string& pattern) {
  return pattern.find("{n}") != std::string::npos || pattern.find("{name}") != std::string::npos;
}

// Different names can give the same piece ("a/b" and "a b" both become "a_b"); run_batch catches
// the clash.
std::string safe_name_piece(const std::string& name, int64_t number) {
  if (name.empty()) return "tree-" + std::to_string(number);
  std::string piece;
  const std::size_t longest = 100;
  for (std::size_t i = 0; i < name.size() && piece.size() < longest; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // Neither a leading dot (a hidden file, or a step up) nor a leading
    // dash (a file a later command would take for an option, as in rm *).
    const bool kept = (c < 0x80 && std::isalnum(c) != 0) || c == '_' || c == '+' ||
                      ((c == '.' || c == '-') && !piece.empty());
    piece += kept ? static_cast<char>(c) : '_';
  }
  return piece;
}

std::string expand_pattern(const std::string& pattern, int64_t number, const std::string& name) {
  std::string out;
  // One pass, so text put in is never searched for placeholders; any other brace is copied as it
  // stands.
  for (std::size_t i = 0; i < pattern.size();) {
    if (pattern.compare(i, 3, "{n}") == 0) {
      out += std::to_string(number);
      i += 3;
    } else if (pattern.compare(i, 6, "{name}") == 0) {
      out += safe_name_piece(name, number);
      i += 6;
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

}  // namespace treeplot::batch
