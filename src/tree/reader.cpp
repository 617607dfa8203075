// The tree-file reader: parenthesised groups, tip names, branch lengths.
//
// It is lenient by design: any text is read by the same fixed rules, without
// messages. The one thing it refuses is a text that ends before the tree is
// complete, since its loops would otherwise wait for a delimiter for ever.
// Groups are read with an explicit stack, so a tree of any depth is safe.
#include "tree/reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <new>
#include <vector>

#include "base/files.h"
#include "base/stop.h"
#include "tree/source.h"
#include "tree/tree.h"

namespace treeplot {

namespace {

bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\n'; }

class TreeReader {
 public:
  TreeReader(Tree& tree, ByteSource& source, const std::string& file_name, std::uint64_t limit)
      : tree_(tree), in_(source), file_name_(file_name), limit_(limit) {}

  void read();

 private:
  struct OpenGroup {
    NodeRecord* head;
    NodeRecord** next_slot;  // where the group's next child is linked in
    bool nested;             // the head has a parent (it is not the root)
  };

  // A text-mode read: a carriage return before a line end is dropped, so
  // files with DOS line ends read like any other.
  int next_char();
  int raw_char();
  bool at_end_of_line();
  void read_nonblank();
  [[noreturn]] void truncated() const;
  void require_more() const {
    if (current_ == EOF) truncated();
  }

  NodeRecord* begin_element(NodeRecord** slot);
  void read_name(NodeRecord* tip);
  void read_length(NodeRecord* rec);
  void finish_element(NodeRecord* rec, bool nested);

