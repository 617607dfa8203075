// The scene body: plane, objects, cylinders and spheres, and the end that
// places what was defined. Every scene written here also goes through the
// grammar checker.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>

#include "base/sink.h"
#include "scene/scene.h"
#include "scene_checker.h"
#include "scene_texts.h"
#include "testkit.h"

namespace {

using treeplot::PenAction;
using treeplot::PenChoice;
using treeplot::ScenePlot;
using treeplot::ScenePlotSetup;
using treeplot::StringSink;

// Short names, so that a test's strokes read as a list of moves and lines.
constexpr PenAction up = PenAction::pen_up;
constexpr PenAction down = PenAction::pen_down;

using scenetest::start_header;

// Margin and paper height are fixed, so the plane's height depends only on the growth direction
// and the number of tips. For a sideways tree with the default three tips it is 40.96 - 512 / 2 =
// -215.04.
ScenePlotSetup setup(double tree_width, double label_width, bool horizontal = false,
                     int tips = 3) {
  ScenePlotSetup s;
  s.tree_line_width = tree_width;
  s.label_line_width = label_width;
  s.vertical_margin = 40.96;  // 8 % of 512
  s.grows_horizontally = horizontal;
  s.paper_height = 512.0;
  s.tip_count = tips;
  return s;
}

// A scene plot into a string with the start header before it.
struct Scene {
  // The header goes in first and its end is noted before start() writes the plane, so body()
  // begins with the plane line.
  explicit Scene(const ScenePlotSetup& s) : plot(sink, s) {
    treeplot::write_scene_header(sink, treeplot::SceneSettings{});
    header_end = sink.offset();
    plot.start();
  }
  std::string body() { return sink.bytes().substr(header_end); }
  std::string whole() { return sink.bytes(); }
  // Checks the whole text, not the body, because the surfaces the body uses are defined in the
  // header.
  void expect_sound() {
    const scene_check::SceneReport r = scene_check::check_scene(whole());
    EXPECT_TRUE(r.sound()) << scene_check::describe(r);
  }
  // Declared before plot because members are built in this order and plot is constructed on the
  // sink.
  StringSink sink;
  ScenePlot plot;
  std::size_t header_end = 0;
};

using testkit::count_of;

// Picture x and y become the scene's x and z, with 0 between them. Each cylinder first shrinks the
// radius by a factor of 0.99999, so 2.0 is written as 1.9999800 and then 1.9999600, and the sphere
// at its far end takes the same radius.
TEST(ScenePlot, VerticalTreeWithLabelsIsTheWholeExpectedScene) {
  Scene s(setup(2.0, 0.5));
  ScenePlot& p = s.plot;
  p.pen(up, 256, 50);
  p.pen(down, 256, 100);
  p.pen(down, 156, 300);
  // Going back to the fork with the pen up writes nothing, so the fork has only the sphere from
  // the stem's end.
  p.pen(up, 256, 100);
  p.pen(down, 356, 300);
  p.pen_changed(PenChoice::label_pen);
  // 5.5 is written with a leading space, as the fields are six characters wide.
  p.pen(up, 5.5, 310);
  p.pen(down, 160, 320);
  p.pen(down, 160, 320);  // to where the pen is: nothing
  p.pen(down, 170, 310);
  p.pen_changed(PenChoice::tree_pen);
  p.finish();
  EXPECT_EQ(s.whole(), start_header +
                           "plane backcolor 0 0 40.9600 0 0 1\n"
                           "\nname tree\n"
                           "grid 22 22 22\n"
                           "cylinder 1.9999800 256.000 0 50.000 256.000 0 100.000\n"
                           "sphere 1.9999800 256.000 0 100.000\n"
                           "cylinder 1.9999600 256.000 0 100.000 156.000 0 300.000\n"
                           "sphere 1.9999600 156.000 0 300.000\n"
                           "cylinder 1.9999400 256.000 0 100.000 356.000 0 300.000\n"
                           "sphere 1.9999400 356.000 0 300.000\n"
                           "end\n\n"
                           "name species_names\n"
                           "grid 22 22 22\n"
                           "cylinder 0.4999950  5.500 0 310.000 160.000 0 320.000\n"
                           "sphere 0.4999950 160.000 0 320.000\n"
                           "cylinder 0.4999900 160.000 0 320.000 170.000 0 310.000\n"
                           "sphere 0.4999900 170.000 0 310.000\n"
                           "end\n\n"
                           "object treecolor tree\n"
                           "object namecolor species_names\n");
  s.expect_sound();
}

// Choosing the label pen and moving it opens no object. The label object begins only with a stroke
// that is written, so finish() has just the tree to close and place.
TEST(ScenePlot, HorizontalTreeWithoutLabelsPlacesOnlyTheTree) {
  Scene s(setup(2.0, 0.5, true, 3));
  ScenePlot& p = s.plot;
  p.pen(up, 50, 256);
  p.pen(down, 100, 256);
  p.pen(down, 300, 156);
  p.pen(up, 100, 256);
  p.pen(down, 300, 356);
  p.pen_changed(PenChoice::label_pen);  // labels that draw nothing
  p.pen(up, 310, 150);
  p.pen_changed(PenChoice::tree_pen);
  p.finish();
  EXPECT_EQ(s.body(),
            "plane backcolor 0 0 -215.0400 0 0 1\n"
            "\nname tree\n"
            "grid 22 22 22\n"
            "cylinder 1.9999800 50.000 0 256.000 100.000 0 256.000\n"
            "sphere 1.9999800 100.000 0 256.000\n"
            "cylinder 1.9999600 100.000 0 256.000 300.000 0 156.000\n"
            "sphere 1.9999600 300.000 0 156.000\n"
            "cylinder 1.9999400 100.000 0 256.000 300.000 0 356.000\n"
            "sphere 1.9999400 300.000 0 356.000\n"
            "end\n\n"
            "object treecolor tree\n");
  s.expect_sound();
}

// start() is not called: the strokes do not depend on the plane having been written. The radius is
// 2.5 x 0.99999 = 2.499975.
TEST(ScenePlot, WorkedCylinderAndSphere) {
  StringSink sink;
  ScenePlot p(sink, setup(2.5, 0.5));
  p.pen(up, 100, 200.5);
  p.pen(down, 150, 200.5);
  EXPECT_NE(sink.bytes().find("cylinder 2.4999750 100.000 0 200.500 150.000 0 200.500\n"
                              "sphere 2.4999750 150.000 0 200.500\n"),
            std::string::npos)
      << sink.bytes();
}

struct PlaneCase {
  bool horizontal;
  int tips;
  const char* line;
};

class ScenePlane : public ::testing::TestWithParam<PlaneCase> {};

// Only start() is called, so the plane line is the entire output.
TEST_P(ScenePlane, SitsAtItsHeight) {
  const PlaneCase& c = GetParam();
  StringSink sink;
  ScenePlot p(sink, setup(1.0, 0.5, c.horizontal, c.tips));
  p.start();
  EXPECT_EQ(sink.bytes(), c.line);
  EXPECT_TRUE(std::isfinite(p.plane_height()));
}

// Sideways, five tips give 40.96 - 512 / 4 = -87.04 and two give 40.96 - 512 = -471.04. With no
// tips the same division would give a finite but wrong 552.96, so it is the expected line that
// catches that case, not the finiteness check.
INSTANTIATE_TEST_SUITE_P(
    Growth, ScenePlane,
    ::testing::Values(PlaneCase{false, 3, "plane backcolor 0 0 40.9600 0 0 1\n"},
                      PlaneCase{false, 1, "plane backcolor 0 0 40.9600 0 0 1\n"},
                      PlaneCase{true, 5, "plane backcolor 0 0 -87.0400 0 0 1\n"},
                      PlaneCase{true, 2, "plane backcolor 0 0 -471.0400 0 0 1\n"},
                      // One tip has no tip spacing: the margin alone.
                      PlaneCase{true, 1, "plane backcolor 0 0 40.9600 0 0 1\n"},
                      PlaneCase{true, 0, "plane backcolor 0 0 40.9600 0 0 1\n"}));

// Three cylinders take 2.5 to 2.499975, 2.49995 and 2.499925. If the move or the empty stroke
// shrank the radius too, the second and third lines would not match.
TEST(ScenePlot, RadiusShrinksOnlyWithCylinders) {
  StringSink sink;
  ScenePlot p(sink, setup(2.5, 0.5));
  p.pen(up, 0, 0);
  p.pen(down, 10, 0);
  p.pen(up, 20, 0);   // a move: no cylinder, no shrinking
  p.pen(down, 20, 0);  // to the current point: nothing
  p.pen(down, 30, 0);
  p.pen(down, 40, 0);
  const std::string t = sink.bytes();
  EXPECT_NE(t.find("cylinder 2.4999750  0.000 0  0.000 10.000 0  0.000\n"), std::string::npos) << t;
  EXPECT_NE(t.find("cylinder 2.4999500 20.000 0  0.000 30.000 0  0.000\n"), std::string::npos) << t;
  EXPECT_NE(t.find("cylinder 2.4999250 30.000 0  0.000 40.000 0  0.000\n"), std::string::npos) << t;
  EXPECT_EQ(count_of(t, "cylinder"), 3u);
  EXPECT_EQ(count_of(t, "sphere"), 3u);
}

// The change to the label radius comes with the first pen-down under the label pen, even one of no
// length, and happens once. Returning to the tree pen does not reopen the tree object, since its
// grid has already been closed.
TEST(ScenePlot, FirstLabelLineDropsToTheLabelRadiusOnce) {
  Scene s(setup(2.5, 0.8));
  ScenePlot& p = s.plot;
  p.pen(up, 0, 0);
  p.pen(down, 10, 0);
  p.pen_changed(PenChoice::label_pen);
  p.pen(up, 5, 5);
  p.pen(down, 5, 5);  // the switch, with nothing to draw
  // Compared exactly, as the width is taken over unchanged; the first label cylinder then shrinks
  // it to 0.799992.
  EXPECT_EQ(p.radius(), 0.8);
  p.pen(down, 6, 6);
  p.pen_changed(PenChoice::tree_pen);
  p.pen(up, 0, 0);
  p.pen(down, 0, 9);  // after the labels: still the label object and radius
  p.finish();
  const std::string t = s.body();
  EXPECT_NE(t.find("end\n\nname species_names\ngrid 22 22 22\n"
                   "cylinder 0.7999920  5.000 0  5.000  6.000 0  6.000\n"
                   "sphere 0.7999920  6.000 0  6.000\n"
                   "cylinder 0.7999840  0.000 0  0.000  0.000 0  9.000\n"),
            std::string::npos)
      << t;
  // The space after "name" keeps "namecolor" out of the count.
  EXPECT_EQ(count_of(t, "name "), 2u);
  s.expect_sound();
}

// Two branches bring the radius from 1 to 0.99999 and then 0.9999800001, already under the label
// width of 0.999995. The change of object must therefore follow the pen and not a comparison of
// radii. The first label cylinder has 0.999995 x 0.99999, written as 0.9999850.
TEST(ScenePlot, LabelsAfterATreeThinnerThanThemStillFormTheirOwnObject) {
  // After enough branch cylinders the branch radius falls below the label
  // width; the label strokes must still go into the label object.
  Scene s(setup(1.0, 0.999995));
  ScenePlot& p = s.plot;
  p.pen(up, 0, 0);
  p.pen(down, 10, 0);
  p.pen(down, 20, 0);  // radius now 0.9999800001, below the label width
  p.pen_changed(PenChoice::label_pen);
  p.pen(up, 0, 5);
  p.pen(down, 0, 8);
  p.finish();
  EXPECT_NE(s.body().find("end\n\nname species_names\ngrid 22 22 22\n"
                          "cylinder 0.9999850  0.000 0  5.000  0.000 0  8.000\n"),
            std::string::npos)
      << s.body();
  s.expect_sound();
}

// The position reached with the tree pen carries over, so the label stroke starts at (1, 1). As no
// tree object was opened, no "end" comes before the label object and finish() does not place a
// tree.
TEST(ScenePlot, LabelsWithoutBranchesDefineAndPlaceOnlyTheLabels) {
  Scene s(setup(2.0, 0.5));
  ScenePlot& p = s.plot;
  p.pen(up, 1, 1);
  p.pen_changed(PenChoice::label_pen);
  p.pen(down, 2, 2);
  p.pen_changed(PenChoice::tree_pen);
  p.finish();
  EXPECT_EQ(s.body(),
            "plane backcolor 0 0 40.9600 0 0 1\n"
            "\nname species_names\n"
            "grid 22 22 22\n"
            "cylinder 0.4999950  1.000 0  1.000  2.000 0  2.000\n"
            "sphere 0.4999950  2.000 0  2.000\n"
            "end\n\n"
            "object namecolor species_names\n");
  s.expect_sound();
}

// Objects are opened only when there is something to put in them, because a grid with no primitive
// is a fault to the checker.
TEST(ScenePlot, NothingDrawnLeavesThePlaneAlone) {
  Scene s(setup(2.0, 0.5));
  s.plot.pen(up, 1, 1);
  s.plot.pen(down, 1, 1);
  s.plot.finish();
  EXPECT_EQ(s.body(), "plane backcolor 0 0 40.9600 0 0 1\n");
  s.expect_sound();
}

// A width of exactly zero suppresses the stroke and its object. It is not raised to the smallest
// radius, unlike the tiny label width in the hundred thousand cylinder test.
TEST(ScenePlot, ZeroLineWidthsGiveNoPrimitives) {
  // The same branch and label stroke at both pairs of widths.
  const auto draw = [](ScenePlot& p) {
    p.pen(up, 1, 1);
    p.pen(down, 5, 5);
    p.pen_changed(PenChoice::label_pen);
    p.pen(down, 9, 9);
    p.finish();
  };
  Scene s(setup(0.0, 0.0));
  draw(s.plot);
  EXPECT_EQ(s.body(), "plane backcolor 0 0 40.9600 0 0 1\n");

  Scene labels_zero(setup(1.0, 0.0));
  draw(labels_zero.plot);
  const std::string t = labels_zero.body();
  EXPECT_EQ(count_of(t, "cylinder"), 1u);
  // Neither the definition nor the placing of the label object may appear.
  EXPECT_EQ(t.find("species_names"), std::string::npos) << t;
  labels_zero.expect_sound();
}

// Negative widths (a negative character height) are drawn at their size,
// as on paper, instead of leaving the scene empty.
TEST(ScenePlot, NegativeLineWidthsAreDrawnAtTheirSize) {
  // The label stroke continues from the branch's end at (150, 200.5), so both widths are put to
  // use.
  const auto draw = [](ScenePlot& p) {
    p.pen(up, 100, 200.5);
    p.pen(down, 150, 200.5);
    p.pen_changed(PenChoice::label_pen);
    p.pen(down, 160, 210.5);
    p.finish();
  };
  Scene negative(setup(-2.5, -0.5));
  draw(negative.plot);
  Scene positive(setup(2.5, 0.5));
  draw(positive.plot);
  EXPECT_EQ(negative.body(), positive.body());
  // Equality alone would also hold for two empty scenes, so one cylinder is looked for by its
  // text.
  EXPECT_NE(negative.body().find("cylinder 2.4999750 100.000 0 200.500 150.000 0 200.500\n"),
            std::string::npos)
      << negative.body();
  negative.expect_sound();
}

// A stroke whose ends read the same in the "%6.3f" fields is written like
// any other: its cylinder (which Rayshade drops with a warning), its
// sphere, and one more shrink of the radius for every later primitive.
TEST(ScenePlot, StrokesShorterThanTheWrittenDigitsAreWrittenLikeAnyOther) {
  Scene s(setup(1.0, 0.5));
  ScenePlot& p = s.plot;
  p.pen(up, 1, 1);
  p.pen(down, 5, 1);
  p.pen(down, 5.0004, 1);  // reads 5.000 like its start
  p.pen(down, 5.0004, 1);  // no move: nothing
  p.pen(down, 6, 1);
  p.finish();
  EXPECT_EQ(s.body(),
            "plane backcolor 0 0 40.9600 0 0 1\n"
            "\nname tree\n"
            "grid 22 22 22\n"
            "cylinder 0.9999900  1.000 0  1.000  5.000 0  1.000\n"
            "sphere 0.9999900  5.000 0  1.000\n"
            "cylinder 0.9999800  5.000 0  1.000  5.000 0  1.000\n"
            "sphere 0.9999800  5.000 0  1.000\n"
            "cylinder 0.9999700  5.000 0  1.000  6.000 0  1.000\n"
            "sphere 0.9999700  6.000 0  1.000\n"
            "end\n\n"
            "object treecolor tree\n");
  s.expect_sound();
  // Label strokes of a tiny character height: the label object is there,
  // every radius at the smallest.
  Scene t(setup(1.0, 1e-9));
  t.plot.pen(up, 1, 1);
  t.plot.pen(down, 2, 1);
  t.plot.pen_changed(PenChoice::label_pen);
  t.plot.pen(up, 10, 10);
  t.plot.pen(down, 10.0001, 10.0002);
  t.plot.pen(down, 10.0002, 10.0001);
  t.plot.finish();
  EXPECT_NE(t.body().find("name species_names\ngrid 22 22 22\n"
                          "cylinder 0.0010000 10.000 0 10.000 10.000 0 10.000\n"
                          "sphere 0.0010000 10.000 0 10.000\n"
                          "cylinder 0.0010000 10.000 0 10.000 10.000 0 10.000\n"),
            std::string::npos)
      << t.body();
  t.expect_sound();
}

// A stroke is dropped if either end is not finite, so three in a row vanish: into the NaN, out of
// it, and to infinity. The pen-up at (1, 1) gives a usable start again, and the last stroke is the
// one cylinder counted.
TEST(ScenePlot, NoPointThatIsNotANumberReachesTheScene) {
  Scene s(setup(1.0, 0.5));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  s.plot.pen(up, 1, 1);
  s.plot.pen(down, nan, 5);
  s.plot.pen(down, 5, 5);  // from the unusable point
  s.plot.pen(down, 9, std::numeric_limits<double>::infinity());
  s.plot.pen(up, 1, 1);
  s.plot.pen(down, 2, 2);
  s.plot.finish();
  EXPECT_EQ(count_of(s.body(), "cylinder"), 1u) << s.body();
  s.expect_sound();
}

// The text of every radius field in the scene.
std::vector<std::string> radius_fields(const std::string& text) {
  // Relies on the radius being the first word after "cylinder" or "sphere". It is kept as text so
  // that tests can compare the digits as written.
  std::vector<std::string> radii;
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    if (word == "cylinder" || word == "sphere") {
      std::string r;
      in >> r;
      radii.push_back(r);
    }
  }
  return radii;
}

