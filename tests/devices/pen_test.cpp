// The pen over a device: the number writers, the dispatch, and each vector
// device's encoding of moves, draws and pen switches, byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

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

using PenRun = device_fixture::DeviceRun;

TEST(DeviceRound, HalvesGoUpAndTheInt32EndsHold) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    int32_t want;
  } cases[] = {
      {2.5, 3},
      {-2.5, -2},
      {0.4, 0},
      {-0.6, -1},
      {1234.5, 1235},
      {2147483646.7, 2147483647},
      {1e300, std::numeric_limits<int32_t>::max()},
      {inf, std::numeric_limits<int32_t>::max()},
      {-1e300, std::numeric_limits<int32_t>::min()},
      {-inf, std::numeric_limits<int32_t>::min()},
      {nan, 0},
      // The largest double below a half: v + 0.5 rounds up to 1 first.
      {0.49999999999999994, 1},
      {-0.5, 0},
      {-0.0, 0},
      {-1.5, -1},
      {-1.5000000000000002, -2},
      // Either side of where the quick path hands over.
      {999999999.4, 999999999},
      {999999999.5, 1000000000},
      {-999999999.6, -1000000000},
      {-1000000000.5, -1000000000},
      {-1000000001.2, -1000000001},
  };
  for (const Case& c : cases) EXPECT_EQ(treeplot::device_round(c.v), c.want) << c.v;
}

TEST(WordWriters, BigEndianTwosComplementLow16Bits) {
  treeplot::StringSink sink;
  sink.put_word(1000);
  sink.put_word(-1);
  sink.put_word(-2);
  sink.put_word(0x12345);  // only the low 16 bits fit a word
  EXPECT_EQ(sink.bytes(), bytes({0x03, 0xE8, 0xFF, 0xFF, 0xFF, 0xFE, 0x23, 0x45}));
  EXPECT_EQ(treeplot::high_byte(637), 0x02);
  EXPECT_EQ(treeplot::low_byte(637), 0x7D);
  EXPECT_EQ(treeplot::high_byte(65535), 0xFF);
  EXPECT_EQ(treeplot::low_byte(65535), 0xFF);
}

TEST(WriteNumber, PlainDecimalsIntoTheSink) {
  treeplot::StringSink sink;
  treeplot::write_number(sink, -42);
  treeplot::write_number(sink, 1023);
  treeplot::write_number(sink, INT32_MIN);
  EXPECT_EQ(sink.bytes(), "-421023-2147483648");
}

// A terminal preview's bytes go to the console and nowhere else; the same
// device drawing the plot writes them into the plot file's sink.
TEST(PlotDispatch, ThePreviewSinkIsTheConsole) {
  PenRun preview(PlotterKind::regis, "", treeplot::DeviceRole::preview);
  preview.plot(down, 5, 6);
  EXPECT_EQ(preview.text(), "P[300,1]V[5,473]");
  EXPECT_EQ(preview.file(), "");
  PenRun plot(PlotterKind::regis);
  plot.plot(down, 5, 6);
  EXPECT_EQ(plot.file(), "P[300,1]V[5,473]");
  EXPECT_EQ(plot.text(), "");
}

// A raster device's pen only sets dots in the strip: outside a rendered
// strip nothing reaches the sink but the start and end sequences, so the
// file of a pen drawing equals the file of no drawing at all.
TEST(PlotDispatch, RasterDevicesWriteNothingThroughThePen) {
  for (const treeplot::DeviceFacts& row : treeplot::device_table()) {
    if (!row.raster) continue;
    auto run_with = [&row](bool draw) {
      PenRun run(row.kind);
      run.ctx.device.raster_width = 200;
      run.ctx.device.strip_height = row.strip_height;
      run.ctx.device.dump_rows = row.dump_rows;
      run.ctx.device.paper_width = 10.0;
      run.ctx.device.paper_height = 10.0;
      run.ctx.device.x_units_per_cm = 20.0;
      run.ctx.device.y_units_per_cm = 20.0;
      run.widths.line_width = 3.0;
      run.start(2);
      if (draw) {
        run.plot(up, 5, 6);
        run.plot(down, 50, 60);
        run.change_pen(PenChoice::label_pen);
      }
      run.finish();
      return run.file();
    };
    const std::string drawn = run_with(true);
    EXPECT_FALSE(drawn.empty()) << row.letter;
    EXPECT_EQ(drawn, run_with(false)) << row.letter;
  }
}

