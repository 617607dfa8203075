// Scenes through the real ray tracer: every scene must render without an
// error, and the tree's (and the names') surface colour must show where
// the tree (and the names) stand in the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/sink.h"
#include "scene/scene.h"
#include "scene_checker.h"
#include "testkit.h"

namespace {

using treeplot::PenAction;
using treeplot::PenChoice;
using treeplot::SceneSettings;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // top row first
  const unsigned char* at(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)) *
                3];
  }
};

// A binary netpbm colour picture (P6, maximum 255).
bool read_ppm(const std::string& path, Picture& pic) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> pic.width >> pic.height >> maxval;
  if (!in || magic != "P6" || maxval != 255 || pic.width < 1 || pic.height < 1) return false;
  in.get();
  pic.rgb.resize(static_cast<std::size_t>(pic.width) * static_cast<std::size_t>(pic.height) * 3);
  in.read(reinterpret_cast<char*>(pic.rgb.data()), static_cast<std::streamsize>(pic.rgb.size()));
  return static_cast<std::size_t>(in.gcount()) == pic.rgb.size();
}

std::string rayshade_path() { return testkit::source_dir() + "/../shared/readers/rayshade"; }

// Empty when both programs are here; otherwise which one is missing.
std::string missing_programs() {
  std::string missing;
  if (std::FILE* f = std::fopen(rayshade_path().c_str(), "rb")) {
    std::fclose(f);
  } else {
    missing += rayshade_path() + " ";
  }
  if (!testkit::have_program("mtvtoppm")) missing += "mtvtoppm (netpbm) ";
  return missing;
}

#define REQUIRE_RENDERER()                                                            \
  do {                                                                                \
    const std::string missing = missing_programs();                                   \
    if (!missing.empty()) {                                                           \
      if (std::getenv("CI") != nullptr) FAIL() << "missing scene reader: " << missing; \
      GTEST_SKIP() << "missing scene reader: " << missing;                            \
    }                                                                                 \
  } while (0)

// Renders the scene text; fails the test on any refusal or crash.
bool render(const std::string& scene, Picture& pic) {
  testkit::ScratchDir dir;
  testkit::write_file(dir.file("scene.ray"), scene);
  const scene_check::SceneReport report = scene_check::check_scene(scene);
  EXPECT_TRUE(report.sound()) << scene_check::describe(report);
  std::string log;
  const int status = testkit::run_command(
      "'" + rayshade_path() + "' -u -O '" + dir.file("out.mtv") + "' '" + dir.file("scene.ray") + "'",
      &log);
  EXPECT_EQ(status, 0) << log;
  if (status != 0) return false;
  const int converted = testkit::run_command(
      "mtvtoppm '" + dir.file("out.mtv") + "' > '" + dir.file("out.ppm") + "'", &log);
  EXPECT_EQ(converted, 0) << log;
  const bool read = converted == 0 && read_ppm(dir.file("out.ppm"), pic);
  EXPECT_TRUE(read) << "no picture from the ray tracer";
  return read;
}

// The table colour whose hue (components over their largest) is nearest
// to the pixel's; 0 for a dark pixel, which has no reliable hue.
int nearest_colour(const unsigned char* p) {
  const double m = std::max({p[0], p[1], p[2]});
  if (m < 24) return 0;
  int best = 0;
  double best_d = 1e9;
  for (std::size_t i = 0; i < treeplot::scene_colors.size(); ++i) {
    const treeplot::SceneColor& c = treeplot::scene_colors[i];
    const double cm = std::max({c.red, c.green, c.blue});
    const double d = std::abs(p[0] / m - c.red / cm) + std::abs(p[1] / m - c.green / cm) +
                     std::abs(p[2] / m - c.blue / cm);
    if (d < best_d) {
      best_d = d;
      best = static_cast<int>(i + 1);
    }
  }
  return best;
}

// How many pixels of the box (both ends included) show the colour.
int pixels_of(const Picture& pic, int colour, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) n += nearest_colour(pic.at(x, y)) == colour ? 1 : 0;
  }
  return n;
}

