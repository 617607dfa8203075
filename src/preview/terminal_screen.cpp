// The terminal picture: braille cells on the alternate screen. Every paint
// and every restore is built whole and written in one piece, so a stop can
// never leave half an escape sequence on the terminal.
#include <algorithm>
#include <string>

#include "preview/backends.h"

namespace treeplot {
namespace {

// ESC [ ? 1049 h / l: enter and leave the alternate screen (the normal
// screen's text is kept aside meanwhile). ESC [ ? 25 l / h: hide and show
// the cursor. ESC [ H ESC [ 2 J: cursor home, erase the screen.
constexpr const char* enter_picture = "\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J";
constexpr const char* leave_picture = "\x1b[?25h\x1b[?1049l";
constexpr const char* erase_screen = "\x1b[H\x1b[2J";

// ESC [ row ; column H, both counted from 1.
std::string cursor_to(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

std::string braille_cell(const Canvas& canvas, int x, int y) {
  // Braille dot numbering: the left column is dots 1, 2, 3, 7 (bits 0, 1,
  // 2, 6), the right column dots 4, 5, 6, 8 (bits 3, 4, 5, 7).
  static constexpr unsigned left_bits[4] = {0x01, 0x02, 0x04, 0x40};
  static constexpr unsigned right_bits[4] = {0x08, 0x10, 0x20, 0x80};
  unsigned bits = 0;
  for (int dy = 0; dy < 4; ++dy) {
    if (canvas.dot(x, y + dy)) bits |= left_bits[dy];
    if (canvas.dot(x + 1, y + dy)) bits |= right_bits[dy];
  }
  if (bits == 0) return " ";
  const unsigned code = 0x2800u + bits;
  std::string cell;
  cell += static_cast<char>(0xE0u | (code >> 12));
  cell += static_cast<char>(0x80u | ((code >> 6) & 0x3Fu));
  cell += static_cast<char>(0x80u | (code & 0x3Fu));
  return cell;
}

TerminalScreen::TerminalScreen(std::ostream& out, int columns, int rows)
    : CanvasScreen(adapter_cga),
      out_(out),
      columns_(std::max(columns, min_columns)),
      rows_(std::max(rows, min_rows)) {}

TerminalScreen::~TerminalScreen() { restore(); }

void TerminalScreen::size_canvas(Canvas& canvas, ModeSize size) {
  // Braille dots are about square on a terminal whose cells are twice as
  // high as wide; keep the surface's 25 : 17.5 = 10 : 7 proportions.
  const int across = columns_ * 2;
  const int down = (rows_ - 1) * 4;
  const int width = std::min(across, down * 10 / 7);
  const int height = std::min(down, across * 7 / 10);
  canvas.reset(width, height, size.x_pixels, size.y_pixels);
}

void TerminalScreen::present() {
  if (!in_graphics()) return;
  const Canvas& c = canvas();
  std::string text = shown_ ? erase_screen : enter_picture;
  for (int y = 0, row = 1; y < c.height(); y += 4, ++row) {
    std::string line;
    for (int x = 0; x < c.width(); x += 2) line += braille_cell(c, x, y);
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) text += cursor_to(row, 1) + line;
  }
  text += cursor_to(rows_, 1);
  out_ << text;
  out_.flush();
  shown_ = true;
  painted_ = true;
}

void TerminalScreen::cleared() {
  if (!shown_) return;
  out_ << erase_screen;
  out_.flush();
}

void TerminalScreen::leave_graphics() { restore(); }

void TerminalScreen::restore() {
  if (!shown_) return;
  shown_ = false;
  out_ << leave_picture;
  out_.flush();
}

}  // namespace treeplot
