// The stroke-font loader and the glyph lookups. The font file is read by
// fixed rules (header line, strokes ten to a line); what those rules cannot
// give a meaning to stops the run with a message naming the file.
#include "drawing/font.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "base/console.h"
#include "base/files.h"
#include "base/stop.h"

namespace treeplot {

namespace {

// A link is a 16-bit value holding the index of the next code slot, so no
// slot may lie beyond what a link can name.
constexpr std::size_t last_usable_index = 32767;

// The stream of one font file, counting lines so that a fault can be placed.
class FontReader {
 public:
  FontReader(std::FILE* stream, const std::string& file_name)
      : stream_(stream), file_name_(file_name) {}

  // The stream is this reader's alone while it reads: unlocked reads, as
  // a locked getc per character was most of the font's reading time. A
  // character looked at and not yet taken is held here, not put back into
  // the stream: ungetc and the stream's put-back were most of what was
  // left (a third of a small plot's instructions).
  int get() {
    int c = held_;
    if (c != none) {
      held_ = none;
    } else {
      c = getc_unlocked(stream_);
      if (c == EOF) check_read();
    }
    if (c == '\n') ++line_;
    return c;
  }

  int peek() {
    if (held_ == none) {
      const int c = getc_unlocked(stream_);
      if (c == EOF) {
        check_read();
        return c;
      }
      held_ = c;
    }
    return held_;
  }

  // The file has no more characters (as at_end_of_file says).
  bool at_end() const { return held_ == none && at_end_of_file(stream_); }

  // Gives the stream back the character looked at and not taken, so that
  // it stands just after the last character read.
  void put_back() {
    if (held_ != none) std::ungetc(held_, stream_);
    held_ = none;
  }

  // A failing read (a directory, a device error) gives EOF as the end does;
  // it must not be taken for a file that ends early or holds no glyph.
  void check_read() const {
    if (!std::ferror(stream_)) return;
    const int reason = last_error();
    throw RunStop("\nCannot read the font file " + file_name_ + ": " + system_reason(reason) +
                      ".\n",
                  bad_input_status);
  }

  // Passes over the rest of the current line and its line end; false when
  // the file ended first.
  bool skip_line() {
    for (;;) {
      int c = get();
      if (c == '\n') return true;
      if (c == EOF) return false;
    }
  }

  // A decimal integer after optional white space. `inside` says what the
  // file would be cut short inside if it ended here.
  long number(const char* inside, long low, long high) {
    int c = peek();
    while (c != EOF && std::isspace(c)) {
      get();
      c = peek();
    }
    if (c == EOF) fail(std::string("ends inside ") + inside);
    bool negative = false;
    if (c == '-' || c == '+') {
      negative = c == '-';
      get();
      c = peek();
    }
    if (c == EOF || !std::isdigit(c)) fail("has no number where one should stand");
    long value = 0;
    while (c != EOF && std::isdigit(c)) {
      // Past six digits the value is out of every range anyway; stop growing.
      if (value < 1000000) value = value * 10 + (c - '0');
      get();
      c = peek();
    }
    if (negative) value = -value;
    if (value < low || value > high) fail("holds a number out of range");
    return value;
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw RunStop("\nThe font file " + file_name_ + " " + what + " (line " +
                      std::to_string(line_) + ").\n",
                  bad_input_status);
  }

  [[noreturn]] void too_large() const {
    throw RunStop("\nThe font file " + file_name_ + " holds more than the font store can hold.\n",
                  bad_input_status);
  }