// A 64 x 64 scene: a branch across the middle, left of centre, and a
// label stroke standing upright on the right.
std::string small_scene(const SceneSettings& s, bool labels) {
  treeplot::StringSink sink;
  treeplot::write_scene_header(sink, s);
  treeplot::ScenePlotSetup setup;
  setup.tree_line_width = 3.0;
  setup.label_line_width = 2.5;
  setup.vertical_margin = 0.08 * s.y_resolution;
  setup.paper_height = s.y_resolution;
  setup.tip_count = 2;
  treeplot::ScenePlot plot(sink, setup);
  plot.start();
  plot.pen(PenAction::pen_up, 8, 32);
  plot.pen(PenAction::pen_down, 40, 32);
  if (labels) {
    plot.pen_changed(PenChoice::label_pen);
    plot.pen(PenAction::pen_up, 52, 20);
    plot.pen(PenAction::pen_down, 52, 44);
    plot.pen_changed(PenChoice::tree_pen);
  }
  plot.finish();
  return sink.bytes();
}

// The share of the box's pixels that show the colour.
double share_of(const Picture& pic, int colour, int left, int top, int right, int bottom) {
  const int all = (right - left + 1) * (bottom - top + 1);
  return static_cast<double>(pixels_of(pic, colour, left, top, right, bottom)) / all;
}

SceneSettings small_settings(int tree, int names, int background) {
  SceneSettings s;
  s.tree_color = tree;
  s.names_color = names;
  s.background_color = background;
  s.x_resolution = 64;
  s.y_resolution = 64;
  return s;
}

// The camera maps the tree's plane about one pixel to one unit, row 0 at
// the top: the branch at height 32 lies on rows 30 ... 34, the label
// stroke at x = 52 on columns 51 ... 53, and the floor fills the bottom.
constexpr int branch_box[4] = {14, 31, 34, 33};
constexpr int label_box[4] = {51, 24, 53, 40};
constexpr int floor_box[4] = {2, 52, 10, 60};

double share(const Picture& pic, int colour, const int (&box)[4]) {
  return share_of(pic, colour, box[0], box[1], box[2], box[3]);
}

class SceneRenderColour : public ::testing::TestWithParam<int> {};

TEST_P(SceneRenderColour, TreeNamesAndBackdropShowTheirColours) {
  REQUIRE_RENDERER();
  const int tree = GetParam();
  const int names = tree % 7 + 1;
  const int background = (tree + 1) % 7 + 1;
  Picture pic;
  ASSERT_TRUE(render(small_scene(small_settings(tree, names, background), true), pic));
  ASSERT_EQ(pic.width, 64);
  ASSERT_EQ(pic.height, 64);
  EXPECT_GE(share(pic, tree, branch_box), 0.6) << "tree colour " << tree;
  EXPECT_GE(share(pic, names, label_box), 0.6) << "names colour " << names;
  EXPECT_GE(share(pic, background, floor_box), 0.6) << "background colour " << background;
  // Above the branch and left of the label there is only sky.
  EXPECT_EQ(share(pic, tree, {14, 4, 34, 12}), 0.0);
}

INSTANTIATE_TEST_SUITE_P(EveryColour, SceneRenderColour, ::testing::Range(1, 8));

TEST(SceneRender, TreeWithoutLabelsRendersAndShowsNoNames) {
  REQUIRE_RENDERER();
  Picture pic;
  const std::string scene = small_scene(small_settings(2, 5, 1), false);
  ASSERT_EQ(scene.find("species_names"), std::string::npos);
  ASSERT_TRUE(render(scene, pic));
  EXPECT_GE(share(pic, 2, branch_box), 0.6);
  EXPECT_EQ(pixels_of(pic, 5, 0, 0, 63, 63), 0);
}

TEST(SceneRender, LabelsWithoutBranchesAndAnEmptyDrawingRender) {
  REQUIRE_RENDERER();
  const SceneSettings s = small_settings(6, 4, 1);
  for (const bool any_label : {true, false}) {
    treeplot::StringSink sink;
    treeplot::write_scene_header(sink, s);
    treeplot::ScenePlotSetup setup;
    setup.tree_line_width = 3.0;
    setup.label_line_width = 2.5;
    setup.vertical_margin = 5.12;
    setup.paper_height = 64;
    setup.tip_count = 1;
    setup.grows_horizontally = true;  // one tip: the plane at the margin
    treeplot::ScenePlot plot(sink, setup);
    plot.start();
    plot.pen(PenAction::pen_up, 52, 20);
    plot.pen_changed(PenChoice::label_pen);
    if (any_label) plot.pen(PenAction::pen_down, 52, 44);
    plot.finish();
    Picture pic;
    ASSERT_TRUE(render(sink.bytes(), pic)) << sink.bytes();
    EXPECT_EQ(pixels_of(pic, 6, 0, 0, 63, 63), 0);
    if (any_label) {
      EXPECT_GE(share(pic, 4, label_box), 0.6);
    } else {
      EXPECT_EQ(pixels_of(pic, 4, 0, 0, 63, 63), 0);
    }
    EXPECT_GE(share(pic, 1, floor_box), 0.6);
  }
}