TEST(PlotDispatch, NonFinitePointsNeverReachTheFileAndBreakTheLine) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  PenRun run(PlotterKind::hp7470);
  run.plot(up, 0, 0);
  run.plot(down, nan, 5);
  run.plot(down, 3, -inf);
  run.plot(down, 10, 10);  // reached with a move, not drawn from (0, 0)
  run.plot(down, 20, 20);
  EXPECT_EQ(run.file(), "PU0,0;\nPU10,10;\nPD20,20;\n");
}

TEST(PlotDispatch, NonFinitePointWritesNothingOnAnyVectorDevice) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (PlotterKind kind : {PlotterKind::postscript, PlotterKind::hp7470, PlotterKind::tektronix,
                           PlotterKind::houston, PlotterKind::regis, PlotterKind::fig,
                           PlotterKind::pict, PlotterKind::user_device}) {
    PenRun run(kind);
    run.widths.line_width = 8.0;
    run.plot(down, nan, 1.0);
    run.plot(up, 1.0, std::numeric_limits<double>::infinity());
    EXPECT_EQ(run.file(), "") << static_cast<int>(kind);
  }
}

// A run of points handed to the pen at once (a glyph's) writes what the
// same points one at a time write, on every vector device: with points
// that are not finite inside a run, a run that starts after one, and runs
// of one point.
TEST(PlotDispatch, ARunOfPointsWritesWhatItsPointsWriteOneByOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> xs = {10, 20.5, nan, 30, 40.25, 41, -5, 5000, 12, 13, 14, inf, 15};
  const std::vector<double> ys = {10, 30.5, 1, 20, 35.75, 36, 700, -3, 12, 13, 14, 1, 16};
  const bool draws[] = {false, true, true,  true, false, true, true,
                        true,  true, false, true, true,  true};
  const std::vector<std::vector<std::size_t>> cuts = {{13}, {2, 11}, {3, 1, 9}, {1, 1, 1, 10}};
  for (PlotterKind kind : {PlotterKind::postscript, PlotterKind::hp7470, PlotterKind::tektronix,
                           PlotterKind::houston, PlotterKind::regis, PlotterKind::fig,
                           PlotterKind::pict}) {
    PenRun one(kind);
    one.widths.line_width = 3.0;
    one.start();
    for (std::size_t i = 0; i < xs.size(); ++i) one.plot(draws[i] ? down : up, xs[i], ys[i]);
    one.finish();
    for (const std::vector<std::size_t>& cut : cuts) {
      PenRun runs(kind);
      runs.widths.line_width = 3.0;
      runs.start();
      std::size_t at = 0;
      for (std::size_t n : cut) {
        runs.pen().plot_run(xs.data() + at, ys.data() + at, draws + at, n);
        at += n;
      }
      runs.finish();
      EXPECT_EQ(runs.file(), one.file()) << static_cast<int>(kind) << ", " << cut.size() << " runs";
    }
  }
}

