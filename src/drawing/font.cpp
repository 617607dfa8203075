// stub
#include "drawing/font.h"
#include "run/console.h"
namespace treeplot {
void load_font(StrokeFont&, Console&, const std::string&) {}
void read_font(StrokeFont&, std::FILE*, const std::string&) {}
int find_glyph(const StrokeFont&, unsigned char) { return 1; }
double text_width(const StrokeFont&, const char*, int) { return 0; }
int nominal_height(const StrokeFont&) { return 1; }
}  // namespace treeplot
