// Every row of the device table: its letters, its maker and its facts agree
// with each other and with the menus the table drives. A device added as one
// file and one row is checked here without a line of test of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "base/sink.h"
#include "device_fixture.h"
#include "devices/catalogue.h"
#include "devices/device.h"
#include "testkit.h"

namespace {

using treeplot::DeviceFacts;
using treeplot::PlotterKind;

TEST(DeviceTable, OneRowPerKindWithUniqueLetters) {
  std::set<int> kinds;
  std::set<char> letters;
  std::set<char> preview_letters;
  std::set<std::string> names;
  std::set<std::string> by_name_only;
  for (const DeviceFacts& row : treeplot::device_table()) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(kinds.insert(static_cast<int>(row.kind)).second) << "a kind with two rows";
    EXPECT_TRUE(names.insert(row.name).second) << "a name used twice";
    if (row.letter == '\0') {
      // Reached by name only: nothing for either menu to show or take.
      by_name_only.insert(row.name);
      EXPECT_STREQ(row.menu_line, "");
      EXPECT_EQ(row.preview_letter, '\0');
      EXPECT_FALSE(row.listed_as_preview);
      EXPECT_EQ(row.questions, nullptr);
      continue;
    }
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(row.letter)));
    EXPECT_TRUE(letters.insert(row.letter).second) << "menu letter used twice";
    if (row.preview_letter != '\0') {
      EXPECT_NE(row.preview_letter, 'N') << "N answers: no preview";
      EXPECT_TRUE(preview_letters.insert(row.preview_letter).second);
    }
    EXPECT_EQ(&treeplot::device_facts(row.kind), &row);
  }
  // Every row can be reached: by a menu letter, or by its name and, for a
  // plot file, its extensions.
  for (const std::string& name : by_name_only) {
    EXPECT_EQ(treeplot::device_table().named(name)->name, name);
  }
  // The letters the device menu has always taken, and the preview screens.
  EXPECT_EQ(letters, (std::set<char>{'L', 'J', 'K', 'H', 'I', 'D', 'B', 'E', 'C', 'O', 'T', 'U',
                                     'P', 'X', 'R', 'M', 'F'}));
  EXPECT_EQ(preview_letters, (std::set<char>{'I', 'K', 'D', 'U'}));
}

// Each menu line names its own letter in the ninth column and ends the line.
TEST(DeviceTable, MenuLinesCarryTheirLetter) {
  for (const DeviceFacts& row : treeplot::device_table()) {
    if (row.letter == '\0') continue;  // not in the menu
    const std::string line = row.menu_line;
    ASSERT_GT(line.size(), 10u) << line;
    EXPECT_EQ(line.substr(0, 8), "        ") << line;
    EXPECT_EQ(line[8], row.letter) << line;
    EXPECT_EQ(line.back(), '\n') << line;
  }
}

// The device menu lists every row in table order; each row's letter picks
// that row's device, and a preview letter its screen.
TEST(DeviceTable, TheMenuIsTheTable) {
  for (const DeviceFacts& row : treeplot::device_table()) {
    if (row.letter == '\0') continue;  // tried below: the menu refuses it
    const char screen = row.preview_letter != '\0' ? row.preview_letter : 'N';
    testkit::ScriptedRun run(std::string(1, row.letter) + "\n" + std::string(1, screen) + "\n");
    treeplot::choose_plotter(run.console, run.ctx.device);
    EXPECT_EQ(run.ctx.device.kind, row.kind) << row.letter;
    EXPECT_EQ(run.ctx.device.raster, row.raster) << row.letter;
    EXPECT_EQ(run.ctx.device.preview, row.preview_letter != '\0') << row.letter;
    if (row.preview_letter != '\0') {
      EXPECT_EQ(run.ctx.device.preview_kind, row.kind);
    }
    std::string listed;
    for (const DeviceFacts& each : treeplot::device_table()) listed += each.menu_line;
    EXPECT_NE(run.text().find(listed), std::string::npos);
    // The preview menu lists only the rows marked so, after "N".
    if (row.listed_as_preview) {
      EXPECT_NE(
          run.text().find(std::string("        N         will not be previewed\n") + row.menu_line),
          std::string::npos);
    }
  }
}

// The devices reached by name only are neither listed nor taken: the menu
// is the classic one, and an empty answer is asked again, not read as theirs.
TEST(DeviceTable, NameOnlyDevicesStayOutOfTheMenu) {
  testkit::ScriptedRun run("\nL\nN\n");
  treeplot::choose_plotter(run.console, run.ctx.device);
  EXPECT_EQ(run.ctx.device.kind, PlotterKind::postscript);
  const std::string text = run.text();
  const std::size_t first = text.find("        L ");
  const std::size_t last = text.find("        U ");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(last, std::string::npos);
  // Seventeen lines from L to U, nothing else between them.
  const std::string menu = text.substr(first, text.find('\n', last) + 1 - first);
  EXPECT_EQ(std::count(menu.begin(), menu.end(), '\n'), 17);
  EXPECT_EQ(menu.find("SVG"), std::string::npos);
  // The prompt came twice: the empty line was not an answer.
  std::size_t prompts = 0;
  for (std::size_t at = text.find(" Choose one:"); at != std::string::npos;
       at = text.find(" Choose one:", at + 1)) {
    ++prompts;
  }
  EXPECT_EQ(prompts, 3u);  // device menu twice, preview menu once
}