// The same over long random runs, the way a run of glyph points meets the
// devices that take a run in one stretch (PostScript, HP-GL): runs longer
// than one stretch, a pen change before a run whose first point draws
// (PostScript then moves to where the pen stood, which may be off the
// page), and coordinates at the edges of the quick number writers: a
// PostScript field of eight characters (|v| just under 9999.99, a y of
// -1000 and below, which takes a blank before it) and HP-GL numbers of
// five digits and of six, with and without a minus sign.
TEST(PlotDispatch, LongRandomRunsWriteWhatTheirPointsWriteOneByOne) {
  const double edges[] = {0.0,      -0.0,     0.004,    -0.004,  999.994,   999.996,
                          -999.994, -999.996, -1000.0,  9999.98, 9999.99,   -9999.98,
                          -9999.99, 10000.0,  99999.49, 99999.5, -99999.49, -99999.5,
                          1e9,      -1e12,    0.125,    2.675,   612.0,     -5.5};
  std::mt19937_64 rng(2027);
  // Half the runs keep every point on a PostScript page (the stretch is
  // taken only then), the others mix in points far off it.
  auto coordinate = [&](bool on_page) -> double {
    for (;;) {
      double v = 0.0;
      switch (rng() % 4) {
        case 0: v = edges[rng() % (sizeof edges / sizeof edges[0])]; break;
        case 1: v = std::uniform_real_distribution<double>(-1200.0, 1200.0)(rng); break;
        case 2: v = std::uniform_real_distribution<double>(-110000.0, 110000.0)(rng); break;
        default: v = std::uniform_real_distribution<double>(0.0, 800.0)(rng); break;
      }
      if (!on_page || std::fabs(v) < 9999.99) return v;
    }
  };
  for (PlotterKind kind :
       {PlotterKind::postscript, PlotterKind::hp7470, PlotterKind::tektronix, PlotterKind::houston,
        PlotterKind::regis, PlotterKind::fig, PlotterKind::pict}) {
    for (int trial = 0; trial < 20; ++trial) {
      SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " trial " + std::to_string(trial));
      PenRun one(kind);
      PenRun runs(kind);
      for (PenRun* r : {&one, &runs}) {
        r->widths.tree_line_width = 2.0;
        r->widths.label_line_width = 0.5;
        r->start();
      }
      for (int k = 0; k < 12; ++k) {
        if (rng() % 3 == 0) {
          const PenChoice which = rng() % 2 == 0 ? PenChoice::label_pen : PenChoice::tree_pen;
          one.change_pen(which);
          runs.change_pen(which);
        }
        const std::size_t n = 1 + rng() % 150;
        std::vector<double> xs(n);
        std::vector<double> ys(n);
        std::unique_ptr<bool[]> draws(new bool[n]);
        const bool on_page = rng() % 2 == 0;
        for (std::size_t i = 0; i < n; ++i) {
          xs[i] = coordinate(on_page);
          ys[i] = coordinate(on_page);
          draws[i] = rng() % 4 != 0;
        }
        for (std::size_t i = 0; i < n; ++i) one.plot(draws[i] ? down : up, xs[i], ys[i]);
        runs.pen().plot_run(xs.data(), ys.data(), draws.get(), n);
      }
      one.finish();
      runs.finish();
      ASSERT_EQ(runs.file(), one.file());
    }
  }
}

TEST(PostscriptPen, MovesStrokeAndLinesUseTheRealCoordinates) {
  PenRun run(PlotterKind::postscript);
  run.plot(up, 100, 200);
  run.plot(down, 1.5, -2.25);
  run.plot(down, 12345.678, 0.004);
  EXPECT_EQ(run.file(),
            "stroke   100.00  200.00 moveto\n"
            "    1.50   -2.25 lineto\n"
            "12345.68    0.00 lineto\n");
}

TEST(PostscriptPen, ANumberThatFillsItsFieldIsKeptApartFromWhatPrecedesIt) {
  struct Case {
    PenAction action;
    double x, y;
    const char* want;
  } cases[] = {
      {up, 1, -999.99, "stroke     1.00 -999.99 moveto\n"},
      {up, 1, -1000, "stroke     1.00 -1000.00 moveto\n"},
      {down, 12345678.9, 10000, "12345678.90 10000.00 lineto\n"},
      {down, -0.001, 9999.994, "   -0.00 9999.99 lineto\n"},
      {down, 2, 9999.995, "    2.00 10000.00 lineto\n"},
      {down, 3, 1e9, "    3.00 1000000000.00 lineto\n"},
  };
  for (const Case& c : cases) {
    PenRun run(PlotterKind::postscript);
    if (c.action == down) run.plot(up, 0, 0);
    run.plot(c.action, c.x, c.y);
    const std::string file = run.file();
    const std::string last = file.substr(file.rfind('\n', file.size() - 2) + 1);
    EXPECT_EQ(c.action == down ? last : file, c.want) << c.y;
  }
}

TEST(PostscriptPen, LabelWidthThatFillsItsFieldStaysApartFromStroke) {
  // A fixed scale of 10000 cm per unit makes label strokes 10771.65 points
  // wide; "stroke10771.65" would be one name the printer does not know.
  struct Case {
    double width;
    const char* want;
  } cases[] = {
      {10771.65, " stroke 10771.65 setlinewidth \n1 setlinecap 1 setlinejoin \n"},
      {-1234.5, " stroke -1234.50 setlinewidth \n1 setlinecap 1 setlinejoin \n"},
      {99999.994, " stroke 99999.99 setlinewidth \n1 setlinecap 1 setlinejoin \n"},
      {9999.99, " stroke 9999.99 setlinewidth \n1 setlinecap 1 setlinejoin \n"},
      {-999.99, " stroke -999.99 setlinewidth \n1 setlinecap 1 setlinejoin \n"},
      {0.4, " stroke    0.40 setlinewidth \n1 setlinecap 1 setlinejoin \n"},
  };
  for (const Case& c : cases) {
    PenRun run(PlotterKind::postscript);
    run.widths.label_line_width = c.width;
    run.change_pen(PenChoice::label_pen);
    EXPECT_EQ(run.file(), c.want) << c.width;
  }
}

