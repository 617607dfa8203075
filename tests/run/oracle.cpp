// The plain second pipeline: one struct of globals per run, every step in
// the order the drawing rules give, constants as the rules write them.
#include "oracle.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace oracle {
namespace {

// ---------------------------------------------------------------- input

struct Reader {
  explicit Reader(const std::string& t) : text(t) {}
  // Characters come back as 0 to 255, so a byte of 255 is never taken for the -1 that marks the
  // end. At the end pos stays put and eof is set for good.
  int get() {
    if (pos >= text.size()) {
      eof = true;
      return -1;
    }
    return static_cast<unsigned char>(text[pos++]);
  }
  // Valid only after a get that returned a character. A get at the end did not move pos, so
  // stepping back then would offer the last character a second time; callers test for -1 first.
  void unget() { --pos; }
  // Skips white space, takes one optional sign and then digits, and puts back the first character
  // that is not a digit. With no digits the result is 0.
  int read_int() {
    int c = get();
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') c = get();
    bool neg = false;
    if (c == '-' || c == '+') {
      neg = c == '-';
      c = get();
    }
    long v = 0;
    while (c >= '0' && c <= '9') {
      v = v * 10 + (c - '0');
      c = get();
    }
    if (c >= 0) unget();
    return static_cast<int>(neg ? -v : v);
  }
  // Consumes the line end as well, so the next read starts on the following line; it also stops at
  // the end of the text.
  void skip_line() {
    int c;
    do c = get();
    while (c != '\n' && c != -1);
  }
  // Held by reference, so the string must outlive the reader.
  const std::string& text;
  size_t pos = 0;
  bool eof = false;
};

// ---------------------------------------------------------------- tree

struct Node {
  bool tip = false;
  std::string name;  // mapped, at most 30 characters
  // Stays 0 when the tree gives no length for this node.
  double length = 0.0;
  // Tips at or below this node, 1 for a tip itself; the weight used by positioning C.
  int subtree_tips = 0;
  // x runs across the tips and y along the depth. The layout works in relative units; rescale_tree
  // turns both into centimetres on the page and swaps them for a horizontal tree.
  double x = 0.0, y = 0.0;
  // In file order and not owned: the nodes belong to Tree::store.
  std::vector<Node*> children;
  Node* parent = nullptr;
};

struct Tree {
  // Owns every node. Each one is allocated separately, so the raw pointers held elsewhere stay
  // valid while this vector grows.
  std::vector<std::unique_ptr<Node>> store;
  std::vector<Node*> nodes;  // preorder
  Node* root = nullptr;
  int tip_count = 0;
  // Cleared by the first node other than the root that has no length; it decides the starting
  // use_lengths and positioning in plot_bytes.
  bool lengths_present = true;
};

struct TreeReader {
  TreeReader(const std::string& text, Tree& t) : in(text), tree(t) {}

  static bool blank(int c) { return c == ' ' || c == '\t' || c == '\n'; }
  // Leaves the next character that is not blank in current, or -1 at the end.
  void read_nonblank() {
    do current = in.get();
    while (blank(current));
  }
  // Only looks: a line end is put back for the caller to consume. At the end of the text there is
  // nothing to put back, and in.eof tells the caller so.
  bool at_end_of_line() {
    int c = in.get();
    if (c == -1) return true;
    in.unget();
    return c == '\n';
  }
  // Gathers all digits in value and counts the places after the point in divisor: "0.25" gives 25
  // / 100. A minus sign anywhere makes the length 0. Blanks between digits are skipped, and
  // current is left on the character that ended the number.
  void read_length(Node* n) {
    double value = 0.0, divisor = 1.0;
    bool point = false, minus = false;
    for (;;) {
      read_nonblank();
      if (current >= '0' && current <= '9') {
        value = value * 10 + (current - '0');
        if (point) divisor = divisor * 10;
      } else if (current == '.') {
        point = true;
      } else if (current == '-') {
        minus = true;
      } else {
        break;
      }
    }
    n->length = minus ? 0.0 : value / divisor;
  }
  // Recursive reader for one tip or one bracketed group. On entry current holds the element's
  // first character; on return it holds the delimiter that follows, which the enclosing call uses
  // to choose between another child and the end of its group.
  Node* read_element(Node* parent) {
    tree.store.push_back(std::make_unique<Node>());
    Node* n = tree.store.back().get();
    // Added before its children are read, which is what makes nodes a preorder with the root at
    // index 0.
    tree.nodes.push_back(n);
    if (current == '(') {
      n->tip = false;
      n->subtree_tips = 0;
      for (;;) {
        read_nonblank();
        Node* child = read_element(n);
        n->children.push_back(child);
        n->subtree_tips += child->subtree_tips;
        if (current == ')') break;
      }
      // Passes over a name written after the closing bracket: in ")anc:1" it drops "anc" and stops
      // at the colon.
      do read_nonblank();
      while (current != ':' && current != ',' && current != ')' && current != '[' &&
             current != ';');
    } else {
      n->tip = true;
      n->subtree_tips = 1;
      tree.tip_count++;
      // Counts the characters read, not those kept: after the 30th the name is still consumed, so
      // that current ends on its delimiter.
      int i = 1;
      for (;;) {
        int c = current;
        // The replacements run one after another, so a high code can pass through two of them: 200
        // becomes 152 and then 88, while 130 goes straight to 66.
        if (c == '_') c = ' ';
        if (c == 255) c = 39;
        if (c > 175) c -= 48;
        if (c >= 128) c -= 64;
        if (i <= 30) n->name.push_back(static_cast<char>(c));
        // A line end inside a name is swallowed, so a name split as "ab", line end, "cd" reads as
        // "abcd".
        if (at_end_of_line()) {
          if (!in.eof) in.get();
        }
        current = in.get();
        ++i;
        if (current == ':' || current == ',' || current == ')') break;
        if (current == -1) break;  // well-formed inputs never get here
      }
    }
    if (current == ':') {
      read_length(n);
    } else if (parent != nullptr) {
      tree.lengths_present = false;
    }
    n->parent = parent;
    return n;
  }
  void read_tree() {
    tree.lengths_present = true;
    read_nonblank();
    tree.root = read_element(nullptr);
  }

