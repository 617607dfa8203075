// Formats without a reader on this machine (Houston, ReGIS) and the FIG
// circle records that fig2dev cannot take are checked by small decoders:
// they must hold the same picture as the HP-GL file of the same tree.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render.h"
#include "testkit.h"

namespace {

using readers::Segment;

std::string plot_text(const std::string& answers) {
  testkit::ScratchDir dir;
  const readers::PlotRun run = readers::run_treeplot(dir.path(), readers::two_cherries, answers);
  EXPECT_EQ(run.status, 0) << run.console;
  return testkit::read_file(run.plot_path);
}

void expect_inside(const std::vector<Segment>& segments, double width, double height, const char* what) {
  for (const Segment& s : segments) {
    for (double x : {s.x0, s.x1}) EXPECT_TRUE(x >= 0 && x <= width) << what << " x " << x;
    for (double y : {s.y0, s.y1}) EXPECT_TRUE(y >= 0 && y <= height) << what << " y " << y;
  }
}

// The same plot calls on two devices give the same lines up to one scale
// factor: compared end point by end point after normalising both.
void expect_same_picture(const std::vector<Segment>& a, const std::vector<Segment>& b, double tolerance,
                         const char* what) {
  ASSERT_EQ(a.size(), b.size()) << what << ": different numbers of lines";
  const std::vector<Segment> na = readers::normalised(a), nb = readers::normalised(b);
  int wrong = 0;
  for (size_t i = 0; i < na.size() && wrong < 5; ++i) {
    const double d = std::max({std::fabs(na[i].x0 - nb[i].x0), std::fabs(na[i].y0 - nb[i].y0),
                               std::fabs(na[i].x1 - nb[i].x1), std::fabs(na[i].y1 - nb[i].y1)});
    if (d > tolerance) {
      ADD_FAILURE() << what << ": line " << i << " differs by " << d << " of the picture size";
      ++wrong;
    }
  }
}

class VectorTwins : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    hpgl_ = new std::string(plot_text("H\nN\nY\n"));
    houston_ = new std::string(plot_text("B\nN\nY\n"));
    regis_ = new std::string(plot_text("D\nN\nY\n"));
  }
  static void TearDownTestSuite() {
    delete hpgl_;
    delete houston_;
    delete regis_;
  }
  static std::string* hpgl_;
  static std::string* houston_;
  static std::string* regis_;
};
std::string* VectorTwins::hpgl_ = nullptr;
std::string* VectorTwins::houston_ = nullptr;
std::string* VectorTwins::regis_ = nullptr;

TEST_F(VectorTwins, HpglHoldsTheTree) {
  const std::vector<Segment> lines = readers::hpgl_segments(*hpgl_);
  // Stem and six branches at least, and the letters of the four names.
  EXPECT_GT(lines.size(), 7u + 4u * 4u);
  expect_inside(lines, 9600, 7200, "hp7470");
}

TEST_F(VectorTwins, HoustonDrawsWhatHpglDraws) {
  const std::vector<Segment> lines = readers::houston_segments(*houston_);
  // Houston units are 100 per cm on a 24.5 x 17.5 cm surface.
  expect_inside(lines, 2450, 1750, "houston");
  // Whole device units: a quarter of the HP-GL resolution, so allow more.
  expect_same_picture(readers::hpgl_segments(*hpgl_), lines, 0.01, "houston");
}

TEST_F(VectorTwins, RegisDrawsWhatHpglDraws) {
  const std::vector<Segment> lines = readers::regis_segments(*regis_);
  size_t vectors = 0;
  for (size_t i = regis_->find("]V["); i != std::string::npos; i = regis_->find("]V[", i + 1)) ++vectors;
  EXPECT_EQ(lines.size(), vectors) << "a P[..]V[..] pair that did not decode";
  // The 750 x 450 point surface, inside the terminal's 800 x 480 screen.
  expect_inside(lines, 750, 450, "regis");
  // 30 units per cm: a label stroke can be off by a unit in 450.
  expect_same_picture(readers::hpgl_segments(*hpgl_), lines, 0.02, "regis");
}

// A flipped axis on one device must not pass as the same picture.
TEST_F(VectorTwins, ComparisonSeesAFlippedAxis) {
  std::vector<Segment> flipped = readers::houston_segments(*houston_);
  for (Segment& s : flipped) {
    s.y0 = 1750 - s.y0;
    s.y1 = 1750 - s.y1;
  }
  const std::vector<Segment> a = readers::normalised(readers::hpgl_segments(*hpgl_));
  const std::vector<Segment> b = readers::normalised(flipped);
  ASSERT_EQ(a.size(), b.size());
  double worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::fabs(a[i].y0 - b[i].y0));
  EXPECT_GT(worst, 0.2);
}

TEST(FigCircles, EveryLineEndHasARoundDotOfHalfItsWidth) {
  const readers::FigFile fig = readers::parse_fig(plot_text("F\nN\nY\n"));
  ASSERT_TRUE(fig.header_ok);
  EXPECT_TRUE(fig.unknown.empty()) << "first unknown line: " << fig.unknown.front();
  ASSERT_FALSE(fig.lines.empty());
  ASSERT_EQ(fig.circles.size(), 2 * fig.lines.size());
  for (size_t i = 0; i < fig.lines.size(); ++i) {
    const readers::FigPolyline& p = fig.lines[i];
    ASSERT_EQ(p.xy.size(), 4u) << "polyline " << i << " is not one segment";
    for (size_t k = 0; k < 4; k += 2) {
      EXPECT_TRUE(p.xy[k] >= 0 && p.xy[k] <= 788) << "x " << p.xy[k];
      EXPECT_TRUE(p.xy[k + 1] >= 0 && p.xy[k + 1] <= 606) << "y " << p.xy[k + 1];
    }
    const readers::FigCircle& start = fig.circles[2 * i];
    const readers::FigCircle& end = fig.circles[2 * i + 1];
    EXPECT_EQ(start.cx, p.xy[0]) << "line " << i;
    EXPECT_EQ(start.cy, p.xy[1]) << "line " << i;
    EXPECT_EQ(end.cx, p.xy[2]) << "line " << i;
    EXPECT_EQ(end.cy, p.xy[3]) << "line " << i;
    for (const readers::FigCircle* c : {&start, &end}) {
      EXPECT_EQ(c->rx, c->ry) << "line " << i << ": an ellipse, not a circle";
      // Thickness is the rounded width plus one, the radius the rounded
      // half width: the dot fills the line's end, never wider.
      EXPECT_LE(std::labs(2 * c->rx - (p.thickness - 1)), 1) << "line " << i << " thickness " << p.thickness;
    }
  }
  // Branches are drawn thicker than label strokes.
  long thickest = 0, thinnest = 1 << 30;
  for (const readers::FigPolyline& p : fig.lines) {
    thickest = std::max(thickest, p.thickness);
    thinnest = std::min(thinnest, p.thickness);
  }
  EXPECT_GT(thickest, thinnest);
}

}  // namespace