TEST(PlainPlotterPens, WholeNumbersWithMinusSigns) {
  struct Case {
    PlotterKind kind;
    PenAction action;
    double x, y;
    const char* want;
  } cases[] = {
      {PlotterKind::hp7470, down, 1234.5, 0.4, "PD1235,0;\n"},
      {PlotterKind::hp7470, up, -3.2, 11.5, "PU-3,12;\n"},
      {PlotterKind::houston, up, 100, 200, "U 100,200\n"},
      {PlotterKind::houston, down, -2.5, -7.6, "D -2,-8\n"},
  };
  for (const Case& c : cases) {
    PenRun run(c.kind);
    run.plot(c.action, c.x, c.y);
    EXPECT_EQ(run.file(), c.want);
  }
}

TEST(ChangePen, SwitchesTheWidthAndWritesEachDevicesText) {
  struct Case {
    PlotterKind kind;
    PenChoice which;
    std::string want;
  } cases[] = {
      {PlotterKind::hp7470, PenChoice::label_pen, "SP2;\n"},
      {PlotterKind::hp7470, PenChoice::tree_pen, "SP1;\n"},
      {PlotterKind::postscript, PenChoice::tree_pen,
       "stroke     1.50 setlinewidth \n 1 setlinecap 1 setlinejoin \n"},
      {PlotterKind::postscript, PenChoice::label_pen,
       " stroke    0.40 setlinewidth \n1 setlinecap 1 setlinejoin \n"},
      // Pen size 0.4 rounds to 0, which QuickDraw would not draw: 1.
      {PlotterKind::pict, PenChoice::label_pen, bytes({0x07, 0x00, 0x01, 0x00, 0x01})},
      {PlotterKind::pict, PenChoice::tree_pen, bytes({0x07, 0x00, 0x02, 0x00, 0x02})},
      {PlotterKind::tektronix, PenChoice::label_pen, ""},
      {PlotterKind::regis, PenChoice::label_pen, ""},
      {PlotterKind::houston, PenChoice::label_pen, ""},
      {PlotterKind::fig, PenChoice::label_pen, ""},
      {PlotterKind::user_device, PenChoice::label_pen, ""},
  };
  for (const Case& c : cases) {
    PenRun run(c.kind);
    run.widths.tree_line_width = 1.5;
    run.widths.label_line_width = 0.4;
    run.change_pen(c.which);
    EXPECT_EQ(run.file(), c.want) << static_cast<int>(c.kind);
    EXPECT_EQ(run.widths.line_width, c.which == PenChoice::tree_pen ? 1.5 : 0.4);
  }
}

TEST(TektronixPen, SendsOnlyTheAddressBytesThatChanged) {
  PenRun run(PlotterKind::tektronix);
  run.plot(up, 100, 200);
  EXPECT_EQ(run.file(), bytes({0x1D, '&', 'h', '#', 'D'}));
  run.plot(down, 101, 200);
  EXPECT_EQ(run.file(), bytes({0x1D, '&', 'h', '#', 'D', 'E'}));
  run.plot(down, 130, 200);  // high x changed: low y goes again
  EXPECT_EQ(run.file(), bytes({0x1D, '&', 'h', '#', 'D', 'E', 'h', '$', 'B'}));
}

TEST(TektronixPen, PointsOffTheScreenAreBroughtToItsEdge) {
  struct Case {
    double x, y;
    std::string want;
  } cases[] = {
      {-5, 2000, "8l @"},     // (0, 780)
      {5000, -3, " `?_"},     // (1023, 0)
      {1023.4, 780.4, "8l?_"},  // the last addressable point itself
      {-1e12, -1e12, " ` @"},
  };
  for (const Case& c : cases) {
    PenRun run(PlotterKind::tektronix);
      run.plot(down, c.x, c.y);
    const std::string got = run.file();
    EXPECT_EQ(got, c.want) << c.x << "," << c.y;
    for (char b : got) {
      EXPECT_GE(static_cast<unsigned char>(b), 0x20);
      EXPECT_LE(static_cast<unsigned char>(b), 0x7F);
    }
  }
}

