// Each device row's memory budget is what its strip code is given: a
// smaller budget draws the same bytes in more strips, one too small for the
// smallest strip stops the run with a message naming it, and the questions
// and options of a size refuse what the row's budget cannot hold.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "devices/catalogue.h"
#include "run/command_line.h"
#include "run/command_run.h"
#include "run/driver.h"
#include "testkit.h"

namespace {

using treeplot::DeviceRow;
using treeplot::DeviceTable;
using treeplot::PlotterKind;

// The program's devices with the row of `kind` given `budget` bytes.
DeviceTable with_budget(PlotterKind kind, std::size_t budget) {
  std::vector<DeviceRow> rows(treeplot::device_table().begin(), treeplot::device_table().end());
  for (DeviceRow& row : rows) {
    if (row.kind == kind) row.memory_budget(budget);
  }
  return DeviceTable(std::move(rows));
}

const std::string tree = "((Alpha:1,Beta:2):1,(Gamma:1.5,Delta:0.5):0.5,Epsilon:2);\n";

struct Dialogue {
  int status;
  std::string console;
  std::string plot;
};

// A whole dialogue run over `devices`.
Dialogue dialogue(const DeviceTable& devices, const std::string& answers) {
  testkit::ScratchDir dir;
  testkit::write_file("treefile", tree);
  testkit::copy_shipped_font();
  testkit::ScriptedRun run(answers);
  run.ctx.device.devices = &devices;
  int status = 0;
  try {
    treeplot::run(run.ctx);
  } catch (const treeplot::RunStop& stop) {
    status = stop.status;
    run.console.print("%s", stop.message.c_str());
  }
  return Dialogue{status, run.text(), testkit::read_file("plotfile")};
}

// The number of strips the progress table announces: " writing%3ld lines".
int strips_said(const std::string& console) {
  const std::size_t at = console.find(" writing");
  if (at == std::string::npos) return -1;
  return std::stoi(console.substr(at + 8, 3));
}

// The rows of a PCX image: its RLE decoded, row by row.
std::vector<std::string> pcx_rows(const std::string& file) {
  std::vector<std::string> rows;
  if (file.size() < 128) return rows;
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(file[i]); };
  const std::size_t width = at(66) + 256u * at(67);
  const std::size_t height = at(10) + 256u * at(11) - at(6) - 256u * at(7) + 1;
  std::size_t i = 128;
  for (std::size_t r = 0; r < height && i < file.size(); ++r) {
    std::string row;
    while (row.size() < width && i < file.size()) {
      const unsigned char b = at(i++);
      if ((b & 0xC0) == 0xC0 && i < file.size()) {
        row.append(b & 0x3Fu, static_cast<char>(at(i++)));
      } else {
        row.push_back(static_cast<char>(b));
      }
    }
    rows.push_back(row);
  }
  return rows;
}

// A PCX page of 640 x 350 dots: rows of 81 bytes. The program's budget holds
// the page in one strip, and so do 351 rows' worth (350 rows and the spare
// row): the same bytes. 20 rows' worth gives strips of 19 rows (the 20th
// buffer is the spare row), 18 of them and a band of 8 rows; two rows' worth
// strips of one row, 350 of them. The pictures then differ only on rows
// where two strips meet, where the round pen's box leaves a disc's edge row
// to the strip above (the classic rule of every strip boundary): row r of
// the image is page row 350 - r, and strips meet at multiples of 19.
TEST(MemoryBudget, ASmallerRasterBudgetDrawsTheSamePageInMoreStrips) {
  const std::string answers = "P\nN\n1\nY\n";
  const Dialogue whole = dialogue(treeplot::device_table(), answers);
  ASSERT_EQ(whole.status, 0) << whole.console;
  EXPECT_EQ(strips_said(whole.console), 1);
  const std::vector<std::string> whole_rows = pcx_rows(whole.plot);
  ASSERT_EQ(whole_rows.size(), 350u);

  const Dialogue same = dialogue(with_budget(PlotterKind::pcx, 81 * 351), answers);
  EXPECT_EQ(strips_said(same.console), 1);
  EXPECT_EQ(same.plot, whole.plot);

  const struct {
    std::size_t budget;
    int strips;
    int strip_height;
    int most_differing;  // rows: at most one where each two strips meet
  } cases[] = {{81 * 20, 18, 19, 18}, {81 * 2, 350, 1, 349}};
  for (const auto& c : cases) {
    const Dialogue strips = dialogue(with_budget(PlotterKind::pcx, c.budget), answers);
    ASSERT_EQ(strips.status, 0) << strips.console;
    EXPECT_EQ(strips_said(strips.console), c.strips) << c.budget;
    EXPECT_EQ(strips.plot.substr(0, 128), whole.plot.substr(0, 128)) << "the same image header";
    const std::vector<std::string> rows = pcx_rows(strips.plot);
    ASSERT_EQ(rows.size(), whole_rows.size());
    int differing = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (rows[r] == whole_rows[r]) continue;
      ++differing;
      EXPECT_EQ((350 - static_cast<int>(r)) % c.strip_height, 0) << "row " << r;
    }
    EXPECT_LE(differing, c.most_differing) << c.budget;
  }
}