TEST(SceneRender, CylindersAtTheSmallestRadiusRender) {
  REQUIRE_RENDERER();
  treeplot::StringSink sink;
  treeplot::write_scene_header(sink, small_settings(6, 4, 1));
  treeplot::ScenePlotSetup setup;
  setup.tree_line_width = 0.0011;
  setup.label_line_width = 2.5;
  setup.vertical_margin = 5.12;
  setup.paper_height = 64;
  setup.tip_count = 3;
  treeplot::ScenePlot plot(sink, setup);
  plot.start();
  plot.pen(PenAction::pen_up, 8, 8);
  // Enough cylinders to reach the smallest radius, then the shortest ones
  // the coordinate fields can hold, across and along the plane.
  for (int i = 1; i <= 12000; ++i) plot.pen(PenAction::pen_down, i % 2 == 0 ? 8 : 40, 8 + i * 0.001);
  ASSERT_EQ(plot.radius(), treeplot::ScenePlot::smallest_radius);
  plot.pen(PenAction::pen_up, 20, 4);
  plot.pen(PenAction::pen_down, 20.001, 4);
  plot.pen(PenAction::pen_down, 20.001, 4.001);
  plot.pen(PenAction::pen_down, 20.002, 4.002);
  plot.pen_changed(PenChoice::label_pen);
  plot.pen(PenAction::pen_up, 52, 20);
  plot.pen(PenAction::pen_down, 52, 44);
  plot.finish();
  ASSERT_NE(sink.bytes().find("cylinder 0.0010000 20.000 0  4.000 20.001 0  4.000\n"),
            std::string::npos);
  Picture pic;
  ASSERT_TRUE(render(sink.bytes(), pic));
  EXPECT_GE(share(pic, 4, label_box), 0.6);
}

// The README shows the example tree rendered as a scene; the picture must
// still be what the program's plot file renders to, with the answers the
// README gives.
TEST(SceneRender, ReadmePictureIsTheExampleTreeAsRenderedNow) {
  REQUIRE_RENDERER();
  if (!testkit::have_program("pngtopnm")) GTEST_SKIP() << "no pngtopnm (netpbm)";
  testkit::ScratchDir dir;
  const std::string src = testkit::source_dir();
  testkit::write_file(dir.file("treefile"), testkit::read_file(src + "/examples/treefile"));
  testkit::copy_shipped_font(dir.path());
  testkit::write_file(dir.file("answers"), "R\nN\n4\n640\n480\nY\nY\n");
  std::string log;
  ASSERT_EQ(testkit::run_command("cd '" + dir.path() + "' && timeout 120 '" +
                                     testkit::binary_dir() + "/treeplot' < answers",
                                 &log),
            0)
      << log;
  Picture fresh;
  ASSERT_TRUE(render(testkit::read_file(dir.file("plotfile")), fresh));
  ASSERT_EQ(testkit::run_command("pngtopnm '" + src + "/docs/gallery-rayshade.png' > '" +
                                     dir.file("shown.ppm") + "'",
                                 &log),
            0)
      << log;
  Picture shown;
  ASSERT_TRUE(read_ppm(dir.file("shown.ppm"), shown)) << "docs/gallery-rayshade.png";
  ASSERT_EQ(shown.width, fresh.width);
  ASSERT_EQ(shown.height, fresh.height);
  int same = 0;
  int tree = 0;
  for (int y = 0; y < fresh.height; ++y) {
    for (int x = 0; x < fresh.width; ++x) {
      const int c = nearest_colour(fresh.at(x, y));
      same += c == nearest_colour(shown.at(x, y)) ? 1 : 0;
      tree += c == 6 ? 1 : 0;
    }
  }
  EXPECT_GE(same, fresh.width * fresh.height * 98 / 100)
      << "the README picture is stale: render the example tree again";
  EXPECT_GE(tree, 1000);  // the blue tree is there
}