TEST(TektronixPen, DrawsOnTheConsoleWhilePreviewing) {
  PenRun run(PlotterKind::tektronix, "", treeplot::DeviceRole::preview);
  run.plot(up, 100, 200);
  EXPECT_EQ(run.text(), bytes({0x1D, '&', 'h', '#', 'D'}));
  EXPECT_EQ(run.file(), "");
}

TEST(RegisPen, PositionThenVectorThreeToALine) {
  PenRun run(PlotterKind::regis);
  run.plot(down, 10, 10);  // from where the terminal's cursor stands after the start
  EXPECT_EQ(run.file(), "P[300,1]V[10,469]");
  run.plot(up, 20, 479);  // a move writes nothing
  run.plot(down, 30, 480);
  run.plot(down, 40, -1);
  run.plot(down, 50, 0);
  EXPECT_EQ(run.file(),
            "P[300,1]V[10,469]P[20,0]V[30,1]P[30,1]V[40,480]\n"
            "P[40,480]V[50,479]");
  // One line on this text line so far: two more end it.
  run.plot(down, 60, 10);
  run.plot(down, 70, 10);
  EXPECT_EQ(run.file(),
            "P[300,1]V[10,469]P[20,0]V[30,1]P[30,1]V[40,480]\n"
            "P[40,480]V[50,479]P[50,479]V[60,469]P[60,469]V[70,469]\n");
}

TEST(FigPen, PolylineAndTwoRoundEnds) {
  PenRun run(PlotterKind::fig);
  run.widths.line_width = 2.6;
  run.plot(up, 100, 200);
  EXPECT_EQ(run.file(), "");
  run.plot(down, 150, 250);
  EXPECT_EQ(run.file(),
            "2 1 0     4 0 0 0 0 0.000 0 0\n"
            "  100  406  150  356 9999 9999\n"
            "1 3 0  1 0 0 0 21 0.00 1 0.0   100  406    1     1   100  406  406 349\n"
            "1 3 0  1 0 0 0 21 0.00 1 0.0   150  356    1     1   150  356  356 349\n");
  // The next line starts where this one ended.
  run.plot(down, 160, 260);
  EXPECT_NE(run.file().find("\n  150  356  160  346 9999 9999\n"), std::string::npos);
}

// A negative line width (a negative character height) is drawn at its size:
// fig2dev refuses a thickness or a radius below 0.
TEST(FigPen, NegativeWidthIsDrawnAtItsSize) {
  PenRun run(PlotterKind::fig);
  run.widths.line_width = -2.6;
  run.plot(up, 100, 200);
  run.plot(down, 150, 250);
  EXPECT_EQ(run.file(),
            "2 1 0     4 0 0 0 0 0.000 0 0\n"
            "  100  406  150  356 9999 9999\n"
            "1 3 0  1 0 0 0 21 0.00 1 0.0   100  406    1     1   100  406  406 349\n"
            "1 3 0  1 0 0 0 21 0.00 1 0.0   150  356    1     1   150  356  356 349\n");
}

TEST(FigPen, ColumnsAreFivePlacesAndAFullOneIsKeptApart) {
  // "%5ld" columns; a number of five characters or more gets a blank before
  // it. Points on both sides of every width change, y flipped to 606 - y.
  const long values[] = {0, 7, -1, -9, -99, -999, -1000, 9999, 10000, 99999, 100000, -12345, 606, 1606};
  for (long a : values) {
    for (long b : values) {
      PenRun run(PlotterKind::fig);
      run.widths.line_width = 0.0;
      run.plot(up, static_cast<double>(a), static_cast<double>(606 - b));
      run.plot(down, static_cast<double>(b), static_cast<double>(606 - a));
      auto cols = [](std::initializer_list<long> vs) {
        std::string text;
        for (long v : vs) {
          char field[32];
          std::snprintf(field, sizeof field, "%5ld", v);
          if (!text.empty() && field[0] != ' ') text += ' ';
          text += field;
        }
        return text;
      };
      const std::string want = "2 1 0     1 0 0 0 0 0.000 0 0\n" + cols({a, b, b, a}) + " 9999 9999\n" +
                               "1 3 0  1 0 0 0 21 0.00 1 0.0 " + cols({a, b, 0}) + " " + cols({0}) +
                               " " + cols({a, b, b}) + " 349\n" + "1 3 0  1 0 0 0 21 0.00 1 0.0 " +
                               cols({b, a, 0}) + " " + cols({0}) + " " + cols({b, a, a}) + " 349\n";
      EXPECT_EQ(run.file(), want) << a << " " << b;
    }
  }
}