  Tree& tree_;
  ByteSource& in_;
  const std::string& file_name_;
  const std::uint64_t limit_;
  int current_ = EOF;
  // Our own look-ahead, since the stream promises only one pushed-back
  // character and a lone carriage return needs two.
  std::vector<int> pushed_back_;
};

int TreeReader::raw_char() {
  if (pushed_back_.empty()) {
    int c = in_.get();
    // A failing read (a directory, a device error) also gives EOF; taken as
    // the end it would be reported as a truncated tree.
    if (c == EOF && in_.failed()) {
      const int reason = in_.error_number();
      throw RunStop("\nCannot read the tree file " + file_name_ + ": " + system_reason(reason) +
                        "; nothing has been drawn.\n",
                    bad_input_status);
    }
    return c;
  }
  int c = pushed_back_.back();
  pushed_back_.pop_back();
  return c;
}

int TreeReader::next_char() {
  int c = raw_char();
  if (c == '\r') {
    int d = raw_char();
    if (d == '\n') return '\n';
    if (d != EOF) pushed_back_.push_back(d);
  }
  return c;
}

bool TreeReader::at_end_of_line() {
  // The common case looks at the next byte in place; a carriage return (a
  // line end of two bytes, or a lone one), the end and a failed read take
  // the long way.
  if (pushed_back_.empty()) {
    const int next = in_.peek();
    if (next != '\r' && next != EOF) return next == '\n';
  }
  int c = next_char();
  if (c == EOF) return true;
  pushed_back_.push_back(c);
  return c == '\n';
}

void TreeReader::read_nonblank() {
  do {
    current_ = next_char();
  } while (current_ != EOF && is_blank(current_));
}

void TreeReader::truncated() const {
  if (in_.over_limit()) {
    throw RunStop("\nThe tree file " + file_name_ + " holds more than " + std::to_string(limit_) +
                      " bytes before its tree ends; nothing has been drawn.\n",
                  bad_input_status);
  }
  throw RunStop("\nThe tree file " + file_name_ +
                    " ends before its tree is complete; nothing has been drawn.\n",
                bad_input_status);
}

NodeRecord* TreeReader::begin_element(NodeRecord** slot) {
  // The counts are 32-bit; a tree with more nodes is refused before one wraps.
  if (tree_.nodes.size() >= static_cast<std::size_t>(INT32_MAX)) {
    throw RunStop("\nThe tree file " + file_name_ +
                      " holds more nodes than can be counted; nothing has been drawn.\n",
                  bad_input_status);
  }
  NodeRecord* rec = tree_.pool.make();
  *slot = rec;
  tree_.nodes.push_back(rec);
  return rec;
}

void TreeReader::read_name(NodeRecord* tip) {
  tip->tip = true;
  tip->subtree_tips = 1;
  tree_.tip_count++;
  // Position of the current character in the name. It stops counting one
  // past the stored length: a name may run on without end (a device, a FIFO
  // fed for ever), and only the first max_name_length characters matter.
  std::size_t i = 1;
  constexpr std::size_t past_kept = static_cast<std::size_t>(max_name_length) + 1;
  char kept[max_name_length];
  for (;;) {
    // current_ is a byte here, never EOF: require_more() has seen to that.
    const char c = current_ == '_' ? ' ' : fold_name_char(static_cast<unsigned char>(current_));
    if (i <= static_cast<std::size_t>(max_name_length)) kept[i - 1] = c;
    const char* ready = in_.ready_begin();
    if (pushed_back_.empty() && ready != in_.ready_end() && *ready != '\n' && *ready != '\r') {
      // The common case: the next byte is in the buffer and no line end.
      current_ = static_cast<unsigned char>(*ready);
      in_.take_to(ready + 1);
    } else {
      if (at_end_of_line()) {
        int skipped = next_char();  // a name may run on across a line end
        (void)skipped;
      }
      current_ = next_char();
      require_more();
    }
    if (i < past_kept) ++i;
    if (current_ == ':' || current_ == ',' || current_ == ')') break;
  }
  tree_.set_name(tip, std::string_view(kept, i - 1));
}

void TreeReader::read_length(NodeRecord* rec) {
  // The digits are summed as value * 10 + digit in doubles. While the sum
  // stays below 2^53 every step is exact, so it is summed as an integer
  // (a shorter chain from one digit to the next), and in doubles from
  // there on: the same value to the last bit.
  constexpr std::uint64_t exact_below = 900719925474099;  // (2^53 - 9) / 10
  std::uint64_t whole = 0;
  bool in_whole = true;
  double value = 0.0;
  double divisor = 1.0;
  bool point = false;
  bool minus = false;
  const auto add_digit = [&](int digit) {
    if (in_whole && whole < exact_below) {
      whole = whole * 10 + static_cast<std::uint64_t>(digit);
    } else {
      if (in_whole) value = static_cast<double>(whole);
      in_whole = false;
      value = value * 10.0 + digit;
    }
    if (point) divisor *= 10.0;
  };
  for (;;) {
    if (pushed_back_.empty()) {
      // The digits and points in the buffer are taken in place; a blank, a
      // carriage return or the buffer's end go the way of every character.
      const char* p = in_.ready_begin();
      const char* const end = in_.ready_end();
      for (; p != end; ++p) {
        if (*p >= '0' && *p <= '9') {
          add_digit(*p - '0');
        } else if (*p == '.') {
          point = true;
        } else {
          break;
        }
      }
      in_.take_to(p);
    }
    read_nonblank();
    if (current_ >= '0' && current_ <= '9') {
      add_digit(current_ - '0');
    } else if (current_ == '.') {
      point = true;
    } else if (current_ == '-') {
      minus = true;
    } else {
      break;  // any other character, or the end of the file, ends the number
    }
  }
  if (in_whole) value = static_cast<double>(whole);
  rec->length = minus ? 0.0 : value / divisor;
}

void TreeReader::finish_element(NodeRecord* rec, bool nested) {
  if (current_ == ':') {
    read_length(rec);
    rec->length_given = true;
  } else if (nested) {
    tree_.lengths_present = false;  // the root alone may lack a length
  }
}

void TreeReader::read() {
  tree_.lengths_present = true;
  tree_.tip_count = 0;

  std::vector<OpenGroup> open;
  read_nonblank();
  require_more();

  NodeRecord** slot = &tree_.root;
  for (;;) {
    // Begin an element in `slot`.
    NodeRecord* rec = begin_element(slot);
    const bool nested = !open.empty();
    if (nested) open.back().next_slot = &rec->next_sibling;
    NodeRecord* done = nullptr;
    if (current_ == '(') {
      rec->tip = false;
      rec->subtree_tips = 0;
      open.push_back(OpenGroup{rec, &rec->first_child, nested});
    } else {
      read_name(rec);
      finish_element(rec, nested);
      done = rec;
    }

    // Close every group whose last child has just ended.
    while (done != nullptr && !open.empty()) {
      OpenGroup& group = open.back();
      group.head->subtree_tips += done->subtree_tips;
      if (current_ != ')') break;  // any other character separates children
      do {
        read_nonblank();
        require_more();
      } while (current_ != ':' && current_ != ',' && current_ != ')' && current_ != '[' &&
               current_ != ';');
      NodeRecord* head = group.head;
      const bool head_nested = group.nested;
      open.pop_back();
      finish_element(head, head_nested);
      done = head;
    }
    if (open.empty()) break;

    // Start the next child of the innermost open group.
    read_nonblank();
    require_more();
    slot = open.back().next_slot;
  }

  // Nothing after the tree's line is read.
  while (current_ != '\n' && current_ != EOF) current_ = next_char();
}

}  // namespace

char fold_name_char(unsigned char c) {
  if (c == 255) return '\'';
  int code = c;
  if (code > 175) code -= 48;
  if (code >= 128) code -= 64;
  return static_cast<char>(code);
}

void read_tree(Tree& tree, ByteSource& source, const std::string& file_name, std::uint64_t limit) {
  source.limit_from_here(limit);
  TreeReader(tree, source, file_name, limit).read();
}

namespace {

// Every node takes at least two bytes of the file (its name's first
// character or '(', and a character that ends it or its group), so the
// bytes of a regular file after the stream's position bound the nodes of
// its tree. The node table is given room for that many at once instead of
// doubling and copying itself as the tree grows; room never written costs
// no memory. The bound is capped, and past it the table grows as before.
std::size_t node_bound(std::FILE* stream) {
  constexpr std::uint64_t most = std::uint64_t{1} << 22;  // 32 MiB of room
  struct stat st {};
  if (::fstat(fileno(stream), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  const off_t at = ftello(stream);
  if (at < 0 || st.st_size <= at) return 0;
  const auto left = static_cast<std::uint64_t>(st.st_size - at);
  return static_cast<std::size_t>(std::min(left / 2 + 1, most));
}

}  // namespace

void read_tree(Tree& tree, std::FILE* stream, const std::string& file_name) {
  const std::size_t bound = node_bound(stream);
  if (bound > tree.nodes.capacity()) {
    try {
      tree.nodes.reserve(bound);
    } catch (const std::bad_alloc&) {
      // Without the room the table grows as it goes.
    }
  }
  FileSource source(stream);
  read_tree(tree, source, file_name);
}

}  // namespace treeplot
