// Storage of the node records, their names and their annotations.
#include "tree/tree.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <system_error>

#include "base/files.h"

namespace treeplot {

// Hands out node records and keeps each node's text outside them, as offsets and lengths into two
// append-only strings. Offsets survive a string's reallocation, while the string views built from
// them may not. An annotation's text goes through store(), its Entry joins entries_, and the
// node's Span records where its run starts and how long it is. Lookups walk that path backwards,
// and the functions at the end parse the text they find as numbers or intervals. Spans are keyed
// by record address, which works because a pool block never moves.
NodeRecord* NodePool::make() {
  if (used_in_last_ == last_size_) {
    // Sizes run 64, 128, 256 and so on to 4096, then stay there. The first call lands here too,
    // since both counters start at 0.
    const std::size_t size =
        last_size_ == 0 ? first_block_size : std::min(last_size_ * 2, block_size);
    NodeRecord* block = new (std::nothrow) NodeRecord[size];
    if (block == nullptr) memory_error();
    blocks_.emplace_back(block);
    last_size_ = size;
    used_in_last_ = 0;
  }
  return &blocks_.back()[used_in_last_++];
}

// Offsets are 32-bit to keep the records small; a store that would pass
// that is out of memory for our purposes (the readers' input limit keeps
// far below it).
uint32_t Tree::store(std::string& arena, std::string_view text) {
  // Subtracting from the limit avoids a sum that could wrap; the arena never exceeds the limit
  // because each append passes this test.
  if (text.size() > std::numeric_limits<uint32_t>::max() - arena.size()) memory_error();
  const auto offset = static_cast<uint32_t>(arena.size());
  try {
    arena.append(text.data(), text.size());
  } catch (const std::bad_alloc&) {
    memory_error();
  }
  return offset;
}

void Tree::set_name(NodeRecord* p, std::string_view text) {
  if (text.empty()) {
    p->name_offset = 0;
    p->name_length = 0;
    return;
  }
  p->name_offset = store(names_, text);
  p->name_length = static_cast<int32_t>(text.size());
}

void Tree::copy_name(NodeRecord* to, const Tree& source, const NodeRecord* from) {
  // Within one tree both records share the same bytes. Renaming one later only repoints that
  // record, so the other keeps its text.
  if (&source == this) {
    to->name_offset = from->name_offset;
    to->name_length = from->name_length;
    return;
  }
  set_name(to, source.name(from));
}

// The index is not checked: i must be below size(), or the entry read belongs to another node or
// lies past the end.
Annotation NodeAnnotations::operator[](std::size_t i) const {
  const Tree::Entry& e = tree_->entries_[first_ + i];
  const std::string& text = tree_->annotation_text_;
  return Annotation{std::string_view(text.data() + e.key_offset, e.key_length),
                    std::string_view(text.data() + e.value_offset, e.value_length)};
}

// An empty value and a missing key differ: the first gives an empty view, the second nullopt.
std::optional<std::string_view> NodeAnnotations::find(std::string_view key) const {
  for (std::size_t i = 0; i < count_; ++i) {
    const Annotation a = (*this)[i];
    if (a.key == key) return a.value;
  }
  return std::nullopt;
}

NodeAnnotations Tree::annotations(const NodeRecord* p) const {
  NodeAnnotations a;
  a.tree_ = this;
  const auto found = spans_.find(p);
  if (found != spans_.end()) {
    a.first_ = found->second.first;
    a.count_ = found->second.count;
    a.nhx_ = found->second.nhx;
  }
  return a;
}

void Tree::add_annotation(const NodeRecord* p, std::string_view key, std::string_view value,
                          bool nhx) {
  // A node's entries stay together: they are added while the reader is on
  // that node, or copied whole. A node that comes back later gets its
  // earlier entries copied to the end first.
  auto found = spans_.find(p);
  // With A at entries 0-1 and B at 2, a new entry for A copies 0-1 to 3-4, moves A's first to 3
  // and lands at 5. The old copies stay in entries_, unreferenced.
  if (found != spans_.end() && last_annotated_ != p) {
    const Span old = found->second;
    found->second.first = static_cast<uint32_t>(entries_.size());
    for (uint32_t i = 0; i < old.count; ++i) entries_.push_back(entries_[old.first + i]);
  }
  Entry e{};
  const auto key_found = key_at_.find(std::string(key));
  if (key_found != key_at_.end()) {
    e.key_offset = key_found->second;
  } else {
    e.key_offset = store(annotation_text_, key);
    key_at_.emplace(std::string(key), e.key_offset);
  }
  e.key_length = static_cast<uint32_t>(key.size());
  e.value_offset = store(annotation_text_, value);
  e.value_length = static_cast<uint32_t>(value.size());
  if (entries_.size() >= std::numeric_limits<uint32_t>::max()) memory_error();
  if (found == spans_.end()) {
    // The nhx flag is fixed by a node's first annotation; later calls do not change it.
    spans_.emplace(p, Span{static_cast<uint32_t>(entries_.size()), 1, nhx});
  } else {
    ++found->second.count;
  }
  entries_.push_back(e);
  last_annotated_ = p;
}

void Tree::copy_annotations(const NodeRecord* to, const Tree& source, const NodeRecord* from) {
  // The view holds its start and count from before the loop, so entries added to the same tree
  // meanwhile do not lengthen it.
  const NodeAnnotations a = source.annotations(from);
  for (std::size_t i = 0; i < a.size(); ++i) add_annotation(to, a[i].key, a[i].value, a.nhx());
}

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<double> number_value(std::string_view text) {
  text = trimmed(text);
  // from_chars accepts a leading minus but no plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double v = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be consumed, so "95%" is refused, as are "inf" and "nan", which from_chars
  // does parse.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

std::optional<std::pair<double, double>> interval_value(std::string_view text) {
  text = trimmed(text);
  if (text.size() < 2 || text.front() != '{' || text.back() != '}') return std::nullopt;
  text = text.substr(1, text.size() - 2);
  // Only the first comma splits: "{1,2,3}" leaves "2,3" as the upper bound, which is no number, so
  // the result is nullopt. The bounds are not put in order.
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto low = number_value(text.substr(0, comma));
  const auto high = number_value(text.substr(comma + 1));
  if (!low || !high) return std::nullopt;
  return std::make_pair(*low, *high);
}

std::optional<double> annotation_number(const Tree& tree, const NodeRecord* p,
                                        std::string_view key) {
  const auto value = tree.annotations(p).find(key);
  if (!value) return std::nullopt;
  return number_value(*value);
}

std::optional<std::pair<double, double>> annotation_interval(const Tree& tree, const NodeRecord* p,
                                                             std::string_view key) {
  const auto value = tree.annotations(p).find(key);
  if (!value) return std::nullopt;
  return interval_value(*value);
}

std::optional<double> support_value(const Tree& tree, const NodeRecord* p, std::string_view key) {
  // Without this test a tip named "95" would count as support 95.
  if (p->tip) return std::nullopt;
  if (key.empty()) return number_value(tree.name(p));
  return annotation_number(tree, p, key);
}

}  // namespace treeplot
