// The figure look is one layout on every device of the command line. Each
// row of the program's device table is kept with all its facts (units,
// sheet, screen, settling) and only what writes is swapped for a recorder
// that puts the drawing's lines into the plot file, y upwards: the pen's
// moves for a device that draws through its pen, the page's segments for a
// figure writer. The same checks then read every row's lines: the depth
// rule of a tree without lengths, and the scale bar of one with them. The
// screen's own picture is read back too, for its bar's pixels.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/sink.h"
#include "devices/catalogue.h"
#include "devices/device.h"
#include "figure/model.h"
#include "render/format.h"
#include "run/command_line.h"
#include "run/command_run.h"
#include "testkit.h"

namespace {

using treeplot::PenAction;

// Every move and line of the pen, as "U x y" or "D x y".
class LineRecorder final : public treeplot::Device {
 public:
  using Device::Device;
  void pen(PenAction action, double x, double y) override {
    sink().print("%c %.17g %.17g\n", action == PenAction::pen_down ? 'D' : 'U', x, y);
  }
};

std::unique_ptr<treeplot::Device> make_line_recorder(const treeplot::DeviceContext& context) {
  return std::make_unique<LineRecorder>(context);
}

// The first page's segments in the recorder's words, y turned upwards.
void record_figure(const treeplot::figure::Figure& figure, const treeplot::render::RenderOptions&,
                   treeplot::Sink& sink) {
  const treeplot::figure::Page& page = figure.pages.at(0);
  for (const treeplot::figure::Segment& s : page.segments) {
    sink.print("U %.17g %.17g\nD %.17g %.17g\n", s.a.x, page.height - s.a.y, s.b.x,
               page.height - s.b.y);
  }
  for (const treeplot::figure::Polyline& l : page.polylines) {
    for (uint32_t i = 0; i < l.count; ++i) {
      const treeplot::figure::Point& p = page.points[l.first + i];
      sink.print("%c %.17g %.17g\n", i == 0 ? 'U' : 'D', p.x, page.height - p.y);
    }
  }
}

// The program's rows with their writers swapped for the recorders.
const treeplot::DeviceTable& recording_table() {
  static const treeplot::DeviceTable table = [] {
    std::vector<treeplot::DeviceRow> rows(treeplot::device_table().begin(),
                                          treeplot::device_table().end());
    for (treeplot::DeviceRow& row : rows) {
      if (row.figure_format.render != nullptr) {
        row.figure_format.render = record_figure;
      } else {
        row.make = make_line_recorder;
        // The recorder writes into the plot file, a screen's row too (whose
        // own device draws into none).
        row.writes_plot_file = true;
      }
    }
    return treeplot::DeviceTable(rows);
  }();
  return table;
}

// The slot for an added device has no surface of its own: nothing to draw on.
bool has_surface(const treeplot::DeviceRow& row) {
  return row.paper_width > 0 || row.settle != nullptr;
}

struct Segment {
  double x0, y0, x1, y1;
};

std::vector<Segment> segments_of(const std::string& recorded) {
  std::vector<Segment> out;
  std::istringstream in(recorded);
  char what = 0;
  double x = 0, y = 0, last_x = 0, last_y = 0;
  while (in >> what >> x >> y) {
    if (what == 'D' && (x != last_x || y != last_y)) out.push_back({last_x, last_y, x, y});
    last_x = x;
    last_y = y;
  }
  return out;
}

int run_on(const treeplot::DeviceRow& row, const std::vector<std::string>& options,
           std::string& err) {
  std::vector<std::string> args = {"treeplot", "tree.nwk", "-d", row.name, "-o", "drawn"};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream in;
  std::ostringstream out, errors;
  treeplot::CommandLineStreams streams{in, out, errors};
  const int status = treeplot::command_line_main(static_cast<int>(argv.size()), argv.data(),
                                                 streams, {}, recording_table());
  err = errors.str();
  return status;
}

// A drawing's straight lines sorted by direction, with its extent: the
// root's connector is the leftmost line, the tips end at the right.
struct Lines {
  std::vector<Segment> vertical, horizontal;
  double left = INFINITY, right = -INFINITY, span = 0;
};

Lines lines_of(const std::vector<Segment>& segments) {
  Lines l;
  for (const Segment& s : segments) {
    l.left = std::min({l.left, s.x0, s.x1});
    l.right = std::max({l.right, s.x0, s.x1});
  }
  l.span = l.right - l.left;
  const double near = 1e-9 * std::max(1.0, l.span);
  for (const Segment& s : segments) {
    if (std::fabs(s.x1 - s.x0) <= near) l.vertical.push_back(s);
    if (std::fabs(s.y1 - s.y0) <= near) l.horizontal.push_back(s);
  }
  return l;
}

class FigureOnEveryDevice : public testing::Test {
 protected:
  void SetUp() override { testkit::copy_shipped_font(); }
  testkit::ScratchDir dir;
};

// ((A,(B,C)),(D,(E,(F,G)))) without lengths: the tips aligned, each node
// one step left of its farthest child. (B,C) and (F,G) stand one step left
// of the tips, (A,(B,C)) and (E,(F,G)) two, (D,(E,(F,G))) three and the
// root four: the connectors at 0, 1/4, 2/4 (twice) and 3/4 (twice) of the
// way from the root to the tips.
TEST_F(FigureOnEveryDevice, ATreeWithoutLengthsHasOneDepthRule) {
  testkit::write_file("tree.nwk", "((A,(B,C)),(D,(E,(F,G))));\n");
  int rows = 0;
  for (const treeplot::DeviceRow& row : recording_table()) {
    if (!has_surface(row)) continue;
    SCOPED_TRACE(row.name);
    std::string err;
    ASSERT_EQ(run_on(row, {"--labels", "none"}, err), 0) << err;
    const Lines l = lines_of(segments_of(testkit::read_file("drawn")));
    ASSERT_GT(l.span, 0);
    // Seven tips, six interior joins: every line a branch or a connector.
    EXPECT_EQ(l.horizontal.size(), 12u);
    std::vector<double> steps;
    for (const Segment& s : l.vertical) steps.push_back((s.x0 - l.left) / l.span);
    std::sort(steps.begin(), steps.end());
    const std::vector<double> expected = {0, 0.25, 0.5, 0.5, 0.75, 0.75};
    ASSERT_EQ(steps.size(), expected.size());
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], expected[i], 1e-9) << i;
    int tips = 0;
    for (const Segment& s : l.horizontal) {
      tips += std::fabs(std::max(s.x0, s.x1) - l.right) <= 1e-9 * l.span ? 1 : 0;
    }
    EXPECT_EQ(tips, 7);
    ++rows;
  }
  EXPECT_GE(rows, 15);
}

