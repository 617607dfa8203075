// Which trees of a file a batch run draws, and where each one goes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace treeplot::batch {

// The trees asked for by --trees: numbers from 1, as closed ranges in the
// order given ("1-100,250", "7", "20-" for 20 to the last).
struct TreeRange {
  int64_t first = 1;
  int64_t last = INT64_MAX;  // INT64_MAX: to the last tree of the file
};

struct TreeSelection {
  std::vector<TreeRange> ranges;  // empty: every tree
  bool wants(int64_t number) const;
  // No tree after `number` is wanted: the reading may stop.
  bool done_after(int64_t number) const;
  // The numbers asked for by name that a file of `count` trees lacks
  // (every number of a closed range past the end), for the message.
  std::vector<int64_t> missing(int64_t count) const;
};

// Reads a --trees text; nullopt with `error` set when it is not one.
std::optional<TreeSelection> parse_tree_selection(const std::string& text, std::string& error);

// An output pattern: `{n}` stands for the tree's number, `{name}` for its
// name in the file (NEXUS `tree NAME = ...`), made safe for a file name.
bool has_placeholders(const std::string& pattern);

// The name as one safe piece of a file name: letters, digits, '.', '-',
// '_' and '+' kept, every other byte (a '/', a blank, a control
// character, a byte of a multi-byte character) turned into '_'; a leading
// '.' or '-' turned into '_' as well, so the piece is never ".", ".." nor a
// hidden file, nor read as an option by a later command; at most 100
// bytes; an empty name becomes "tree-N".
std::string safe_name_piece(const std::string& name, int64_t number);

// The pattern with its placeholders filled in for one tree.
std::string expand_pattern(const std::string& pattern, int64_t number, const std::string& name);

}  // namespace treeplot::batch
