// The cairo devices' bytes: the page size each format records, the write
// errors of the sink, a page too large for an image, and the label text
// cairo is given.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/sink.h"
#include "base/stop.h"
#include "device_fixture.h"
#include "devices/cairo_page.h"
#include "devices/catalogue.h"

namespace {

using device_fixture::DeviceRun;
using device_fixture::down;
using device_fixture::up;
using treeplot::PlotterKind;

// A page of `width` x `height` cm in the row's units, one line drawn.
std::string one_line(PlotterKind kind, double width, double height) {
  DeviceRun run(kind);
  treeplot::plotter_parameters(run.console, run.ctx.device);
  run.ctx.device.paper_width = width;
  run.ctx.device.paper_height = height;
  run.widths = {2.0, 1.0, 2.0};
  run.start(2);
  run.plot(up, 10, 10);
  run.plot(down, 100, 150);
  run.finish();
  return run.file();
}

uint32_t big_endian(const std::string& s, std::size_t at) {
  uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}

// US letter is 612 x 792 points; 10 x 30 cm is 283.46 x 850.39 points; at
// 150 dpi 1275 x 1650 and 590.6 x 1771.7 pixels, rounded to 591 x 1772.
TEST(CairoDevices, PageSizeRecordedInEachFormat) {
  const std::string svg = one_line(PlotterKind::svg, 21.59, 27.94);
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("width=\"612pt\" height=\"792pt\""), std::string::npos) << svg.substr(0, 300);
  const std::string tall_svg = one_line(PlotterKind::svg, 10.0, 30.0);
  EXPECT_NE(tall_svg.find("width=\"283.46"), std::string::npos) << tall_svg.substr(0, 300);
  EXPECT_NE(tall_svg.find("height=\"850.39"), std::string::npos);

  const std::string pdf = one_line(PlotterKind::pdf, 21.59, 27.94);
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 612 792 ]"), std::string::npos);
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);

  const std::string png = one_line(PlotterKind::png, 21.59, 27.94);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(big_endian(png, 16), 1275u);
  EXPECT_EQ(big_endian(png, 20), 1650u);
  const std::string tall_png = one_line(PlotterKind::png, 10.0, 30.0);
  EXPECT_EQ(big_endian(tall_png, 16), 591u);
  EXPECT_EQ(big_endian(tall_png, 20), 1772u);
}