 private:
  static constexpr int none = -2;  // no character held (EOF is -1)
  std::FILE* stream_;
  int held_ = none;
  const std::string& file_name_;
  // 64 bits: a file of endless line ends (a FIFO, a device) cannot wrap it.
  unsigned long long line_ = 1;
};

// Makes slot `index` exist, growing the store (zero-filled) as needed.
void make_room(StrokeFont& font, FontReader& reader, std::size_t index) {
  if (index > last_usable_index) reader.too_large();
  if (index < font.store.size()) return;
  std::size_t size = std::max(index + 1, font.store.size() * 2);
  font.store.resize(std::min(size, last_usable_index + 1), 0);
}

void put(StrokeFont& font, FontReader& reader, std::size_t index, long value) {
  make_room(font, reader, index);
  font.store[index] = static_cast<int16_t>(value);
}

// Closes the font file however reading ends.
struct ClosingFile {
  std::FILE* stream;
  ~ClosingFile() {
    if (stream != nullptr) std::fclose(stream);
  }
};

}  // namespace

void load_font(StrokeFont& font, Console& console, const std::string& program_name) {
  std::string file_name = "fontfile";
  ClosingFile file{open_file_with_retry(console, "fontfile", "r", program_name, &file_name)};
  read_font(font, file.stream, file_name);
}

void read_font(StrokeFont& font, std::FILE* stream, const std::string& file_name) {
  font.store.assign(StrokeFont::initial_capacity, 0);
  FontReader reader(stream, file_name);

  int previous_code = 'A';
  std::size_t code_slot = 1;
  std::size_t last_code_slot = 0;  // 0 while no glyph has been read
  font.glyph_slots.clear();
  while (previous_code != ' ') {
    if (reader.at_end()) {
      reader.check_read();
      break;
    }
    const std::size_t g = code_slot;

    reader.get();  // the first character of a header means nothing
    int code = reader.get();
    if (code == EOF) reader.fail("ends inside a glyph header");
    reader.number("a glyph header", -2147483647L, 2147483647L);  // a glyph number, unused
    long height = reader.number("a glyph header", INT16_MIN, INT16_MAX);
    long width = reader.number("a glyph header", INT16_MIN, INT16_MAX);
    // Every glyph is scaled by text height / its height, and the layout
    // divides by the first glyph's: 0 would divide by zero. A negative
    // height scales by a negative factor, which draws the glyph turned over.
    if (height == 0) reader.fail("gives a glyph a height of 0");
    put(font, reader, g, code);
    put(font, reader, g + 1, height);
    put(font, reader, g + 2, width);
    previous_code = code;
    last_code_slot = g;
    if (!reader.skip_line()) reader.fail("ends inside a glyph before its end mark");

    std::size_t index = g + 3;
    for (int count = 1;; ++count, ++index) {
      if (count > 1 && count % 10 == 1 && !reader.skip_line()) {
        reader.fail("ends inside a glyph before its end mark");
      }
      long v = reader.number("a glyph before its end mark", INT16_MIN, INT16_MAX);
      put(font, reader, index, v);
      if (std::labs(v) >= 10000) break;
    }
    reader.skip_line();  // the end mark may stand on the file's last line

    // The next glyph's link slot follows the end mark, its code slot after
    // that. A link that a 16-bit value cannot hold is only ever needed if
    // another glyph follows, and that glyph's first slot stops the run.
    code_slot = index + 2;
    font.store[g - 1] = static_cast<int16_t>(code_slot <= last_usable_index ? code_slot : 0);
  }
  reader.put_back();
  if (last_code_slot == 0) {
    throw RunStop("\nThe font file " + file_name + " holds no glyph.\n", bad_input_status);
  }
  font.store[last_code_slot - 1] = 0;
  index_glyphs(font);
}

void index_glyphs(StrokeFont& font) {
  const std::vector<int16_t>& store = font.store;
  std::vector<int32_t> slots(256, 0);
  std::vector<bool> seen(256, false);
  std::size_t g = 1;
  // A chain made by read_font only runs forwards; a link that points back
  // or out of the store ends it here, so the walk always ends.
  while (g < store.size()) {
    const int code = store[g];
    if (code >= 0 && code < 256 && !seen[static_cast<std::size_t>(code)]) {
      seen[static_cast<std::size_t>(code)] = true;  // the first glyph of a code wins
      slots[static_cast<std::size_t>(code)] = static_cast<int32_t>(g);
    }
    const int link = store[g - 1];
    if (link <= 0 || static_cast<std::size_t>(link) <= g ||
        static_cast<std::size_t>(link) >= store.size()) {
      break;
    }
    g = static_cast<std::size_t>(link);
  }
  const int32_t last = static_cast<int32_t>(g < store.size() ? g : 1);
  for (std::size_t code = 0; code < 256; ++code) {
    if (!seen[code]) slots[code] = last;
  }
  font.glyph_slots = std::move(slots);
}

int find_glyph(const StrokeFont& font, unsigned char c) {
  if (font.glyph_slots.size() == 256) return font.glyph_slots[c];
  int g = 1;
  while (font.store[static_cast<std::size_t>(g)] != c) {
    int link = font.store[static_cast<std::size_t>(g - 1)];
    if (link == 0) break;
    g = link;
  }
  return g;
}

double text_width(const StrokeFont& font, const char* text, int count) {
  double width = 0.0;
  for (int i = 0; i < count; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int g = find_glyph(font, c);
    const auto at = static_cast<std::size_t>(g);
    if (font.store[at] == c) width += font.store[at + 2];
  }
  return width;
}

int nominal_height(const StrokeFont& font) { return font.store[2]; }

void read_builtin_font(StrokeFont& font) {
  const std::string_view text = builtin_font_text();
  // The reader takes a stream; the bytes are the program's own and are only read.
  std::FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (stream == nullptr) throw RunStop("can't read the built-in font\n", bad_input_status);
  try {
    read_font(font, stream, "the built-in font");
  } catch (...) {
    std::fclose(stream);
    throw;
  }
  std::fclose(stream);
}

}  // namespace treeplot