  Reader in;
  Tree& tree;
  int current = 0;
};

// ---------------------------------------------------------------- font

struct Font {
  // Glyph records chained by index. For a glyph at g, v[g - 1] is the index of the next glyph (0
  // ends the chain), v[g] the character code, v[g + 1] its height, v[g + 2] its width, and the
  // strokes start at v[g + 3].
  int16_t v[3800] = {};

  void load(const std::string& text) {
    Reader in(text);
    // Anything but a blank will do: the loop ends after the glyph for the blank has been read, so
    // the first pass must not look like that one.
    int previous = 'A';
    int g = 1;
    int last_g = 1;
    for (;;) {
      // end-of-file test that looks one character ahead
      bool at_end = in.eof;
      if (!at_end) {
        int c = in.get();
        if (c == -1) {
          at_end = true;
        } else {
          in.unget();
        }
      }
      if (at_end || previous == ' ') break;
      in.get();  // ignored
      int code = in.get();
      v[g] = static_cast<int16_t>(code & 0xFF);
      in.read_int();
      v[g + 1] = static_cast<int16_t>(in.read_int());
      v[g + 2] = static_cast<int16_t>(in.read_int());
      previous = code;
      in.skip_line();
      int j = g + 3;
      int count = 0;
      for (;;) {
        // The strokes stand ten to a line: before the 11th, the 21st and so on, the rest of the
        // current line is dropped.
        if (count > 0 && count % 10 == 0) in.skip_line();
        v[j] = static_cast<int16_t>(in.read_int());
        ++count;
        // A magnitude of 10000 or more marks the glyph's last stroke. Leaving before ++j keeps j
        // on that stroke, which the link below depends on.
        if (std::abs(static_cast<int>(v[j])) >= 10000) break;
        ++j;
      }
      in.skip_line();
      // The next record starts at j + 2, leaving j + 1 for its own link. A first glyph with five
      // strokes fills v[4] to v[8], so v[0] becomes 10 and v[9] is the next link.
      v[g - 1] = static_cast<int16_t>(j + 2);
      last_g = g;
      g = j + 2;
    }
    // The last link written points past the final glyph; zero ends the chain for find.
    v[last_g - 1] = 0;
  }
  // Walks the chain and returns the index of the matching glyph. If none matches it returns the
  // last glyph, so a caller that cares must compare v[g] with the code, as text_width does;
  // plot_text draws what it gets.
  int find(unsigned char c) const {
    int i = 1;
    while (v[i] != c) {
      int link = v[i - 1];
      if (link == 0) break;
      i = link;
    }
    return i;
  }
  // Sum of the widths of the first count characters in font units; characters the font lacks add
  // nothing.
  double text_width(const std::string& s, int count) const {
    double w = 0.0;
    for (int n = 0; n < count; ++n) {
      unsigned char c = static_cast<unsigned char>(s[n]);
      int g = find(c);
      if (v[g] == c) w += v[g + 2];
    }
    return w;
  }
  // The height of the first glyph in the file stands for the whole font.
  int nominal_height() const { return v[2]; }
};

// ---------------------------------------------------------------- run state

struct Run {
  Device dev;
  Tree tree;
  Font font;
  std::string out;

  // drawing settings
  bool horizontal = false;
  char style = 'C';
  bool use_lengths = false;
  double angle = 45.0;
  double hmargin = 0, vmargin = 0;
  bool auto_scale = true;
  double cm_per_unit = 1.0;
  // Depth of the tree divided by its breadth; 10/19 makes it a little over half as deep as it is
  // broad.
  double dtb = 10.0 / 19.0;
  // Share of the depth given to the line below the root. It must stay below 1, because the
  // fixed-scale layout divides by 1 - stem.
  double stem = 0.05;
  // Tip spacing measured in letter heights, the reciprocal of the character fraction in Choices.
  double k = 3.0;
  char positioning = 'V';  // W I C N V
  std::string font_name = "Hershey";

  // device
  double xu = 0, yu = 0, pw = 0, ph = 0;
  bool single_pen = true;

  // geometry
  double max_depth = 0, tip_spacing = 0, char_height = 0, label_depth_extent = 0;
  double first_overhang = 0, last_overhang = 0, scale = 0, stem_base = 0;
  double xs = 0, ys = 0, xo = 0, yo = 0;

  // pen
  double tree_lw = 0, label_lw = 0, lw = 0;
  // Address parts last sent to the Tektronix, so that unchanged ones can be left out; -1 means
  // nothing has been sent.
  long tek_hy = -1, tek_ly = -1, tek_hx = -1;
  // The last point in whole device units, for the devices that write both ends of every segment.
  int32_t last_x = 0, last_y = 0;
  // The same point before rounding, from which the PICT pen takes the slope of a line.
  double last_ux = 0, last_uy = 0;
  int32_t pict_pen = 0;
  int32_t regis_segments = 0;
  bool field_full = false;      // a number filled its whole printf field
  bool near_zero_span = false;  // the root all but as deep as the deepest node

