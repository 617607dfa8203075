// The device catalogue: the device and preview menus, every device's facts
// after plotter_parameters, and the resolution questions.
#include "devices/catalogue.h"

#include <gtest/gtest.h>

#include <string>

#include "preview/fake_screen.h"
#include "preview/screen.h"
#include "run/context.h"
#include "base/stop.h"
#include "dialogue_texts.h"
#include "testkit.h"

namespace treeplot {
namespace {

using K = PlotterKind;
using testkit::ScriptedRun;

using testkit::device_menu;
using testkit::preview_menu;

const std::string& choose = testkit::choose_one;

// Builds the expected text for a prompt shown n times; an n of 0 gives an empty string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// L answers the device menu and N declines a preview. The whole console text is compared, so a
// changed blank or line end in either menu fails here, as does a change to the three line ends
// that close the dialogue.
TEST(ChoosePlotter, WholeDialogueText) {
  ScriptedRun run("L\nN\n");
  choose_plotter(run.ctx.console, run.ctx.device);
  EXPECT_EQ(run.text(), device_menu + choose + preview_menu + choose + "\n\n\n");
  EXPECT_EQ(run.ctx.device.kind, K::postscript);
  EXPECT_FALSE(run.ctx.device.raster);
  EXPECT_FALSE(run.ctx.device.preview);
}

TEST(ChoosePlotter, EveryLetterSelectsItsDevice) {
  struct Case {
    const char* answer;
    PlotterKind kind;
    bool raster;
  };
  const Case cases[] = {
      {"L", K::postscript, false}, {"M", K::pict, false},       {"R", K::rayshade, false},
      {"J", K::laserjet, true},    {"K", K::tektronix, false},  {"H", K::hp7470, false},
      {"I", K::pc_screen, false},  {"D", K::regis, false},      {"B", K::houston, false},
      {"E", K::epson, true},       {"C", K::prowriter, true},   {"O", K::okidata, true},
      {"T", K::toshiba, true},     {"P", K::pcx, true},         {"X", K::xbitmap, true},
      {"F", K::fig, false},        {"U", K::user_device, false},
      // Lower case, and only the first character of the line counts.
      {"l", K::postscript, false}, {"Laser", K::postscript, false}, {"x11", K::xbitmap, true},
  };
  for (const Case& c : cases) {
    // The N after each device answer declines the preview; without it the input would run out and
    // choose_plotter would throw.
    ScriptedRun run(std::string(c.answer) + "\nN\n");
    choose_plotter(run.ctx.console, run.ctx.device);
    EXPECT_EQ(run.ctx.device.kind, c.kind) << c.answer;
    EXPECT_EQ(run.ctx.device.raster, c.raster) << c.answer;
    // The raster flag lives both in the settings and in the catalogue's facts, and the two must
    // agree for the chosen kind.
    EXPECT_EQ(run.ctx.device.raster, device_facts(c.kind).raster) << c.answer;
  }
}

TEST(ChoosePlotter, WrongAnswersOnlyRepeatThePrompt) {
  // An empty line, an unknown letter, a digit, a blank and N (a preview
  // answer, not a device) are all passed over with the prompt alone.
  ScriptedRun run("\nZ\n7\n \nN\nh\nN\n");
  choose_plotter(run.ctx.console, run.ctx.device);
  EXPECT_EQ(run.ctx.device.kind, K::hp7470);
  // Six prompts: five for the answers passed over and one for the h that is taken. The last N then
  // answers the preview menu, which is printed once with a prompt of its own.
  EXPECT_EQ(run.text(), device_menu + repeat(choose, 6) + preview_menu + choose + "\n\n\n");
}

TEST(ChoosePlotter, PreviewScreens) {
  struct Case {
    const char* answers;  // after the device answer
    bool preview;
    // With no preview the kind is still checked, and reads postscript.
    PlotterKind screen;
    // How often the preview prompt appears, one for each line read: M, L, the empty line and k
    // make 4 in the last row.
    int prompts;
  };
  const Case cases[] = {
      {"N\n", false, K::postscript, 1},       {"n\n", false, K::postscript, 1},
      {"I\n", true, K::pc_screen, 1},         {"i\n", true, K::pc_screen, 1},
      {"K\n", true, K::tektronix, 1},         {"D\n", true, K::regis, 1},
      {"u\n", true, K::user_device, 1},
      // M is a device, not a screen; L neither.
      {"M\nL\n\nk\n", true, K::tektronix, 4},
  };
  for (const Case& c : cases) {
    // The printer is E in each case, so the later check on kind shows that picking a screen does
    // not replace the chosen device.
    ScriptedRun run(std::string("E\n") + c.answers);
    choose_plotter(run.ctx.console, run.ctx.device);
    EXPECT_EQ(run.ctx.device.preview, c.preview) << c.answers;
    EXPECT_EQ(run.ctx.device.preview_kind, c.screen) << c.answers;
    EXPECT_EQ(run.ctx.device.kind, K::epson) << c.answers;
    EXPECT_EQ(run.text(), device_menu + choose + preview_menu + repeat(choose, c.prompts) +
                              "\n\n\n")
        << c.answers;
  }
}

TEST(ChoosePlotter, EndOfInputStopsTheRun) {
  // Input ends in four places: before a device answer, after a refused one, before a preview
  // answer, and after M, which the preview menu refuses. Each must throw instead of prompting
  // forever.
  for (const char* answers : {"", "Q\n", "L\n", "L\nM\n"}) {
    ScriptedRun run(answers);
    EXPECT_THROW(choose_plotter(run.ctx.console, run.ctx.device), RunStop) << answers;
  }
}

// Every device's facts after plotter_parameters, for the kinds that ask a
// question with the answer that keeps the table's values.
TEST(PlotterParameters, EveryDeviceTable) {
  struct Case {
    PlotterKind kind;
    const char* answers;
    bool single_pen;
    // Units per centimetre, then the surface in centimetres, or in pixels where the units are 1.
    // The values are compared almost to the last bit, so 28.346456693 must stay that rounded
    // literal in the catalogue: 72 / 2.54 computed in full differs from the eleventh significant
    // digit on and would fail.
    double x_units, y_units, width, height;
    // All three are 0 for the kinds that do not draw in raster strips.
    int raster_width, strip_height, dump_rows;
  };
  const Case cases[] = {
      {K::postscript, "", false, 28.346456693, 28.346456693, 21.59, 27.94, 0, 0, 0},
      {K::hp7470, "", false, 400, 400, 24.0, 18.0, 0, 0, 0},
      {K::tektronix, "", true, 50, 50, 20.46, 15.6, 0, 0, 0},
      {K::pc_screen, "", true, 25, 480 / 17.5, 25.0, 17.5, 0, 0, 0},
      {K::houston, "", false, 100, 100, 24.5, 17.5, 0, 0, 0},
      {K::regis, "", true, 30, 30, 25.0, 15.0, 0, 0, 0},
      {K::epson, "", false, 47.244, 28.346, 18.7, 22.0, 960, 8, 1},
      {K::okidata, "", false, 56.692, 28.346, 19.0, 22.0, 1100, 8, 1},
      {K::fig, "", false, 31.011, 29.78, 25.4, 20.32, 0, 0, 0},
      {K::prowriter, "", false, 28.346, 28.346, 22.3, 26.0, 640, 8, 1},
      {K::toshiba, "", false, 70.866, 70.866, 19.0, 25.0, 1350, 24, 4},
      {K::pcx, "3\n", false, 1024 / 21.16, 768 / 15.88, 21.16, 15.88, 1024, 10, 10},
      {K::laserjet, "3\n", false, 118.11023622, 118.11023622, 21.59, 27.94, 2550, 20, 20},
      {K::pict, "", false, 28.346456693, 28.346456693, 19.05, 25.4, 0, 0, 0},
      {K::rayshade, "Y\n", false, 1, 1, 512, 512, 0, 0, 0},
      {K::xbitmap, "640\n480\n", false, 1, 1, 640, 480, 640, 10, 10},
      {K::user_device, "", true, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ScriptedRun run(c.answers);
    DeviceSettings& d = run.ctx.device;
    // The kind is set directly, without the menus, so the scripted answers hold only what the
    // device itself asks.
    d.kind = c.kind;
    d.origin_x = 3.0;  // left over from an earlier preview
    d.origin_y = 4.0;
    FakeScreen screen(adapter_vga);  // only a screen device draws on it
    plotter_parameters(run.ctx.console, run.ctx.device, &screen);
    // The menu line serves as the label that tells which row of the table failed.
    const std::string name = device_facts(c.kind).menu_line;
    EXPECT_EQ(device_facts(c.kind).single_pen, c.single_pen) << name;
    EXPECT_DOUBLE_EQ(d.x_units_per_cm, c.x_units) << name;
    EXPECT_DOUBLE_EQ(d.y_units_per_cm, c.y_units) << name;
    EXPECT_DOUBLE_EQ(d.paper_width, c.width) << name;
    EXPECT_DOUBLE_EQ(d.paper_height, c.height) << name;
    EXPECT_EQ(d.raster_width, c.raster_width) << name;
    EXPECT_EQ(run.ctx.device.strip_height, c.strip_height) << name;
    EXPECT_EQ(run.ctx.device.dump_rows, c.dump_rows) << name;
    // The origin goes back to 0 for each kind in the table, the user device included, although
    // that one sets no surface or units.
    EXPECT_EQ(d.origin_x, 0.0) << name;
    EXPECT_EQ(d.origin_y, 0.0) << name;
    // Guards the lookup itself: the facts returned must carry the kind asked for, so a row out of
    // place in the catalogue is caught.
    EXPECT_EQ(device_facts(c.kind).kind, c.kind) << name;
  }
}

// Multiplies the surface by the units to get the full extent in device steps: 21.59 cm at
// 28.346456693 gives 612 and 20.46 cm at 50 gives 1023. The units are rounded decimals, so the
// product is only near the whole number and a tolerance of 1e-6 is allowed.
TEST(PlotterParameters, SurfacesInDeviceUnits) {
  struct Case {
    PlotterKind kind;
    double x, y;
  };
  const Case cases[] = {{K::postscript, 612, 792}, {K::hp7470, 9600, 7200},
                        {K::tektronix, 1023, 780}, {K::houston, 2450, 1750},
                        {K::regis, 750, 450},      {K::pict, 540, 720}};
  for (const Case& c : cases) {
    ScriptedRun run;
    run.ctx.device.kind = c.kind;
    plotter_parameters(run.ctx.console, run.ctx.device);
    const DeviceSettings& d = run.ctx.device;
    EXPECT_NEAR(d.paper_width * d.x_units_per_cm, c.x, 1e-6) << device_facts(c.kind).letter;
    EXPECT_NEAR(d.paper_height * d.y_units_per_cm, c.y, 1e-6) << device_facts(c.kind).letter;
  }
}

TEST(PlotterParameters, BinaryStreamsAndSinglePenFlags) {
  // A kind added to the catalogue has to be added by hand to one of these two lists, as nothing
  // here walks over the kinds.
  const PlotterKind binary[] = {K::epson, K::okidata, K::prowriter, K::toshiba,
                                K::pcx,   K::laserjet, K::pict};
  const PlotterKind text[] = {K::postscript, K::hp7470, K::tektronix, K::pc_screen,
                              K::houston,    K::regis,  K::fig,       K::rayshade,
                              K::xbitmap,    K::user_device};
  for (PlotterKind k : binary) EXPECT_TRUE(device_facts(k).binary) << device_facts(k).letter;
  for (PlotterKind k : text) EXPECT_FALSE(device_facts(k).binary) << device_facts(k).letter;
  // Compared as text and not as pointers; the padding blanks and the line end belong to the line,
  // since the menu's columns depend on them.
  EXPECT_STREQ(device_facts(K::xbitmap).menu_line,
               "        X         X Bitmap format                         \n");
  EXPECT_STREQ(device_facts(K::fig).menu_line,
               "        F         FIG 2.0 format                          \n");
}

// The preview runs plotter_parameters for its screen and restores only the
// surface and units afterwards: the chosen printer's raster fields must not
// be wiped by a screen that has none.
TEST(PlotterParameters, AScreenLeavesTheRasterFieldsAlone) {
  ScriptedRun run;
  DeviceSettings& d = run.ctx.device;
  d.kind = K::toshiba;
  plotter_parameters(run.ctx.console, run.ctx.device);
  // The same settings record is used again on purpose. With a fresh one the raster fields would
  // start at 0 and the test could not tell whether the screen had left them alone.
  d.kind = K::tektronix;
  plotter_parameters(run.ctx.console, run.ctx.device);
  // The surface is now the Tektronix's, while 1350, 24 and 4 below are still the Toshiba's.
  EXPECT_DOUBLE_EQ(d.paper_width, 20.46);
  EXPECT_EQ(d.raster_width, 1350);
  EXPECT_EQ(run.ctx.device.strip_height, 24);
  EXPECT_EQ(run.ctx.device.dump_rows, 4);
  d.kind = K::user_device;  // a preview on the empty slot sets nothing
  plotter_parameters(run.ctx.console, run.ctx.device);
  EXPECT_DOUBLE_EQ(d.paper_width, 20.46);
  EXPECT_DOUBLE_EQ(d.x_units_per_cm, 50.0);
}

// The zeros are those of a fresh record. This kind does not write the surface or units, so after
// another device's set-up the earlier values would remain, as the test above shows.
TEST(PlotterParameters, UserDeviceFromTheMenuLeavesEverythingZero) {
  ScriptedRun run("U\nN\n");
  choose_plotter(run.ctx.console, run.ctx.device);
  plotter_parameters(run.ctx.console, run.ctx.device);
  const DeviceSettings& d = run.ctx.device;
  EXPECT_EQ(d.kind, K::user_device);
  EXPECT_TRUE(device_facts(d.kind).single_pen);
  EXPECT_EQ(d.paper_width, 0.0);
  EXPECT_EQ(d.paper_height, 0.0);
  EXPECT_EQ(d.x_units_per_cm, 0.0);
  EXPECT_EQ(d.y_units_per_cm, 0.0);
  EXPECT_EQ(d.raster_width, 0);
}

const std::string laserjet_question =
    "Please select Laserjet resolution\n\n"
    "1:  75 DPI\n2:  150 DPI\n3:  300 DPI\n\n";

TEST(LaserjetQuestion, Resolutions) {
  struct Case {
    const char* answers;
    // The page is 21.59 cm, or 8.5 inches, wide, and the dots are cut to a whole number: 8.5 x 75
    // = 637.5 becomes 637, while 8.5 x 150 = 1275 and 8.5 x 300 = 2550 come out even.
    int width;
    // Dots per centimetre, the resolution divided by 2.54: 75 / 2.54 = 29.5275590551. The literals
    // are rounded, hence the tolerance of 1e-9 below.
    double units;
    int dpi;
  };
  const Case cases[] = {
      {"1\n", 637, 29.527559055, 75},
      {"2\n", 1275, 59.05511811, 150},
      {"3\n", 2550, 118.11023622, 300},
      // Anything else is read again silently.
      {"0\n4\nx\n\n2 dots\n", 1275, 59.05511811, 150},
  };
  for (const Case& c : cases) {
    ScriptedRun run(c.answers);
    run.ctx.device.kind = K::laserjet;
    plotter_parameters(run.ctx.console, run.ctx.device);
    const DeviceSettings& d = run.ctx.device;
    // The whole text is the question once, so the four refused lines of the last case added
    // neither a message nor a second prompt. The line "2 dots" is taken as 2.
    EXPECT_EQ(run.text(), laserjet_question) << c.answers;
    EXPECT_EQ(d.raster_width, c.width) << c.answers;
    EXPECT_NEAR(d.x_units_per_cm, c.units, 1e-9) << c.answers;
    EXPECT_NEAR(d.y_units_per_cm, c.units, 1e-9) << c.answers;
    EXPECT_EQ(d.laserjet_dpi, c.dpi) << c.answers;
    EXPECT_DOUBLE_EQ(d.paper_width, 21.59) << c.answers;
  }
}

TEST(LaserjetQuestion, EndOfInputStops) {
  // The 5 is no valid choice, so the question is still open when the input ends, and the run must
  // stop instead of falling back on a default resolution.
  ScriptedRun run("5\n");
  run.ctx.device.kind = K::laserjet;
  EXPECT_THROW(plotter_parameters(run.ctx.console, run.ctx.device), RunStop);
}

TEST(PcxQuestion, Resolutions) {
  const std::string question =
      "Please select the PCX file resolution\n\n"
      "1: EGA 640  X 350\n"
      "2: VGA 800  X 600\n"
      "3: VGA 1024 X 768\n\n";
  struct Case {
    const char* answers;
    int width;
    double rows;
  };
  // In the last case three lines come before the valid 1, and the question must still have been
  // printed only once.
  const Case cases[] = {{"1\n", 640, 350}, {"2\n", 800, 600}, {"3\n", 1024, 768},
                        {"9\n-1\nEGA\n1\n", 640, 350}};
  for (const Case& c : cases) {
    ScriptedRun run(c.answers);
    run.ctx.device.kind = K::pcx;
    plotter_parameters(run.ctx.console, run.ctx.device);
    const DeviceSettings& d = run.ctx.device;
    EXPECT_EQ(run.text(), question) << c.answers;
    EXPECT_EQ(d.raster_width, c.width) << c.answers;
    // The surface stays at 21.16 x 15.88 cm whatever the resolution, so the units carry the
    // difference. For 640 x 350 they are about 30.2 across and 22.0 down: the pixels are not
    // square, and x and y need their own factors.
    EXPECT_DOUBLE_EQ(d.x_units_per_cm, c.width / 21.16) << c.answers;
    EXPECT_DOUBLE_EQ(d.y_units_per_cm, c.rows / 15.88) << c.answers;
    EXPECT_DOUBLE_EQ(d.paper_width, 21.16) << c.answers;
    EXPECT_DOUBLE_EQ(d.paper_height, 15.88) << c.answers;
  }
}

TEST(XbitmapQuestion, ResolutionsAsTyped) {
  ScriptedRun run("100.7\n50\n");
  run.ctx.device.kind = K::xbitmap;
  plotter_parameters(run.ctx.console, run.ctx.device);
  const DeviceSettings& d = run.ctx.device;
  EXPECT_EQ(run.text(), "Please select the X-bitmap file resolution\nX resolution?\nY resolution?\n");
  // The raster needs whole pixels, so 100.7 is cut to 100, but the paper width keeps the number as
  // typed.
  EXPECT_EQ(d.raster_width, 100);
  EXPECT_DOUBLE_EQ(d.paper_width, 100.7);
  EXPECT_DOUBLE_EQ(d.paper_height, 50.0);
  EXPECT_EQ(d.x_units_per_cm, 1.0);
  EXPECT_EQ(d.y_units_per_cm, 1.0);
}

// No number, zero, negative, below one pixel or beyond the raster width's
// range: that question alone is asked again. Blank lines are passed over
// while a number is awaited, without a new prompt.
TEST(XbitmapQuestion, UnusableResolutionsAreAskedAgain) {
  ScriptedRun run("0\n-5\n\nwide\n0.5\n3e9\n64\n0\n-1\n\n48.9\n");
  run.ctx.device.kind = K::xbitmap;
  plotter_parameters(run.ctx.console, run.ctx.device);
  const DeviceSettings& d = run.ctx.device;
  // X is asked six times, for 0, -5, wide, 0.5, 3e9 and the accepted 64; Y three times, for 0, -1
  // and the accepted 48.9. The two blank lines add no prompt. An accepted X is not asked again
  // when Y is refused.
  EXPECT_EQ(run.text(), "Please select the X-bitmap file resolution\n" + repeat("X resolution?\n", 6) +
                            repeat("Y resolution?\n", 3));
  EXPECT_EQ(d.raster_width, 64);
  EXPECT_DOUBLE_EQ(d.paper_width, 64.0);
  EXPECT_DOUBLE_EQ(d.paper_height, 48.9);
}

// Two rows of 2,000,000,000 pixels (250 MB each) exceed the strip memory,
// and two million rows are more than a page is drawn in: each is refused
// with its reason and asked again; 1,000,000,000 pixels still fit.
TEST(XbitmapQuestion, SizesTheStripCannotHoldAreAskedAgain) {
  // The answers alternate: an X refused, an X taken, a Y refused, a Y taken.
  ScriptedRun run("2000000000\n1000000000\n2000000\n480\n");
  run.ctx.device.kind = K::xbitmap;
  plotter_parameters(run.ctx.console, run.ctx.device);
  const DeviceSettings& d = run.ctx.device;
  EXPECT_EQ(run.text(),
            "Please select the X-bitmap file resolution\nX resolution?\n"
            "An X resolution of 2000000000 pixels needs more memory for one row than a raster strip "
            "may use; please choose a smaller one.\nX resolution?\nY resolution?\n"
            "A Y resolution of more than 1000000 pixels is too tall to be drawn; please choose a "
            "smaller one.\nY resolution?\n");
  // At 8 pixels to a byte this row takes 125,000,000 bytes, so two such rows need as much as one
  // row of the refused width.
  EXPECT_EQ(d.raster_width, 1000000000);
  EXPECT_DOUBLE_EQ(d.paper_height, 480.0);
}

TEST(XbitmapQuestion, EndOfInputStops) {
  ScriptedRun run("0\n");
  run.ctx.device.kind = K::xbitmap;
  EXPECT_THROW(plotter_parameters(run.ctx.console, run.ctx.device), RunStop);
}

TEST(PcScreen, VgaGeometry) {
  FakeScreen screen(adapter_vga);
  ScriptedRun run;
  run.ctx.device.kind = K::pc_screen;
  plotter_parameters(run.ctx.console, run.ctx.device, &screen);
  const DeviceSettings& d = run.ctx.device;
  // 640 / 25 is 25.6, and the fraction is dropped, so the 25 cm surface covers 625 of the 640
  // columns. The vertical factor below keeps its fraction.
  EXPECT_EQ(d.x_units_per_cm, 25.0);  // 640 div 25, a whole number
  EXPECT_DOUBLE_EQ(d.y_units_per_cm, 480 / 17.5);
  EXPECT_EQ(d.paper_width, 25.0);
  EXPECT_EQ(d.paper_height, 17.5);
  EXPECT_TRUE(screen.in_graphics());  // the set-up entered mode 18
  EXPECT_EQ(screen.mode(), 18);
  // This device asks nothing and leaves the console empty; its set-up acts on the screen passed
  // in.
  EXPECT_EQ(run.text(), "");
}

// Without a screen to draw on, or on an adapter the program cannot draw on,
// the set-up stops the run with the unsupported-display message and -1.
TEST(PcScreen, NoScreenOrUnknownAdapterStops) {
  FakeScreen unknown(9);
  // The casts give both entries one type; a bare nullptr beside a FakeScreen pointer would leave
  // the loop's list without a type to deduce.
  for (GraphicsScreen* screen : {static_cast<GraphicsScreen*>(nullptr),
                                 static_cast<GraphicsScreen*>(&unknown)}) {
    ScriptedRun run;
    run.ctx.device.kind = K::pc_screen;
    try {
      plotter_parameters(run.ctx.console, run.ctx.device, screen);
      // Records the failure without leaving the test, so the second screen is still tried.
      ADD_FAILURE() << "the set-up went on";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.message, "Your display hardware is unsupported by this program.\n");
      EXPECT_EQ(stop.status, -1);
    }
  }
}

TEST(PcScreen, ModeForEachAdapter) {
  struct Case {
    int16_t adapter;
    int mode;  // -1: unsupported
  };
  // Adapters 2 to 7 have a mode; 0, 1, 8 and -1 check both ends of that range.
  const Case cases[] = {{2, 4},  {3, 11}, {4, 19}, {5, 15}, {6, 18},
                        {7, 18}, {0, -1}, {1, -1}, {8, -1}, {-1, -1}};
  for (const Case& c : cases) {
    auto mode = video_mode_for_adapter(c.adapter);
    // An unsupported adapter gives an empty result, shown here as -1, which is no mode in the
    // table, so one comparison serves both outcomes.
    EXPECT_EQ(mode ? *mode : -1, c.mode) << c.adapter;
  }
}

// The scene dialogue runs as the device's questions; its resolution is the
// surface, and the settings wait in the device record for the plot.
TEST(Rayshade, SceneDialogueSetsTheSurfaceInPixels) {
  // Item 4 reads the two resolution numbers, 1 and r answer another item, and Y ends the dialogue.
  // Y must come last, or the input runs out and the run stops.
  ScriptedRun run("4\n640\n480\n1\nr\nY\n");
  run.ctx.device.kind = K::rayshade;
  run.ctx.device.scene.names_color = 7;  // left from an earlier run: reset
  plotter_parameters(run.ctx.console, run.ctx.device);
  // The settings page has to show the new resolution, not only store it.
  EXPECT_NE(run.text().find(" (4)               Resolution:  640 X 480\n"), std::string::npos);
  EXPECT_EQ(run.ctx.device.paper_width, 640.0);
  EXPECT_EQ(run.ctx.device.paper_height, 480.0);
  // One unit per "centimetre" makes the paper size a count of pixels, so 640 and 480 pass through
  // unscaled.
  EXPECT_EQ(run.ctx.device.x_units_per_cm, 1.0);
  EXPECT_EQ(run.ctx.device.y_units_per_cm, 1.0);
  EXPECT_EQ(run.ctx.device.scene.tree_color, 2);
  EXPECT_EQ(run.ctx.device.scene.names_color, 4);
  EXPECT_EQ(run.ctx.device.scene.x_resolution, 640);
}

// On a Tektronix preview the page is cleared with ESC FF, else with line ends.
TEST(Rayshade, SceneDialogueClearsThePreviewScreen) {
  for (const bool tektronix : {false, true}) {
    ScriptedRun run("Y\n");
    run.ctx.device.kind = K::rayshade;
    run.ctx.device.preview = tektronix;
    run.ctx.device.preview_kind = tektronix ? K::tektronix : K::postscript;
    plotter_parameters(run.ctx.console, run.ctx.device);
    const std::string clear = tektronix ? std::string("\x1b\f") : std::string(24, '\n');
    // Only the start of the output is compared: the clearing bytes, 2 for the Tektronix or 24
    // otherwise, and the 9 characters of "Settings " that must follow at once.
    EXPECT_EQ(run.text().substr(0, clear.size() + 9), clear + "Settings ") << tektronix;
  }
}

TEST(Rayshade, EndOfInputInTheSceneDialogueStopsTheRun) {
  // Input ends before any answer, between the X and Y resolution, and after an item was picked but
  // not answered.
  for (const char* answers : {"", "4\n640\n", "1\n"}) {
    ScriptedRun run(answers);
    run.ctx.device.kind = K::rayshade;
    EXPECT_THROW(plotter_parameters(run.ctx.console, run.ctx.device), RunStop) << answers;
  }
}

}  // namespace
}  // namespace treeplot
