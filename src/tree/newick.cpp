// The strict Newick and NEXUS reader. The text is read as a stream, one
// byte of look-ahead, with the line and column of the next byte kept as it
// goes, so a fault is reported where it lies without holding the file.
// Groups are read with an explicit stack, so a tree of any depth is safe.
#include "tree/newick.h"

#include <charconv>
#include <cstdint>
#include <istream>
#include <limits>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/files.h"
#include "base/stop.h"
#include "tree/source.h"
#include "tree/tree.h"

namespace treeplot {

namespace {

bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Characters that end an unquoted word. In NEXUS commands '=' ends one too
// (TREE name=...); in a tree it is an ordinary name character.
bool ends_word(int c, bool in_command) {
  switch (c) {
    case EOF:
    case '(': case ')': case '[': case ']': case '\'':
    case ':': case ';': case ',':
      return true;
    case '=':
      return in_command;
    default:
      return is_space(c);
  }
}

bool is_control(int c) { return (c >= 0 && c < 32) || c == 127; }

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

// The taxon labels of a TAXA block, in order, and where each stands.
struct Taxa {
  std::vector<std::string> labels;
  std::unordered_map<std::string, std::size_t> index;
};

// The longest name, label, annotation or length the reader holds: far
// beyond any real one, and it bounds what one endless word can take.
constexpr std::size_t max_word_bytes = std::size_t{1} << 20;
const char* const word_too_long = "a name is longer than 1048576 bytes";

struct Pos {
  long line = 1;
  long column = 1;
};

// A fault of the text; `in_tree` when it lies inside one tree, so the
// reader can skip to that tree's end and go on.
struct Fault {
  Pos at;
  std::string what;
  bool in_tree;
};

// A stop that is no fault of the text: a failed read, or input past the
// limit. It ends the reading of the file.
struct InputStop {
  std::string message;
};

class StrictParser {
 public:
  StrictParser(ByteSource& in, const std::string& file_name, std::uint64_t limit)
      : in_(in), file_name_(file_name), limit_(limit) {}

  // A scanning parser checks each tree's grammar and keeps its text (from
  // the first byte read_tree reads to its ';') in `text`, with where it
  // starts, but builds nothing: no records, names, tables looked up or
  // numbers converted. What it cannot see (a tip missing from the
  // TRANSLATE table, a length beyond a double) is found when the text is
  // parsed (parse_text).
  void scan_into(std::string* text) { scan_text_ = text; }
  Pos tree_start() const { return tree_start_; }
  bool nexus() const { return nexus_; }
  std::shared_ptr<const Translation> table() const { return table_; }
  std::shared_ptr<const Taxa> taxa() const { return taxa_; }

  // Parses one tree's text as scanned, starting at `start` of the file,
  // with the NEXUS tables it was scanned under. Throws Fault.
  void parse_text(Tree& tree, Pos start, bool nexus, std::shared_ptr<const Translation> table,
                  std::shared_ptr<const Taxa> taxa);

  // Reads the next tree of the file into `tree` and its NEXUS name into
  // `name`; false when the file holds no more. Throws Fault or InputStop.
  bool next(Tree& tree, std::string& name);
  // After a Fault inside a tree: skips to the end of that tree, its ';'.
  void skip_rest_of_tree();
  Pos here() const { return pos_; }

 private:
  struct OpenGroup {
    NodeRecord* head;
    NodeRecord** next_slot;  // where the group's next child is linked in
    bool nested;             // the head has a parent (it is not the root)
  };

  int peek() {
    if (!pending_.empty()) return static_cast<unsigned char>(pending_.back());
    const int c = in_.peek();
    if (c == EOF) stop_if_not_the_end();
    return c;
  }
  void advance() {
    int c;
    if (!pending_.empty()) {
      c = static_cast<unsigned char>(pending_.back());
      pending_.pop_back();
    } else {
      c = in_.get();
    }
    if (capturing_ && c != EOF) scan_text_->push_back(static_cast<char>(c));
    // Columns count characters as a UTF-8 editor shows them: continuation
    // bytes of a multi-byte character add nothing.
    if (c == '\n') {
      ++pos_.line;
      pos_.column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++pos_.column;
    }
  }
  bool at_end() { return peek() == EOF; }
  void stop_if_not_the_end();
  [[noreturn]] void fail(Pos at, const std::string& what) const { throw Fault{at, what, in_tree_}; }