// The pen's line lands in the SVG with y turned down the page: (10, 10) and
// (100, 150) points on a 792-point page are (10, 782) and (100, 642).
TEST(CairoDevices, SvgLineTurnsYDownThePage) {
  const std::string svg = one_line(PlotterKind::svg, 21.59, 27.94);
  EXPECT_NE(svg.find("stroke-width:2;stroke-linecap:round;stroke-linejoin:round;"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("d=\"M 10 782 L 100 642 \""), std::string::npos) << svg;
}

// Each pen draws at its own width; a line after a pen change starts where
// the pen stood, and a long run of lines is stroked in pieces that join.
TEST(CairoDevices, PenWidthsAndPiecesOfPath) {
  DeviceRun run(PlotterKind::svg);
  treeplot::plotter_parameters(run.console, run.ctx.device);
  run.widths = {3.0, 0.5, 3.0};
  run.start(2);
  run.plot(up, 10, 10);
  run.plot(down, 20, 10);
  run.change_pen(treeplot::PenChoice::label_pen);
  run.plot(down, 20, 30);
  run.change_pen(treeplot::PenChoice::tree_pen);
  const int lines = treeplot::CairoDevice::segments_per_stroke + 1;
  for (int i = 0; i < lines; ++i) run.plot(down, 21 + i % 2, 40);
  run.finish();
  const std::string svg = run.file();
  EXPECT_NE(svg.find("stroke-width:3;"), std::string::npos) << svg.substr(0, 2000);
  EXPECT_NE(svg.find("stroke-width:0.5;"), std::string::npos);
  EXPECT_NE(svg.find("d=\"M 10 782 L 20 782 \""), std::string::npos);
  EXPECT_NE(svg.find("d=\"M 20 782 L 20 762 \""), std::string::npos);
  // The piece after the first full one goes on from its last point.
  EXPECT_NE(svg.find("d=\"M 22 752 L 21 752 \""), std::string::npos);
  std::size_t paths = 0;
  for (std::size_t at = svg.find("<path"); at != std::string::npos; at = svg.find("<path", at + 1)) {
    ++paths;
  }
  EXPECT_EQ(paths, 4u);
}

// A sink whose destination refuses every byte, as a full disk does.
class FullDisk final : public treeplot::Sink {
 protected:
  void emit(const char*, std::size_t) override {
    throw treeplot::RunStop("\nCannot write the plot file plotfile: No space left on device.\n", 1);
  }
};

// The sink's own stop reaches the run, through cairo's C code, for every
// format: a plot that was not written is never reported as finished.
TEST(CairoDevices, WriteErrorsOfTheSinkStopThePlot) {
  for (PlotterKind kind : {PlotterKind::svg, PlotterKind::pdf, PlotterKind::png}) {
    SCOPED_TRACE(treeplot::device_facts(kind).name);
    DeviceRun run(kind);
    run.sink = std::make_unique<FullDisk>();
    treeplot::plotter_parameters(run.console, run.ctx.device);
    run.widths = {2.0, 1.0, 2.0};
    try {
      run.start(2);
      for (int i = 0; i < 5000; ++i) {
        run.plot(up, i % 500, i % 700);
        run.plot(down, (i * 7) % 600, (i * 3) % 790);
      }
      run.finish();
      run.sink->flush();
      ADD_FAILURE() << "the plot ended as if written";
    } catch (const treeplot::RunStop& stop) {
      EXPECT_EQ(stop.message, "\nCannot write the plot file plotfile: No space left on device.\n");
    }
  }
}

// cairo's image surface stops at 32767 pixels a side: a page of 600 cm at
// 150 dpi (35433 pixels) is refused with a message, not drawn half.
TEST(CairoDevices, PngPageTooLargeIsRefused) {
  DeviceRun run(PlotterKind::png);
  treeplot::plotter_parameters(run.console, run.ctx.device);
  run.ctx.device.paper_height = 600.0;
  try {
    run.start(2);
    ADD_FAILURE() << "a page of 35433 pixels was accepted";
  } catch (const treeplot::RunStop& stop) {
    EXPECT_EQ(stop.message,
              "\nThe PNG page of 1275 x 35433 pixels is larger than 32767 pixels a side; choose a "
              "smaller page or a vector format (SVG, PDF).\n");
    EXPECT_EQ(stop.status, treeplot::bad_input_status);
  }
  EXPECT_TRUE(run.file().empty());
}

// cairo holds coordinates in 24.8 fixed point: 2^23 - 1 = 8388607 points is
// 295931.2 cm. A vector page that long is drawn; one centimetre more is
// refused before anything is drawn or written, for either side.
TEST(CairoDevices, VectorPageBeyondCairosRangeIsRefused) {
  for (PlotterKind kind : {PlotterKind::svg, PlotterKind::pdf}) {
    SCOPED_TRACE(treeplot::device_facts(kind).name);
    const std::string drawn = one_line(kind, 295931.0, 20.0);
    EXPECT_NE(drawn.find(kind == PlotterKind::pdf ? "%%EOF" : "</svg>"), std::string::npos);
    for (const bool wide : {true, false}) {
      DeviceRun run(kind);
      treeplot::plotter_parameters(run.console, run.ctx.device);
      (wide ? run.ctx.device.paper_width : run.ctx.device.paper_height) = 295932.0;
      try {
        run.start(2);
        ADD_FAILURE() << "a page beyond cairo's range was accepted";
      } catch (const treeplot::RunStop& stop) {
        EXPECT_NE(stop.message.find("cm is larger than cairo can draw: at most 295931 cm a side"),
                  std::string::npos)
            << stop.message;
        EXPECT_NE(stop.message.find(wide ? "page of 295932 x 27 cm" : "page of 21 x 295932 cm"),
                  std::string::npos)
            << stop.message;
        EXPECT_EQ(stop.status, treeplot::bad_input_status);
      }
      EXPECT_TRUE(run.file().empty());
    }
  }
}

// A page on which nothing lands, because every line lies beside it or
// there is none, is no picture of the tree: the plot stops rather than
// write an empty page. One line crossing a corner is enough.
TEST(CairoDevices, APageWithNothingOnItIsRefused) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> path;  // the first point is the pen's move
    bool drawn;
  };
  const Case cases[] = {
      {"no line at all", {{10, 10}}, false},
      {"lines left of and above the page",
       {{-500, 10}, {-100, 300}, {-100, 5000}, {300, 5000}},
       false},
      {"a line across a corner", {{-50, 40}, {40, -50}}, true},
      {"a dot on the page", {{30, 30}, {30, 30}}, true},
  };
  for (PlotterKind kind : {PlotterKind::svg, PlotterKind::pdf, PlotterKind::png}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(treeplot::device_facts(kind).name) + ": " + c.what);
      DeviceRun run(kind);
      treeplot::plotter_parameters(run.console, run.ctx.device);
      run.widths = {2.0, 1.0, 2.0};
      run.start(2);
      run.plot(up, c.path[0].first, c.path[0].second);
      for (std::size_t i = 1; i < c.path.size(); ++i) {
        run.plot(down, c.path[i].first, c.path[i].second);
      }
      if (c.drawn) {
        EXPECT_NO_THROW(run.finish());
        EXPECT_FALSE(run.file().empty());
        continue;
      }
      try {
        run.finish();
        ADD_FAILURE() << "an empty page was written";
      } catch (const treeplot::RunStop& stop) {
        EXPECT_NE(stop.message.find("Nothing of the drawing falls on the"), std::string::npos)
            << stop.message;
        EXPECT_NE(stop.status, 0);
      }
    }
  }
}

