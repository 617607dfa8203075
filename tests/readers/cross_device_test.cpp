// One tree drawn as PostScript, HP-GL and FIG and rendered by Ghostscript,
// hp2xx and fig2dev must give one picture up to scale: the ink boxes have
// the same shape, and on a coarse grid over each box the inked cells agree.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render.h"
#include "testkit.h"

namespace {

using readers::InkImage;
using readers::Rendering;

constexpr int grid = 40;

// An asymmetric tree, so that a mirrored axis cannot look the same.
const char* const ladder = "(((Alpha:1,Beta:2):1,Gamma:2.5):1,Delta:1);\n";

using readers::aspect;
using readers::Picture;

Picture draw(const char* device, const char* answers,
             Rendering (*render)(const std::string&, const std::string&)) {
  testkit::ScratchDir dir;
  const readers::PlotRun run = readers::run_treeplot(dir.path(), ladder, answers);
  EXPECT_EQ(run.status, 0) << device << "\n" << run.console;
  const Rendering r = render(run.plot_path, dir.path());
  EXPECT_TRUE(r.ok) << device << ": the reader refused the file\n" << r.log;
  return readers::picture(device, r.image, grid);
}

double agreement(const Picture& a, const Picture& b) {
  return readers::grid_agreement(a.cells, b.cells, grid, grid);
}

class CrossDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* reader : {"gs", "hp2xx", "fig2dev"}) TREEPLOT_REQUIRE_READER(reader);
  }
  static void SetUpTestSuite() {
    for (const char* reader : {"gs", "hp2xx", "fig2dev"}) {
      if (!readers::reader_installed(reader)) return;  // each test says so
    }
    pictures_ = new std::vector<Picture>{
        draw("postscript", "L\nN\nY\n", readers::render_postscript),
        draw("hp7470", "H\nN\nY\n", readers::render_hpgl),
        draw("fig", "F\nN\nY\n", readers::render_fig),
    };
  }
  static void TearDownTestSuite() { delete pictures_; }
  static std::vector<Picture>* pictures_;
};
std::vector<Picture>* CrossDevice::pictures_ = nullptr;

TEST_F(CrossDevice, SamePictureUpToScale) {
  for (const Picture& p : *pictures_) ASSERT_TRUE(p.box.valid()) << p.device << " drew nothing";
  const Picture& ps = pictures_->front();
  for (size_t i = 1; i < pictures_->size(); ++i) {
    const Picture& other = (*pictures_)[i];
    // FIG's x and y units per cm differ by 4 % and fig2dev renders both
    // axes alike, so its picture comes out that much wider.
    EXPECT_NEAR(aspect(other) / aspect(ps), 1.0, 0.08)
        << other.device << " box " << other.box.width() << "x" << other.box.height() << " against "
        << ps.box.width() << "x" << ps.box.height();
    EXPECT_GE(agreement(ps, other), 0.95) << other.device << " against postscript";
  }
}

// The comparison must see a device that turned the picture over.
TEST_F(CrossDevice, MirroredPictureDoesNotAgree) {
  const Picture& ps = pictures_->front();
  const Picture& hpgl = (*pictures_)[1];
  ASSERT_TRUE(ps.box.valid() && hpgl.box.valid());
  const Picture upside_down = readers::picture("postscript mirrored", readers::mirrored_vertically(ps.image), grid);
  const Picture sideways = readers::picture("postscript mirrored", readers::mirrored_horizontally(ps.image), grid);
  EXPECT_LT(agreement(upside_down, hpgl), 0.75);
  EXPECT_LT(agreement(sideways, hpgl), 0.75);
}

}  // namespace
