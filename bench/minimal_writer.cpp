// The speed floor for a vector plot file: the same bytes the program wrote,
// produced by the least work that can produce them.
//
//   minimal_writer check DEVICE PLOTFILE [LISTFILE [REPEATS]]
//       Reads the program's plot file and turns it into a compact list of
//       pen operations and their numbers (not timed), optionally saving the
//       list to LISTFILE. Then, timed, formats the list into one buffer by
//       hand (best of REPEATS, default 5) and writes it to a scratch file
//       with one write. Fails loudly unless the bytes equal PLOTFILE.
//   minimal_writer write LISTFILE OUTFILE
//       Loads a saved list and writes the bytes to OUTFILE: the whole-process
//       floor, timed from outside (hyperfine).
//
// DEVICE is one of ps, hpgl, houston, regis, fig, pict. Only the pen
// commands, which are the bulk of every file, become operations; headers,
// trailers, pen changes and printer-font text stay literal byte runs, so the
// floor never pays for them.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum Op : std::uint8_t {
  literal,      // pool offset, length
  ps_lineto,    // x, y in hundredths
  ps_moveto,    // x, y in hundredths
  hpgl_down,    // x, y
  hpgl_up,      // x, y
  houston_down, // x, y
  houston_up,   // x, y
  regis_vector, // x0, y0, x1, y1
  line_end,     // no values
  fig_polyline, // thickness
  fig_points,   // x0, y0, x1, y1
  fig_circle,   // seven numbers
  pict_line,    // four words
  pict_pen,     // two words
};

constexpr int value_count[] = {2, 2, 2, 2, 2, 2, 2, 4, 0, 1, 4, 7, 4, 2};

// "%8.2f" of a value whose hundredths round to zero but which was negative.
constexpr std::int32_t negative_zero = INT32_MIN;

struct OpList {
  std::vector<std::uint8_t> ops;
  std::vector<std::int32_t> values;
  std::string pool;
  std::uint64_t bytes = 0;  // size of the file the list reproduces
};

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "minimal_writer: %s\n", message.c_str());
  std::exit(1);
}

// ---- hand formatting ------------------------------------------------------

