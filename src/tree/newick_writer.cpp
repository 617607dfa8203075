// The Newick writer: an explicit stack, so a tree of any depth is safe.
#include "tree/newick_writer.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "tree/tree.h"

namespace treeplot {

namespace {

// A name or label reads back unchanged without quotes unless it holds a
// character that ends or changes an unquoted word ('_' reads as a blank).
bool needs_quotes(std::string_view text) {
  // A name first in the file must not read as a #NEXUS line, nor begin
  // with a byte-order mark, which the reader skips at the file's start.
  if (text.empty() || text.front() == '#' || text.rfind("\xEF\xBB\xBF", 0) == 0) return true;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u == 127) return true;
    switch (c) {
      case '(':
      case ')':
      case '[':
      case ']':
      case '\'':
      case ':':
      case ';':
      case ',':
      case '_': return true;
      default: break;
    }
  }
  return false;
}

void put_name(std::string& out, std::string_view text) {
  if (!needs_quotes(text)) {
    out += text;
    return;
  }
  out += '\'';
  for (const char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
}

// A value in braces the reader takes to its closing brace as it stands:
// balanced, and with no '"' (which opens a quoted part inside braces).
bool braced(std::string_view v) {
  if (v.size() < 2 || v.front() != '{' || v.back() != '}') return false;
  long depth = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '"') return false;
    if (v[i] == '{') ++depth;
    if (v[i] == '}' && --depth == 0 && i + 1 != v.size()) return false;
  }
  return depth == 0;
}

// A key or value of an annotation, quoted when it holds what would end it
// (a braced value is read to its closing brace, so it stands as it is).
void put_part(std::string& out, std::string_view text, bool nhx) {
  bool plain = braced(text);
  // A leading '&' would make "[&&" of the comment, the mark of NHX.
  if (!plain && !text.empty() && text.front() != '{' && text.front() != '&') {
    plain = true;
    for (const char c : text) {
      const auto u = static_cast<unsigned char>(c);
      if (u <= ' ' || c == ',' || c == ']' || c == '[' || c == '=' || c == '"' || c == '\'' ||
          (nhx && c == ':'))
        plain = false;
    }
  }
  if (plain) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void put_annotations(std::string& out, const NodeAnnotations& a) {
  out += a.nhx() ? "[&&NHX:" : "[&";
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i > 0) out += a.nhx() ? ':' : ',';
    put_part(out, a[i].key, a.nhx());
    if (!a[i].value.empty()) {
      out += '=';
      put_part(out, a[i].value, a.nhx());
    }
  }
  out += ']';
}

void put_length(std::string& out, double v) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  out += ':';
  out.append(buffer, result.ptr);
}

// What follows a node's name or ')': its label, annotations and length.
void put_rest(std::string& out, const Tree& tree, const NodeRecord* p) {
  // A tip always has a name; an interior node may have no label.
  const std::string_view text = tree.name(p);
  if (p->tip || !text.empty()) put_name(out, text);
  const NodeAnnotations a = tree.annotations(p);
  if (!a.empty() && !a.nhx()) put_annotations(out, a);
  if (p->length_given) put_length(out, p->length);
  if (!a.empty() && a.nhx()) put_annotations(out, a);
}

}  // namespace

std::string newick_text(const Tree& tree) {
  std::string out;
  if (tree.root == nullptr) return out;
  struct Step {
    const NodeRecord* node;
    bool close;  // write ')' and what follows, for an interior node
  };
  std::vector<Step> steps{{tree.root, false}};
  while (!steps.empty()) {
    const Step step = steps.back();
    steps.pop_back();
    const NodeRecord* p = step.node;
    if (step.close) {
      out += ')';
      put_rest(out, tree, p);
    } else if (p == nullptr) {
      out += ',';
    } else if (p->tip) {
      put_rest(out, tree, p);
    } else {
      out += '(';
      steps.push_back({p, true});
      std::vector<const NodeRecord*> children;
      for_each_child(p, [&](const NodeRecord* c) { children.push_back(c); });
      for (std::size_t k = children.size(); k-- > 0;) {
        steps.push_back({children[k], false});
        if (k > 0) steps.push_back({nullptr, false});
      }
    }
  }
  out += ";\n";
  return out;
}

void write_newick(const Tree& tree, std::ostream& out) { out << newick_text(tree); }

}  // namespace treeplot
