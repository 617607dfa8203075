// The strict Newick and NEXUS reader. The whole file is held in memory and
// read by one forward pass; the line and column of a fault are worked out
// from its byte offset only when the run stops, so the pass counts nothing.
// Groups are read with an explicit stack, so a tree of any depth is safe.
#include "tree/newick.h"

#include <charconv>
#include <cstdint>
#include <istream>
#include <limits>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "base/stop.h"
#include "tree/reader.h"
#include "tree/tree.h"

namespace treeplot {

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Characters that end an unquoted word. In NEXUS commands '=' ends one too
// (TREE name=...); in a tree it is an ordinary name character.
bool ends_word(char c, bool in_command) {
  switch (c) {
    case '(': case ')': case '[': case ']': case '\'':
    case ':': case ';': case ',':
      return true;
    case '=':
      return in_command;
    default:
      return is_space(c);
  }
}

bool is_control(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 32 || u == 127;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_keyword(const std::string& word, const char* keyword) {
  std::size_t i = 0;
  for (; keyword[i] != '\0'; ++i)
    if (i >= word.size() || lower(word[i]) != keyword[i]) return false;
  return i == word.size();
}

// Checks that `token` is a number: an optional sign, digits with at most
// one decimal point (at least one digit), an optional exponent.
bool is_number(const std::string& token) {
  std::size_t i = 0;
  const std::size_t n = token.size();
  if (i < n && (token[i] == '+' || token[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && is_digit(token[i])) ++i, ++digits;
  if (i < n && token[i] == '.') {
    ++i;
    while (i < n && is_digit(token[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < n && (token[i] == '+' || token[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < n && is_digit(token[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return i == n;
}

// For a number too far from 1 to hold: true when it is beyond the largest
// double rather than closer to 0 than the smallest.
bool too_large(const std::string& token) {
  std::size_t i = 0;
  const std::size_t n = token.size();
  if (token[i] == '+' || token[i] == '-') ++i;
  long magnitude = 0;  // decimal position of the first significant digit
  bool significant = false;
  for (; i < n && is_digit(token[i]); ++i) {
    if (token[i] != '0') significant = true;
    if (significant) ++magnitude;
  }
  if (i < n && token[i] == '.') {
    for (++i; !significant && i < n && is_digit(token[i]); ++i) {
      if (token[i] != '0') significant = true;
      else --magnitude;
    }
    while (i < n && is_digit(token[i])) ++i;
  }
  long exponent = 0;
  if (i < n) {
    ++i;  // 'e' or 'E'
    bool minus = false;
    if (token[i] == '+' || token[i] == '-') minus = token[i++] == '-';
    for (; i < n && exponent < 100000; ++i) exponent = exponent * 10 + (token[i] - '0');
    if (minus) exponent = -exponent;
  }
  return significant && magnitude + exponent > 0;
}

using Translation = std::unordered_map<std::string, std::string>;

class NewickParser {
 public:
  NewickParser(const std::string& text, const std::string& file_name, int tree_number)
      : text_(text), file_name_(file_name), wanted_(tree_number) {}

  NewickExtras read(Tree& tree);

 private:
  struct OpenGroup {
    NodeRecord* head;
    NodeRecord* last_ring;    // last ring record appended so far
    NodeRecord* parent_ring;  // ring record that leads to this group, or null
    std::size_t index;        // the head's entry in Tree::nodes
  };

  bool at_end() const { return pos_ >= text_.size(); }
  char current() const { return text_[pos_]; }
  [[noreturn]] void fail(std::size_t at, const std::string& what) const;

  void skip_blanks_and_comments();
  // Reads a quoted or unquoted word at pos_ into `word`; false when pos_
  // stands on a character that cannot begin one (or at the end).
  bool read_word(std::string& word, bool* quoted, bool in_command);
  void read_length(NodeRecord* rec);
  void read_tree(Tree& tree, std::vector<std::string>& labels, const Translation& table);
  void read_plain_file();
  void read_nexus_file();
  void read_translate(Translation& table);
  void read_tree_command(const Translation& table);
  void skip_command(std::size_t block_start);

  const std::string& text_;
  const std::string& file_name_;
  const int wanted_;
  std::size_t pos_ = 0;
  std::size_t text_start_ = 0;  // after a byte-order mark
  std::string word_;            // scratch for words, kept to spare allocations
  int tree_count_ = 0;
  Tree chosen_;
  std::vector<std::string> chosen_labels_;
  std::string chosen_name_;
};

void NewickParser::fail(std::size_t at, const std::string& what) const {
  long line = 1;
  std::size_t line_start = text_start_;
  for (std::size_t i = text_start_; i < at && i < text_.size(); ++i) {
    if (text_[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  // Columns count characters as a UTF-8 editor shows them: continuation
  // bytes of a multi-byte character add nothing.
  long column = 1;
  for (std::size_t i = line_start; i < at && i < text_.size(); ++i)
    if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) ++column;
  throw RunStop("\nThe tree file " + file_name_ + " is not a valid tree: line " +
                    std::to_string(line) + ", column " + std::to_string(column) + ": " + what +
                    ".\n",
                bad_input_status);
}

void NewickParser::skip_blanks_and_comments() {
  for (;;) {
    while (!at_end() && is_space(current())) ++pos_;
    if (at_end() || current() != '[') return;
    const std::size_t close = text_.find(']', pos_ + 1);
    if (close == std::string::npos) fail(pos_, "a comment that opens here is not closed");
    pos_ = close + 1;
  }
}

bool NewickParser::read_word(std::string& word, bool* quoted, bool in_command) {
  word.clear();
  if (quoted != nullptr) *quoted = false;
  if (at_end()) return false;
  if (current() == '\'') {
    if (quoted != nullptr) *quoted = true;
    const std::size_t open = pos_;
    for (++pos_;; ++pos_) {
      if (at_end() || current() == '\n' || current() == '\r')
        fail(open, "a quoted name that opens here is not closed on its line");
      const char c = current();
      if (c == '\'') {
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
          word += '\'';
          ++pos_;
          continue;
        }
        ++pos_;
        return true;
      }
      if (is_control(c)) fail(pos_, "a name holds a control character");
      word += c;
    }
  }
  const std::size_t start = pos_;
  for (; !at_end() && !ends_word(current(), in_command); ++pos_) {
    const char c = current();
    if (is_control(c)) fail(pos_, "a name holds a control character");
    word += c == '_' ? ' ' : c;
  }
  return pos_ > start;
}

void NewickParser::read_length(NodeRecord* rec) {
  ++pos_;  // the ':'
  skip_blanks_and_comments();
  const std::size_t start = pos_;
  while (!at_end() && !ends_word(current(), false)) ++pos_;
  if (pos_ == start) fail(start, "expected a number after ':'");
  const std::string token = text_.substr(start, pos_ - start);
  if (!is_number(token)) fail(start, "a branch length is not a number");
  // from_chars reads the C locale's numbers whatever the program's locale,
  // but takes no leading '+'.
  const char* first = token.data() + (token[0] == '+' ? 1 : 0);
  double value = 0.0;
  const auto result = std::from_chars(first, token.data() + token.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    if (too_large(token)) fail(start, "a branch length is too large");
    value = 0.0;
  }
  // A negative length would draw the branch back across its parent; the
  // classic reader makes it 0, and so do we.
  rec->length = value > 0.0 ? value : 0.0;
}

void NewickParser::read_tree(Tree& tree, std::vector<std::string>& labels,
                             const Translation& table) {
  tree.lengths_present = true;
  tree.tip_count = 0;

  std::vector<OpenGroup> open;
  NodeRecord** slot = &tree.root;
  NodeRecord* parent_ring = nullptr;
  const auto unclosed = [&](std::size_t at) {
    fail(at, open.size() == 1 ? "the file ends before a '(' is closed"
                              : "the file ends before " + std::to_string(open.size()) +
                                    " '(' are closed");
  };
  for (;;) {
    // Begin an element in `slot`.
    skip_blanks_and_comments();
    const std::size_t start = pos_;
    if (tree.nodes.size() >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
      fail(start, "the tree has too many nodes");
    NodeRecord* rec = tree.pool.make();
    *slot = rec;
    tree.nodes.push_back(rec);
    labels.emplace_back();
    if (!at_end() && current() == '(') {
      ++pos_;
      rec->tip = false;
      rec->subtree_tips = 0;
      rec->name_length = 0;
      rec->back = parent_ring;
      open.push_back(OpenGroup{rec, rec, parent_ring, tree.nodes.size() - 1});
    } else {
      if (!read_word(word_, nullptr, false)) {
        if (at_end()) unclosed(start);
        fail(start, "expected a tip name or '('");
      }
      if (word_.empty()) fail(start, "a tip has an empty name");
      const std::string* name = &word_;
      if (!table.empty()) {
        const auto found = table.find(word_);
        if (found == table.end()) fail(start, "the tip is not a token of the TRANSLATE table");
        name = &found->second;
      }
      rec->tip = true;
      rec->subtree_tips = 1;
      tree.tip_count++;
      const std::size_t kept =
          name->size() < static_cast<std::size_t>(max_name_length) ? name->size()
                                                                    : max_name_length;
      // The word reader has already made an unquoted '_' a blank.
      for (std::size_t i = 0; i < kept; ++i)
        rec->name[i] = fold_name_char(static_cast<unsigned char>((*name)[i]));
      rec->name_length = static_cast<int32_t>(kept);

      // Finish elements until one leaves its group open for another child.
      const char* after = "a name";
      NodeRecord* done = rec;
      NodeRecord* leading = parent_ring;
      for (;;) {
        skip_blanks_and_comments();
        if (!at_end() && current() == ':') {
          read_length(done);
          after = "a branch length";
          skip_blanks_and_comments();
        } else if (leading != nullptr) {
          tree.lengths_present = false;  // the root alone may lack a length
        }
        done->back = leading;
        if (open.empty()) {
          if (!at_end() && current() == ';') {
            ++pos_;
            return;
          }
          if (at_end()) fail(pos_, "the tree does not end with ';'");
          if (current() == ')') fail(pos_, "a ')' closes no '('");
          if (current() == ',') fail(pos_, "a ',' stands outside every '('");
          fail(pos_, std::string("expected ';' after ") + after);
        }
        OpenGroup& group = open.back();
        group.head->subtree_tips += done->subtree_tips;
        if (at_end()) unclosed(pos_);
        if (current() == ',') {
          ++pos_;
          break;
        }
        if (current() == ';') {
          fail(pos_, open.size() == 1 ? "';' comes before a '(' is closed"
                                      : "';' comes before " + std::to_string(open.size()) +
                                            " '(' are closed");
        }
        if (current() != ')') fail(pos_, std::string("expected ',' or ')' after ") + after);
        ++pos_;
        group.last_ring->ring_next = group.head;
        done = group.head;
        leading = group.parent_ring;
        const std::size_t index = group.index;
        open.pop_back();
        after = "a group";
        skip_blanks_and_comments();
        if (read_word(word_, nullptr, false)) {
          labels[index] = word_;
          after = "a label";
        }
      }
    }

    // Start the next child of the innermost open group.
    OpenGroup& group = open.back();
    NodeRecord* ring = tree.pool.make();
    ring->tip = false;
    group.last_ring->ring_next = ring;
    group.last_ring = ring;
    slot = &ring->back;
    parent_ring = ring;
  }
}

void NewickParser::read_plain_file() {
  for (;;) {
    skip_blanks_and_comments();
    if (at_end()) return;
    // Every tree is read in full, so a fault anywhere in the file is found;
    // only the one asked for is kept.
    Tree tree;
    std::vector<std::string> labels;
    ++tree_count_;
    read_tree(tree, labels, Translation());
    if (tree_count_ == wanted_) {
      chosen_ = std::move(tree);
      chosen_labels_ = std::move(labels);
    }
  }
}

// Skips one command of a block up to and including its ';', minding quotes
// (which may span lines here) and comments.
void NewickParser::skip_command(std::size_t block_start) {
  for (;;) {
    skip_blanks_and_comments();
    if (at_end()) fail(block_start, "the block that begins here does not end with END;");
    const char c = current();
    ++pos_;
    if (c == ';') return;
    if (c == '\'') {
      const std::size_t close = text_.find('\'', pos_);
      if (close == std::string::npos)
        fail(pos_ - 1, "a quoted word that opens here is not closed");
      pos_ = close + 1;  // a doubled quote simply opens the next quoted part
    }
  }
}

void NewickParser::read_translate(Translation& table) {
  table.clear();
  std::string token;
  std::string name;
  for (;;) {
    skip_blanks_and_comments();
    const std::size_t token_start = pos_;
    if (!read_word(token, nullptr, true) || token.empty())
      fail(token_start, "expected a token of the TRANSLATE table");
    skip_blanks_and_comments();
    const std::size_t name_start = pos_;
    if (!read_word(name, nullptr, true))
      fail(name_start, "expected a name after the TRANSLATE token");
    if (name.empty()) fail(name_start, "a TRANSLATE name is empty");
    if (!table.emplace(token, name).second)
      fail(token_start, "the TRANSLATE token is given twice");
    skip_blanks_and_comments();
    if (!at_end() && current() == ',') {
      ++pos_;
      continue;
    }
    if (!at_end() && current() == ';') {
      ++pos_;
      return;
    }
    fail(pos_, "expected ',' or ';' after a TRANSLATE name");
  }
}

void NewickParser::read_tree_command(const Translation& table) {
  skip_blanks_and_comments();
  if (!at_end() && current() == '*') {  // marks the default tree; we count instead
    ++pos_;
    skip_blanks_and_comments();
  }
  const std::size_t name_start = pos_;
  std::string name;
  if (!read_word(name, nullptr, true)) fail(name_start, "expected the tree's name after TREE");
  skip_blanks_and_comments();
  if (at_end() || current() != '=') fail(pos_, "expected '=' after the tree's name");
  ++pos_;
  skip_blanks_and_comments();
  if (at_end()) fail(pos_, "expected a tree after '='");
  Tree tree;
  std::vector<std::string> labels;
  ++tree_count_;
  read_tree(tree, labels, table);
  if (tree_count_ == wanted_) {
    chosen_ = std::move(tree);
    chosen_labels_ = std::move(labels);
    chosen_name_ = std::move(name);
  }
}

void NewickParser::read_nexus_file() {
  bool trees_block_seen = false;
  Translation table;
  for (;;) {
    skip_blanks_and_comments();
    if (at_end()) break;
    const std::size_t block_start = pos_;
    bool quoted = false;
    if (!read_word(word_, &quoted, true) || quoted || !same_keyword(word_, "begin"))
      fail(block_start, "expected BEGIN and the name of a block");
    skip_blanks_and_comments();
    const std::size_t name_start = pos_;
    if (!read_word(word_, nullptr, true) || word_.empty())
      fail(name_start, "expected the name of a block after BEGIN");
    const bool trees = same_keyword(word_, "trees");
    trees_block_seen = trees_block_seen || trees;
    skip_blanks_and_comments();
    if (at_end() || current() != ';') fail(pos_, "expected ';' after the block's name");
    ++pos_;
    table.clear();  // a TRANSLATE table holds for the trees of its own block
    for (;;) {
      skip_blanks_and_comments();
      if (at_end()) fail(block_start, "the block that begins here does not end with END;");
      if (current() == ';') {  // an empty command
        ++pos_;
        continue;
      }
      if (!read_word(word_, &quoted, true) || quoted) {
        skip_command(block_start);
        continue;
      }
      if (same_keyword(word_, "end") || same_keyword(word_, "endblock")) {
        skip_blanks_and_comments();
        if (at_end() || current() != ';') fail(pos_, "expected ';' after END");
        ++pos_;
        break;
      }
      if (trees && same_keyword(word_, "translate")) {
        read_translate(table);
      } else if (trees && same_keyword(word_, "tree")) {
        read_tree_command(table);
      } else {
        skip_command(block_start);
      }
    }
  }
  if (!trees_block_seen) fail(pos_, "the NEXUS file has no TREES block");
}

NewickExtras NewickParser::read(Tree& tree) {
  if (wanted_ < 1)
    throw RunStop("\nThere is no tree " + std::to_string(wanted_) + " in the tree file " +
                      file_name_ + ": trees are counted from 1.\n",
                  bad_input_status);
  if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) text_start_ = 3;
  pos_ = text_start_;
  skip_blanks_and_comments();
  const std::size_t first = pos_;
  const bool nexus = text_.size() - first >= 6 && same_keyword(text_.substr(first, 6), "#nexus") &&
                     (first + 6 == text_.size() || ends_word(text_[first + 6], true));
  if (nexus) {
    pos_ = first + 6;
    read_nexus_file();
  } else {
    read_plain_file();
  }
  if (tree_count_ == 0) fail(pos_, "the file holds no tree");
  if (tree_count_ < wanted_)
    fail(pos_, "the file holds " + std::to_string(tree_count_) +
                   (tree_count_ == 1 ? " tree" : " trees") + ", so there is no tree " +
                   std::to_string(wanted_));
  tree = std::move(chosen_);
  NewickExtras extras;
  extras.labels = std::move(chosen_labels_);
  extras.tree_name = std::move(chosen_name_);
  extras.tree_count = tree_count_;
  return extras;
}

[[noreturn]] void unreadable(const std::string& file_name) {
  throw RunStop("\nThe tree file " + file_name + " could not be read.\n", bad_input_status);
}

}  // namespace

NewickExtras read_newick_text(Tree& tree, const std::string& text, const std::string& file_name,
                              const NewickOptions& options) {
  return NewickParser(text, file_name, options.tree_number).read(tree);
}

NewickExtras read_newick(Tree& tree, std::FILE* stream, const std::string& file_name,
                         const NewickOptions& options) {
  std::string text;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, n);
  if (std::ferror(stream)) unreadable(file_name);
  return read_newick_text(tree, text, file_name, options);
}

NewickExtras read_newick(Tree& tree, std::istream& stream, const std::string& file_name,
                         const NewickOptions& options) {
  std::string text;
  char buffer[65536];
  while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0)
    text.append(buffer, static_cast<std::size_t>(stream.gcount()));
  if (stream.bad()) unreadable(file_name);
  return read_newick_text(tree, text, file_name, options);
}

}  // namespace treeplot