// The scene files kept as golden cases are the program's own output too:
// each passes the checker and renders.
TEST(SceneRender, GoldenScenesPassTheCheckerAndRender) {
  REQUIRE_RENDERER();
  std::string list;
  ASSERT_EQ(testkit::run_command("grep -l -x 'report verbose' '" + testkit::source_dir() +
                                     "'/tests/golden/cases/*/plotfile",
                                 &list),
            0);
  std::istringstream paths(list);
  std::string path;
  int scenes = 0;
  while (std::getline(paths, path)) {
    SCOPED_TRACE(path);
    const std::string scene = testkit::read_file(path);
    Picture pic;
    EXPECT_TRUE(render(scene, pic));
    ++scenes;
  }
  EXPECT_GE(scenes, 6);
}

// Whole runs of the program: its scene files pass the checker, render, and
// show the tree's colour where the tree's cylinders stand.
struct Cylinder {
  double x0, z0, x1, z1;
};

// The cylinders of the named object, as the scene file gives them.
std::vector<Cylinder> cylinders_of(const std::string& scene, const std::string& object) {
  std::vector<Cylinder> found;
  std::istringstream in(scene);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("name ", 0) == 0) inside = line == "name " + object;
    if (line == "end") inside = false;
    if (!inside || line.rfind("cylinder ", 0) != 0) continue;
    std::istringstream fields(line.substr(9));
    double r = 0, y0 = 0, y1 = 0;
    Cylinder c{};
    fields >> r >> c.x0 >> y0 >> c.z0 >> c.x1 >> y1 >> c.z1;
    found.push_back(c);
  }
  return found;
}

// The share of the object's longer cylinders whose middle shows the
// colour within a few pixels. The camera looks at the tree's plane from
// in front, one pixel to about one unit, row 0 at the top.
double share_hit(const Picture& pic, const std::vector<Cylinder>& cylinders, int colour) {
  int tried = 0;
  int hit = 0;
  for (const Cylinder& c : cylinders) {
    if (std::hypot(c.x1 - c.x0, c.z1 - c.z0) < 6) continue;
    const int x = static_cast<int>(std::lround((c.x0 + c.x1) / 2));
    const int y = pic.height - 1 - static_cast<int>(std::lround((c.z0 + c.z1) / 2));
    ++tried;
    const int l = std::max(0, x - 3), r = std::min(pic.width - 1, x + 3);
    const int t = std::max(0, y - 3), b = std::min(pic.height - 1, y + 3);
    if (l <= r && t <= b && pixels_of(pic, colour, l, t, r, b) > 0) ++hit;
  }
  return tried == 0 ? 0.0 : static_cast<double>(hit) / tried;
}

struct WholeRun {
  const char* what;
  int tree, names, background;
  bool horizontal;
  bool labels;  // false: a character height so small the labels are far below a pixel
};

std::string colour_answers(const WholeRun& w) {
  const char letters[] = "WROYGBV";
  std::string a = "R\nN\n";
  a += std::string("1\n") + letters[w.tree - 1] + "\n";
  a += std::string("2\n") + letters[w.names - 1] + "\n";
  a += std::string("3\n") + letters[w.background - 1] + "\n";
  a += "4\n128\n128\nY\n";
  if (w.horizontal) a += "1\n";
  if (!w.labels) a += "9\n1e-7\n";
  return a + "Y\n";
}

class SceneWholeRun : public ::testing::TestWithParam<WholeRun> {};