  // Notes a number that leaves no blank in its column and so runs into its neighbour: with width
  // 8, 1234.56 takes seven places and passes, 12345.67 takes eight and sets the flag.
  void check_field(double v, const char* fmt, int width) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, fmt, v);
    if (n >= width) field_full = true;
  }
  void check_field(long v, int width) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%ld", v);
    if (n >= width) field_full = true;
  }

  // The attribute counts the hidden object argument as the first, so the format is argument 2 and
  // the values start at 3.
  void printf(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    out.append(buf, static_cast<size_t>(n));
  }
  void byte(int b) { out.push_back(static_cast<char>(b & 0xFF)); }
  // High byte first: 792, which is 0x0318, goes out as 0x03 and 0x18.
  void word(int32_t w) {
    byte((w >> 8) & 0xFF);
    byte(w & 0xFF);
  }
  void coord(int32_t v) { printf("%ld", static_cast<long>(v)); }

  // ------------------------------------------------ device parameters
  void parameters() {
    single_pen = true;
    switch (dev) {
      case Device::postscript:
        // 72 points to the inch divided by 2.54, so the page of 21.59 by 27.94 cm comes to 612 by
        // 792 points, as in the BoundingBox comment.
        xu = yu = 28.346456693;
        pw = 21.59;
        ph = 27.94;
        break;
      case Device::hp7470:
        xu = yu = 400;
        pw = 24.0;
        ph = 18.0;
        break;
      case Device::tektronix:
        xu = yu = 50;
        pw = 20.46;
        ph = 15.6;
        break;
      case Device::houston:
        xu = yu = 100;
        pw = 24.5;
        ph = 17.5;
        break;
      case Device::regis:
        xu = yu = 30;
        pw = 25.0;
        ph = 15.0;
        break;
      case Device::fig:
        xu = 31.011;
        yu = 29.78;
        pw = 25.4;
        ph = 20.32;
        break;
      case Device::pict:
        xu = yu = 28.346456693;
        pw = 19.05;
        ph = 25.4;
        break;
    }
    // On the two single-pen devices plot_labels leaves out both pen changes.
    if (dev != Device::tektronix && dev != Device::regis) single_pen = false;
  }

  // ------------------------------------------------ layout
  void place_node(Node* n, double parent_depth, double& tip_position) {
    double d;
    // Without lengths every node below the root counts as depth 1 for now, so max_depth becomes 1;
    // the inner nodes get their real depth after their children are placed.
    if (n == tree.root)
      d = 0.0;
    else if (use_lengths)
      d = parent_depth + n->length;
    else
      d = 1.0;
    if (d > max_depth) max_depth = d;
    // Tips take the next free position in file order. tip_position is shared by reference through
    // the whole walk, so siblings and cousins never overlap.
    if (n->tip) {
      n->x = tip_position;
      n->y = use_lengths ? d : 1.0;
      tip_position += tip_spacing;
      return;
    }
    // Starting inner at 0.0 means that a child replaces it only when strictly nearer to the
    // middle, 0.5, than the left edge is.
    double W = 0.0, WX = 0.0, inner = 0.0;
    for (Node* c : n->children) {
      place_node(c, d, tip_position);
      W += c->subtree_tips;
      WX += c->subtree_tips * c->x;
      if (std::fabs(c->x - 0.5) < std::fabs(inner - 0.5)) inner = c->x;
    }
    Node* f = n->children.front();
    Node* l = n->children.back();
    // max_depth is the deepest node met so far in this walk, not that of the finished tree, so the
    // result depends on the order of the visits.
    double G = (1 - stem) * 2.0 * dtb * max_depth;
    char pos = positioning;
    // Weights the outer children so that the one closer in depth pulls harder: with gaps of 1 to
    // the first child at 0 and 3 to the last at 1, x is 0.25. If both gaps are zero the midpoint
    // is used, which is why this test comes before the one for I.
    if (pos == 'W') {
      double ef = f->y - d, el = l->y - d, s = ef + el;
      if (s > 0)
        n->x = (el * f->x + ef * l->x) / s;
      else
        pos = 'I';
    }
    if (pos == 'I') n->x = (f->x + l->x) * 0.5;
    // Mean of the children's positions weighted by their tips: one tip at 0 and three at 1 give
    // 0.75.
    if (pos == 'C') n->x = WX / W;
    if (pos == 'N') n->x = inner;
    // The point where lines of equal steepness G from the first and last child meet; children of
    // equal depth give the plain midpoint.
    if (pos == 'V') n->x = ((f->y - l->y) / G + f->x + l->x) * 0.5;
    double x = n->x;
    if (use_lengths) {
      n->y = d;
    } else if (positioning != 'N') {
      // Solves for the depth at which the slopes to the two outer children multiply to G squared.
      // With both children at depth 1, positions 0 and 1, x = 0.5 and G = 1, arg is 1 and the node
      // lands at depth 0.5.
      double arg =
          (f->y + l->y) * (f->y + l->y) - 4 * (f->y * l->y - (l->x - x) * (G * G) * (x - f->x));
      // With x outside the span of the two children the product can make arg negative, and sqrt
      // would then give no number.
      if (arg < 0) arg = 0;
      n->y = ((f->y + l->y) - std::sqrt(arg)) * 0.5;
    } else {
      // Goes back from the outer child farther from the middle by the full distance between the
      // two, a 45 degree line. Children at depth 1 and positions 0 and 0.4 give depth 0.6.
      double o;
      if (std::fabs(l->x - 0.5) < std::fabs(f->x - 0.5)) {
        n->y = f->y + f->x - l->x;
        o = l->y;
      } else {
        n->y = l->y + f->x - l->x;
        o = f->y;
      }
      // If that leaves the node level with or deeper than the other child, it moves back once more
      // by the same distance.
      if (o - n->y < 0.00001) n->y = n->y - std::fabs(f->x - l->x);
    }
  }

  void compute_coordinates() {
    for (Node* n : tree.nodes) n->x = 0.0;
    for (Node* n : tree.nodes) n->y = 0.0;
    max_depth = 0.0;
    double first_width = 0.0;
    // Only a tree that is a single tip has a name on node 0, so for any other tree first_width
    // stays 0.
    Node* r0 = tree.nodes[0];
    if (!r0->name.empty()) first_width = font.text_width(r0->name, 1);
    double max_width = 0.0, last_width = 0.0;
    for (Node* n : tree.nodes) {
      if (!n->tip) continue;
      double w = font.text_width(n->name, static_cast<int>(n->name.size()));
      if (w > max_width) max_width = w;
      // Nodes come in preorder, so this ends as the width of the last tip's label, the one that
      // can stick out at the far edge.
      last_width = w;
    }
    double A0 = font.nominal_height();
    double a = angle * 3.141592653 / 180.0;
    // From here the widths are in letter heights instead of font units.
    max_width = max_width / A0;
    last_width = last_width / A0;
    first_width = first_width / A0;
    int tc = tree.tip_count;
    // The tips span a breadth of 1 with tc - 1 gaps, each k letters high: three tips with k = 3
    // give 1/6. A lone tip has no gap, and the other formula would divide by zero.
    if (tc > 1)
      char_height = 1 / ((tc - 1) * k);
    else
      char_height = 1 / k;
    // Below 30 degrees the labels lie mostly along the row of tips, so the longest label sets the
    // spacing. At angle 0 with a label 4 heights long, k = 3 and letters of 1/6, the spacing is
    // (3.5 + 3) / 6, about 1.08.
    if (a < 0.5235987755)
      tip_spacing = ((max_width - 0.5) * std::cos(a) + k) * char_height;
    else if (tc > 1)
      tip_spacing = 1.0 / (tc - 1);
    else
      tip_spacing = 1.0;
    label_depth_extent = ((max_width - 0.5) * std::sin(a) + 1 + 0.5 * std::cos(a)) * char_height;
    last_overhang = ((last_width - 0.5) * std::cos(a) + 0.5 * std::sin(a)) * char_height;
    first_overhang = (0.5 * first_width * std::cos(a) + 0.5 * std::sin(a)) * char_height;
    double tp = 0.0;
    // Needs tip_spacing from above and fills in max_depth for the span below, so it cannot move
    // either way.
    place_node(tree.root, 0.0, tp);
    double r = tree.root->y;
    // a root as deep as the deepest node spans nothing: taken as one unit,
    // also when rounding leaves a few bits of span
    double span = max_depth - r;
    if (std::fabs(span) <= 1e-12 * std::max(std::fabs(max_depth), std::fabs(r))) span = 1;
    // The tolerance above is relative and this one absolute: a span that passes the first can
    // still be so small that dividing by it magnifies rounding errors.
    if (std::fabs(span) < 1e-9) near_zero_span = true;
    for (Node* n : tree.nodes) {
      // Fits the depths between stem * dtb for the root and dtb for the deepest node; with the
      // starting values that is about 0.026 to 0.526.
      if (auto_scale) {
        n->x = (1 - stem) * n->x;
        n->y = (n->y - r) * ((1 - stem) * dtb) / span + stem * dtb;
      } else {
        // Fixed scale keeps the depths in the tree's own units and stretches the breadth to match.
        // The shift leaves room for the stem: with stem 0.05 and a span of 19 it is 1.
        n->x = span * n->x / dtb;
        n->y = n->y + (stem / (1 - stem)) * span;
      }
    }
  }

  void rescale_tree() {
    double max_y = 0.0;
    for (Node* n : tree.nodes)
      if (n->y > max_y) max_y = n->y;
    double breadth = (tree.tip_count - 1) * tip_spacing + last_overhang + first_overhang;
    // The node positions have already been multiplied by 1 - stem, so the overhangs and the
    // breadth must shrink by the same factor.
    if (auto_scale) {
      double f = 1 - stem;
      first_overhang = first_overhang * f;
      last_overhang = last_overhang * f;
      breadth = breadth * f;
    } else if (use_lengths) {
      double f = max_depth;
      char_height = char_height * f / dtb;
      label_depth_extent = label_depth_extent * f / dtb;
      first_overhang = first_overhang * f / dtb;
      last_overhang = last_overhang * f / dtb;
      breadth = breadth * f / dtb;
    }
    double depth_extent = max_y + label_depth_extent;
    double W = pw - 2.0 * hmargin;
    double H = ph - 2.0 * vmargin;
    double x_shift, y_shift;
    if (!horizontal) {
      // The smaller of the two ratios lets both directions fit: 18 by 23 cm for a tree of 1 by 0.6
      // gives 18 and about 38, so 18 is taken.
      if (auto_scale) {
        scale = W / breadth;
        if (H / depth_extent < scale) scale = H / depth_extent;
      } else {
        scale = cm_per_unit;
      }
      // Half of the unused space goes on each side. A fixed scale too large for the page makes the
      // shift negative, and the drawing then extends past both margins evenly.
      x_shift = (W - breadth * scale) * 0.5;
      y_shift = (H - depth_extent * scale) * 0.5;
    } else {
      if (auto_scale) {
        scale = H / breadth;
        if (W / depth_extent < scale) scale = W / depth_extent;
      } else {
        scale = cm_per_unit;
      }
      x_shift = (W - depth_extent * scale) * 0.5;
      y_shift = (H - breadth * scale) * 0.5;
    }
    for (Node* n : tree.nodes) {
      n->x = (n->x + first_overhang) * scale;
      n->y = n->y * scale;
      // Growing sideways swaps the axes. Measuring the old x down from the full breadth puts the
      // first tip at the top of the page.
      if (horizontal) {
        double ox = n->x, oy = n->y;
        n->x = oy;
        n->y = scale * breadth - ox;
      }
      n->x = hmargin + x_shift + n->x;
      n->y = vmargin + y_shift + n->y;
    }
    // Where the root's stem begins: the edge of the centred drawing on the side the tree grows
    // from.
    stem_base = horizontal ? hmargin + x_shift : vmargin + y_shift;
  }

  // ------------------------------------------------ pen
  void plot(bool down, double x, double y) {
    // Takes device units. With the pen down it draws from the previous point, with the pen up it
    // only moves, and either way the new point becomes the previous one.
    switch (dev) {
      case Device::postscript:
        check_field(x, "%.2f", 8);
        check_field(y, "%.2f", 8);
        if (down)
          printf("%8.2f%8.2f lineto\n", x, y);
        else
          printf("stroke %8.2f%8.2f moveto\n", x, y);
        break;
      case Device::hp7470:
        printf(down ? "PD" : "PU");
        // Halves round upward, not away from zero: 2.5 becomes 3 and -2.5 becomes -2. The other
        // whole-number devices round the same way.
        coord(static_cast<int32_t>(std::floor(x + 0.5)));
        printf(",");
        coord(static_cast<int32_t>(std::floor(y + 0.5)));
        printf(";\n");
        break;
      case Device::houston:
        printf(down ? "D " : "U ");
        coord(static_cast<int32_t>(std::floor(x + 0.5)));
        printf(",");
        coord(static_cast<int32_t>(std::floor(y + 0.5)));
        printf("\n");
        break;
      case Device::tektronix: {
        if (!down) byte(0x1D);
        long xi = static_cast<long>(std::floor(x + 0.5));
        long yi = static_cast<long>(std::floor(y + 0.5));
        // Clamping keeps both high parts within 0 to 31, so a byte can never spill into the next
        // tag range.
        if (xi < 0) xi = 0;
        if (xi > 1023) xi = 1023;
        if (yi < 0) yi = 0;
        if (yi > 780) yi = 780;
        // Each coordinate splits into two five-bit parts, each sent as one byte with its tag
        // added: x = 700 is 21 and 28, sent as 53 and 92.
        long hy = yi / 32, hx = xi / 32, ly = yi % 32, lx = xi % 32;
        if (hy != tek_hy) byte(static_cast<int>(32 + hy));
        // The high parts of x and y carry the same tag, 32. Sending the low y first is what marks
        // the next such byte as x, so a new high x forces the low y out even when it is unchanged.
        if (ly != tek_ly || hx != tek_hx) byte(static_cast<int>(96 + ly));
        if (hx != tek_hx) byte(static_cast<int>(32 + hx));
        byte(static_cast<int>(64 + lx));
        tek_hy = hy;
        tek_ly = ly;
        tek_hx = hx;
        break;
      }
      case Device::regis: {
        int32_t xi = static_cast<int32_t>(std::floor(x + 0.5));
        // Turns y over, because the screen counts rows from the top: 0 becomes 479. The absolute
        // value folds anything above 479 back onto the screen.
        int32_t yr = std::abs(static_cast<int32_t>(std::floor(y + 0.5)) - 479);
        if (down) {
          printf("P[");
          coord(last_x);
          printf(",");
          coord(last_y);
          printf("]V[");
          coord(xi);
          printf(",");
          coord(yr);
          printf("]");
          regis_segments++;
          if (regis_segments == 3) {
            regis_segments = 0;
            printf("\n");
          }
        }
        // Recorded for moves as well, since the next segment writes its own starting point.
        last_x = xi;
        last_y = yr;
        break;
      }
      case Device::fig: {
        int32_t xi = static_cast<int32_t>(std::floor(x + 0.5));
        int32_t yi = static_cast<int32_t>(std::floor(y + 0.5));
        if (down) {
          for (long v : {(long)last_x, (long)(606 - last_y), (long)xi, (long)(606 - yi)})
            check_field(v, 5);
          // Besides the line itself, a disc with a radius of half the line width is written at
          // both ends, which rounds the joints. 606 - y turns the axis over.
          long w = static_cast<long>(std::floor(lw + 0.5));
          long r = static_cast<long>(std::floor(lw * 0.5 + 0.5));
          printf("2 1 0 %5ld 0 0 0 0 0.000 0 0\n", w + 1);
          printf("%5ld%5ld%5ld%5ld 9999 9999\n", (long)last_x, (long)(606 - last_y), (long)xi,
                 (long)(606 - yi));
          printf("1 3 0  1 0 0 0 21 0.00 1 0.0 %5ld%5ld%5ld %5ld %5ld%5ld%5ld 349\n", (long)last_x,
                 (long)(606 - last_y), r, r, (long)last_x, (long)(606 - last_y),
                 (long)(606 - last_y));
          printf("1 3 0  1 0 0 0 21 0.00 1 0.0 %5ld%5ld%5ld %5ld %5ld%5ld%5ld 349\n", (long)xi,
                 (long)(606 - yi), r, r, (long)xi, (long)(606 - yi), (long)(606 - yi));
        }
        last_x = xi;
        last_y = yi;
        break;
      }
      case Device::pict: {
        int32_t xi = static_cast<int32_t>(std::floor(x + 0.5));
        int32_t yi = static_cast<int32_t>(std::floor(ph * yu - y + 0.5));
        if (down) {
          // A square pen of side s draws a slanted line s * (|dx| + |dy|) / length thick, so the
          // side is chosen to cancel that: width 10 on a diagonal gives 7. A segment of zero
          // length has no slope and is skipped, as it would divide by zero.
          if (lw > 5.0) {
            double dx = x - last_ux, dy = y - last_uy;
            if (std::fabs(dx) + std::fabs(dy) > 0) {
              int32_t s = static_cast<int32_t>(std::floor(
                  lw * std::sqrt(dx * dx + dy * dy) / (std::fabs(dx) + std::fabs(dy)) + 0.5));
              if (s == 0) s = 1;
              if (s != pict_pen) {
                byte(0x07);
                word(s);
                word(s);
                pict_pen = s;
              }
            }
          }
          // Each point is written with y before x.
          byte(0x20);
          word(last_y);
          word(last_x);
          word(yi);
          word(xi);
        }
        last_ux = x;
        last_uy = y;
        last_x = xi;
        last_y = yi;
        break;
      }
    }
  }

  void change_pen(bool label) {
    if (!label) {
      lw = tree_lw;
      if (dev == Device::hp7470) printf("SP1;\n");
      if (dev == Device::postscript) {
        // In PostScript the width in force at the stroke applies to the whole path, so the lines
        // drawn so far are stroked before the width changes.
        printf("stroke %8.2f setlinewidth \n", tree_lw);
        printf(" 1 setlinecap 1 setlinejoin \n");
      }
    } else {
      lw = label_lw;
      if (dev == Device::hp7470) printf("SP2;\n");
      if (dev == Device::postscript) {
        printf(" stroke%8.2f setlinewidth \n", label_lw);
        printf("1 setlinecap 1 setlinejoin \n");
      }
    }
    if (dev == Device::pict) {
      int32_t s = static_cast<int32_t>(std::floor(lw + 0.5));
      // A pen of size 0 would draw nothing visible, so thin lines get one unit.
      if (s < 1) s = 1;
      byte(0x07);
      word(s);
      word(s);
      pict_pen = 0;  // the next slanted line sets its own size again
    }
  }

  void init_plotter() {
    // Both widths follow the size of the letters on the page, tree lines three times as thick as
    // label lines. scale and char_height must be final, so this runs after rescale_tree.
    tree_lw = 0.18 * char_height * ys * scale;
    label_lw = 0.06 * char_height * ys * scale;
    lw = tree_lw;
    switch (dev) {
      case Device::postscript:
        printf("%%!PS-Adobe-2.0 EPSF-2.0\n");
        printf("%%%%Creator: Arbora\n");
        printf("%%%%Title:  arbora.ps\n%%%%Pages: 1\n");
        printf("%%%%BoundingBox: 0 0 612 792\n");
        printf("%%%%EndComments\n%%%%EndProlog\n%%%%Page: 1 1\n\n");
        printf(" 1 setlinecap \n 1 setlinejoin  \n");
        printf("%8.2f setlinewidth newpath \n", tree_lw);
        break;
      case Device::hp7470:
        printf("IN;SP1;VS10.0;\n");
        break;
      case Device::tektronix:
        // No real address part is -1, so the first point is sent in full.
        tek_hx = tek_hy = tek_ly = -1;
        printf("%c\f", 27);
        break;
      case Device::houston:
        break;
      case Device::regis:
        last_x = 300;
        last_y = 1;
        regis_segments = 0;
        printf("%c[2J%cPpW(I3);S(A[0,0][799,479]);S(I(W))S(E);S(C0);W(I(D))\n", 27, 27);
        break;
      case Device::fig:
        printf("#FIG 2.0\n");
        printf("80 2\n");
        break;
      case Device::pict: {
        // finish_plotter writes into bytes 512 and 513, so the zero block must begin at the very
        // start of the output.
        out.clear();
        for (int i = 0; i < 512; ++i) byte(0);
        // Holds the place of the picture size until finish_plotter fills in the real value.
        word(1000);
        word(1);
        word(1);
        word(792);
        word(612);
        byte(0x11);
        byte(0x01);
        byte(0xA0);
        byte(0x00);
        byte(0x82);
        byte(0x01);
        word(10);
        word(1);
        word(1);
        word(792);
        word(612);
        pict_pen = 0;
        int32_t s = static_cast<int32_t>(std::floor(lw + 0.5));
        if (s == 0) s = 1;
        byte(0x07);
        word(s);
        word(s);
        break;
      }
    }
  }

  void finish_plotter() {
    switch (dev) {
      case Device::postscript:
        printf("stroke showpage \n\n");
        break;
      case Device::hp7470:
        plot(false, 1.0, 1.0);
        printf("SP;\n");
        break;
      case Device::tektronix:
        printf("\n");
        plot(false, 1.0, 1.0);
        break;
      case Device::houston:
      case Device::fig:
        break;
      case Device::regis:
        plot(false, 1.0, 1.0);
        printf("%c\\", 27);
        break;
      case Device::pict: {
        byte(0xA0);
        byte(0x00);
        byte(0x82);
        byte(0xFF);
        byte(0x00);
        // The size leaves out the leading 512 zero bytes and keeps only its low 16 bits, high byte
        // first. It is worked out after the last byte has been added; anything written later would
        // not be counted.
        int32_t size = static_cast<int32_t>(out.size() - 512);
        out[512] = static_cast<char>((size >> 8) & 0xFF);
        out[513] = static_cast<char>(size & 0xFF);
        break;
      }
    }
  }

  // ------------------------------------------------ branches
  void plot_tree(Node* p, Node* q) {
    // Draws the branch from parent q to child p and then everything below p. The depth axis is y
    // for an upright tree and x for a horizontal one, so each style appears in two mirrored forms.
    double Px = (p->x + xo) * xs, Py = (p->y + yo) * ys;
    // The root has no parent, so its branch is the stem; the caller passes the root as its own q.
    if (p == tree.root) {
      if (!horizontal)
        plot(false, Px, (stem_base + yo) * ys);
      else
        plot(false, (stem_base + xo) * xs, Py);
      plot(true, Px, Py);
    } else {
      double Qx = (q->x + xo) * xs, Qy = (q->y + yo) * ys;
      plot(false, Qx, Qy);
      switch (style) {
        case 'C':
          plot(true, Px, Py);
          break;
        case 'P':
          // Goes across at the parent's depth first and then straight along to the child.
          if (!horizontal)
            plot(true, Px, Qy);
          else
            plot(true, Qx, Py);
          plot(true, Px, Py);
          break;
        case 'V':
          // Forty chords of a quarter ellipse. s is the share of the depth covered: at t = 0.6 it
          // is 0.2, so the curve leaves the parent mostly sideways and turns towards the child at
          // the end.
          for (int i = 1; i <= 40; ++i) {
            double t = i / 40.0;
            double s = 1 - std::sqrt(1 - t * t);
            if (!horizontal)
              plot(true, (1 - t) * Qx + t * Px, Qy + (Py - Qy) * s);
            else
              plot(true, Qx + (Px - Qx) * s, (1 - t) * Qy + t * Py);
          }
          break;
        case 'E':
          // Slants to the child's own line by a third of the depth and runs straight from there.
          if (!horizontal)
            plot(true, Px, (2.0 * Qy + Py) / 3.0);
          else
            plot(true, (2.0 * Qx + Px) / 3.0, Py);
          plot(true, Px, Py);
          break;
        case 'S': {
          double Qd = horizontal ? Qx : Qy;
          double Pd = horizontal ? Px : Py;
          // A branch without depth draws nothing in this style; r below would divide by zero.
          if (std::fabs(Qd - Pd) < 0.00001) break;
          // Finds the least deep of q's children, so that all of them turn at the same depth. With
          // the parent at 0 and children at 3 and 9, r is 0.3333 and 0.1111, which is a depth of 1
          // for both.
          double m = horizontal ? p->x : p->y;
          for (Node* c : q->children) {
            double cd = horizontal ? c->x : c->y;
            if (cd < m) m = cd;
          }
          double M = horizontal ? (m + xo) * xs : (m + yo) * ys;
          double r = (M - Qd) * 0.3333 / (Pd - Qd);
          // The turn at or past the child: just before it.
          if (!(r < 1)) r = 0.9999;
          for (int i = 1; i <= 40; ++i) {
            double t = i / 40.0, s;
            // Two quarter arcs joined at t = r, where both give s = r: the first leaves the parent
            // along the depth, the second ends along the depth at the child. The 1.000001 keeps
            // the square root's argument positive when u reaches 1.
            if (t < r) {
              double u = t / r;
              s = r * std::sqrt(1 - (1 - u) * (1 - u));
            } else {
              double u = (t - r) / (1 - r);
              s = r + (1 - r) * (1.000001 - std::sqrt(1.000001 - u * u));
            }
            if (!horizontal)
              plot(true, (1 - t) * Qx + t * Px, Qy + (Py - Qy) * s);
            else
              plot(true, Qx + (Px - Qx) * s, (1 - t) * Qy + t * Py);
          }
          break;
        }
      }
    }
    if (!p->tip)
      for (Node* c : p->children) plot_tree(c, p);
  }

  // ------------------------------------------------ labels
  void draw_glyph(int g, double th, double xf, double sn, double cs, double& ox, double& oy) {
    // Scales by the glyph's own height, so that th is the height drawn.
    double kk = th / font.v[g + 1];
    double px = ox, py = oy;
    for (int j = g + 3;; ++j) {
      int v = font.v[j];
      // The sign is the pen, 10000 the end mark, and the last four digits hold both coordinates
      // with offsets: -11535 is a final move with the pen up to X = 5, Y = 0.
      bool down = v > 0;
      int c = std::abs(v) % 10000;
      int X = c / 100 - 10;
      int Y = c % 100 - 35;
      double sx = X * kk, sy = Y * kk;
      // Turns the letter clockwise by the text angle around its origin; xf then corrects for
      // devices whose units differ in width and height.
      px = (sx * cs + sy * sn) * xf + ox;
      py = oy - sx * sn + sy * cs;
      plot(down, px, py);
      // Tested after plotting, because the marked stroke is itself part of the glyph.
      if (std::abs(v) >= 10000) break;
    }
    // Where the last stroke ends, the next letter begins.
    ox = px;
    oy = py;
  }

  void plot_text(const std::string& text, int count, double th, double xf, double x, double y,
                 double ang) {
    double theta = ang * 3.141592653 / 180.0;
    double sn = std::sin(theta), cs = std::cos(theta);
    if (font_name != "Hershey") {
      if (dev == Device::postscript) {
        double size = th / font.nominal_height() * 1.2 * xf / 2.54 * 72.0;
        // a size written as zero: the program leaves such an unseeable label out
        if (std::fabs(size) < 0.0000005) field_full = true;
        printf("gsave\n");
        printf("/%s findfont %f scalefont setfont\n", font_name.c_str(), size);
        // The angle is clockwise here, while PostScript rotates counterclockwise, hence the minus
        // sign.
        printf("%f %f translate %f rotate\n", x, y, -ang);
        printf("0 0 moveto\n");
        std::string line = "(";
        for (int i = 0; i < count; ++i) {
          char c = text[i];
          // These three characters have a meaning inside a PostScript string and need a backslash
          // before them.
          if (c == '\\' || c == '(' || c == ')') line.push_back('\\');
          line.push_back(c);
        }
        line += ") show\n";
        out += line;
        printf("grestore\n");
      }
      return;
    }
    double ox = x, oy = y;
    for (int i = 0; i < count; ++i) {
      int g = font.find(static_cast<unsigned char>(text[i]));
      draw_glyph(g, th, xf, sn, cs, ox, oy);
    }
  }

  void plot_labels() {
    double aspect = xu / yu;
    if (!single_pen) change_pen(true);
    double a = angle * 3.141592653 / 180.0;
    for (Node* n : tree.nodes) {
      if (!n->tip) continue;
      double h = char_height * scale;
      // Offset from the tip to where the label starts, which centres the first letter beyond the
      // tip. At angle 0 that is half a letter height to the left and half a height onward.
      double dx = -0.7071 * h * std::cos(a + 0.78539816325);
      double dy = (1 - 0.7071 * std::sin(a + 0.78539816325)) * h;
      int len = static_cast<int>(n->name.size());
      // For a horizontal tree the two offsets change places, one with its sign reversed, and the
      // text is turned by 90 degrees less the label angle.
      if (!horizontal)
        plot_text(n->name, len, h * xs / aspect, aspect, (n->x + dx + xo) * xs,
                  (n->y + dy + yo) * ys, -angle);
      else
        plot_text(n->name, len, h * ys, aspect, (n->x + dy + xo) * xs, (n->y - dx + yo) * ys,
                  90.0 - angle);
    }
    if (!single_pen) change_pen(false);
  }
};

}  // namespace

