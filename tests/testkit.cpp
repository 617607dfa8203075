// Shared test helpers.
#include "testkit.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "tree/reader.h"

namespace testkit {

// The working folder belongs to the whole process, so it is noted first for the destructor to go
// back to. Relative paths used while the object lives land in the new folder, and nested objects
// must end in reverse order.
ScratchDir::ScratchDir() {
  char buf[4096];
  if (getcwd(buf, sizeof buf) != nullptr) previous_ = buf;
  std::string templ = "/tmp/treeplot-test-XXXXXX";
  // mkdtemp writes the chosen name over the six X's, so it needs a writable buffer with its own
  // closing NUL.
  std::vector<char> name(templ.begin(), templ.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = name.data();
  if (chdir(path_.c_str()) != 0) throw std::runtime_error("chdir failed");
}

// Steps back out before the folder is removed, so the process is not left working in one that is
// gone. Failures are passed over, since a destructor must not throw.
ScratchDir::~ScratchDir() {
  if (!previous_.empty() && chdir(previous_.c_str()) != 0) {
  }
  std::string cmd = "rm -rf '" + path_ + "'";
  if (std::system(cmd.c_str()) != 0) {
  }
}

std::string fmt(const char* f, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, f);
  std::vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

// Searching on from at + 1, not from past the match, is what counts overlaps: "aa" is found twice
// in "aaa". An empty part matches at each position and at the end, so it gives text.size() + 1.
std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

// A closing line end adds no empty line, but an empty line in between is kept: "a\n\nb\n" gives
// "a", "" and "b". Empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Rewound so that the reader starts at the first byte. The caller owns the stream and must close
// it, which also deletes the temporary file.
std::FILE* text_stream(const std::string& text) {
  std::FILE* f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  return f;
}

namespace {

// Closes a stream when it goes out of scope.
struct StreamCloser {
  std::FILE* f;
  ~StreamCloser() { std::fclose(f); }
};

}  // namespace

void read_tree_text(treeplot::Tree& tree, const std::string& text, const std::string& file_name) {
  StreamCloser stream{text_stream(text)};
  treeplot::read_tree(tree, stream.f, file_name);
}

treeplot::StrokeFont font_from_text(const std::string& text, const std::string& file_name) {
  treeplot::StrokeFont font;
  StreamCloser stream{text_stream(text)};
  treeplot::read_font(font, stream.f, file_name);
  return font;
}

void link_children(treeplot::Tree&, treeplot::NodeRecord* head,
                   const std::vector<treeplot::NodeRecord*>& children) {
  // slot is the link to fill next: head's first_child, then each child's next_sibling. The first
  // child so needs no case of its own, an empty list clears first_child, and an old sibling link
  // of the last child is cut.
  treeplot::NodeRecord** slot = &head->first_child;
  for (treeplot::NodeRecord* child : children) {
    *slot = child;
    slot = &child->next_sibling;
  }
  *slot = nullptr;
}

std::string stream_bytes(std::FILE* f) {
  std::fflush(f);
  long here = std::ftell(f);
  std::rewind(f);
  std::string bytes;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  // Goes back to where the caller stood, so that writing can carry on there after the look at the
  // contents.
  std::fseek(f, here, SEEK_SET);
  return bytes;
}

std::string source_dir() { return TREEPLOT_SOURCE_DIR; }
std::string binary_dir() { return TREEPLOT_BINARY_DIR; }

std::string shipped_font_path() { return source_dir() + "/data/fontfile"; }
std::string shipped_font() { return read_file(shipped_font_path()); }
void copy_shipped_font(const std::string& folder) {
  write_file(folder + "/fontfile", shipped_font());
}

namespace {

std::string hostile_name(Rng& rng) {
  static const char first[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static const char rest[] = "abcdefxyzQRW0123456789 __((.-';[\\\t";
  // now and then longer than the 30 characters a name keeps
  const int len = rng.chance(3) ? 31 + rng.below(5) : 1 + rng.below(12);
  std::string n(1, first[rng.below(sizeof first - 1)]);
  // len counts passes, not bytes: a pass that adds a broken line puts in two characters, so a name
  // can outgrow len.
  for (int i = 1; i < len; ++i) {
    if (rng.chance(4)) {
      // bytes above 127 fold down onto the font's codes, or past its last glyph
      static const int high[] = {128, 150, 175, 176, 200, 230, 254, 255};
      n.push_back(static_cast<char>(high[rng.below(8)]));
    } else if (rng.chance(2)) {
      n += "x\n";  // a name broken across lines goes on without the line end
    } else {
      n.push_back(rest[rng.below(sizeof rest - 1)]);
    }
  }
  return n;
}

std::string hostile_length(Rng& rng) {
  switch (rng.below(5)) {
    case 0: return std::to_string(1 + rng.below(2));
    case 4: return rng.chance(50) ? " 0.3\t" : "1.2.5";
    case 1: return "." + std::to_string(1 + rng.below(9));
    // Draws 2 and 3 both come here, so two lengths in five have this form.
    default: return fmt("%.2f", 0.05 + rng.below(140) / 100.0);
  }
}

}  // namespace

std::string random_newick(Rng& rng, const RandomTreeShape& shape) {
  // Both ends are included: 2 and 8 give 2 + below(7), which is 2 to 8. max_tips must not be less
  // than min_tips, or below gets no valid range.
  const int tips = shape.min_tips + rng.below(shape.max_tips - shape.min_tips + 1);
  // A chance of none draws nothing, so a shape without the hostile settings
  // draws the same trees as it always has.
  const auto maybe = [&](int percent) { return percent > 0 && rng.chance(percent); };
  const auto length_text = [&]() -> std::string {
    if (shape.hostile_lengths) return ":" + hostile_length(rng);
    // The top 53 bits of the draw, scaled by 2^-53, give a fraction from 0 up to but not including
    // 1, exact in a double.
    if (shape.longest_length > 0)
      return fmt(":%.9g", shape.longest_length * static_cast<double>(rng.next() >> 11) * 0x1p-53);
    if (shape.length_texts.empty()) return fmt(":%.2f", (1 + rng.below(300)) / 100.0);
    // These texts are added as they stand, so each must bring its own colon, as ":0.1" does.
    return shape.length_texts[static_cast<std::size_t>(rng.below(static_cast<int>(shape.length_texts.size())))];
  };
  // A branch's length, as often as the shape says.
  const auto length = [&]() -> std::string {
    if (!shape.lengths) return "";
    if (shape.length_percent < 100 && !maybe(shape.length_percent)) return "";
    return length_text();
  };
  // A part, now and then in a group of its own that carries a length too.
  const auto lone = [&](std::string part) {
    while (maybe(shape.lone_group_percent)) part = "(" + part + ")" + length();
    // Each success wraps once more, so the percentage must stay below 100 for the loop to end.
    return part;
  };
  std::vector<std::string> parts;
  for (int i = 0; i < tips; ++i) {
    std::string name;
    if (shape.hostile_names) {
      name = hostile_name(rng);
    } else if (!shape.name_stems.empty()) {
      name = shape.name_stems[static_cast<std::size_t>(
                 rng.below(static_cast<int>(shape.name_stems.size())))] +
             std::to_string(i + shape.first_number);
    } else if (shape.letter_number_names > 0) {
      // Tip 27 in three letters is "bba": 27 % 26 is 1, then 1, then 0. Names stay unique up to 26
      // to the power of the letter count.
      for (int n = i, k = 0; k < shape.letter_number_names; ++k, n /= 26)
        name += static_cast<char>('a' + n % 26);
    } else if (shape.longest_name <= 1) {
      name = std::string(1, static_cast<char>('A' + i % 26));
      // After "Z" the letters start again with a number: tip 26 is "A1", tip 52 is "A2".
      if (i >= 26) name += std::to_string(i / 26);
    } else {
      const int letters = 1 + rng.below(shape.longest_name);
      for (int k = 0; k < letters; ++k) name += static_cast<char>('A' + rng.below(26));
    }
    if (shape.name_tail > 0) {
      static const char tail[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ_-.";
      name += ' ';
      for (int k = rng.below(shape.name_tail); k > 0; --k) name += tail[rng.below(sizeof tail - 1)];
      while (name.back() == ' ') name.pop_back();
    }
    // This takes a draw even at 0 percent, unlike maybe. Changing that would shift the later draws
    // and give other trees for the same seed.
    if (rng.chance(shape.suffix_percent)) name += "xy";
    // Cleared only after its draws are made, so a seed gives the same shape and lengths with or
    // without names.
    if (!shape.named) name.clear();
    if (shape.quoted_names && !name.empty()) {
      std::string quoted = "'";
      for (const char c : name) quoted += c == '\'' ? "''" : std::string(1, c);
      name = quoted + "'";
    }
    parts.push_back(lone(name + length()));
  }
  // The parts still standing, counted in a Fenwick tree, so that the k-th
  // of them is found without moving the others: a join costs the log of
  // the tree's size, and a tree of 50,000 tips is made at once.
  const std::size_t slots = parts.size();
  std::vector<int> fenwick(slots + 1, 0);
  const auto count = [&](std::size_t at, int by) {
    // Nodes count from 1, and i & (~i + 1) is the lowest set bit of i: from 6 the step is 2, on to
    // 8. Each node holds the count for as many slots as its lowest bit, ending at itself.
    for (std::size_t i = at + 1; i <= slots; i += i & (~i + 1)) fenwick[i] += by;
  };
  for (std::size_t i = 0; i < slots; ++i) count(i, 1);
  std::size_t top = 1;
  while (top * 2 <= slots) top *= 2;
  // Jumps over a span whenever it holds no more than k standing parts, taking them off k. With
  // four slots and slot 1 gone, k = 1 skips the first two slots (one part) and stops at slot 2. k
  // must be below the number standing.
  const auto kth = [&](std::size_t k) {  // the slot of the k-th standing part, from 0
    std::size_t at = 0;
    for (std::size_t step = top; step > 0; step /= 2) {
      if (at + step <= slots && static_cast<std::size_t>(fenwick[at + step]) <= k) {
        at += step;
        k -= static_cast<std::size_t>(fenwick[at]);
      }
    }
    return at;
  };
  std::size_t standing = slots;
  while (standing > 1) {
    // At most standing - 2, so at least one neighbour is left to the right to join with.
    const std::size_t at = static_cast<std::size_t>(rng.below(static_cast<int>(standing) - 1));
    const std::size_t most =
        std::min<std::size_t>(standing - at, static_cast<std::size_t>(shape.max_children));
    std::size_t n = 2;
    if (shape.extra_child_percent >= 100) {
      // With most at 4 this gives 2 to 4 members; the other branch gives 3 or 4. max_children must
      // be at least 2.
      n += static_cast<std::size_t>(rng.below(static_cast<int>(most) - 1));
    } else if (most > 2 && maybe(shape.extra_child_percent)) {
      n += 1 + static_cast<std::size_t>(rng.below(static_cast<int>(most) - 2));
    }
    std::vector<std::size_t> members;
    // All slots are looked up before any count changes, because taking a part out renumbers those
    // after it.
    for (std::size_t k = 0; k < n; ++k) members.push_back(kth(at + k));
    std::string group = "(";
    for (std::size_t k = 0; k < n; ++k) {
      if (k > 0) group += maybe(shape.spaced_comma_percent) ? (rng.chance(50) ? ", " : ",\n") : ",";
      group += parts[members[k]];
    }
    group += ")";
    // A join that takes everything still standing makes the root.
    const bool root = standing == n;
    if ((!root || shape.label_root) && maybe(shape.interior_label_percent)) {
      const auto& texts = shape.interior_label_texts;
      group += texts.empty()
                   ? "n" + std::to_string(rng.below(9))
                   : texts[static_cast<std::size_t>(rng.below(static_cast<int>(texts.size())))];
    }
    if (!root) {
      group = lone(group + length());
    } else if (shape.lengths && maybe(shape.root_length_percent)) {
      // Calls length_text directly, so length_percent has no say in the root's length.
      group += length_text();
    }
    // The group stays in its first member's slot, which keeps the parts in file order. The swap
    // frees the old text's memory, where clear could keep it.
    for (std::size_t k = 1; k < n; ++k) {
      count(members[k], -1);
      std::string().swap(parts[members[k]]);
    }
    parts[members[0]] = std::move(group);
    standing -= n - 1;
  }
  if (const std::size_t last = kth(0); last != 0) parts[0] = std::move(parts[last]);
  // A lone tip is a tree of one group.
  if (parts[0].empty() || parts[0][0] != '(') parts[0] = "(" + parts[0] + ")";
  return parts[0] + ";\n";
}

int run_command(const std::string& command, std::string* output) {
  std::string full = command + " 2>&1";
  FILE* p = popen(full.c_str(), "r");
  if (p == nullptr) return -1;
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  // Called after reading to the end, so the command cannot stall on a full pipe. It waits for the
  // command and gives its status.
  int status = pclose(p);
  if (output != nullptr) *output = text;
  // A command ended by a signal gives -1, as does a failed popen, which leaves output untouched.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool have_program(const std::string& program) {
  // The added "2>&1" follows the redirection to /dev/null, so both streams are dropped and only
  // the exit status counts.
  return run_command("command -v '" + program + "' >/dev/null") == 0;
}

}  // namespace testkit