struct DigitPairs {
  char text[200];
  constexpr DigitPairs() : text() {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = static_cast<char>('0' + i / 10);
      text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
constexpr DigitPairs pairs;

// Digits of u, most significant first, ending at `end`; returns the start.
inline char* digits_backwards(char* end, std::uint32_t u) {
  while (u >= 100) {
    const std::uint32_t r = u % 100;
    u /= 100;
    end -= 2;
    std::memcpy(end, pairs.text + 2 * r, 2);
  }
  if (u >= 10) {
    end -= 2;
    std::memcpy(end, pairs.text + 2 * u, 2);
  } else {
    *--end = static_cast<char>('0' + u);
  }
  return end;
}

inline std::uint32_t magnitude(std::int32_t v) {
  return v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
}

inline char* put_int(char* p, std::int32_t v) {
  char tmp[12];
  char* end = tmp + sizeof tmp;
  char* start = digits_backwards(end, magnitude(v));
  if (v < 0) *--start = '-';
  const auto n = static_cast<std::size_t>(end - start);
  std::memcpy(p, start, n);
  return p + n;
}

// Right-aligned in `width` characters, as "%5ld" writes it.
inline char* put_int_width(char* p, std::int32_t v, int width) {
  char tmp[16];
  char* end = tmp + sizeof tmp;
  char* start = digits_backwards(end, magnitude(v));
  if (v < 0) *--start = '-';
  while (end - start < width) *--start = ' ';
  const auto n = static_cast<std::size_t>(end - start);
  std::memcpy(p, start, n);
  return p + n;
}

// Hundredths as "%8.2f" writes them.
inline char* put_hundredths(char* p, std::int32_t v) {
  char tmp[20];
  char* end = tmp + sizeof tmp;
  const bool negative = v < 0;
  const std::uint32_t u = v == negative_zero ? 0u : magnitude(v);
  char* point = end - 3;
  std::memcpy(point + 1, pairs.text + 2 * (u % 100), 2);
  *point = '.';
  char* start = digits_backwards(point, u / 100);
  if (negative) *--start = '-';
  while (end - start < 8) *--start = ' ';
  const auto n = static_cast<std::size_t>(end - start);
  std::memcpy(p, start, n);
  return p + n;
}

inline char* put_text(char* p, const char* text, std::size_t n) {
  std::memcpy(p, text, n);
  return p + n;
}
#define PUT(p, s) put_text(p, s, sizeof(s) - 1)

inline char* put_word(char* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  p[0] = static_cast<char>((u >> 8) & 0xFF);
  p[1] = static_cast<char>(u & 0xFF);
  return p + 2;
}

// The whole file into `out` (sized to list.bytes); returns the end.
char* format_all(const OpList& list, char* p) {
  const std::int32_t* v = list.values.data();
  const char* pool = list.pool.data();
  for (const std::uint8_t op : list.ops) {
    switch (static_cast<Op>(op)) {
      case literal:
        p = put_text(p, pool + v[0], static_cast<std::size_t>(v[1]));
        break;
      case ps_lineto:
        p = put_hundredths(p, v[0]);
        p = put_hundredths(p, v[1]);
        p = PUT(p, " lineto\n");
        break;
      case ps_moveto:
        p = PUT(p, "stroke ");
        p = put_hundredths(p, v[0]);
        p = put_hundredths(p, v[1]);
        p = PUT(p, " moveto\n");
        break;
      case hpgl_down:
      case hpgl_up:
        p = op == hpgl_down ? PUT(p, "PD") : PUT(p, "PU");
        p = put_int(p, v[0]);
        *p++ = ',';
        p = put_int(p, v[1]);
        p = PUT(p, ";\n");
        break;
      case houston_down:
      case houston_up:
        p = op == houston_down ? PUT(p, "D ") : PUT(p, "U ");
        p = put_int(p, v[0]);
        *p++ = ',';
        p = put_int(p, v[1]);
        *p++ = '\n';
        break;
      case regis_vector:
        p = PUT(p, "P[");
        p = put_int(p, v[0]);
        *p++ = ',';
        p = put_int(p, v[1]);
        p = PUT(p, "]V[");
        p = put_int(p, v[2]);
        *p++ = ',';
        p = put_int(p, v[3]);
        *p++ = ']';
        break;
      case line_end:
        *p++ = '\n';
        break;
      case fig_polyline:
        p = PUT(p, "2 1 0 ");
        p = put_int_width(p, v[0], 5);
        p = PUT(p, " 0 0 0 0 0.000 0 0\n");
        break;
      case fig_points:
        for (int i = 0; i < 4; ++i) p = put_int_width(p, v[i], 5);
        p = PUT(p, " 9999 9999\n");
        break;
      case fig_circle:
        p = PUT(p, "1 3 0  1 0 0 0 21 0.00 1 0.0 ");
        for (int i = 0; i < 3; ++i) p = put_int_width(p, v[i], 5);
        *p++ = ' ';
        p = put_int_width(p, v[3], 5);
        *p++ = ' ';
        for (int i = 4; i < 7; ++i) p = put_int_width(p, v[i], 5);
        p = PUT(p, " 349\n");
        break;
      case pict_line:
        *p++ = 0x20;
        for (int i = 0; i < 4; ++i) p = put_word(p, v[i]);
        break;
      case pict_pen:
        *p++ = 0x07;
        p = put_word(p, v[0]);
        p = put_word(p, v[1]);
        break;
    }
    v += value_count[op];
  }
  return p;
}

// ---- extraction (not timed) -----------------------------------------------

class Extractor {
 public:
  explicit Extractor(OpList& list) : list_(list) {}

  // One candidate operation for `text`: kept only when formatting it gives
  // back exactly `text`, so a misread never reaches the timed part.
  bool try_op(Op op, const std::vector<std::int32_t>& values, const std::string& text) {
    if (values.size() != static_cast<std::size_t>(value_count[op])) return false;
    OpList one;
    one.ops.push_back(op);
    one.values = values;
    char buffer[256];
    char* end = format_all(one, buffer);
    if (std::string(buffer, end) != text) return false;
    flush_literal();
    list_.ops.push_back(op);
    list_.values.insert(list_.values.end(), values.begin(), values.end());
    return true;
  }

  void add_literal(const std::string& text) { pending_ += text; }

  void finish() { flush_literal(); }

 private:
  void flush_literal() {
    if (pending_.empty()) return;
    list_.ops.push_back(literal);
    list_.values.push_back(static_cast<std::int32_t>(list_.pool.size()));
    list_.values.push_back(static_cast<std::int32_t>(pending_.size()));
    list_.pool += pending_;
    pending_.clear();
  }

  OpList& list_;
  std::string pending_;
};

// Whole numbers and hundredths found in a text line, in order.
std::vector<std::int32_t> numbers_in(const std::string& text, bool hundredths) {
  std::vector<std::int32_t> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const bool sign = text[i] == '-' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9';
    if (!sign && !(text[i] >= '0' && text[i] <= '9')) {
      ++i;
      continue;
    }
    std::size_t j = sign ? i + 1 : i;
    long long v = 0;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') v = v * 10 + (text[j++] - '0');
    if (hundredths && j + 2 < text.size() + 1 && j < text.size() && text[j] == '.') {
      long long frac = 0;
      std::size_t k = j + 1;
      int places = 0;
      while (k < text.size() && text[k] >= '0' && text[k] <= '9') {
        if (places < 2) frac = frac * 10 + (text[k] - '0');
        ++places;
        ++k;
      }
      v = v * 100 + frac;
      j = k;
    }
    if (v > INT32_MAX) v = INT32_MAX;
    std::int32_t value = static_cast<std::int32_t>(sign ? -v : v);
    if (sign && v == 0) value = negative_zero;
    out.push_back(value);
    i = j;
  }
  return out;
}

bool starts_with(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

bool ends_with(const std::string& s, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

void extract_text_line(const std::string& device, const std::string& line, Extractor& x) {
  bool done = false;
  if (device == "ps") {
    if (ends_with(line, " lineto\n"))
      done = x.try_op(ps_lineto, numbers_in(line, true), line);
    else if (starts_with(line, "stroke ") && ends_with(line, " moveto\n"))
      done = x.try_op(ps_moveto, numbers_in(line, true), line);
  } else if (device == "hpgl") {
    if (starts_with(line, "PD"))
      done = x.try_op(hpgl_down, numbers_in(line, false), line);
    else if (starts_with(line, "PU"))
      done = x.try_op(hpgl_up, numbers_in(line, false), line);
  } else if (device == "houston") {
    if (starts_with(line, "D "))
      done = x.try_op(houston_down, numbers_in(line, false), line);
    else if (starts_with(line, "U "))
      done = x.try_op(houston_up, numbers_in(line, false), line);
  } else if (device == "fig") {
    if (starts_with(line, "2 1 0 ")) {
      const auto n = numbers_in(line, false);
      if (n.size() > 3) done = x.try_op(fig_polyline, {n[3]}, line);
    } else if (ends_with(line, " 9999 9999\n")) {
      auto n = numbers_in(line, false);
      if (n.size() == 6) {
        n.resize(4);
        done = x.try_op(fig_points, n, line);
      }
    } else if (starts_with(line, "1 3 0  1 0 0 0 21 0.00 1 0.0 ")) {
      const auto n = numbers_in(line.substr(29), false);
      if (n.size() == 8) done = x.try_op(fig_circle, {n[0], n[1], n[2], n[3], n[4], n[5], n[6]}, line);
    }
  }
  if (!done) x.add_literal(line);
}

// A ReGIS line: position-and-vector pairs, then a line end.
void extract_regis_line(const std::string& line, Extractor& x) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == '\n' && i + 1 == line.size()) {
      if (x.try_op(line_end, {}, "\n")) return;
    }
    if (line.compare(i, 2, "P[") == 0) {
      const std::size_t close = line.find(']', line.find(']', i) + 1);
      if (close != std::string::npos) {
        const std::string piece = line.substr(i, close + 1 - i);
        if (x.try_op(regis_vector, numbers_in(piece, false), piece)) {
          i = close + 1;
          continue;
        }
      }
    }
    x.add_literal(line.substr(i));
    return;
  }
}

