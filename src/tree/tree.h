// The in-memory tree: one record per tip and per interior node, each
// interior node holding its first child and each child the next, and the
// preorder node table. The reader builds it once; layout writes x and y.
//
// Text lives beside the records, not in them: every name is a slice of one
// pooled byte store (Tree::name), and annotations sit in a side table keyed
// by node (Tree::annotations), so a record stays small and a node without
// annotations costs nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace treeplot {

// The classic reader keeps this many characters of a name; the strict
// reader keeps whole names.
constexpr int max_name_length = 30;

// A tip or an interior node. The children of an interior node are a list in
// file order: the node holds the first, each child the one after it. One
// record per node and no link records between them keeps a tree of n tips
// at 2n - 1 records (fewer fresh pages to fault in, fewer to free).
struct NodeRecord {
  NodeRecord* first_child = nullptr;   // an interior node's first child; null for a tip
  NodeRecord* next_sibling = nullptr;  // the next child of the same parent; null for the last
  double x = 0.0;
  double y = 0.0;
  double length = 0.0;  // of the branch above; 0 when none was given
  // The record's text in the tree's name store (Tree::name): a tip's name,
  // or an interior node's label (a support value or a clade name).
  uint32_t name_offset = 0;
  int32_t name_length = 0;
  int32_t subtree_tips = 0;
  bool tip = false;
  bool length_given = false;  // the file wrote a length for the branch above
};

// Records are handed out from blocks so their addresses stay put while the
// tree grows, and all of them go away together at the end of the run. The
// blocks double from a small first one up to a fixed size: a small tree
// (a batch draws thousands) makes and clears a few kilobytes, not a
// quarter of a megabyte of records it never uses.
class NodePool {
 public:
  NodeRecord* make();

 private:
  static constexpr std::size_t first_block_size = 64;
  static constexpr std::size_t block_size = 4096;
  std::vector<std::unique_ptr<NodeRecord[]>> blocks_;
  std::size_t last_size_ = 0;
  std::size_t used_in_last_ = 0;
};

// One annotation of a node, as the file wrote it: `[&key=value,...]`
// (BEAST, FigTree) or `[&&NHX:key=value:...]`. The value is the text after
// '=' with the quotes of a quoted string undone; a braced value keeps its
// braces ("{1.2,3.4}"); a key written without '=' has an empty value.
struct Annotation {
  std::string_view key;
  std::string_view value;
};

struct Tree;

// The annotations of one node, in file order. Views into the tree: valid
// while the tree lives and is not read again.
class NodeAnnotations {
 public:
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  Annotation operator[](std::size_t i) const;
  // The value of the first annotation with this key (keys compare exactly).
  std::optional<std::string_view> find(std::string_view key) const;
  // True when the file wrote them as NHX (`[&&NHX:...]`).
  bool nhx() const { return nhx_; }

 private:
  friend struct Tree;
  const Tree* tree_ = nullptr;
  uint32_t first_ = 0;
  uint32_t count_ = 0;
  bool nhx_ = false;
};

struct Tree {
  NodeRecord* root = nullptr;
  std::vector<NodeRecord*> nodes;  // tips and heads, preorder, root first
  int32_t tip_count = 0;
  bool lengths_present = false;
  NodePool pool;

  // A tip's name, or an interior node's label (empty when it has none).
  std::string_view name(const NodeRecord* p) const {
    return std::string_view(names_.data() + p->name_offset,
                            static_cast<std::size_t>(p->name_length));
  }
  void set_name(NodeRecord* p, std::string_view text);
  // Gives `to` the text `from` has in `source` (the same tree or another).
  void copy_name(NodeRecord* to, const Tree& source, const NodeRecord* from);

  NodeAnnotations annotations(const NodeRecord* p) const;
  void add_annotation(const NodeRecord* p, std::string_view key, std::string_view value,
                      bool nhx = false);
  // Gives `to` every annotation `from` has in `source`.
  void copy_annotations(const NodeRecord* to, const Tree& source, const NodeRecord* from);
  bool has_annotations() const { return !spans_.empty(); }

 private:
  friend class NodeAnnotations;
  struct Entry {
    uint32_t key_offset;
    uint32_t key_length;
    uint32_t value_offset;
    uint32_t value_length;
  };
  struct Span {
    uint32_t first;
    uint32_t count;
    bool nhx;
  };
  uint32_t store(std::string& arena, std::string_view text);

  std::string names_;                                 // every name and label, end to end
  std::string annotation_text_;                       // keys (once each) and values
  std::unordered_map<std::string, uint32_t> key_at_;  // a key's offset in annotation_text_
  std::vector<Entry> entries_;                        // each node's annotations together
  std::unordered_map<const NodeRecord*, Span> spans_;
  const NodeRecord* last_annotated_ = nullptr;  // whose span may still grow
};

// Calls f(child) for every child of an interior node p, in file order.
template <typename F>
void for_each_child(const NodeRecord* p, F&& f) {
  for (const NodeRecord* q = p->first_child; q != nullptr; q = q->next_sibling) f(q);
}

// Reading values. A number is a whole text in the C locale's form
// ("0.95", "1e-3", "-2"); an interval is two numbers in braces
// ("{1.2,3.4}", blanks allowed), as BEAST writes its HPD and range values.
std::optional<double> number_value(std::string_view text);
std::optional<std::pair<double, double>> interval_value(std::string_view text);

// The annotation `key` of p as a number or an interval; nullopt when p has
// no such annotation or it is not of that form.
std::optional<double> annotation_number(const Tree& tree, const NodeRecord* p,
                                        std::string_view key);
std::optional<std::pair<double, double>> annotation_interval(const Tree& tree, const NodeRecord* p,
                                                             std::string_view key);

// The support value of an interior node: from its label when `key` is
// empty (a label such as "95" or "0.87"), else from the annotation `key`
// (BEAST's "posterior"). nullopt for a tip, or when there is no number.
std::optional<double> support_value(const Tree& tree, const NodeRecord* p,
                                    std::string_view key = std::string_view());

}  // namespace treeplot
