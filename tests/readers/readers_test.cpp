// Each vector format drawn by treeplot is handed to a real program that reads
// that format; the test fails when the reader refuses the file or when the
// picture it makes does not show the tree where the tree belongs.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "render.h"
#include "testkit.h"

namespace {

using readers::Rendering;

struct ReaderCase {
  const char* name;
  const char* answers;  // device, preview, then the settings dialogue
  Rendering (*render)(const std::string& plot_path, const std::string& work_dir);
  bool horizontal;      // the tree grows to the right; the check turns the picture back
  const char* reader;   // the program the rendering runs
};

const ReaderCase reader_cases[] = {
    {"postscript", "L\nN\nY\n", readers::render_postscript, false, "gs"},
    {"postscript_printer_font", "L\nN\n11\nHelvetica\nY\n", readers::render_postscript, false, "gs"},
    {"postscript_horizontal", "L\nN\n1\nY\n", readers::render_postscript, true, "gs"},
    {"hp7470", "H\nN\nY\n", readers::render_hpgl, false, "hp2xx"},
    {"hp7470_horizontal", "H\nN\n1\nY\n", readers::render_hpgl, true, "hp2xx"},
    {"tektronix", "K\nN\nY\n", readers::render_tektronix, false, "tek2plot"},
    {"fig", "F\nN\nY\n", readers::render_fig, false, "fig2dev"},
    {"pict", "M\nN\nY\n", readers::render_pict, false, "soffice"},
    // Growing sideways the drawing spans the page's height: a picture frame
    // shorter than the page would cut its lower part off.
    {"pict_horizontal", "M\nN\n1\nY\n", readers::render_pict, true, "soffice"},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class ReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTest, ReaderDrawsTheTreeInsideTheMargins) {
  const ReaderCase& c = GetParam();
  TREEPLOT_REQUIRE_READER(c.reader);
  testkit::ScratchDir dir;
  const readers::PlotRun run = readers::run_treeplot(dir.path(), readers::two_cherries, c.answers);
  ASSERT_EQ(run.status, 0) << run.console;
  ASSERT_FALSE(testkit::read_file(run.plot_path).empty()) << "empty plot file\n" << run.console;

  const Rendering r = c.render(run.plot_path, dir.path());
  ASSERT_TRUE(r.ok) << "the reader refused the plot file or made no picture:\n" << r.log;
  if (c.horizontal) {
    // Growing to the right with the first tip at the top is the upright
    // picture turned a quarter clockwise; turn it back.
    EXPECT_TRUE(readers::looks_like_two_cherries(readers::turned_anticlockwise(r.image),
                                                 readers::turned_anticlockwise(r.surface, r.image)));
  } else {
    EXPECT_TRUE(readers::looks_like_two_cherries(r.image, r.surface));
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ReaderTest, ::testing::ValuesIn(reader_cases),
                         [](const ::testing::TestParamInfo<ReaderCase>& param_info) { return param_info.param.name; });

// The check itself must tell a tree from a tree upside down or turned round,
// or a pass above would mean little.
TEST(TreeCheck, RefusesAMirroredOrTurnedPicture) {
  testkit::ScratchDir dir;
  const readers::PlotRun run = readers::run_treeplot(dir.path(), readers::two_cherries, "L\nN\nY\n");
  ASSERT_EQ(run.status, 0) << run.console;
  const Rendering r = readers::render_postscript(run.plot_path, dir.path());
  ASSERT_TRUE(r.ok) << r.log;
  ASSERT_TRUE(readers::looks_like_two_cherries(r.image, r.surface));
  EXPECT_FALSE(readers::looks_like_two_cherries(readers::mirrored_vertically(r.image), r.surface));
  EXPECT_FALSE(readers::looks_like_two_cherries(readers::mirrored_horizontally(r.image), r.surface));
  EXPECT_FALSE(readers::looks_like_two_cherries(readers::turned_anticlockwise(r.image),
                                                readers::turned_anticlockwise(r.surface, r.image)));
}

// A reader that fails must fail the test: text that is no PostScript.
TEST(TreeCheck, GhostscriptRefusalIsSeen) {
  testkit::ScratchDir dir;
  testkit::write_file(dir.file("plotfile"), "%!PS\n 10 10 moveto 100 100 linetoo stroke showpage\n");
  EXPECT_FALSE(readers::render_postscript(dir.file("plotfile"), dir.path()).ok);
}

}  // namespace