void extract_pict(const std::string& file, Extractor& x) {
  // The header (512 zero bytes, size, frame, version, comment, clip region
  // and the first pen size) stays literal up to its pen-size opcode.
  constexpr std::size_t header = 538;
  if (file.size() < header) fail("PICT file shorter than its header");
  x.add_literal(file.substr(0, header));
  auto word = [&](std::size_t at) {
    return static_cast<std::int32_t>(static_cast<std::int16_t>(
        static_cast<std::uint16_t>((static_cast<unsigned char>(file[at]) << 8) |
                                   static_cast<unsigned char>(file[at + 1]))));
  };
  std::size_t i = header;
  while (i < file.size()) {
    const auto opcode = static_cast<unsigned char>(file[i]);
    if (opcode == 0x20 && i + 9 <= file.size() &&
        x.try_op(pict_line, {word(i + 1), word(i + 3), word(i + 5), word(i + 7)}, file.substr(i, 9))) {
      i += 9;
    } else if (opcode == 0x07 && i + 5 <= file.size() &&
               x.try_op(pict_pen, {word(i + 1), word(i + 3)}, file.substr(i, 5))) {
      i += 5;
    } else {
      x.add_literal(file.substr(i));  // the trailer
      break;
    }
  }
}

OpList extract(const std::string& device, const std::string& file) {
  OpList list;
  list.bytes = file.size();
  Extractor x(list);
  if (device == "pict") {
    extract_pict(file, x);
  } else if (device == "ps" || device == "hpgl" || device == "houston" || device == "fig" ||
             device == "regis") {
    std::size_t start = 0;
    while (start < file.size()) {
      std::size_t end = file.find('\n', start);
      end = end == std::string::npos ? file.size() : end + 1;
      const std::string line = file.substr(start, end - start);
      if (device == "regis")
        extract_regis_line(line, x);
      else
        extract_text_line(device, line, x);
      start = end;
    }
  } else {
    fail("unknown device '" + device + "' (ps, hpgl, houston, regis, fig, pict)");
  }
  x.finish();
  return list;
}