// Every row's maker makes a device that goes through a whole plot; the
// facts say what the plot may hold.
TEST(DeviceTable, EveryMakerMakesAWorkingDevice) {
  for (const DeviceFacts& row : treeplot::device_table()) {
    SCOPED_TRACE(row.menu_line);
    // A screen device waits for Enter at its end.
    device_fixture::DeviceRun run(row.kind, "\n");
    run.ctx.device.paper_width = 20.0;
    run.ctx.device.paper_height = 20.0;
    run.ctx.device.x_units_per_cm = 10.0;
    run.ctx.device.y_units_per_cm = 10.0;
    // A raster device sets up its strip from its row's raster facts.
    run.ctx.device.raster_width = row.raster ? 200 : 0;
    run.ctx.device.strip_height = row.strip_height;
    run.ctx.device.dump_rows = row.dump_rows;
    run.ctx.device.laserjet_dpi = 300;
    run.widths = {2.0, 1.0, 2.0};
    run.start(2);
    run.plot(device_fixture::up, 10, 10);
    run.plot(device_fixture::down, 100, 150);
    run.change_pen(treeplot::PenChoice::label_pen);
    run.plot(device_fixture::down, 120, 150);
    run.change_pen(treeplot::PenChoice::tree_pen);
    run.finish();
    const std::string file = run.file();
    // The screen and the empty slot have nothing to write yet; every other
    // device that writes a plot file does (a raster device at least its
    // start sequence, though no strip was rendered; the scene its header).
    const bool writes_now = row.writes_plot_file &&
                            row.kind != PlotterKind::user_device;
    EXPECT_EQ(!file.empty(), writes_now) << file.size();
    // A text device writes text: no byte of a binary kind's control range
    // but the terminals' escape, the Tektronix address marks and line ends.
    if (!row.binary) {
      for (char c : file) {
        const unsigned char b = static_cast<unsigned char>(c);
        EXPECT_TRUE(b >= 0x20 || b == '\n' || b == 0x1B || b == 0x1D || b == '\f') << int(b);
      }
    }
    // Printer fonts exactly where the row says so.
    EXPECT_EQ(run.pen().printer_text() != nullptr, row.printer_fonts);
    EXPECT_EQ(run.pen().single_pen(), row.single_pen);
  }
}

// Facts that only some rows have, as the settings menu and the run read them.
TEST(DeviceTable, FactsConsistentWithEachOther) {
  for (const DeviceFacts& row : treeplot::device_table()) {
    SCOPED_TRACE(row.menu_line);
    if (row.raster) {
      EXPECT_GT(row.strip_height, 0);
      EXPECT_GT(row.dump_rows, 0);
      EXPECT_LE(row.dump_rows, row.strip_height);
    } else {
      EXPECT_EQ(row.strip_height, 0);
      EXPECT_EQ(row.dump_rows, 0);
      EXPECT_EQ(row.raster_width, 0);
    }
    if (row.listed_as_preview) {
      EXPECT_NE(row.preview_letter, '\0');
    }
    // Only a preview screen is ever cleared by the settings menu.
    if (row.clears_with_esc_ff) {
      EXPECT_NE(row.preview_letter, '\0');
    }
    EXPECT_NE(row.make, nullptr);
  }
  // One row each for the facts the run and the settings menu test.
  int printer_fonts = 0, pixels = 0, esc_ff = 0, no_file = 0;
  for (const DeviceFacts& row : treeplot::device_table()) {
    printer_fonts += row.printer_fonts;
    pixels += row.margins_in_pixels;
    esc_ff += row.clears_with_esc_ff;
    no_file += !row.writes_plot_file;
  }
  EXPECT_EQ(printer_fonts, 3);  // the PostScript printer, SVG and PDF
  EXPECT_EQ(pixels, 1);         // the ray-tracer scene
  EXPECT_EQ(esc_ff, 1);         // the Tektronix terminal
  EXPECT_EQ(no_file, 1);        // the PC screen
  EXPECT_TRUE(treeplot::device_facts(PlotterKind::postscript).printer_fonts);
  EXPECT_TRUE(treeplot::device_facts(PlotterKind::rayshade).margins_in_pixels);
  EXPECT_TRUE(treeplot::device_facts(PlotterKind::tektronix).clears_with_esc_ff);
  EXPECT_FALSE(treeplot::device_facts(PlotterKind::pc_screen).writes_plot_file);
}

}  // namespace

namespace {

// Every device option reads its example into its record, refuses a value
// no question would take with a line naming it, and is listed once.
TEST(DeviceTable, EveryOptionReadsItsExampleAndRefusesNonsense) {
  std::set<std::string> flags;
  for (const treeplot::DeviceRow& row : treeplot::device_table()) {
    for (const treeplot::DeviceOption& option : row.options) {
      SCOPED_TRACE(option.flag);
      EXPECT_TRUE(flags.insert(option.flag).second) << "an option of two rows";
      EXPECT_EQ(option.flag.rfind("--", 0), 0u);
      EXPECT_FALSE(option.help.empty());
      treeplot::DeviceSettings d;
      EXPECT_EQ(option.read(option.example, d), "");
      treeplot::DeviceSettings untouched;
      const std::string refusal = option.read("nonsense", untouched);
      EXPECT_EQ(refusal.rfind("'nonsense' is not", 0), 0u) << refusal;
    }
  }
}

}  // namespace