TEST(MemoryBudget, ABudgetBelowTheSmallestStripStopsTheRunNamingIt) {
  const struct {
    PlotterKind kind;
    std::string answers;
    std::size_t budget;
    std::string message;
  } cases[] = {
      {PlotterKind::pcx, "P\nN\n1\nY\n", 161,
       "The raster page cannot be drawn: its smallest strip, 2 rows of 81 bytes, is more than "
       "the device's memory budget of 161 bytes.\n"},
      // The Epson's pass: nine buffers of 961 bytes.
      {PlotterKind::epson, "E\nN\nY\n", 8648,
       "The raster page cannot be drawn: its smallest strip, 9 rows of 961 bytes, is more than "
       "the device's memory budget of 8648 bytes.\n"},
  };
  for (const auto& c : cases) {
    const DeviceTable devices = with_budget(c.kind, c.budget);
    const Dialogue stopped = dialogue(devices, c.answers);
    EXPECT_EQ(stopped.status, -1);
    EXPECT_EQ(stopped.console.substr(stopped.console.size() - c.message.size()), c.message);
    EXPECT_EQ(stopped.plot, "") << "nothing was drawn";
  }
}

// The X bitmap's width is refused where two of its rows exceed its row's
// budget: 252 bytes hold two rows of 126 bytes, a width of 1000 (to 1007).
TEST(MemoryBudget, TheXBitmapSizesFollowItsRowsBudget) {
  const DeviceTable devices = with_budget(PlotterKind::xbitmap, 252);
  const Dialogue drawn = dialogue(devices, "X\nN\n1000\n80\nY\n");
  EXPECT_EQ(drawn.status, 0) << drawn.console;
  EXPECT_EQ(drawn.plot.rfind("#define treeplot_width  1000\n#define treeplot_height    80\n", 0),
            0u);
  const Dialogue asked_again = dialogue(devices, "X\nN\n1008\n1000\n80\nY\n");
  EXPECT_EQ(asked_again.status, 0);
  EXPECT_EQ(testkit::count_of(asked_again.console, "An X resolution of 1008 pixels needs more"),
            1u);
  EXPECT_EQ(asked_again.plot, drawn.plot);
  // The program's own budget takes the wider one.
  EXPECT_EQ(testkit::count_of(dialogue(treeplot::device_table(), "X\nN\n1008\n80\nY\n").console,
                              "needs more"),
            0u);

  for (const auto& [size, refusal] : std::vector<std::pair<std::string, std::string>>{
           {"1000x80", ""},
           {"1008x80",
            "--xbitmap-size: '1008x80' is not a size; accepted: WIDTHxHEIGHT, a width from 1 to "
            "1000 and a height from 1 to 1000000"}}) {
    treeplot::DeviceSettings d;
    d.devices = &devices;
    const DeviceRow& row = devices.row(PlotterKind::xbitmap);
    ASSERT_EQ(row.options.size(), 1u);
    const std::string said = row.options[0].read(size, d);
    EXPECT_EQ(said.empty() ? said : "--xbitmap-size: " + said, refusal);
  }
}

struct Outcome {
  int status;
  std::string err;
};

Outcome run_cli(const DeviceTable& devices, std::vector<std::string> args) {
  args.insert(args.begin(), "treeplot");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream in;
  std::ostringstream out, err;
  treeplot::CommandLineStreams streams{in, out, err};
  const int status =
      treeplot::command_line_main(static_cast<int>(argv.size()), argv.data(), streams, {}, devices);
  return Outcome{status, err.str()};
}

// The figure PNG: a 4 x 5 cm page at 150 dpi is 237 x 296 pixels, rows of
// 948 bytes. Bands of three rows or of one draw the same picture as the
// row's own budget; less than one row stops the run.
TEST(MemoryBudget, TheFigurePngIsDrawnInBandsOfItsRowsBudget) {
  testkit::ScratchDir dir;
  testkit::write_file("tree.nwk", tree);
  const std::vector<std::string> args = {"tree.nwk", "--page", "4x5", "-o"};
  auto with_output = [&](const std::string& name) {
    std::vector<std::string> a = args;
    a.push_back(name);
    return a;
  };
  const Outcome whole = run_cli(treeplot::device_table(), with_output("whole.png"));
  ASSERT_EQ(whole.status, 0) << whole.err;
  const std::string picture = testkit::read_file("whole.png");
  ASSERT_EQ(picture.rfind("\x89PNG\r\n", 0), 0u);
  for (std::size_t budget : {std::size_t{948 * 3}, std::size_t{948}}) {
    const Outcome banded =
        run_cli(with_budget(PlotterKind::png, budget), with_output("banded.png"));
    ASSERT_EQ(banded.status, 0) << banded.err;
    EXPECT_EQ(testkit::read_file("banded.png"), picture) << budget;
  }
  testkit::write_file("earlier.png", "earlier picture");
  const Outcome stopped = run_cli(with_budget(PlotterKind::png, 947), with_output("earlier.png"));
  EXPECT_EQ(stopped.status, -1);
  EXPECT_EQ(stopped.err,
            "treeplot: The PNG cannot be drawn: one row of its 237 pixels takes 948 bytes, more "
            "than the device's memory budget of 947 bytes.\n");
  EXPECT_EQ(testkit::read_file("earlier.png"), "earlier picture");
}

}  // namespace