// A page with no area (a width of 0 typed on the command line) stops the run.
TEST(CairoDevices, EmptyPageIsRefused) {
  for (PlotterKind kind : {PlotterKind::svg, PlotterKind::pdf, PlotterKind::png}) {
    DeviceRun run(kind);
    treeplot::plotter_parameters(run.console, run.ctx.device);
    run.ctx.device.paper_width = 0.0;
    EXPECT_THROW(run.start(2), treeplot::RunStop) << treeplot::device_facts(kind).name;
  }
}

// Printer text: SVG and PDF set it in a named font, PNG keeps strokes.
// A label cairo could not take (a lone byte above 0x7f is no UTF-8) must
// not put the page in an error state.
TEST(CairoDevices, LabelsInANamedFontSurviveAnyBytes) {
  for (PlotterKind kind : {PlotterKind::svg, PlotterKind::pdf}) {
    SCOPED_TRACE(treeplot::device_facts(kind).name);
    DeviceRun run(kind);
    treeplot::plotter_parameters(run.console, run.ctx.device);
    run.widths = {2.0, 1.0, 2.0};
    run.start(1);
    treeplot::PrinterText* text = run.pen().printer_text();
    ASSERT_NE(text, nullptr);
    const char name[] = "Caf\xe9\x01(x)";
    text->show(name, 8, 12.0, 100.0, 100.0, -45.0, "Helvetica");
    text->show(name, 8, 0.0, 100.0, 100.0, 0.0, "Helvetica");  // no size: nothing
    run.plot(up, 0, 0);
    run.plot(down, 50, 50);
    EXPECT_NO_THROW(run.finish());
    EXPECT_FALSE(run.file().empty());
  }
  DeviceRun png(PlotterKind::png);
  EXPECT_EQ(png.pen().printer_text(), nullptr);
}

TEST(CairoDevices, LabelBytesBecomeUtf8) {
  struct Case {
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"Homo_sapiens", "Homo_sapiens"},
      {"Caf\xe9", "Caf\xc3\xa9"},          // Latin-1 e acute
      {"\xff", "\xc3\xbf"},                // the highest byte
      {"a\tb\x01\x7f", "a b  "},           // control characters become blanks
      {std::string("x\0y", 3), "x y"},     // a zero byte does not end the text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(treeplot::label_utf8(c.bytes.data(), static_cast<int>(c.bytes.size())), c.utf8)
        << c.bytes;
  }
}

}  // namespace