// ---- files ------------------------------------------------------------------

std::string read_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) fail("cannot open " + path);
  std::string out;
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) fail("cannot read " + path);
    if (n == 0) break;
    out.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

void write_all(const std::string& path, const char* data, std::size_t n) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) fail("cannot create " + path);
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w <= 0) fail("cannot write " + path);
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  if (::close(fd) != 0) fail("cannot close " + path);
}

// List file: "TPML", then byte count, op count, value count, pool size
// (each 8 bytes), then the three arrays.
void save_list(const std::string& path, const OpList& list) {
  std::string out = "TPML";
  auto put64 = [&](std::uint64_t v) { out.append(reinterpret_cast<const char*>(&v), 8); };
  put64(list.bytes);
  put64(list.ops.size());
  put64(list.values.size());
  put64(list.pool.size());
  out.append(reinterpret_cast<const char*>(list.ops.data()), list.ops.size());
  out.append(reinterpret_cast<const char*>(list.values.data()), list.values.size() * 4);
  out += list.pool;
  write_all(path, out.data(), out.size());
}

OpList load_list(const std::string& path) {
  const std::string in = read_file(path);
  if (in.size() < 36 || in.compare(0, 4, "TPML") != 0) fail(path + " is not a list file");
  std::uint64_t h[4];
  std::memcpy(h, in.data() + 4, sizeof h);
  if (in.size() != 36 + h[1] + 4 * h[2] + h[3]) fail(path + " has the wrong size");
  OpList list;
  list.bytes = h[0];
  const char* p = in.data() + 36;
  list.ops.assign(p, p + h[1]);
  p += h[1];
  list.values.resize(h[2]);
  std::memcpy(list.values.data(), p, 4 * h[2]);
  p += 4 * h[2];
  list.pool.assign(p, h[3]);
  return list;
}

// Bounds the bytes one operation can write, for the buffer of a list that
// might not come from a check.
std::size_t room_for(const OpList& list) { return list.bytes + 64; }

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int check(const std::string& device, const std::string& plot_path, const std::string& list_path,
          int repeats) {
  const std::string original = read_file(plot_path);
  const OpList list = extract(device, original);
  if (!list_path.empty()) save_list(list_path, list);
  std::vector<char> buffer(room_for(list));
  double best_format = 1e9;
  double best_total = 1e9;
  const std::string scratch = plot_path + ".minimal";
  std::size_t written = 0;
  for (int r = 0; r < repeats; ++r) {
    const auto start = std::chrono::steady_clock::now();
    char* end = format_all(list, buffer.data());
    const double formatted = seconds_since(start);
    written = static_cast<std::size_t>(end - buffer.data());
    write_all(scratch, buffer.data(), written);
    const double total = seconds_since(start);
    if (formatted < best_format) best_format = formatted;
    if (total < best_total) best_total = total;
  }
  const std::string again = read_file(scratch);
  ::unlink(scratch.c_str());
  if (written != original.size() || again != original) {
    std::size_t at = 0;
    while (at < again.size() && at < original.size() && again[at] == original[at]) ++at;
    fail("the bytes differ from " + plot_path + " at byte " + std::to_string(at));
  }
  std::size_t literal_bytes = list.pool.size();
  std::printf("%s: %zu bytes identical, %zu operations, %zu literal bytes; format %.4f s, format+write %.4f s\n",
              device.c_str(), original.size(), list.ops.size(), literal_bytes, best_format, best_total);
  return 0;
}

int write_mode(const std::string& list_path, const std::string& out_path) {
  const OpList list = load_list(list_path);
  std::vector<char> buffer(room_for(list));
  char* end = format_all(list, buffer.data());
  write_all(out_path, buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "check" && argc >= 4) {
    const int repeats = argc > 5 ? std::atoi(argv[5]) : 5;
    return check(argv[2], argv[3], argc > 4 ? argv[4] : "", repeats < 1 ? 1 : repeats);
  }
  if (mode == "write" && argc == 4) return write_mode(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: %s check DEVICE PLOTFILE [LISTFILE [REPEATS]]\n"
               "       %s write LISTFILE OUTFILE\n"
               "DEVICE: ps, hpgl, houston, regis, fig, pict\n",
               argv[0], argv[0]);
  return 2;
}
