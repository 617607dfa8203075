// The command line sizes a cairo page for a tree of many tips: its labels
// come out at a height a reader can read and clear of each other, where
// the fixed letter page would shrink a thousand labels to a fraction of a mm.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testkit.h"
#include "tree_text.h"

namespace {

std::string program() { return testkit::binary_dir() + "/treeplot"; }

constexpr double cm_per_point = 2.54 / 72.0;

// The label strokes of a cairo SVG across the tip axis (y, pt): the extent
// of every stroke, merged where they touch. A label of a tree that grows
// horizontally, set at 90 degrees, is one band across y; labels that
// overlap merge into one.
std::vector<std::pair<double, double>> label_bands(const std::string& svg) {
  // (Read by hand: std::regex recurses per character and overflows the
  // stack on a path of a megabyte.)
  std::vector<std::pair<double, std::string>> paths;
  const std::string width_key = "stroke-width:";
  for (std::size_t at = svg.find("<path style=\""); at != std::string::npos;
       at = svg.find("<path style=\"", at + 1)) {
    const std::size_t style_end = svg.find('"', at + 13);
    const std::size_t width = svg.find(width_key, at);
    const std::size_t d = svg.find(" d=\"", at);
    if (style_end == std::string::npos || width == std::string::npos || width > style_end ||
        d == std::string::npos) {
      break;
    }
    const std::size_t d_end = svg.find('"', d + 4);
    if (d_end == std::string::npos) break;
    paths.emplace_back(std::stod(svg.substr(width + width_key.size())),
                       svg.substr(d + 4, d_end - d - 4));
  }
  if (paths.empty()) return {};
  // Labels are drawn with the thinner pen.
  double thinnest = paths.front().first;
  for (const auto& p : paths) thinnest = std::min(thinnest, p.first);
  std::vector<std::pair<double, double>> strokes;
  for (const auto& p : paths) {
    if (p.first != thinnest) continue;
    std::istringstream d(p.second);
    std::string op;
    double x = 0, y = 0, last_y = 0;
    while (d >> op) {
      if (op != "M" && op != "L") break;
      d >> x >> y;
      if (op == "L") strokes.emplace_back(std::min(last_y, y), std::max(last_y, y));
      last_y = y;
    }
  }
  std::sort(strokes.begin(), strokes.end());
  std::vector<std::pair<double, double>> bands;
  for (const auto& s : strokes) {
    if (!bands.empty() && s.first <= bands.back().second) {
      bands.back().second = std::max(bands.back().second, s.second);
    } else {
      bands.push_back(s);
    }
  }
  return bands;
}

struct Labels {
  std::size_t bands = 0;
  double tallest_cm = 0.0;         // the character height on the page
  double closest_spacing_cm = 0.0;  // between neighbouring labels' middles
};

Labels measure(const std::string& svg) {
  const auto bands = label_bands(svg);
  Labels m;
  m.bands = bands.size();
  m.closest_spacing_cm = 1e300;
  for (std::size_t i = 0; i < bands.size(); ++i) {
    m.tallest_cm = std::max(m.tallest_cm, (bands[i].second - bands[i].first) * cm_per_point);
    if (i > 0) {
      const double spacing = (bands[i].first + bands[i].second - bands[i - 1].first -
                              bands[i - 1].second) / 2.0 * cm_per_point;
      m.closest_spacing_cm = std::min(m.closest_spacing_cm, spacing);
    }
  }
  return m;
}

class CommandLinePage : public testing::TestWithParam<long> {};

TEST_P(CommandLinePage, LabelsOfManyTipsStayLegibleAndApart) {
  const long tips = GetParam();
  testkit::ScratchDir dir;
  testkit::copy_shipped_font();
  testkit::write_file("tree", bench::make_tree_text(tips, bench::TreeShape::random, 1));
  const std::string draw = program() + " tree --grow horizontal --label-angle 90 -o ";
  std::string output;
  ASSERT_EQ(testkit::run_command(draw + "fitted.svg < /dev/null", &output), 0) << output;
  EXPECT_EQ(output, "");
  const Labels fitted = measure(testkit::read_file("fitted.svg"));
  // Every tip's label a band of its own, at least as far from the next as
  // it is high, and no smaller than about 7 points less the stroke font's
  // spare room above and below its letters.
  EXPECT_EQ(fitted.bands, static_cast<std::size_t>(tips));
  EXPECT_GE(fitted.closest_spacing_cm, fitted.tallest_cm);
  EXPECT_GE(fitted.tallest_cm, 0.15);

  // On the letter page the labels shrink with the tip spacing to specks:
  // the fault the page size is there for.
  ASSERT_EQ(testkit::run_command(draw + "letter.svg --page letter < /dev/null", &output), 0)
      << output;
  const Labels letter = measure(testkit::read_file("letter.svg"));
  EXPECT_LT(letter.tallest_cm, 0.05);
}

INSTANTIATE_TEST_SUITE_P(BenchmarkShapes, CommandLinePage, testing::Values(916L, 10000L));

// Devices whose surface is fixed keep it: PostScript's bounding box is
// the letter page whatever the tree.
TEST(CommandLinePageSize, OnlyTheCairoPagesGrow) {
  testkit::ScratchDir dir;
  testkit::copy_shipped_font();
  testkit::write_file("tree", bench::make_tree_text(916, bench::TreeShape::random, 1));
  std::string output;
  ASSERT_EQ(testkit::run_command(program() + " tree --look classic -o t.ps < /dev/null", &output), 0) << output;
  EXPECT_NE(testkit::read_file("t.ps").find("%%BoundingBox: 0 0 612 792"), std::string::npos);
  ASSERT_EQ(testkit::run_command(program() + " tree --look classic -o t.pdf < /dev/null", &output), 0) << output;
  const std::string pdf = testkit::read_file("t.pdf");
  const std::size_t box = pdf.find("/MediaBox [");
  ASSERT_NE(box, std::string::npos);
  std::istringstream numbers(pdf.substr(box + 11, 64));
  double left = -1, bottom = -1, width = 0, height = 0;
  numbers >> left >> bottom >> width >> height;
  EXPECT_EQ(left, 0.0);
  EXPECT_GT(width, 612.0) << "the tips' side grows";
  EXPECT_EQ(height, 792.0);
}

}  // namespace