// ((A:1,B:1):1,C:2): every tip two from the root, so the bar is a round
// fifth of that, 0.5, a quarter of the way from the root to the tips. It
// starts under the root at the left and lies under every tip's branch. Under
// --scale-bar off no line lies there.
TEST_F(FigureOnEveryDevice, ATreeWithLengthsHasItsScaleBar) {
  testkit::write_file("tree.nwk", "((A:1,B:1):1,C:2);\n");
  int rows = 0;
  for (const treeplot::DeviceRow& row : recording_table()) {
    if (!has_surface(row)) continue;
    SCOPED_TRACE(row.name);
    for (const bool on : {true, false}) {
      std::string err;
      std::vector<std::string> options = {"--labels", "none"};
      if (!on) options.insert(options.end(), {"--scale-bar", "off"});
      ASSERT_EQ(run_on(row, options, err), 0) << err;
      const Lines l = lines_of(segments_of(testkit::read_file("drawn")));
      ASSERT_GT(l.span, 0);
      // Every tip is as far from the root: each tip's branch ends at the right.
      double lowest_branch = INFINITY;
      for (const Segment& s : l.horizontal) {
        if (std::fabs(std::max(s.x0, s.x1) - l.right) <= 1e-9 * l.span) {
          lowest_branch = std::min(lowest_branch, s.y0);
        }
      }
      int bars = 0;
      for (const Segment& s : l.horizontal) {
        if (s.y0 >= lowest_branch) continue;
        if (std::fabs(std::min(s.x0, s.x1) - l.left) > 1e-9 * l.span) continue;
        ++bars;
        EXPECT_NEAR(std::fabs(s.x1 - s.x0) / l.span, 0.25, 1e-9);
      }
      EXPECT_EQ(bars, on ? 1 : 0) << (on ? "bar" : "--scale-bar off");
    }
    ++rows;
  }
  EXPECT_GE(rows, 15);
}

