// Whole runs on every vector device, seen from the plot file: each device's
// start and end sequence around a real drawing, the pen switches around the
// labels, and the FIG and PICT width rounding at its halves and below one.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "device_fixture.h"
#include "run/driver.h"
#include "testkit.h"

using treeplot::PenAction;
using treeplot::PenChoice;
using treeplot::PlotterKind;

namespace {

using device_fixture::bytes;
using device_fixture::epsf_header;

bool starts_with(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

int count_of(const std::string& s, const std::string& what) {
  int n = 0;
  for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size())) ++n;
  return n;
}

// One run of the program in a scratch folder on the three-tip tree with all
// branch lengths; returns the plot file.
std::string plot_file_of(const std::string& device_letter) {
  testkit::ScratchDir dir;
  testkit::write_file("treefile", "((A:1,B:2):1,C:3);\n");
  testkit::copy_shipped_font();
  testkit::ScriptedConsole io(device_letter + "\nN\nY\n");
  EXPECT_EQ(treeplot::run_program(io.console, "treeplot"), 0) << io.text();
  return testkit::read_file("plotfile");
}

TEST(WholeRunFraming, EveryVectorDeviceStartsAndEndsItsFileAsItShould) {
  const std::string regis_start =
      "\x1b[2J\x1bPpW(I3);S(A[0,0][799,479]);S(I(W))S(E);S(C0);W(I(D))\n";
  struct Case {
    const char* letter;
    std::string head, tail;
  } cases[] = {
      {"L", epsf_header, "stroke showpage \n\n"},
      // Labels drawn with pen 2, the tree pen back, then the park and stall.
      {"H", "IN;SP1;VS10.0;\nPU", "SP1;\nPU1,1;\nSP;\n"},
      // ESC FF; at the end a line end, then a dark move to (1, 1).
      {"K", bytes({0x1B, '\f', 0x1D}), bytes({'\n', 0x1D, ' ', 'a', ' ', 'A'})},
      {"D", regis_start + "P[", "\x1b\\"},
      {"B", "U ", "\n"},
      {"F", "#FIG 2.0\n80 2\n2 1 0 ", " 349\n"},
      {"U", "", ""},
  };
  for (const Case& c : cases) {
    const std::string file = plot_file_of(c.letter);
    EXPECT_TRUE(starts_with(file, c.head)) << c.letter << ":\n" << file.substr(0, 120);
    EXPECT_TRUE(ends_with(file, c.tail)) << c.letter;
  }
}

TEST(WholeRunFraming, PostscriptTreeThenLabelPenThenTreePenAgain) {
  const std::string file = plot_file_of("L");
  ASSERT_TRUE(starts_with(file, epsf_header));
  const auto label_switch = file.find(" stroke");
  ASSERT_NE(label_switch, std::string::npos);
  // The stem and the four branches: a move to every start, a line to every end.
  const std::string tree = file.substr(0, label_switch);
  EXPECT_EQ(count_of(tree, " moveto\n"), 5);
  EXPECT_EQ(count_of(tree, " lineto\n"), 5);
  EXPECT_EQ(file.substr(label_switch).find("1 setlinecap 1 setlinejoin \n"),
            std::string(" stroke    0.00 setlinewidth \n").size());
  // After the labels: the tree pen, then the page ends.
  const auto tail_at = file.rfind("stroke ");
  ASSERT_NE(tail_at, std::string::npos);
  const auto tree_pen_at = file.rfind("stroke ", tail_at - 1);
  const std::string tail = file.substr(tree_pen_at);
  ASSERT_EQ(tail.size(), std::string("stroke    13.80 setlinewidth \n").size() +
                             std::string(" 1 setlinecap 1 setlinejoin \nstroke showpage \n\n").size())
      << tail;
  EXPECT_TRUE(ends_with(tail, " setlinewidth \n 1 setlinecap 1 setlinejoin \nstroke showpage \n\n"));
}