TEST(ScenePlot, HundredThousandCylindersNeverGoBelowTheSmallestRadius) {
  // Unchecked, 0.0011 x 0.99999^n falls below a thousandth after about
  // 9,500 cylinders and reads as 0.0000000 after about 1,000,000.
  Scene s(setup(0.0011, 0.0000001));
  ScenePlot& p = s.plot;
  p.pen(up, 0, 0);
  // The pen swings between 0 and 10 while rising by 0.001, so each stroke has length and is
  // written.
  for (int i = 1; i <= 100000; ++i) p.pen(down, i % 2 == 0 ? 0.0 : 10.0, i * 0.001);
  p.pen_changed(PenChoice::label_pen);
  p.pen(down, 3, 3);  // a label width below the smallest radius is raised to it
  p.finish();
  const std::vector<std::string> radii = radius_fields(s.whole());
  // 100,000 branches and one label stroke, each a cylinder and a sphere, make 2 x 100,001 fields.
  ASSERT_EQ(radii.size(), 200002u);
  EXPECT_EQ(radii.front(), "0.0011000");  // 0.0011 x 0.99999 = 0.00109999
  for (const std::string& r : radii) {
    // An assertion stops at the first bad radius instead of reporting up to 200,002 of them.
    ASSERT_GE(std::strtod(r.c_str(), nullptr), 0.001) << r;
  }
  EXPECT_EQ(radii.back(), "0.0010000");
  // Exact equality holds because the radius is set to the limit itself and not multiplied down to
  // it.
  EXPECT_EQ(p.radius(), ScenePlot::smallest_radius);
  const scene_check::SceneReport report = scene_check::check_scene(s.whole());
  EXPECT_TRUE(report.sound()) << scene_check::describe(report);
  EXPECT_EQ(report.cylinders, 100001);
}