// A tree the scene's image cannot hold stops the run, and the message
// names the image's size and the size it needs in pixels, as the scene's
// size is given (--scene-size), not in cm.
TEST_F(FigureOnEveryDevice, ATreeTooTallForTheSceneNamesItsPixels) {
  std::string tree = "t0:1";
  for (int i = 1; i < 300; ++i) tree = "(" + tree + ",t" + std::to_string(i) + ":1):1";
  testkit::write_file("tree.nwk", tree + ";\n");
  const char* const args[] = {"treeplot", "tree.nwk", "-d",           "rayshade",
                              "-o",       "tree.ray", "--scene-size", "300x200"};
  std::istringstream in;
  std::ostringstream out, err;
  treeplot::CommandLineStreams streams{in, out, err};
  EXPECT_EQ(treeplot::command_line_main(8, args, streams, {}), 1);
  EXPECT_NE(err.str().find("do not fit on a page 300 x 200 pixels"), std::string::npos)
      << err.str();
  EXPECT_EQ(err.str().find(" cm"), std::string::npos) << err.str();
}

// The screen's picture, read back: the root's connector is the leftmost
// ink; below its lower end, after a gap, the bar starts in the same column
// and runs right a quarter of the way to the tips. Without the bar that
// column holds the connector alone.
TEST_F(FigureOnEveryDevice, TheScreensPictureShowsTheScaleBar) {
  testkit::write_file("tree.nwk", "((A:1,B:1):1,C:2);\n");
  const treeplot::DeviceRow* screen = nullptr;
  for (const treeplot::DeviceRow& row : treeplot::device_table()) {
    if (row.screen_set_up != nullptr) screen = &row;
  }
  ASSERT_NE(screen, nullptr);
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "bar" : "--scale-bar off");
    std::vector<std::string> args = {"treeplot", "tree.nwk", "-d", screen->name,
                                     "--labels", "none",     "-o", "screen"};
    if (!on) args.insert(args.end(), {"--scale-bar", "off"});
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::istringstream in;
    std::ostringstream out, err;
    treeplot::CommandLineStreams streams{in, out, err};
    streams.screens.choice = "png";
    ASSERT_EQ(treeplot::command_line_main(static_cast<int>(argv.size()), argv.data(), streams, {}),
              0)
        << err.str();
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, "screen-preview.png"), 0);
    image.format = PNG_FORMAT_GRAY;
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    std::vector<png_byte> grey(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr), 0);
    png_image_free(&image);
    // Ink is what differs from the corner's background.
    const auto ink = [&](int x, int y) {
      const auto at = [&](int px, int py) {
        return grey[static_cast<std::size_t>(py) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(px)];
      };
      return std::abs(at(x, y) - at(0, 0)) >= 128;
    };
    int left = width, right = -1;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (!ink(x, y)) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    ASSERT_LT(left, right) << "no ink";
    // The runs of ink down the root's column, top first.
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < height; ++y) {
      if (!ink(left, y)) continue;
      if (!runs.empty() && runs.back().second == y - 1) {
        runs.back().second = y;
      } else {
        runs.emplace_back(y, y);
      }
    }
    ASSERT_EQ(runs.size(), on ? 2u : 1u);
    if (!on) continue;
    const int bar_row = runs[1].first;
    EXPECT_LE(runs[1].second - runs[1].first, 2) << "the bar is a line, not a branch";
    int end = left;
    while (end + 1 < width && ink(end + 1, bar_row)) ++end;
    EXPECT_NEAR(static_cast<double>(end - left) / (right - left), 0.25, 0.02);
  }
}

}  // namespace