// The answer that picks this device in the device menu.
char device_letter(Device d) {
  switch (d) {
    case Device::postscript:
      return 'L';
    case Device::hp7470:
      return 'H';
    case Device::tektronix:
      return 'K';
    case Device::houston:
      return 'B';
    case Device::regis:
      return 'D';
    case Device::fig:
      return 'F';
    case Device::pict:
      return 'M';
  }
  return '?';
}

const char* device_label(Device d) {
  switch (d) {
    case Device::postscript:
      return "postscript";
    case Device::hp7470:
      return "hp7470";
    case Device::tektronix:
      return "tektronix";
    case Device::houston:
      return "houston";
    case Device::regis:
      return "regis";
    case Device::fig:
      return "fig";
    case Device::pict:
      return "pict";
  }
  return "?";
}

// Writes the console script that makes the same changes as plot_bytes, in the same order. The
// order matters: item 3 resets the positioning, so item 10 has to come after it. Numbers are typed
// from the text fields while plot_bytes uses the numeric ones, so each pair must agree.
std::string answers(Device d, const Choices& c) {
  std::string s;
  s += device_letter(d);
  s += "\nN\n";
  if (c.grow_horizontally) s += "1\n";
  if (c.style != 'C') s += std::string("2\n") + c.style + "\n";
  if (c.toggle_lengths) s += "3\n";
  if (c.set_angle) s += "4\n" + c.angle_text + "\n";
  if (c.set_margins) s += "5\n" + c.hmargin_text + "\n" + c.vmargin_text + "\n";
  if (c.fixed_scale) s += "6\n" + c.cm_text + "\n";
  if (c.set_depth_breadth) s += "7\n" + c.depth_breadth_text + "\n";
  if (c.set_stem) s += "8\n" + c.stem_text + "\n";
  if (c.set_char_fraction) s += "9\n" + c.char_fraction_text + "\n";
  // Zero means that the question is not asked and the positioning stays as the earlier answers
  // left it.
  if (c.positioning != 0) s += std::string("10\n") + c.positioning + "\n";
  if (!c.font.empty() && d == Device::postscript) s += "11\n" + c.font + "\n";
  s += "Y\n";
  return s;
}