  void start();
  void skip_blanks_and_comments(Tree* tree = nullptr, const NodeRecord* owner = nullptr);
  void skip_comment(Pos open);
  void read_annotations(Tree& tree, const NodeRecord* owner, Pos open);
  std::string annotation_part(Pos open, bool nhx, bool value);
  // Reads a quoted or unquoted word into `word`; false when the next byte
  // cannot begin one (or at the end).
  bool read_word(std::string& word, bool* quoted, bool in_command);
  void read_length(Tree& tree, NodeRecord* rec);
  void read_tree(Tree& tree);
  const std::string& tip_name(Pos at);
  bool next_nexus_tree(Tree& tree, std::string& name);
  void read_translate();
  void read_taxlabels();
  void skip_command(Pos block_start);

  ByteSource& in_;
  const std::string& file_name_;
  const std::uint64_t limit_;
  Pos pos_;
  std::string pending_;  // bytes given back at the start, last first
  std::string word_;     // scratch for words, kept to spare allocations
  bool started_ = false;
  bool nexus_ = false;
  bool in_tree_ = false;
  bool quote_ate_the_end_ = false;  // an unclosed quote ran over its tree's ';'

  // NEXUS state between trees.
  bool in_block_ = false;
  bool block_is_trees_ = false;
  bool block_is_taxa_ = false;
  bool trees_block_seen_ = false;
  Pos block_start_;
  // The TRANSLATE table of the current TREES block, and the TAXA block's
  // labels. Shared with the trees scanned under them, so each is made
  // afresh, never changed once a tree holds it.
  std::shared_ptr<const Translation> table_ = std::make_shared<const Translation>();
  std::shared_ptr<const Taxa> taxa_ = std::make_shared<const Taxa>();