TEST_P(SceneWholeRun, PlotFileRendersWithTheTreeInItsColour) {
  REQUIRE_RENDERER();
  const WholeRun& w = GetParam();
  testkit::ScratchDir dir;
  testkit::write_file(dir.file("treefile"), "((A:1,B:2):1,(C:1.5,D:0.5):0.5,E:2);\n");
  testkit::copy_shipped_font(dir.path());
  testkit::write_file(dir.file("answers"), colour_answers(w));
  std::string console;
  ASSERT_EQ(testkit::run_command("cd '" + dir.path() + "' && timeout 120 '" +
                                     testkit::binary_dir() + "/treeplot' < answers",
                                 &console),
            0)
      << console;
  const std::string scene = testkit::read_file(dir.file("plotfile"));
  const scene_check::SceneReport report = scene_check::check_scene(scene);
  ASSERT_TRUE(report.sound()) << scene_check::describe(report);
  // The label strokes are written however short they are: below the
  // written digits they are cylinders Rayshade passes over with a warning.
  EXPECT_EQ(report.defined.size(), 2u) << scene;
  if (!w.labels) {
    EXPECT_GT(report.degenerate_cylinders, 0) << scene;
  }
  Picture pic;
  ASSERT_TRUE(render(scene, pic));
  ASSERT_EQ(pic.width, 128);
  ASSERT_EQ(pic.height, 128);
  const std::vector<Cylinder> tree = cylinders_of(scene, "tree");
  ASSERT_GE(tree.size(), 8u);
  // The floor in front of the tree's plane fills the bottom rows.
  EXPECT_GE(share_of(pic, w.background, 4, 120, 20, 126), 0.6) << w.what;
  if (w.labels) {
    EXPECT_GE(share_hit(pic, tree, w.tree), 0.8) << w.what;
    EXPECT_GT(pixels_of(pic, w.names, 0, 0, 127, 127), 0) << w.what;
  } else {
    // The branches are a multiple of the character height too: at the
    // thinnest radius they are far below a pixel, and nothing shows.
    EXPECT_EQ(pixels_of(pic, w.tree, 0, 0, 127, 127), 0) << w.what;
    EXPECT_EQ(pixels_of(pic, w.names, 0, 0, 127, 127), 0) << w.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    SmallTrees, SceneWholeRun,
    ::testing::Values(WholeRun{"vertical, labels", 6, 4, 1, false, true},
                      WholeRun{"horizontal, labels", 2, 5, 1, true, true},
                      WholeRun{"vertical, no labels", 5, 2, 3, false, false},
                      WholeRun{"horizontal, no labels", 7, 1, 4, true, false},
                      WholeRun{"vertical, labels, white tree", 1, 3, 6, false, true},
                      WholeRun{"horizontal, labels, orange tree", 3, 7, 5, true, true},
                      WholeRun{"vertical, labels, yellow tree", 4, 6, 2, false, true}));


// The command line's figure look as a scene: the scale bar is the tree's
// lowest cylinder, level, starting in the root's column; the floor lies
// under every cylinder; the ray tracer shows the bar in the tree's colour,
// and the names in theirs.
TEST(SceneRender, TheFigureLooksScaleBarShowsAboveTheFloor) {
  REQUIRE_RENDERER();
  testkit::ScratchDir dir;
  // 64 tips in pairs of pairs: rows closer than the classic floor's
  // distance from the margin.
  std::string pairs;
  for (int i = 0; i < 64; i += 4) {
    pairs += std::string(i == 0 ? "" : ",") + "((t" + std::to_string(i) + ":1,t" +
             std::to_string(i + 1) + ":2):1,(t" + std::to_string(i + 2) + ":1.5,t" +
             std::to_string(i + 3) + ":0.5):0.5):1";
  }
  testkit::write_file(dir.file("tree.nwk"), "(" + pairs + ");\n");
  std::string log;
  ASSERT_EQ(testkit::run_command("cd '" + dir.path() + "' && '" + testkit::binary_dir() +
                                     "/treeplot' tree.nwk -d rayshade -o tree.ray",
                                 &log),
            0)
      << log;
  const std::string scene = testkit::read_file(dir.file("tree.ray"));
  const std::vector<Cylinder> tree = cylinders_of(scene, "tree");
  ASSERT_FALSE(tree.empty()) << scene;
  double root = INFINITY;
  for (const Cylinder& c : tree) {
    if (c.x0 == c.x1) root = std::min(root, c.x0);
  }
  const Cylinder* bar = nullptr;
  for (const Cylinder& c : tree) {
    if (c.z0 == c.z1 && (bar == nullptr || c.z0 < bar->z0)) bar = &c;
  }
  ASSERT_NE(bar, nullptr);
  for (const Cylinder& c : tree) {
    if (&c != bar) {
      EXPECT_GT(std::min(c.z0, c.z1), bar->z0) << "a branch at or under the bar";
    }
  }
  EXPECT_EQ(std::min(bar->x0, bar->x1), root);
  const std::size_t plane = scene.find("plane backcolor 0 0 ");
  ASSERT_NE(plane, std::string::npos);
  // Nothing drawn sinks into the floor: the bar's label under it neither.
  const double floor = std::atof(scene.c_str() + plane + 20);
  for (const char* object : {"tree", "species_names"}) {
    for (const Cylinder& c : cylinders_of(scene, object)) {
      EXPECT_GE(std::min(c.z0, c.z1), floor) << object << " under the floor";
    }
  }
  Picture pic;
  ASSERT_TRUE(render(scene, pic));
  const SceneSettings colours;
  EXPECT_EQ(share_hit(pic, {*bar}, colours.tree_color), 1.0);
  EXPECT_GE(share_hit(pic, tree, colours.tree_color), 0.8);
  EXPECT_GT(pixels_of(pic, colours.names_color, 0, 0, pic.width - 1, pic.height - 1), 0);
}

}  // namespace
