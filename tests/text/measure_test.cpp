// The measurers: the fixed one's round numbers, and the real one's
// widths against what the DejaVu Sans font itself says.
#include "text/measure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "text/pango_text.h"

namespace treeplot::text {
namespace {

// A measurer that counts its questions and answers each font differently.
class CountingMeasurer final : public TextMeasurer {
 public:
  explicit CountingMeasurer(int& asked) : asked_(asked) {}
  TextExtent measure(std::string_view utf8, const FontSpec& font) override {
    ++asked_;
    TextExtent e;
    e.width = static_cast<double>(utf8.size()) * font.size_pt * (font.italic ? 3 : 1) *
              (font.bold ? 5 : 1) * static_cast<double>(font.family.size());
    e.ascent = font.size_pt;
    return e;
  }

 private:
  int& asked_;
};

// The remembering measurer answers a repeated question from memory with
// the inner measurer's answer, asks again for any change of text or font
// (a text that contains a NUL, a family that is another's prefix), and
// keeps no more than it is allowed.
TEST(RememberingMeasurer, AnswersRepeatsFromMemoryAndStaysBounded) {
  int asked = 0;
  RememberingMeasurer m(std::make_unique<CountingMeasurer>(asked), 4);
  FontSpec plain;
  FontSpec italic = plain;
  italic.italic = true;
  FontSpec bold = plain;
  bold.bold = true;
  FontSpec larger = plain;
  larger.size_pt = 12;
  FontSpec longer = plain;
  longer.family = "DejaVu Sans Mono";
  const std::string with_nul("a\0b", 3);
  struct Case {
    std::string text;
    const FontSpec* font;
    bool asks;  // the inner measurer is asked
  };
  const Case cases[] = {
      {"Homo", &plain, true},   {"Homo", &plain, false},
      {"Homo", &italic, true},  {"Homo", &bold, true},
      {"Homo", &italic, false}, {"Homo", &larger, true},  // four kept: full
      {"Homo", &plain, false},  {"Hom", &plain, true},    // a fifth: what was kept is forgotten
      {"Homo", &plain, true},   {with_nul, &plain, true},
      {"a", &plain, true},      {with_nul, &plain, false},
      {"Homo", &longer, true},  // forgotten again
      {"Homo", &longer, false}, {with_nul, &plain, true},
  };
  int expected_asks = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + c.font->family + " " + std::to_string(c.font->size_pt));
    int reference_asks = 0;
    CountingMeasurer reference(reference_asks);
    const TextExtent want = reference.measure(c.text, *c.font);
    const TextExtent got = m.measure(c.text, *c.font);
    if (c.asks) ++expected_asks;
    EXPECT_EQ(asked, expected_asks);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.ascent, want.ascent);
    EXPECT_EQ(got.descent, want.descent);
  }
}

TEST(FixedMeasurer, CountsCharactersNotBytes) {
  FixedMeasurer m(0.5, 0.75, 0.25);
  FontSpec f;
  f.size_pt = 8;
  struct Case {
    const char* text;
    double chars;
  } cases[] = {
      {"", 0},
      {"Homo", 4},
      {"\xC3\x85ngstr\xC3\xB6m", 8},    // Ångström: two 2-byte letters
      {"\xCE\xB1\xCE\xB2\xCE\xB3", 3},  // αβγ
      {"\xE6\x9D\xBE\xE9\xBC\xA0", 2},  // 松鼠
      {"\xF0\x9F\x8C\xB2", 1},          // a 4-byte tree emoji
      {"a\xFF"
       "b",
       3},              // a stray byte is one character
      {"\xE6\x9D", 1},  // a sequence cut short is one
  };
  for (const Case& c : cases) {
    const TextExtent e = m.measure(c.text, f);
    EXPECT_DOUBLE_EQ(e.width, c.chars * 4.0) << c.text;
    EXPECT_DOUBLE_EQ(e.ascent, 6.0);
    EXPECT_DOUBLE_EQ(e.descent, 2.0);
  }
}

TEST(ValidUtf8, KeepsGoodTextAndMarksBadBytes) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"Homo sapiens", "Homo sapiens"},
      {"\xC3\x85ngstr\xC3\xB6m sp.", "\xC3\x85ngstr\xC3\xB6m sp."},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"tab\there", "tab here"},
      {std::string("nul\0x", 5), "nul x"},
      {"\xE6\x9D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // an overlong '/'
  };
  std::string out;
  for (const Case& c : cases) {
    make_valid_utf8(c.in, out);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

class RealFont : public ::testing::Test {
 protected:
  PangoMeasurer m;
};

// DejaVu Sans has 2048 units to the em; its 'i' advances 569 units and
// its 'm' 1995 (from the font's hmtx table), and neither pair kerns.
TEST_F(RealFont, WidthsAreTheFontsAdvances) {
  FontSpec f;
  f.size_pt = 10;
  EXPECT_NEAR(m.measure("iiii", f).width, 4 * 569.0 / 2048 * 10, 0.01);
  EXPECT_NEAR(m.measure("mm", f).width, 2 * 1995.0 / 2048 * 10, 0.01);
}

TEST_F(RealFont, WidthIsProportionalToSize) {
  FontSpec small, big;
  small.size_pt = 6;
  big.size_pt = 24;
  for (const char* name : {"Homo sapiens", "\xC3\x85ngstr\xC3\xB6m sp.", "AVATAR To",
                           "\xE6\x9D\xBE\xE9\xBC\xA0 Sciurus"}) {
    const TextExtent a = m.measure(name, small), b = m.measure(name, big);
    EXPECT_GT(a.width, 0) << name;
    EXPECT_NEAR(b.width, 4 * a.width, 1e-3) << name;
    EXPECT_NEAR(b.ascent + b.descent, 4 * (a.ascent + a.descent), 1e-3) << name;
  }
}

TEST_F(RealFont, KerningAndBoldChangeTheWidth) {
  FontSpec f;
  // "AV" kerns in DejaVu Sans: narrower than its letters apart.
  EXPECT_LT(m.measure("AV", f).width, m.measure("A", f).width + m.measure("V", f).width - 0.1);
  FontSpec bold = f;
  bold.bold = true;
  EXPECT_GT(m.measure("Homo sapiens", bold).width, m.measure("Homo sapiens", f).width);
}

// Chinese is not in DejaVu Sans: fontconfig's fallback draws it, and each
// ideograph takes about an em (none is measured as an empty box).
TEST_F(RealFont, FallbackFontMeasuresChinese) {
  FontSpec f;
  f.size_pt = 10;
  const TextExtent e = m.measure("\xE6\x9D\xBE\xE9\xBC\xA0\xE5\xB1\x9E", f);  // 松鼠属
  EXPECT_GT(e.width, 3 * 0.8 * 10);
  EXPECT_LT(e.width, 3 * 1.2 * 10);
  EXPECT_GT(e.ascent, 5);
}

TEST_F(RealFont, LineBoxIsTheFontsAndTheSameForEveryName) {
  FontSpec f;
  f.size_pt = 10;
  const TextExtent a = m.measure("a", f), b = m.measure("Qjy\xC3\x85", f);
  EXPECT_DOUBLE_EQ(a.ascent, b.ascent);
  EXPECT_DOUBLE_EQ(a.descent, b.descent);
  // DejaVu Sans: ascender 1901, descender 483 units of 2048.
  EXPECT_NEAR(a.ascent, 1901.0 / 2048 * 10, 0.05);
  EXPECT_NEAR(a.descent, 483.0 / 2048 * 10, 0.05);
}

}  // namespace
}  // namespace treeplot::text