  // Scanning (see scan_into).
  std::string* scan_text_ = nullptr;
  bool capturing_ = false;
  Pos tree_start_;
  NodeRecord scratch_;  // every record of a scanned tree, none kept
};

void StrictParser::stop_if_not_the_end() {
  if (in_.failed()) {
    throw InputStop{"\nThe tree file " + file_name_ +
                    " could not be read: " + system_reason(in_.error_number()) + ".\n"};
  }
  if (in_.over_limit()) {
    throw InputStop{"\nThe tree file " + file_name_ + " holds a tree longer than " +
                    std::to_string(limit_) + " bytes, the most one tree may take (line " +
                    std::to_string(pos_.line) + ", column " + std::to_string(pos_.column) +
                    "); nothing has been drawn.\n"};
  }
}

void StrictParser::skip_comment(Pos open) {
  advance();  // the '['
  // Comments nest: "[a [b] c]" is one comment.
  long depth = 1;
  for (;;) {
    const int c = peek();
    if (c == EOF) fail(open, "a comment that opens here is not closed");
    advance();
    if (c == '[') ++depth;
    if (c == ']' && --depth == 0) return;
  }
}

// One key or value of an annotation comment, the comment's '[&' read.
// A value ends at ',' (at ':' in NHX) or ']' outside braces and quotes.
std::string StrictParser::annotation_part(Pos open, bool nhx, bool value) {
  std::string text;
  long braces = 0;
  const auto unclosed = [&] { fail(open, "a comment that opens here is not closed"); };
  while (peek() != EOF && is_space(peek())) advance();
  int c = peek();
  if (c == '"' || c == '\'') {
    // A quoted key or value: the quotes are undone, a doubled quote is one.
    const int quote = c;
    advance();
    for (;;) {
      c = peek();
      if (c == EOF) unclosed();
      advance();
      if (c == quote) {
        if (peek() != quote) break;
        advance();
      }
      if (text.size() >= max_word_bytes) fail(open, "an annotation is longer than 1048576 bytes");
      text += static_cast<char>(c);
    }
    while (peek() != EOF && is_space(peek())) advance();
    return text;
  }
  for (;;) {
    c = peek();
    if (c == EOF) unclosed();
    if (text.size() >= max_word_bytes) fail(open, "an annotation is longer than 1048576 bytes");
    if (braces == 0 && (c == ']' || c == (nhx ? ':' : ',') || (!value && c == '='))) break;
    if (c == '{') ++braces;
    if (c == '}' && braces > 0) --braces;
    if (c == '"' && braces > 0) {
      // A quoted string inside braces is kept as written.
      text += '"';
      advance();
      while ((c = peek()) != '"') {
        if (c == EOF) unclosed();
        if (text.size() >= max_word_bytes) fail(open, "an annotation is longer than 1048576 bytes");
        text += static_cast<char>(c);
        advance();
      }
    }
    text += static_cast<char>(c);
    advance();
  }
  while (!text.empty() && is_space(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

void StrictParser::read_annotations(Tree& tree, const NodeRecord* owner, Pos open) {
  advance();  // the '['
  advance();  // the '&'
  bool nhx = false;
  if (peek() == '&') {
    // [&&NHX:key=value:key=value]
    advance();
    std::string tag;
    while (peek() != EOF && peek() != ':' && peek() != ']' && tag.size() < 8) {
      tag += static_cast<char>(peek());
      advance();
    }
    if (peek() == ':') advance();
    nhx = true;
  }
  for (;;) {
    std::string key = annotation_part(open, nhx, false);
    std::string value;
    if (peek() == '=') {
      advance();
      value = annotation_part(open, nhx, true);
    }
    if (!key.empty() && scan_text_ == nullptr) tree.add_annotation(owner, key, value, nhx);
    const int c = peek();
    if (c == EOF) fail(open, "a comment that opens here is not closed");
    advance();
    if (c == ']') return;
    // ',' (':' in NHX) goes on to the next pair.
  }
}

void StrictParser::skip_blanks_and_comments(Tree* tree, const NodeRecord* owner) {
  for (;;) {
    int c;
    while ((c = peek()) != EOF && is_space(c)) advance();
    if (c != '[') return;
    const Pos open = pos_;
    if (owner != nullptr && pending_.empty() && in_.peek() == '[') {
      // Look past the '[' for the '&' of an annotation.
      in_.get();
      const int after = in_.peek();
      pending_.push_back('[');
      if (after == '&') {
        read_annotations(*tree, owner, open);
        continue;
      }
    }
    skip_comment(open);
  }
}

bool StrictParser::read_word(std::string& word, bool* quoted, bool in_command) {
  word.clear();
  if (quoted != nullptr) *quoted = false;
  int c = peek();
  if (c == EOF) return false;
  if (c == '\'') {
    if (quoted != nullptr) *quoted = true;
    const Pos open = pos_;
    advance();
    for (;;) {
      c = peek();
      if (c == EOF || c == '\n' || c == '\r') {
        // A ';' inside the quote ended the tree, most likely.
        quote_ate_the_end_ = word.find(';') != std::string::npos;
        fail(open, "a quoted name that opens here is not closed on its line");
      }
      if (c == '\'') {
        advance();
        if (peek() == '\'') {
          word += '\'';
          advance();
          continue;
        }
        return true;
      }
      if (is_control(c)) fail(pos_, "a name holds a control character");
      if (word.size() >= max_word_bytes) fail(open, word_too_long);
      word += static_cast<char>(c);
      advance();
    }
  }
  bool any = false;
  const Pos start = pos_;
  while (!ends_word(c = peek(), in_command)) {
    if (is_control(c)) fail(pos_, "a name holds a control character");
    if (word.size() >= max_word_bytes) fail(start, word_too_long);
    word += c == '_' ? ' ' : static_cast<char>(c);
    advance();
    any = true;
  }
  return any;
}

void StrictParser::read_length(Tree& tree, NodeRecord* rec) {
  advance();  // the ':'
  skip_blanks_and_comments(&tree, rec);
  const Pos start = pos_;
  std::string token;
  while (!ends_word(peek(), false)) {
    if (token.size() >= max_word_bytes) fail(start, "a branch length is not a number");
    token += static_cast<char>(peek());
    advance();
  }
  if (token.empty()) fail(start, "expected a number after ':'");
  if (!is_number(token)) fail(start, "a branch length is not a number");
  if (scan_text_ != nullptr) return;  // its value is the parse's concern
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
  rec->length_given = true;
}

// The name a tip token stands for: in a NEXUS tree, the TRANSLATE table's
// name, a taxon label of the TAXA block, or the label of a taxon number.
const std::string& StrictParser::tip_name(Pos at) {
  if (!nexus_) return word_;
  const Translation& table = *table_;
  if (!table.empty()) {
    const auto found = table.find(word_);
    if (found != table.end()) return found->second;
  }
  const Taxa& taxa = *taxa_;
  if (taxa.labels.empty()) {
    if (!table.empty()) fail(at, "the tip is not a token of the TRANSLATE table");
    return word_;
  }
  if (taxa.index.count(word_) > 0) return word_;
  std::size_t number = 0;
  const auto result = std::from_chars(word_.data(), word_.data() + word_.size(), number);
  if (result.ec == std::errc() && result.ptr == word_.data() + word_.size() && number >= 1 &&
      number <= taxa.labels.size())
    return taxa.labels[number - 1];
  if (!table.empty()) fail(at, "the tip is not a token of the TRANSLATE table");
  fail(at, "the tip is neither a taxon of the TAXA block nor a taxon's number");
}

void StrictParser::read_tree(Tree& tree) {
  tree.lengths_present = true;
  tree.tip_count = 0;
  in_tree_ = true;
  const bool build = scan_text_ == nullptr;
  if (!build) {
    scan_text_->clear();
    tree_start_ = pos_;
    capturing_ = true;
  }
  std::size_t elements = 0;

  std::vector<OpenGroup> open;
  NodeRecord** slot = &tree.root;
  const auto unclosed = [&](Pos at) {
    fail(at, open.size() == 1
                 ? "the file ends before a '(' is closed"
                 : "the file ends before " + std::to_string(open.size()) + " '(' are closed");
  };
  for (;;) {
    // Begin an element in `slot`.
    skip_blanks_and_comments();
    const Pos start = pos_;
    if (elements >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
      fail(start, "the tree has too many nodes");
    ++elements;
    NodeRecord* rec = build ? tree.pool.make() : &scratch_;
    *slot = rec;
    if (build) tree.nodes.push_back(rec);
    const bool nested = !open.empty();
    if (nested) open.back().next_slot = &rec->next_sibling;
    if (peek() == '(') {
      advance();
      rec->tip = false;
      rec->subtree_tips = 0;
      open.push_back(OpenGroup{rec, &rec->first_child, nested});
    } else {
      if (!read_word(word_, nullptr, false)) {
        if (at_end()) unclosed(start);
        fail(start, "expected a tip name or '('");
      }
      if (word_.empty()) fail(start, "a tip has an empty name");
      if (build) tree.set_name(rec, tip_name(start));
      rec->tip = true;
      rec->subtree_tips = 1;
      tree.tip_count++;

      // Finish elements until one leaves its group open for another child.
      const char* after = "a name";
      NodeRecord* done = rec;
      bool done_nested = nested;
      for (;;) {
        skip_blanks_and_comments(&tree, done);
        if (peek() == ':') {
          read_length(tree, done);
          after = "a branch length";
          skip_blanks_and_comments(&tree, done);
        } else if (done_nested) {
          tree.lengths_present = false;  // the root alone may lack a length
        }
        const int c = peek();
        if (open.empty()) {
          if (c == ';') {
            advance();
            in_tree_ = false;
            capturing_ = false;
            return;
          }
          if (c == EOF) fail(pos_, "the tree does not end with ';'");
          if (c == ')') fail(pos_, "a ')' closes no '('");
          if (c == ',') fail(pos_, "a ',' stands outside every '('");
          fail(pos_, std::string("expected ';' after ") + after);
        }
        OpenGroup& group = open.back();
        group.head->subtree_tips += done->subtree_tips;
        if (c == EOF) unclosed(pos_);
        if (c == ',') {
          advance();
          break;
        }
        if (c == ';') {
          fail(pos_, open.size() == 1
                         ? "';' comes before a '(' is closed"
                         : "';' comes before " + std::to_string(open.size()) + " '(' are closed");
        }
        if (c != ')') fail(pos_, std::string("expected ',' or ')' after ") + after);
        advance();
        done = group.head;
        done_nested = group.nested;
        open.pop_back();
        after = "a group";
        skip_blanks_and_comments(&tree, done);
        if (read_word(word_, nullptr, false)) {
          if (build) tree.set_name(done, word_);
          after = "a label";
        }
      }
    }

    // Start the next child of the innermost open group.
    slot = open.back().next_slot;
  }
}

void StrictParser::skip_rest_of_tree() {
  in_tree_ = false;
  capturing_ = false;
  if (quote_ate_the_end_) {
    quote_ate_the_end_ = false;
    return;
  }
  for (;;) {
    const int c = peek();
    if (c == EOF) return;
    if (c == ';') {
      advance();
      return;
    }
    if (c == '[') {
      const Pos open = pos_;
      try {
        skip_comment(open);
      } catch (const Fault&) {
        return;  // the comment runs to the end
      }
      continue;
    }
    advance();
    if (c == '\'') {
      // A quoted name ends on its line.
      while (peek() != EOF && peek() != '\'' && peek() != '\n') advance();
      if (peek() == '\'') advance();
    }
  }
}

// Skips one command of a block up to and including its ';', minding quotes
// (which may span lines here) and comments.
void StrictParser::skip_command(Pos block_start) {
  for (;;) {
    skip_blanks_and_comments();
    if (at_end()) fail(block_start, "the block that begins here does not end with END;");
    const int c = peek();
    const Pos at = pos_;
    advance();
    if (c == ';') return;
    if (c == '\'') {
      // A doubled quote simply opens the next quoted part.
      while (peek() != '\'') {
        if (peek() == EOF) fail(at, "a quoted word that opens here is not closed");
        advance();
      }
      advance();
    }
  }
}

void StrictParser::read_translate() {
  auto table = std::make_shared<Translation>();
  table_ = table;
  std::string token;
  std::string name;
  for (;;) {
    skip_blanks_and_comments();
    const Pos token_start = pos_;
    if (!read_word(token, nullptr, true) || token.empty())
      fail(token_start, "expected a token of the TRANSLATE table");
    skip_blanks_and_comments();
    const Pos name_start = pos_;
    if (!read_word(name, nullptr, true))
      fail(name_start, "expected a name after the TRANSLATE token");
    if (name.empty()) fail(name_start, "a TRANSLATE name is empty");
    if (!table->emplace(token, name).second)
      fail(token_start, "the TRANSLATE token is given twice");
    skip_blanks_and_comments();
    const int c = peek();
    if (c == ',') {
      advance();
      continue;
    }
    if (c == ';') {
      advance();
      return;
    }
    fail(pos_, "expected ',' or ';' after a TRANSLATE name");
  }
}

void StrictParser::read_taxlabels() {
  auto taxa = std::make_shared<Taxa>();
  taxa_ = taxa;
  std::string label;
  for (;;) {
    skip_blanks_and_comments();
    if (peek() == ';') {
      advance();
      return;
    }
    const Pos at = pos_;
    if (!read_word(label, nullptr, true) || label.empty()) fail(at, "expected a taxon label");
    taxa->index.emplace(label, taxa->labels.size());
    taxa->labels.push_back(label);
  }
}

bool StrictParser::next_nexus_tree(Tree& tree, std::string& name) {
  for (;;) {
    if (!in_block_) {
      skip_blanks_and_comments();
      if (at_end()) {
        if (!trees_block_seen_) fail(pos_, "the NEXUS file has no TREES block");
        return false;
      }
      block_start_ = pos_;
      bool quoted = false;
      if (!read_word(word_, &quoted, true) || quoted || !same_keyword(word_, "begin"))
        fail(block_start_, "expected BEGIN and the name of a block");
      skip_blanks_and_comments();
      const Pos name_start = pos_;
      if (!read_word(word_, nullptr, true) || word_.empty())
        fail(name_start, "expected the name of a block after BEGIN");
      block_is_trees_ = same_keyword(word_, "trees");
      block_is_taxa_ = same_keyword(word_, "taxa");
      trees_block_seen_ = trees_block_seen_ || block_is_trees_;
      skip_blanks_and_comments();
      if (peek() != ';') fail(pos_, "expected ';' after the block's name");
      advance();
      // A TRANSLATE table holds for the trees of its own block.
      if (!table_->empty()) table_ = std::make_shared<const Translation>();
      in_block_ = true;
    }
    skip_blanks_and_comments();
    if (at_end()) fail(block_start_, "the block that begins here does not end with END;");
    if (peek() == ';') {  // an empty command
      advance();
      continue;
    }
    bool quoted = false;
    if (!read_word(word_, &quoted, true) || quoted) {
      skip_command(block_start_);
      continue;
    }
    if (same_keyword(word_, "end") || same_keyword(word_, "endblock")) {
      skip_blanks_and_comments();
      if (peek() != ';') fail(pos_, "expected ';' after END");
      advance();
      in_block_ = false;
      continue;
    }
    if (block_is_trees_ && same_keyword(word_, "translate")) {
      read_translate();
    } else if (block_is_taxa_ && same_keyword(word_, "taxlabels")) {
      read_taxlabels();
    } else if (block_is_trees_ && same_keyword(word_, "tree")) {
      in_tree_ = true;  // a fault from here on spoils this tree alone
      skip_blanks_and_comments();
      if (peek() == '*') {  // marks the default tree; we count instead
        advance();
        skip_blanks_and_comments();
      }
      const Pos name_start = pos_;
      if (!read_word(name, nullptr, true)) fail(name_start, "expected the tree's name after TREE");
      skip_blanks_and_comments();
      if (peek() != '=') fail(pos_, "expected '=' after the tree's name");
      advance();
      skip_blanks_and_comments();
      if (at_end()) fail(pos_, "expected a tree after '='");
      read_tree(tree);
      return true;
    } else {
      skip_command(block_start_);
    }
  }
}

// The file's kind, from its first word: #NEXUS, or a plain file. The word
// is given back when it is a plain file's first name.
void StrictParser::start() {
  started_ = true;
  if (in_.peek() == 0xEF) {
    // A byte-order mark counts as no column.
    std::string mark;
    while (mark.size() < 3 && in_.peek() != EOF) mark += static_cast<char>(in_.get());
    if (mark != "\xEF\xBB\xBF") pending_.assign(mark.rbegin(), mark.rend());
  }
  skip_blanks_and_comments();
  const Pos first = pos_;
  std::string raw;
  while (raw.size() < 7 && peek() != EOF && !ends_word(peek(), true)) {
    raw += static_cast<char>(peek());
    advance();
  }
  const int after = peek();
  const bool word_ends = ends_word(after, true);
  if (word_ends && same_keyword(raw, "#nexus")) {
    nexus_ = true;
    return;
  }
  if (is_space(after) && same_keyword(raw, "begin"))
    fail(first, "the file begins with BEGIN, as a NEXUS block does, but has no #NEXUS line first");
  pending_.append(raw.rbegin(), raw.rend());
  pos_ = first;
}

bool StrictParser::next(Tree& tree, std::string& name) {
  capturing_ = false;
  in_.limit_from_here(limit_);
  name.clear();
  if (!started_) start();
  if (nexus_) return next_nexus_tree(tree, name);
  skip_blanks_and_comments();
  if (at_end()) return false;
  read_tree(tree);
  return true;
}

void StrictParser::parse_text(Tree& tree, Pos start, bool nexus,
                              std::shared_ptr<const Translation> table,
                              std::shared_ptr<const Taxa> taxa) {
  started_ = true;
  nexus_ = nexus;
  table_ = std::move(table);
  taxa_ = std::move(taxa);
  pos_ = start;
  read_tree(tree);
  // The scan found the tree's end where the parse does, always: both read
  // by the same rules. Anything else is this program's fault, said so.
  if (peek() != EOF) fail(pos_, "the tree's text was cut where its ';' is not");
}

std::string where(const Pos& at) {
  return "line " + std::to_string(at.line) + ", column " + std::to_string(at.column);
}

[[noreturn]] void invalid(const std::string& file_name, const Pos& at, const std::string& what) {
  throw RunStop(
      "\nThe tree file " + file_name + " is not a valid tree: " + where(at) + ": " + what + ".\n",
      bad_input_status);
}

}  // namespace

NewickExtras read_newick(Tree& tree, ByteSource& source, const std::string& file_name,
                         const NewickOptions& options) {
  if (options.tree_number < 1)
    throw RunStop("\nThere is no tree " + std::to_string(options.tree_number) +
                      " in the tree file " + file_name + ": trees are counted from 1.\n",
                  bad_input_status);
  StrictParser parser(source, file_name, options.limit);
  try {
    for (int number = 1;; ++number) {
      Tree read;
      std::string name;
      if (!parser.next(read, name)) {
        const int count = number - 1;
        if (count == 0) invalid(file_name, parser.here(), "the file holds no tree");
        invalid(file_name, parser.here(),
                "the file holds " + std::to_string(count) + (count == 1 ? " tree" : " trees") +
                    ", so there is no tree " + std::to_string(options.tree_number));
      }
      if (number == options.tree_number) {
        tree = std::move(read);
        return NewickExtras{name, number};
      }
    }
  } catch (const Fault& fault) {
    invalid(file_name, fault.at, fault.what);
  } catch (const InputStop& stop) {
    throw RunStop(stop.message, bad_input_status);
  }
}

NewickExtras read_newick_text(Tree& tree, const std::string& text, const std::string& file_name,
                              const NewickOptions& options) {
  TextSource source(text);
  return read_newick(tree, source, file_name, options);
}

NewickExtras read_newick(Tree& tree, std::FILE* stream, const std::string& file_name,
                         const NewickOptions& options) {
  FileSource source(stream);
  return read_newick(tree, source, file_name, options);
}

NewickExtras read_newick(Tree& tree, std::istream& stream, const std::string& file_name,
                         const NewickOptions& options) {
  StreamSource source(stream);
  return read_newick(tree, source, file_name, options);
}

struct TreeText::Context {
  std::string file_name;
  bool nexus = false;
  std::shared_ptr<const Translation> table;
  std::shared_ptr<const Taxa> taxa;
};

struct TreeStream::Reading {
  Reading(ByteSource& in, const std::string& file_name, std::uint64_t limit)
      : parser(in, file_name, limit) {
    parser.scan_into(&cut);
  }
  StrictParser parser;
  std::string cut;  // the text of the tree being cut out
};

TreeStream::TreeStream(std::FILE* stream, const std::string& file_name, std::uint64_t limit)
    : file_name_(file_name),
      source_(new FileSource(stream)),
      reading_(new Reading(*source_, file_name_, limit)) {}

TreeStream::TreeStream(std::istream& stream, const std::string& file_name, std::uint64_t limit)
    : file_name_(file_name),
      source_(new StreamSource(stream)),
      reading_(new Reading(*source_, file_name_, limit)) {}

TreeStream::~TreeStream() = default;

namespace {

std::string invalid_tree_message(int number, const std::string& file_name, const Pos& at,
                                 const std::string& what) {
  return "tree " + std::to_string(number) + " of the tree file " + file_name +
         " is not valid: " + where(at) + ": " + what + ".";
}

}  // namespace

bool parse_tree_text(const TreeText& text, Tree& tree, TreeFault& fault) {
  const TreeText::Context& context = *text.context;
  TextSource source(text.text);
  StrictParser parser(source, context.file_name, std::numeric_limits<std::uint64_t>::max());
  Tree read;
  try {
    parser.parse_text(read, Pos{text.line, text.column}, context.nexus, context.table,
                      context.taxa);
  } catch (const Fault& f) {
    fault = TreeFault();
    fault.tree_number = text.number;
    fault.line = f.at.line;
    fault.column = f.at.column;
    fault.what = f.what;
    fault.resumable = true;
    fault.message = invalid_tree_message(text.number, context.file_name, f.at, f.what);
    return false;
  } catch (const InputStop& stop) {  // text in memory: never, but said if it were
    fault = TreeFault();
    fault.tree_number = text.number;
    fault.resumable = true;
    fault.message = stop.message;
    return false;
  }
  tree = std::move(read);
  return true;
}

TreeStream::Result TreeStream::next(Tree& tree) {
  TreeText text;
  const Result r = next_text(text);
  if (r != Result::tree) return r;
  if (!parse_tree_text(text, tree, fault_)) {
    name_.clear();
    return Result::fault;
  }
  return Result::tree;
}

TreeStream::Result TreeStream::next_text(TreeText& text) {
  if (finished_) return Result::end;
  fault_ = TreeFault();
  const auto stop_with = [&](const std::string& message) {
    finished_ = true;
    std::size_t first = message.find_first_not_of('\n');
    std::string line = first == std::string::npos ? std::string() : message.substr(first);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    fault_.message = line;
    return Result::fault;
  };
  StrictParser& parser = reading_->parser;
  Tree unused;  // a scan builds nothing in it
  std::string name;
  try {
    if (!parser.next(unused, name)) {
      finished_ = true;
      if (number_ == 0) {
        fault_.line = parser.here().line;
        fault_.column = parser.here().column;
        fault_.what = "the file holds no tree";
        return stop_with("The tree file " + file_name_ + " is not a valid tree: " +
                         where(parser.here()) + ": the file holds no tree.");
      }
      return Result::end;
    }
  } catch (const Fault& fault) {
    fault_.line = fault.at.line;
    fault_.column = fault.at.column;
    fault_.what = fault.what;
    if (!fault.in_tree) {
      return stop_with("The tree file " + file_name_ + " is not a valid tree: " + where(fault.at) +
                       ": " + fault.what + ".");
    }
    ++number_;
    name_.clear();
    fault_.tree_number = number_;
    fault_.resumable = true;
    fault_.message = invalid_tree_message(number_, file_name_, fault.at, fault.what);
    try {
      parser.skip_rest_of_tree();
    } catch (const InputStop&) {
      finished_ = true;
      fault_.resumable = false;
    }
    return Result::fault;
  } catch (const InputStop& stop) {
    return stop_with(stop.message);
  }
  ++number_;
  name_ = name;
  // One context for the trees of a block: made again only when a table is.
  if (!context_ || context_->nexus != parser.nexus() || context_->table != parser.table() ||
      context_->taxa != parser.taxa()) {
    auto context = std::make_shared<TreeText::Context>();
    context->file_name = file_name_;
    context->nexus = parser.nexus();
    context->table = parser.table();
    context->taxa = parser.taxa();
    context_ = std::move(context);
  }
  text.number = number_;
  text.name = std::move(name);
  text.text = std::move(reading_->cut);
  text.line = parser.tree_start().line;
  text.column = parser.tree_start().column;
  text.context = context_;
  return Result::tree;
}

}  // namespace treeplot