TEST(WholeRunFraming, PictFileHeaderDrawingTrailerAndItsSizeWord) {
  const std::string file = plot_file_of("M");
  ASSERT_GT(file.size(), 548u);
  EXPECT_EQ(file.substr(0, 512), std::string(512, '\0'));
  const unsigned size = static_cast<unsigned char>(file[512]) * 256u +
                        static_cast<unsigned char>(file[513]);
  EXPECT_EQ(size, (file.size() - 512) & 0xFFFFu);
  EXPECT_EQ(file.substr(514, 24),
            bytes({0x00, 0x01, 0x00, 0x01, 0x03, 0x18, 0x02, 0x64, 0x11, 0x01, 0xA0, 0x00,
                   0x82, 0x01, 0x00, 0x0A, 0x00, 0x01, 0x00, 0x01, 0x03, 0x18, 0x02, 0x64}));
  EXPECT_EQ(file[538], '\x07');  // the pen size of the tree line width
  EXPECT_TRUE(ends_with(file, bytes({0xA0, 0x00, 0x82, 0xFF, 0x00})));
}

struct FigRun : device_fixture::DeviceRun {
  FigRun() : DeviceRun(PlotterKind::fig) {}
};

TEST(FigWidths, ThicknessAndDotRadiusRoundHalvesUp) {
  struct Case {
    double width;
    const char* thickness;  // w + 1
    const char* radius;     // r, in both radius fields
  } cases[] = {
      {0.4, "    1", "    0     0"},  // w = 0, r = floor(0.7) = 0
      {1.0, "    2", "    1     1"},  // r = floor(0.5 + 0.5) = 1
      {2.5, "    4", "    1     1"},  // w = 3, r = floor(1.75) = 1
      {3.0, "    4", "    2     2"},  // r = floor(2.0) = 2
  };
  for (const Case& c : cases) {
    FigRun run;
    run.widths.line_width = c.width;
    run.plot(PenAction::pen_up, 10, 10);
    run.plot(PenAction::pen_down, 20, 10);
    const std::string want =
        std::string("2 1 0 ") + c.thickness + " 0 0 0 0 0.000 0 0\n" +
        "   10  596   20  596 9999 9999\n" + "1 3 0  1 0 0 0 21 0.00 1 0.0    10  596" +
        c.radius + "    10  596  596 349\n" + "1 3 0  1 0 0 0 21 0.00 1 0.0    20  596" +
        c.radius + "    20  596  596 349\n";
    EXPECT_EQ(run.file(), want) << c.width;
  }
}

TEST(FigWidths, PointsBelowThePageTopFlipToNegativeNumbers) {
  FigRun run;
  run.widths.line_width = 0.0;
  run.plot(PenAction::pen_up, -3, 700);
  run.plot(PenAction::pen_down, 12345, 606);
  const std::string file = run.file();
  // 12345 fills its five columns; a blank keeps it apart from the -94.
  EXPECT_NE(file.find("   -3  -94 12345    0 9999 9999\n"), std::string::npos) << file;
}

TEST(PictWidths, HeaderAndPenSwitchSizesAreWholeAndNeverZero) {
  // The header takes the tree line width in force, the pen switch the
  // label width; halves round up.
  struct Case {
    double tree_width;
    int tree_size;
    double label_width;
    int label_size;
  } cases[] = {{0.3, 1, 0.5, 1}, {0.04, 1, 1.5, 2}, {12.5, 13, 2.5, 3}, {3.7, 4, 0.0, 1}};
  for (const Case& c : cases) {
    device_fixture::DeviceRun run(PlotterKind::pict);
    run.widths.tree_line_width = c.tree_width;
    run.widths.line_width = c.tree_width;
    run.widths.label_line_width = c.label_width;
    run.start(3);
    run.change_pen(PenChoice::label_pen);
    const std::string got = run.file();
    ASSERT_EQ(got.size(), 548u) << c.tree_width;
    EXPECT_EQ(got.substr(538, 5), bytes({0x07, 0x00, c.tree_size, 0x00, c.tree_size}))
        << c.tree_width;
    EXPECT_EQ(got.substr(543, 5), bytes({0x07, 0x00, c.label_size, 0x00, c.label_size}))
        << c.label_width;
  }
}

}  // namespace