TEST(ScenePlot, TreeLineWidthIsAQuarterMoreThanOnPaper) {
  EXPECT_DOUBLE_EQ(treeplot::scene_tree_line_width(10.0, 1.0, 1.0), 2.7);
  EXPECT_DOUBLE_EQ(treeplot::scene_tree_line_width(0.0, 3.0, 2.0), 0.0);
  // Multiplied left to right: (0.27 x 1.89) x 0.1 is the double nearest
  // 0.05103; 0.27 x (1.89 x 0.1) is one ulp above it.
  EXPECT_EQ(treeplot::scene_tree_line_width(1.89, 0.1, 1.0), 0.05103);
  EXPECT_NE(0.27 * (1.89 * 0.1), 0.05103);
}

// The checker itself must refuse what Rayshade refuses.
struct BadScene {
  // Names the fault in the failure message; it is not compared with what the checker reports.
  const char* what;
  const char* body;
};

class SceneCheckerRefuses : public ::testing::TestWithParam<BadScene> {};

// The three surfaces are put in front of each body, so a body that uses them is not refused merely
// for lacking them. The test asks for at least one fault and does not look at which.
TEST_P(SceneCheckerRefuses, TheFault) {
  const std::string surfaces =
      "surface treecolor diffuse 1 1 1\nsurface namecolor diffuse 1 1 1\n"
      "surface backcolor diffuse 1 1 1\n";
  const scene_check::SceneReport r = scene_check::check_scene(surfaces + GetParam().body);
  EXPECT_FALSE(r.sound()) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SceneCheckerRefuses,
    ::testing::Values(
        BadScene{"undefined object", "name tree\ngrid 2 2 2\nsphere 1 0 0 0\nend\n"
                                     "object namecolor species_names\n"},
        BadScene{"empty grid", "name tree\ngrid 2 2 2\nend\nobject treecolor tree\n"},
        BadScene{"unclosed grid", "name tree\ngrid 2 2 2\nsphere 1 0 0 0\n"},
        BadScene{"zero radius", "name tree\ngrid 2 2 2\nsphere 0.0000000 0 0 0\nend\n"},
        BadScene{"degenerate sphere", "name tree\ngrid 2 2 2\nsphere 0.0000090 0 0 0\nend\n"},
        BadScene{"singular cylinder",
                 "name t\ngrid 2 2 2\ncylinder 0.0000100 0 0 0 0.5 0 0\nend\n"},
        BadScene{"nan", "plane backcolor 0 0 nan 0 0 1\n"},
        BadScene{"inf", "name t\ngrid 2 2 2\ncylinder 1 0 0 0 inf 0 0\nend\n"},
        BadScene{"undefined surface", "plane greencolor 0 0 1 0 0 1\n"},
        BadScene{"primitive outside", "sphere 1 0 0 0\n"},
        BadScene{"placed before defined", "object treecolor tree\nname tree\ngrid 2 2 2\n"
                                          "sphere 1 0 0 0\nend\n"},
        BadScene{"unknown word", "box 1 2 3\n"}));

// Rayshade only warns about a cylinder whose ends are the same and draws
// the rest: the checker counts it and does not refuse the scene.
TEST(SceneChecker, CountsADegenerateCylinderWithoutRefusing) {
  const scene_check::SceneReport r = scene_check::check_scene(
      "surface treecolor diffuse 1 1 1\n"
      "name t\ngrid 2 2 2\ncylinder 1 2 0 3 2 0 3\nsphere 1 2 0 3\nend\nobject treecolor t\n");
  EXPECT_TRUE(r.sound()) << scene_check::describe(r);
  EXPECT_EQ(r.degenerate_cylinders, 1);
  EXPECT_EQ(r.cylinders, 1);
}

}  // namespace