// A PICT run on a 792-unit-high page, so y flips to 792 - y.
struct PictRun : PenRun {
  explicit PictRun(double width) : PenRun(PlotterKind::pict) {
    ctx.device.paper_height = 792.0;
    ctx.device.y_units_per_cm = 1.0;
    widths.line_width = width;
  }
};

std::string pen_size(int s) { return bytes({0x07, 0x00, s, 0x00, s}); }

std::string line(int v0, int h0, int v1, int h1) {
  std::string s(1, '\x20');
  for (int w : {v0, h0, v1, h1}) s += bytes({(w >> 8) & 0xFF, w & 0xFF});
  return s;
}

TEST(PictPen, ThickPenIsNarrowedForSlantingLines) {
  PictRun run(8.0);
  run.plot(up, 10, 10);
  run.plot(down, 50, 10);    // horizontal: 8
  run.plot(down, 80, 40);    // 45 degrees: 8 * sqrt(2) / 2 = 5.66 -> 6
  run.plot(down, 80, 100);   // vertical: 8 again
  run.plot(down, 80, 120);   // same size: no PnSize
  const std::string want = pen_size(8) + line(782, 10, 782, 50) + pen_size(6) +
                           line(782, 50, 752, 80) + pen_size(8) + line(752, 80, 692, 80) +
                           line(692, 80, 672, 80);
  EXPECT_EQ(run.file(), want);
  EXPECT_EQ(run.sink->offset(), want.size());
}

TEST(PictPen, ThinPenWritesNoPenSize) {
  PictRun run(5.0);
  run.plot(up, 10, 10);
  run.plot(down, 40, 40);
  EXPECT_EQ(run.file(), line(782, 10, 752, 40));
}

TEST(PictPen, LineOfNoLengthKeepsThePenSize) {
  PictRun run(8.0);
  run.plot(up, 10, 10);
  run.plot(down, 40, 40);  // 45 degrees: size 6
  run.plot(down, 40, 40);  // no length, no slant: no PnSize
  run.plot(down, 70, 70);  // 45 degrees again: size 6 is still in effect
  EXPECT_EQ(run.file(), pen_size(6) + line(782, 10, 752, 40) + line(752, 40, 752, 40) +
                            line(752, 40, 722, 70));
}

TEST(PictPen, NegativeCoordinatesAreTwosComplementWords) {
  PictRun run(1.0);
  run.plot(up, -1, 793);
  run.plot(down, 0, 792);
  EXPECT_EQ(run.file(), bytes({0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
}

TEST(PictPen, AfterAPenSwitchTheNextThickLineSetsItsSizeAgain) {
  // change_pen puts its own size in effect; a line whose size matches the
  // one chosen before the switch must still write it.
  PictRun run(8.0);
  run.widths.tree_line_width = 8.0;
  run.widths.label_line_width = 2.0;
  run.plot(up, 10, 10);
  run.plot(down, 50, 10);
  run.change_pen(PenChoice::label_pen);
  run.change_pen(PenChoice::tree_pen);
  run.plot(down, 90, 10);
  EXPECT_EQ(run.file(), pen_size(8) + line(782, 10, 782, 50) + pen_size(2) + pen_size(8) +
                            pen_size(8) + line(782, 50, 782, 90));
}

TEST(PictPen, PenSizeAtTheStartAndAtASwitchIsAtLeastOne) {
  // A negative character height or fixed scale gives negative line widths;
  // QuickDraw takes a pen size below 1 as no pen at all.
  struct Case {
    double tree, label;
    int start, label_size, tree_size;
  } cases[] = {
      {-12.0, -3.4, 1, 1, 1},
      {-0.4, 0.3, 1, 1, 1},
      {0.6, -27.0, 1, 1, 1},
      {3.0, 0.0, 3, 1, 3},
      {2.5, 1.5, 3, 2, 3},
  };
  for (const Case& c : cases) {
    PictRun run(c.tree);
    run.widths.tree_line_width = c.tree;
    run.widths.label_line_width = c.label;
    run.start();
    const std::size_t header = run.file().size();
    run.change_pen(PenChoice::label_pen);
    run.change_pen(PenChoice::tree_pen);
    const std::string file = run.file();
    EXPECT_EQ(file.substr(header - 5, 5), pen_size(c.start)) << c.tree;
    EXPECT_EQ(file.substr(header), pen_size(c.label_size) + pen_size(c.tree_size)) << c.tree;
  }
}

}  // namespace
