// The start and end of a plot on each vector device: headers, resets,
// trailers, the terminal previews on the console, and the PICT file with its
// binary reopening and its picture-size word.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/plot_file.h"
#include "base/sink.h"
#include "base/stop.h"
#include "device_fixture.h"
#include "devices/plotter.h"
#include "testkit.h"

using treeplot::PenAction;
using treeplot::PenChoice;
using treeplot::PlotterKind;

namespace {

using device_fixture::bytes;
using device_fixture::down;
using device_fixture::up;

// Label characters 0.5 cm high at 1:1 on a PostScript-sized unit: the tree
// line width comes out 0.18 * 0.5 * 28.346456693 = 2.551.
struct FrameRun : device_fixture::DeviceRun {
  explicit FrameRun(PlotterKind device_kind, const std::string& answers = "",
                    treeplot::DeviceRole device_role = treeplot::DeviceRole::plot)
      : DeviceRun(device_kind, answers, device_role) {
    ctx.device.paper_height = 27.94;
    ctx.device.y_units_per_cm = 28.346456693;
    // PostScript's bounding box is its page: US letter.
    if (device_kind == PlotterKind::postscript) {
      ctx.device.paper_width = 21.59;
      ctx.device.x_units_per_cm = 28.346456693;
    }
    ctx.geometry.char_height = 0.5;
    ctx.geometry.scale = 1.0;
    ctx.geometry.y_scale = 28.346456693;
  }
  // The widths a plot starts with, then the device's start.
  void init() {
    widths.tree_line_width = treeplot::tree_line_width_for(ctx.geometry);
    widths.label_line_width = treeplot::label_line_width_for(ctx.geometry);
    widths.line_width = widths.tree_line_width;
    start(3);
  }
};

const std::string regis_start =
    "\x1b[2J\x1bPpW(I3);S(A[0,0][799,479]);S(I(W))S(E);S(C0);W(I(D))\n";

TEST(Plotter, LineWidthsFromTheLabelHeight) {
  FrameRun run(PlotterKind::houston);
  treeplot::StringSink sink;
  treeplot::Plotter plotter(PlotterKind::houston, sink, run.console, run.ctx.device,
                            run.ctx.geometry);
  // 0.18 and 0.06 of 0.5 cm at 28.35 units per cm: 2.551 and 0.850.
  EXPECT_NEAR(plotter.widths().tree_line_width, 2.5512, 0.0001);
  EXPECT_NEAR(plotter.widths().label_line_width, 0.8504, 0.0001);
  EXPECT_EQ(plotter.widths().line_width, plotter.widths().tree_line_width);
}

// Each plot gets a fresh device: what one plot leaves in its device (the
// terminal's address bytes, the label pen) does not reach the next.
TEST(Plotter, EveryPlotStartsFromAFreshDevice) {
  FrameRun run(PlotterKind::tektronix);
  for (int plot = 0; plot < 2; ++plot) {
    treeplot::StringSink sink;
    treeplot::Plotter plotter(PlotterKind::tektronix, sink, run.console, run.ctx.device,
                              run.ctx.geometry);
    plotter.start(3);
    plotter.draw([](treeplot::Pen& pen) {
      pen.plot(PenAction::pen_up, 100, 200);
      pen.change_pen(PenChoice::label_pen);
    });
    // ESC FF, then all four address bytes of (100, 200) every time.
    EXPECT_EQ(sink.bytes(), bytes({0x1B, '\f', 0x1D, '&', 'h', '#', 'D'})) << plot;
  }
}

TEST(Postscript, EpsfHeaderAndLastLine) {
  FrameRun run(PlotterKind::postscript);
  run.init();
  run.plot(up, 10, 20);
  run.finish();
  EXPECT_EQ(run.file(),
            device_fixture::epsf_header +
            "    2.55 setlinewidth newpath \n"
            "stroke    10.00   20.00 moveto\n"
            "stroke showpage \n"
            "\n");
}

TEST(Hp7470, ResetsAtTheStartAndParksThePenAtTheEnd) {
  FrameRun run(PlotterKind::hp7470);
  run.init();
  run.plot(down, 5, 5);
  run.finish();
  EXPECT_EQ(run.file(), "IN;SP1;VS10.0;\nPD5,5;\nPU1,1;\nSP;\n");
}

TEST(PlainFiles, FigHeaderOnlyHoustonAndUserDeviceNothing) {
  struct Case {
    PlotterKind kind;
    const char* want;
  } cases[] = {
      {PlotterKind::fig, "#FIG 2.0\n80 2\n"},
      {PlotterKind::houston, ""},
      {PlotterKind::user_device, ""},
  };
  for (const Case& c : cases) {
    FrameRun run(c.kind);
    run.init();
    if (c.kind == PlotterKind::user_device) run.plot(down, 5, 5);
    run.finish();
    EXPECT_EQ(run.file(), c.want) << static_cast<int>(c.kind);
  }
}

TEST(Tektronix, ClearsTheScreenForgetsTheAddressAndEndsAtTheCorner) {
  FrameRun run(PlotterKind::tektronix);
  run.init();
  run.finish();
  // ESC FF, then a line end, GS and all four address bytes of (1, 1).
  EXPECT_EQ(run.file(), bytes({0x1B, '\f', '\n', 0x1D, ' ', 'a', ' ', 'A'}));
  EXPECT_EQ(run.text(), "");
}

TEST(Tektronix, PreviewWaitsForEnterThenClears) {
  FrameRun run(PlotterKind::tektronix, "\n", treeplot::DeviceRole::preview);
  run.init();
  run.plot(up, 100, 200);
  EXPECT_EQ(run.ctx.console.in().peek(), '\n');  // not read before the end
  run.finish();
  EXPECT_EQ(run.text(), bytes({0x1B, '\f', 0x1D, '&', 'h', '#', 'D', 0x1B, '\f'}));
  EXPECT_EQ(run.file(), "");
}

TEST(Regis, FileHoldsTheStartTextTheLinesAndTheExit) {
  FrameRun run(PlotterKind::regis);
  run.init();
  run.plot(down, 10, 10);
  run.finish();
  EXPECT_EQ(run.file(), regis_start + "P[300,1]V[10,469]\x1b\\");
  EXPECT_EQ(run.text(), "");
}

TEST(Regis, PreviewDrawsOnTheConsoleWaitsForAKeyThenClears) {
  FrameRun run(PlotterKind::regis, "x", treeplot::DeviceRole::preview);
  run.init();
  run.plot(down, 10, 10);
  run.finish();
  EXPECT_EQ(run.text(), regis_start + "P[300,1]V[10,469]\x1b\\\x1b[2J");
  EXPECT_EQ(run.ctx.console.in().peek(), EOF);  // the key was taken
  EXPECT_EQ(run.file(), "");
}

// A PICT plot into a named file in a scratch folder, started as a text file
// the way the run driver opens it, reopened "wb" as the driver does for a
// binary kind, with the file's sink made after the reopening.
struct PictRun : FrameRun {
  PictRun() : FrameRun(PlotterKind::pict) {
    ctx.files.plot_file_name = dir.file("plotfile");
    ctx.files.plot_file = std::fopen(ctx.files.plot_file_name.c_str(), "w");
    std::fputs("text written before the reopening\n", ctx.files.plot_file);
  }
  void init() {
    treeplot::reopen_plot_file_binary(ctx.files, ctx.program_name);
    sink = std::make_unique<treeplot::FileSink>(ctx.files.plot_file, ctx.files.plot_file_name);
    FrameRun::init();
  }
  std::string file() {
    sink->flush();
    return testkit::read_file(ctx.files.plot_file_name);
  }
  testkit::ScratchDir dir;
};

// Size placeholder 1000, frame and clip region (1, 1, 792, 612) as top,
// left, bottom, right, version 1, comment 130, and the pen size 3 of the
// 2.55 tree line width.
const std::string pict_header =
    std::string(512, '\0') +
    bytes({0x03, 0xE8, 0x00, 0x01, 0x00, 0x01, 0x03, 0x18, 0x02, 0x64, 0x11, 0x01, 0xA0, 0x00,
           0x82, 0x01, 0x00, 0x0A, 0x00, 0x01, 0x00, 0x01, 0x03, 0x18, 0x02, 0x64, 0x07, 0x00,
           0x03, 0x00, 0x03});

TEST(Pict, HeaderReplacesTheTextFileAndIs543Bytes) {
  PictRun run;
  run.init();
  const std::string got = run.file();
  ASSERT_EQ(got.size(), 543u);
  EXPECT_EQ(got, pict_header);
  EXPECT_EQ(got.substr(512, 10),
            bytes({0x03, 0xE8, 0x00, 0x01, 0x00, 0x01, 0x03, 0x18, 0x02, 0x64}));
  EXPECT_EQ(run.sink->offset(), 543u);
}

TEST(Pict, TrailerAndTheRealPictureSize) {
  PictRun run;
  run.init();
  run.plot(up, 100, 100);
  run.plot(down, 200, 100);                            // Line: 9 bytes
  run.change_pen(PenChoice::label_pen);                // PnSize: 5 bytes
  run.finish();
  const std::string got = run.file();
  ASSERT_EQ(got.size(), 543u + 9 + 5 + 5);
  // Everything after the 512-byte file header: 50 bytes.
  EXPECT_EQ(got.substr(512, 2), bytes({0x00, 0x32}));
  EXPECT_EQ(got.substr(514, 543 - 514), pict_header.substr(514));
  EXPECT_EQ(got.substr(got.size() - 5), bytes({0xA0, 0x00, 0x82, 0xFF, 0x00}));
}

TEST(Pict, PictureSizeKeepsItsLow16Bits) {
  PictRun run;
  run.init();
  run.sink->write(std::string(70000, 'x'));  // 70000 bytes of picture
  run.finish();
  const std::string got = run.file();
  // 543 + 70000 + 5 bytes, less the 512 of the file header: 70036, and
  // 70036 - 65536 = 4500 = 0x1194.
  EXPECT_EQ(got.substr(512, 2), bytes({0x11, 0x94}));
  EXPECT_EQ(got.size(), 70548u);
}

// The plot file is made ready through its own descriptor, never by its
// name; a stream that cannot be emptied (here one open only for reading)
// stops the run naming the file.
TEST(Pict, AFileThatDoesNotReopenStopsTheRunNamingIt) {
  PictRun run;
  std::fclose(run.ctx.files.plot_file);
  run.ctx.files.plot_file = std::fopen(run.ctx.files.plot_file_name.c_str(), "r");
  ASSERT_NE(run.ctx.files.plot_file, nullptr);
  try {
    run.init();
    FAIL() << "the reopening did not fail";
  } catch (const treeplot::RunStop& stop) {
    EXPECT_NE(stop.message.find(run.ctx.files.plot_file_name), std::string::npos)
        << stop.message;
    EXPECT_NE(stop.status, 0);
  }
}

TEST(BinaryKinds, APrinterStreamStartsFromAFreshBinaryFile) {
  // The printer streams are binary kinds, and the reopening leaves nothing
  // of what the run driver's text stream held before.
  EXPECT_TRUE(treeplot::device_facts(PlotterKind::epson).binary);
  PictRun run;
  run.init();
  EXPECT_EQ(run.file().find("text written"), std::string::npos);
}

}  // namespace