std::string plot_bytes(const std::string& tree_text, const std::string& font_file_text, Device d,
                       const Choices& c, bool* degenerate, Layout* layout) {
  // Everything about one plot lives in this object, so no call can influence the next.
  Run run;
  run.dev = d;
  TreeReader reader(tree_text, run.tree);
  // Must precede the settings: whether the tree has lengths decides the defaults for use_lengths
  // and positioning.
  reader.read_tree();
  run.font.load(font_file_text);
  run.parameters();
  // Starts with 8 percent of the page on each side, 1.7272 cm across for PostScript.
  run.hmargin = 0.08 * run.pw;
  run.vmargin = 0.08 * run.ph;
  run.xs = run.xu;
  run.ys = run.yu;
  run.use_lengths = run.tree.lengths_present;
  run.positioning = run.use_lengths ? 'I' : 'V';

  // the menu changes, in the order the script makes them
  if (c.grow_horizontally) run.horizontal = !run.horizontal;
  if (c.style != 'C') run.style = c.style;
  if (c.toggle_lengths) {
    // Changing the use of lengths also puts the positioning back to that mode's default. A tree
    // without lengths has nothing to switch on.
    if (run.tree.lengths_present) {
      run.use_lengths = !run.use_lengths;
      run.positioning = run.use_lengths ? 'I' : 'V';
    } else {
      run.use_lengths = false;
    }
  }
  if (c.set_angle) run.angle = c.angle;
  if (c.set_margins) {
    run.hmargin = c.hmargin;
    run.vmargin = c.vmargin;
  }
  if (c.fixed_scale) {
    run.auto_scale = false;
    run.cm_per_unit = c.cm_per_unit;
  }
  if (c.set_depth_breadth) run.dtb = c.depth_breadth;
  if (c.set_stem) run.stem = c.stem;
  // The setting is a letter height as a fraction of the tip spacing, while the layout uses the
  // inverse: 0.25 gives k = 4.
  if (c.set_char_fraction) run.k = 1.0 / c.char_fraction;
  if (c.positioning != 0) run.positioning = c.positioning;
  if (!c.font.empty() && d == Device::postscript) run.font_name = c.font;

  run.compute_coordinates();
  run.rescale_tree();
  if (degenerate != nullptr) {
    // far off every surface, or no number at all: no plot file can say it
    *degenerate = false;
    for (Node* n : run.tree.nodes) {
      double px = n->x * run.xs, py = n->y * run.ys;
      if (!std::isfinite(px) || !std::isfinite(py) || std::fabs(px) > 30000 ||
          std::fabs(py) > 30000)
        *degenerate = true;
    }
  }
  // Sets the line widths, so it must come before they are copied into the layout.
  run.init_plotter();
  if (layout != nullptr) {
    // Appends in preorder, so the caller should pass an empty Layout.
    for (Node* n : run.tree.nodes) {
      layout->x.push_back(n->x);
      layout->y.push_back(n->y);
    }
    layout->max_depth = run.max_depth;
    layout->tip_spacing = run.tip_spacing;
    layout->char_height = run.char_height;
    layout->label_depth_extent = run.label_depth_extent;
    layout->first_tip_overhang = run.first_overhang;
    layout->last_tip_overhang = run.last_overhang;
    layout->scale = run.scale;
    layout->stem_base = run.stem_base;
    layout->tree_line_width = run.tree_lw;
    layout->label_line_width = run.label_lw;
  }
  run.xo = 0;
  run.yo = 0;
  run.plot_tree(run.tree.root, run.tree.root);
  run.plot_labels();
  run.finish_plotter();
  // Checked again at the end because full number fields come to light only while the drawing is
  // being written.
  if (degenerate != nullptr && (run.field_full || run.near_zero_span)) *degenerate = true;
  return run.out;
}

}  // namespace oracle
