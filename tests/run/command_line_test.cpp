// The command line: each option read into its setting, each bad value
// refused with one line naming the option and what it accepts (status 2),
// --help and --version, and runs through standard input and output with no
// prompt shown and no read of standard input unless the tree comes from it.
#include "run/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "devices/catalogue.h"
#include "run/command_run.h"
#include "testkit.h"
#include "run/figure_run.h"

namespace {

using treeplot::CommandLineOptions;
using treeplot::ParsedCommandLine;

// Runs only the parser, so nothing is read, drawn or written. The tests list just the arguments a
// user would type, and the program name is put in front here as argv[0].
ParsedCommandLine parse(std::vector<std::string> args) {
  args.insert(args.begin(), "treeplot");
  std::vector<const char*> argv;
  // The pointers lead into the strings of args, so they are taken only after the insert above,
  // which may move those strings. They stay valid until this function returns, and the array has
  // no closing null pointer, so the parser has to go by the count.
  for (const std::string& a : args) argv.push_back(a.c_str());
  return treeplot::parse_command_line(static_cast<int>(argv.size()), argv.data());
}

// A stream that records whether anyone read from it.
class Tripwire final : public std::streambuf {
 public:
  // Goes from false to true at the first read and is never reset, so a new Tripwire is needed for
  // each run that is to be checked.
  bool touched = false;

 protected:
  // The buffer never sets up a get area, so the first attempt to read a character has to come
  // through here. Returning end of file lets a run that does read carry on to its end instead of
  // waiting, and the test can then report the read.
  int underflow() override {
    touched = true;
    return traits_type::eof();
  }
};

// What one run in this process leaves behind. The status is the return value of command_line_main
// itself, not a process's exit status, so a negative value stays negative here.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The whole command-line program in this process, in the current folder.
Outcome run_cli(std::vector<std::string> args, std::istream& in,
                const std::vector<std::string>& installed = {}) {
  // As in parse, the program name goes in before any pointer is taken, because the insert may move
  // the strings.
  args.insert(args.begin(), "treeplot");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  // Only the three streams are given, so the remaining members, which the preview tests below set
  // by hand, keep their defaults. Output and errors go to separate buffers, so a test can tell a
  // plot written to standard output from a message about it.
  treeplot::CommandLineStreams streams{in, out, err};
  // The last argument lists the font paths to try when the current folder has no font file. It is
  // empty unless a test passes its own list.
  const int status = treeplot::command_line_main(static_cast<int>(argv.size()), argv.data(),
                                                 streams, installed);
  return Outcome{status, out.str(), err.str()};
}

// The usual way to run the program in these tests: every run made through this overload also
// checks that standard input was left alone. A test that feeds a tree through standard input, or
// needs its own list of installed fonts, calls the overload above with a stream of its own.
Outcome run_cli(std::vector<std::string> args) {
  Tripwire wire;
  std::istream in(&wire);
  Outcome o = run_cli(std::move(args), in);
  // An EXPECT and not an ASSERT: a fatal assertion returns without a value and so would not
  // compile in a function that returns an Outcome. The caller still gets the outcome after a
  // failure here.
  EXPECT_FALSE(wire.touched) << "standard input was read";
  return o;
}

// Tells by opening the file for reading, so an empty file counts as present and one that can't be
// opened counts as missing.
bool file_exists(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

// Every branch below the root has a length, so a run may use lengths without complaint. A lies at
// depth 1 + 1 = 2, B at 1 + 2 = 3 and C at 3. The text is also compared with the file at the end,
// to show that a refused run left the tree alone.
const char* const tree_text = "((A:1,B:2):1,C:3);\n";

// ---- accepted values -------------------------------------------------------

TEST(CommandLineParse, DefaultsLeaveEverySettingToTheRun) {
  // With no arguments at all there is still something to run: the names of the tree and plot files
  // have defaults, while the settings stay unset.
  const ParsedCommandLine p = parse({});
  ASSERT_TRUE(p.run);
  const CommandLineOptions& o = p.options;
  EXPECT_EQ(o.tree_file, "treefile");
  EXPECT_EQ(o.output, "plotfile");
  EXPECT_EQ(o.device, "");
  EXPECT_EQ(o.reader, "newick");
  // Each of these converts to false while its option has not been given. The run needs that
  // difference, since the defaults it fills in depend on the look: labels stand at 45 degrees in
  // the classic look and at 90 in the figure look.
  EXPECT_FALSE(o.style || o.label_angle || o.horizontal_margin || o.stem_fraction ||
               o.char_height || o.node_positioning || o.font_name || o.page);
}

TEST(CommandLineParse, EachOptionSetsItsSetting) {
  // Mixed spellings and negative numbers are put in on purpose: HPGL, Swoopogram and PCscreen must
  // be matched without regard to case, and the -0.5 after --vertical-margin must be taken as its
  // value and not as another option.
  const ParsedCommandLine p =
      parse({"tree.nwk", "-o", "out.fig", "--device", "HPGL", "--grow", "horizontal", "-s",
             "Swoopogram", "--lengths", "no", "--label-angle", "90", "--horizontal-margin", "2.5",
             "--vertical-margin", "-0.5", "--fixed-scale", "1.5", "--depth-breadth", "0.8",
             "--stem", "0.95", "--char-height", "0.25", "--nodes", "v-shaped", "--font",
             "Times-Roman", "--preview", "PCscreen", "--page", "30x40", "--fontfile", "f"});
  ASSERT_TRUE(p.run) << p.error;
  const CommandLineOptions& o = p.options;
  EXPECT_EQ(o.tree_file, "tree.nwk");
  EXPECT_EQ(o.output, "out.fig");
  // Device names are stored in lower case, and so is the preview's name further down, whereas the
  // font name keeps its capitals.
  EXPECT_EQ(o.device, "hpgl");
  EXPECT_EQ(o.grows_horizontally, true);
  EXPECT_EQ(o.style, treeplot::TreeStyle::swoopogram);
  EXPECT_EQ(o.use_lengths, false);
  EXPECT_EQ(o.label_angle, 90.0);
  EXPECT_EQ(o.horizontal_margin, 2.5);
  // The parser takes any number as a margin. The limits depend on the surface of the device, so
  // they are checked later, in the run.
  EXPECT_EQ(o.vertical_margin, -0.5);
  EXPECT_EQ(o.cm_per_unit_length, 1.5);
  EXPECT_EQ(o.depth_to_breadth, 0.8);
  EXPECT_EQ(o.stem_fraction, 0.95);
  EXPECT_EQ(o.char_height, 0.25);
  EXPECT_EQ(o.node_positioning, treeplot::NodePositioning::v_shaped);
  EXPECT_EQ(o.font_name, std::string("Times-Roman"));
  EXPECT_EQ(o.preview, "pcscreen");
  ASSERT_TRUE(o.page);
  // The page is a pair in centimetres, width first and height second.
  EXPECT_EQ(o.page->first, 30.0);
  EXPECT_EQ(o.page->second, 40.0);
  EXPECT_EQ(o.font_file, "f");
}

TEST(CommandLineParse, DeviceQuestionsAndReaderOptions) {
  // Questions of several devices may stand in one command line as far as the parser is concerned.
  // Whether an option suits the chosen device is settled in the run, which refuses it with a
  // message of its own.
  ParsedCommandLine p = parse({"--laserjet-dpi", "150", "--pcx-size", "800x600",
                               "--xbitmap-size", "300x200", "--scene-tree-color", "red",
                               "--scene-names-color", "7", "--scene-background", "Green",
                               "--scene-size", "640x480", "--reader", "newick", "--tree", "3",
                               "--support", "--page", "A4"});
  ASSERT_TRUE(p.run) << p.error;
  const CommandLineOptions& o = p.options;
  // Kept as given, each then read into its device's record by its row.
  treeplot::DeviceSettings d;
  // Repeats what has to happen to a kept option: find the row that owns the flag and let that
  // row's reader put the text into the settings. For example, --pcx-size with 800x600 ends as a
  // width of 800 and a height of 600 in the pcx record.
  for (const auto& [flag, text] : o.device_options) {
    bool read = false;
    for (const treeplot::DeviceRow& row : treeplot::device_table()) {
      for (const treeplot::DeviceOption& option : row.options) {
        if (option.flag != flag) continue;
        // The reader returns an empty string when it accepts the text, so a refusal would show its
        // message in the failure.
        EXPECT_EQ(option.read(text, d), "") << flag;
        read = true;
      }
    }
    // Without this check a flag that no row owns would slip through the loops unread, and only the
    // values compared below could show it.
    EXPECT_TRUE(read) << flag;
  }
  EXPECT_EQ(o.device_options.size(), 7u);
  EXPECT_EQ(d.laserjet.dpi, 150);
  EXPECT_EQ(d.pcx.width, 800);
  EXPECT_EQ(d.pcx.height, 600);
  EXPECT_EQ(d.xbitmap.width, 300.0);
  EXPECT_EQ(d.xbitmap.height, 200.0);
  // Colours are kept as their place in the list white, red, orange, yellow, green, blue, violet,
  // counted from 1. So red gives 2, Green gives 5 whatever its case, and a number such as 7 stands
  // for itself.
  EXPECT_EQ(d.scene.tree_color, 2);
  EXPECT_EQ(d.scene.names_color, 7);
  EXPECT_EQ(d.scene.background_color, 5);
  EXPECT_EQ(d.scene.x_resolution, 640);
  EXPECT_EQ(d.scene.y_resolution, 480);
  EXPECT_EQ(o.reader, "newick");
  EXPECT_EQ(o.tree_number, 3);
  EXPECT_TRUE(o.support);
  // A4 stands upright, 21.0 wide and 29.7 high. Comparing the doubles exactly works because they
  // are expected to come from the same decimal values, with no arithmetic in between.
  EXPECT_EQ(o.page, std::make_pair(21.0, 29.7));
}

// The bounds themselves, as the menu accepts them.
TEST(CommandLineParse, BoundsAreInclusiveWhereTheMenuAcceptsThem) {
  // Where a bound belongs to the range, the bound itself is tried, as with angles 0 and 90. The
  // stem's range leaves out -1 and 1, so values just inside stand in for them. A bitmap width of
  // 1073741816.9 passes although 1073741817 is refused further down: the fraction alone does not
  // push it over the limit.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--label-angle", "0"}, {"--label-angle", "90"}, {"--stem", "-0.99"},
           {"--stem", "0.999"}, {"--char-height", "-2"}, {"--tree", "1"},
           {"--scene-size", "1x2147483647"}, {"--xbitmap-size", "1x1"},
           {"--xbitmap-size", "1073741816.9x1000000"}, {"--page", "letter"},
           {"--fixed-scale", "-3"}, {"--depth-breadth", "1e-3"}}) {
    std::vector<std::string> full = args;
    // A tree number is only allowed with the newick reader, so that reader is named here and the
    // row does not depend on which reader is the default.
    if (args[0] == "--tree") full.insert(full.begin(), {"--reader", "newick"});
    const ParsedCommandLine p = parse(full);
    EXPECT_TRUE(p.run) << args[0] << " " << args[1] << ": " << p.error;
  }
}

// One refused command line, written without the program name, and the exact text expected for it,
// including the newline at its end.
struct BadValue {
  std::vector<std::string> args;
  std::string message;  // the whole line on standard error
};

// Each BadValue in the list below becomes a test of its own. By default googletest names them by
// their position in the list, so a row put in the middle renumbers the ones after it.
class CommandLineRefuses : public testing::TestWithParam<BadValue> {};

// A refusal must not look like a run or like help: run is false, the text goes to error and output
// stays empty. Status 2 marks a command line that can't be used, while a file or tree that fails
// during the run gives 1.
TEST_P(CommandLineRefuses, WithOneLineAndStatus2) {
  const ParsedCommandLine p = parse(GetParam().args);
  EXPECT_FALSE(p.run);
  EXPECT_EQ(p.status, 2);
  EXPECT_EQ(p.output, "");
  EXPECT_EQ(p.error, GetParam().message);
}

// The tail of most refusals, with the newline that ends the line. The two messages that ask for
// --reader newick come without it. The rows wrap their text in std::string because two plain
// literals held as pointers can't be joined with a plus sign.
const char* const see_help = " (treeplot --help lists the options)\n";

// The rows look for the edges of each check. 1e-320 is smaller than any normal double and is
// refused just as 0 is. inf and nan count as no number at all. 0x10 is a width of 0 and a height
// of 10, not a hexadecimal 16, and fails because the width is 0. 2147483648 is one more than a
// 32-bit signed integer holds.
INSTANTIATE_TEST_SUITE_P(
    EachOption, CommandLineRefuses,
    testing::Values(
        BadValue{{"--label-angle", "90.5"},
                 std::string("treeplot: --label-angle: '90.5' is out of range; accepted: 0 to 90") + see_help},
        BadValue{{"--label-angle", "-1"},
                 std::string("treeplot: --label-angle: '-1' is out of range; accepted: 0 to 90") + see_help},
        BadValue{{"--label-angle", "4x"},
                 std::string("treeplot: --label-angle: '4x' is not a number; accepted: 0 to 90") + see_help},
        BadValue{{"--stem", "1"},
                 std::string("treeplot: --stem: '1' is out of range; accepted: above -1 and below 1") + see_help},
        BadValue{{"--stem", "-1"},
                 std::string("treeplot: --stem: '-1' is out of range; accepted: above -1 and below 1") + see_help},
        BadValue{{"--char-height", "0"},
                 std::string("treeplot: --char-height: '0' is out of range; accepted: any number but 0") + see_help},
        BadValue{{"--char-height", "1e-320"},
                 std::string("treeplot: --char-height: '1e-320' is out of range; accepted: any number but 0") + see_help},
        BadValue{{"--fixed-scale", "inf"},
                 std::string("treeplot: --fixed-scale: 'inf' is not a number; accepted: any number") + see_help},
        BadValue{{"--depth-breadth", "nan"},
                 std::string("treeplot: --depth-breadth: 'nan' is not a number; accepted: any number") + see_help},
        BadValue{{"--horizontal-margin", "two"},
                 std::string("treeplot: --horizontal-margin: 'two' is not a number; accepted: any number") + see_help},
        BadValue{{"--vertical-margin", ""},
                 std::string("treeplot: --vertical-margin: '' is not a number; accepted: any number") + see_help},
        BadValue{{"--style", "tree"},
                 std::string("treeplot: --style: 'tree' is not one of: cladogram, phenogram, curvogram, "
                             "eurogram, swoopogram") + see_help},
        BadValue{{"--grow", "up"},
                 std::string("treeplot: --grow: 'up' is not one of: vertical, horizontal") + see_help},
        BadValue{{"--lengths", "maybe"},
                 std::string("treeplot: --lengths: 'maybe' is not one of: yes, no") + see_help},
        BadValue{{"--nodes", "outer"},
                 std::string("treeplot: --nodes: 'outer' is not one of: weighted, intermediate, "
                             "centered, inner, v-shaped") + see_help},
        BadValue{{"--font", "Times Roman"},
                 std::string("treeplot: --font: 'Times Roman' is not a usable font name; accepted: 1 "
                             "to 127 characters without blanks, control characters or "
                             "()<>[]{}/%") + see_help},
        BadValue{{"--device", "plotter"},
                 std::string("treeplot: --device: 'plotter' is not one of: ") + "postscript, pict, "
                     "rayshade, laserjet, tektronix, hpgl, pcscreen, regis, houston, epson, "
                     "prowriter, okidata, toshiba, pcx, xbitmap, fig, user, svg, pdf, png, html" + see_help},
        BadValue{{"--reader", "nexus"},
                 std::string("treeplot: --reader: 'nexus' is not one of: classic, newick") + see_help},
        BadValue{{"--reader", "newick", "--tree", "0"},
                 std::string("treeplot: --tree: '0' is out of range; accepted: a whole number from 1") + see_help},
        BadValue{{"--reader", "newick", "--tree", "1.5"},
                 std::string("treeplot: --tree: '1.5' is not a whole number; accepted: a whole number from 1") + see_help},
        // a tree number is an integer as written
        BadValue{{"--tree", "1e3"},
                 std::string("treeplot: --tree: '1e3' is not a whole number; accepted: a whole number from 1") + see_help},
        BadValue{{"--tree", "2.0"},
                 std::string("treeplot: --tree: '2.0' is not a whole number; accepted: a whole number from 1") + see_help},
        BadValue{{"--reader", "classic", "--tree", "2"}, "treeplot: --tree: needs --reader newick\n"},
        BadValue{{"--reader", "classic", "--support"}, "treeplot: --support: needs --reader newick\n"},
        BadValue{{"--laserjet-dpi", "600"},
                 std::string("treeplot: --laserjet-dpi: '600' is not one of: 75, 150, 300") + see_help},
        BadValue{{"--pcx-size", "640x480"},
                 std::string("treeplot: --pcx-size: '640x480' is not one of: 640x350, 800x600, 1024x768") + see_help},
        BadValue{{"--xbitmap-size", "0x10"},
                 std::string("treeplot: --xbitmap-size: '0x10' is not a size; accepted: WIDTHxHEIGHT, "
                             "a width from 1 to 1073741816 and a height from 1 to 1000000") + see_help},
        // Past what the X bitmap's own questions take: asked again there, and
        // the command line has nobody to ask.
        BadValue{{"--xbitmap-size", "1x1000001"},
                 std::string("treeplot: --xbitmap-size: '1x1000001' is not a size; accepted: WIDTHxHEIGHT, "
                             "a width from 1 to 1073741816 and a height from 1 to 1000000") + see_help},
        BadValue{{"--xbitmap-size", "1073741817x1"},
                 std::string("treeplot: --xbitmap-size: '1073741817x1' is not a size; accepted: "
                             "WIDTHxHEIGHT, a width from 1 to 1073741816 and a height from 1 to 1000000") +
                     see_help},
        BadValue{{"--scene-size", "512x2147483648"},
                 std::string("treeplot: --scene-size: '512x2147483648' is not a size; accepted: "
                             "WIDTHxHEIGHT, each a whole number from 1 to 2147483647") + see_help},
        BadValue{{"--scene-tree-color", "8"},
                 std::string("treeplot: --scene-tree-color: '8' is not a colour; accepted: white, "
                             "red, orange, yellow, green, blue, violet, or 1 to 7") + see_help},
        BadValue{{"--scene-names-color", "pink"},
                 std::string("treeplot: --scene-names-color: 'pink' is not a colour; accepted: white, "
                             "red, orange, yellow, green, blue, violet, or 1 to 7") + see_help},
        BadValue{{"--scene-background", "0"},
                 std::string("treeplot: --scene-background: '0' is not a colour; accepted: white, "
                             "red, orange, yellow, green, blue, violet, or 1 to 7") + see_help},
        BadValue{{"--preview", "window"},
                 std::string("treeplot: --preview: 'window' is not one of: none, pcscreen") + see_help},
        // A terminal preview would draw its codes into standard output.
        BadValue{{"--preview", "regis"},
                 std::string("treeplot: --preview: 'regis' is not one of: none, pcscreen") + see_help},
        BadValue{{"--page", "A3"},
                 std::string("treeplot: --page: 'A3' is not a page; accepted: A4, letter or "
                             "WIDTHxHEIGHT in cm, each above 0 and at most 10000") + see_help},
        BadValue{{"--page", "0x10"},
                 std::string("treeplot: --page: '0x10' is not a page; accepted: A4, letter or "
                             "WIDTHxHEIGHT in cm, each above 0 and at most 10000") + see_help},
        BadValue{{"--no-such-option"},
                 std::string("treeplot: The following argument was not expected: --no-such-option") + see_help},
        BadValue{{"--label-angle"},
                 std::string("treeplot: --label-angle: 1 required DEGREES missing") + see_help}));

TEST(CommandLineParse, HelpListsEveryOptionAndEndsWell) {
  // Help is a successful end without a run: the text goes to output, which belongs on standard
  // output, and error stays empty. A new option needs its name added to the list below, or its
  // absence from the help would go unnoticed.
  const ParsedCommandLine p = parse({"--help"});
  EXPECT_FALSE(p.run);
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.error, "");
  EXPECT_NE(p.output.find("Usage: treeplot [OPTIONS] [TREEFILE]"), std::string::npos);
  for (const char* option :
       {"--output", "--device", "--fontfile", "--reader", "--tree", "--support",
        "--print-settings", "--grow", "--style", "--lengths", "--label-angle",
        "--horizontal-margin", "--vertical-margin", "--fixed-scale", "--depth-breadth", "--stem",
        "--char-height", "--nodes", "--font", "--laserjet-dpi", "--pcx-size", "--xbitmap-size",
        "--scene-tree-color", "--scene-names-color", "--scene-background", "--scene-size",
        "--preview", "--page", "--version"}) {
    EXPECT_NE(p.output.find(option), std::string::npos) << option;
  }
  // The short form must give the very same text, so the list does not have to be searched twice.
  EXPECT_EQ(parse({"-h"}).output, p.output);
}

TEST(CommandLineParse, VersionIsOneLine) {
  // No tree file is needed for this, and the whole output is compared, so any extra line would
  // fail the test.
  const ParsedCommandLine p = parse({"--version"});
  EXPECT_FALSE(p.run);
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.output, "treeplot 2.108k\n");
}

TEST(CommandLineParse, DeviceFromTheExtension) {
  EXPECT_EQ(treeplot::device_for_extension("tree.ps"), "postscript");
  // The extension is matched without regard to case, and several extensions may lead to one
  // device.
  EXPECT_EQ(treeplot::device_for_extension("tree.EPS"), "postscript");
  EXPECT_EQ(treeplot::device_for_extension("a/tree.plt"), "hpgl");
  EXPECT_EQ(treeplot::device_for_extension("tree.hpgl"), "hpgl");
  EXPECT_EQ(treeplot::device_for_extension("tree.fig"), "fig");
  EXPECT_EQ(treeplot::device_for_extension("tree.pct"), "pict");
  EXPECT_EQ(treeplot::device_for_extension("tree.pict"), "pict");
  EXPECT_EQ(treeplot::device_for_extension("tree.pcx"), "pcx");
  EXPECT_EQ(treeplot::device_for_extension("tree.xbm"), "xbitmap");
  EXPECT_EQ(treeplot::device_for_extension("tree.ray"), "rayshade");
  EXPECT_EQ(treeplot::device_for_extension("tree.svg"), "svg");
  EXPECT_EQ(treeplot::device_for_extension("tree.pdf"), "pdf");
  EXPECT_EQ(treeplot::device_for_extension("tree.png"), "png");
  EXPECT_EQ(treeplot::device_for_extension("plotfile"), "");
  // Only the last part of the path counts. The dot in dir.ps belongs to the folder, so plotfile
  // has no extension and the answer is empty, just as for the plain name above.
  EXPECT_EQ(treeplot::device_for_extension("dir.ps/plotfile"), "");
}

// ---- runs ------------------------------------------------------------------

class CommandLineRun : public testing::Test {
 protected:
  // The scratch folder is a member of the fixture and so is made before SetUp runs, which lets
  // these files go into it. The font is put there too, because some tests remove or replace it to
  // see what the program falls back on.
  void SetUp() override {
    testkit::write_file("tree.nwk", tree_text);
    testkit::copy_shipped_font();
  }
  // Googletest builds a new fixture object for each test, so every test starts with a folder of
  // its own.
  testkit::ScratchDir dir;
};

TEST_F(CommandLineRun, WritesTheNamedFileAndNothingElse) {
  const Outcome o = run_cli({"tree.nwk", "--look", "classic", "-o", "tree.ps"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  // Searching backwards from position 0 can only match at the very start, so the result is 0 when
  // the text begins with this header and npos otherwise. The same idiom is used for the other file
  // signatures below.
  EXPECT_EQ(testkit::read_file("tree.ps").rfind("%!PS-Adobe-2.0 EPSF-2.0\n", 0), 0u);
}

TEST_F(CommandLineRun, StandardInputAndOutputCarryTheSameBytes) {
  // Writes the reference file. Its device comes from the extension, while the next run has to name
  // hpgl outright, as a single hyphen has no extension to go by.
  ASSERT_EQ(run_cli({"tree.nwk", "-o", "tree.hpgl"}).status, 0);
  std::istringstream in(tree_text);
  // This call passes its own stream, so it goes past the check that standard input stays unread:
  // here the tree has to come from it.
  const Outcome o = run_cli({"-", "-o", "-", "--device", "hpgl"}, in);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out, testkit::read_file("tree.hpgl"));
  // Two empty plots would also have compared equal above, so this makes sure that something was
  // drawn.
  EXPECT_FALSE(o.out.empty());
  // The strict reader takes standard input too.
  std::istringstream again(tree_text);
  const Outcome n = run_cli({"-", "-o", "-", "-d", "hpgl", "--reader", "newick"}, again);
  EXPECT_EQ(n.status, 0) << n.err;
  EXPECT_EQ(n.out, o.out);
}

// Every device of the table, with every option that asks a question of it:
// no prompt text anywhere, standard input never read, status as the plot's.
TEST_F(CommandLineRun, NoPromptAndNoReadOnAnyDevice) {
  // Goes through the whole table, including devices that have no letter in the dialogue's menu, so
  // a new row is covered without a change here.
  for (const treeplot::DeviceFacts& f : treeplot::device_table()) {
    std::vector<std::string> args = {"tree.nwk", "-o", "out", "--device", f.name};
    const std::string name = f.name;
    for (const treeplot::DeviceOption& option : f.options) {
      // The row supplies both the flag, written with its hyphens, and a sample value. With every
      // question answered in advance, a device has no reason left to ask.
      args.insert(args.end(), {option.flag, option.example});
    }
    // Each device's run alone: a file left by an earlier one says nothing.
    std::remove("out");
    const Outcome o = run_cli(args);
    EXPECT_EQ(o.out, "") << name;
    for (const char* prompt : {"Choose one", "Type Y or N", "resolution?", "Please enter"}) {
      EXPECT_EQ(o.err.find(prompt), std::string::npos) << name << ": " << o.err;
    }
    // A device may stop here, since the status itself is not prescribed. What is required is that
    // a run that stops leaves no plot file behind.
    if (o.status != 0) {
      EXPECT_FALSE(file_exists("out")) << name << ": a stopped run left its plot file";
    }
  }
}

TEST_F(CommandLineRun, MarginBoundsFollowTheDevicesPaper) {
  // PostScript paper is 21.59 cm wide: half of it is 10.795.
  EXPECT_EQ(run_cli({"tree.nwk", "-o", "a.ps", "--horizontal-margin", "10.79"}).status, 0);
  // A margin may be negative as long as it stays above -1, so the lower limit does not depend on
  // the paper.
  EXPECT_EQ(run_cli({"tree.nwk", "-o", "a.ps", "--horizontal-margin", "-0.5"}).status, 0);
  // The upper limit is not part of the range: 21.59 / 2 = 10.795 is refused where 10.79 was taken.
  // The refusal comes from the run, once the device is known, and so has no pointer to the help at
  // its end.
  Outcome o = run_cli({"tree.nwk", "-o", "b.ps", "--horizontal-margin", "10.795"});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err,
            "treeplot: --horizontal-margin: '10.795' is out of range; accepted: above -1 and below "
            "10.795 (cm, half the width of the postscript surface)\n");
  // The check has to come before the plot file is made, or a refused margin would leave an empty
  // b.ps behind.
  EXPECT_FALSE(file_exists("b.ps"));
  // HP-GL paper is 18 cm high.
  o = run_cli({"tree.nwk", "-o", "b.hpgl", "--vertical-margin", "9"});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err,
            "treeplot: --vertical-margin: '9' is out of range; accepted: above -1 and below 9 (cm, "
            "half the height of the hpgl surface)\n");
  // The lower limit itself is refused as well, which matches the words "above -1" in the message.
  o = run_cli({"tree.nwk", "-o", "b.hpgl", "--vertical-margin", "-1"});
  EXPECT_EQ(o.status, 2);
  // The scene's margins are pixels of its image.
  EXPECT_EQ(run_cli({"tree.nwk", "-o", "s.ray", "--horizontal-margin", "255"}).status, 0);
  // 255 passes and 256 does not, which fits an image 512 pixels wide with half of it, 256, left
  // out of the range.
  o = run_cli({"tree.nwk", "-o", "s.ray", "--horizontal-margin", "256"});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("(pixels, half the width of the rayshade surface)"), std::string::npos)
      << o.err;
}

TEST_F(CommandLineRun, OptionsThatDoNotSuitTheDevice) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Each of these command lines can be parsed, and turns out to be wrong only when it is set
  // against the chosen device or the tree that was read. They still count as usage errors and give
  // status 2.
  for (const Case& c : std::vector<Case>{
           {{"-o", "a.hpgl", "--font", "Times-Roman"},
            "treeplot: --font: the hpgl device has no fonts of its own; accepted: Hershey\n"},
           {{"-o", "a.ps", "--laserjet-dpi", "75"},
            "treeplot: --laserjet-dpi: only for the laserjet device\n"},
           {{"-o", "a.ps", "--scene-size", "10x10"},
            "treeplot: --scene-size: only for the rayshade device\n"},
           {{"-o", "a.pcx", "--xbitmap-size", "10x10"},
            "treeplot: --xbitmap-size: only for the xbitmap device\n"},
           {{"-o", "a.ps", "--pcx-size", "800x600"}, "treeplot: --pcx-size: only for the pcx device\n"},
           {{"-o", "a.txt"},
            "treeplot: --device: no device is known for the extension of a.txt; name one with "
            "--device\n"},
           {{"-d", "tektronix", "-o", "a", "--page", "A4"},
            "treeplot: --page: the tektronix device has a fixed surface\n"},
           {{"-o", "a.ps", "--lengths", "yes", "--reader", "newick", "flat.nwk"},
            "treeplot: --lengths: yes needs a length on every branch, and the tree file lacks "
            "some\n"},
       }) {
    // This tree has no branch lengths at all, so asking for lengths outright with yes can't be
    // met.
    testkit::write_file("flat.nwk", "((A,B),C);\n");
    std::vector<std::string> args = c.args;
    // The last row brings its own tree file as its last argument. The others are given tree.nwk in
    // front, so the first one runs as tree.nwk -o a.hpgl --font Times-Roman.
    if (args.back() != "flat.nwk") args.insert(args.begin(), "tree.nwk");
    const Outcome o = run_cli(args);
    EXPECT_EQ(o.status, 2) << c.err;
    EXPECT_EQ(o.err, c.err);
  }
}

TEST_F(CommandLineRun, PrintSettingsShowsTheMenuPage) {
  const Outcome o = run_cli({"tree.nwk", "--look", "classic", "--print-settings", "--style",
                             "phenogram", "--grow", "horizontal", "--char-height", "0.25", "--font",
                             "Times-Roman"});
  EXPECT_EQ(o.status, 0) << o.err;
  // The lines whose options were given show those values, and the rest show the defaults of the
  // classic look, such as labels at 45.0 degrees. The number of decimals belongs to each line:
  // 0.25 is shown as 0.2500.
  EXPECT_EQ(o.out,
            "Here are the settings: \n\n"
            " (1)               Tree grows:  Horizontally\n"
            " (2)            Style of tree:  Phenogram\n"
            " (3)       Use branch lengths:  Yes\n"
            " (4)          Angle of labels:  45.0\n"
            " (5)       Horizontal margins:  1.73 cm\n"
            " (5)         Vertical margins:  2.24 cm\n"
            " (6)   Scale of branch length:  Automatically rescaled\n"
            " (7)    Depth/Breadth of tree:  0.53\n"
            " (8)   Stem-length/tree-depth:  0.05\n"
            " (9) Character ht / tip space:  0.2500\n"
            "(10)          Ancestral nodes:  Intermediate\n"
            "(11)          Font           :  Times-Roman\n");
  // No output was named, so a plot would have gone to plotfile. Showing the settings must not make
  // it.
  EXPECT_FALSE(file_exists("plotfile"));
}

// Every device without a figure writer of its own draws the figure look
// through its pen: a plot of its own, not the classic one. A screen's
// drawing is its picture beside the plot file.
TEST_F(CommandLineRun, TheFigureLookOnEveryPenDevice) {
  int drawn = 0;
  for (const treeplot::DeviceFacts& f : treeplot::device_table()) {
    // Left out are devices that write the figure in their own way, and rows with neither a paper
    // width nor a function to settle one, which have no surface to draw on.
    if (!treeplot::draws_figure_with_pen(f) || (f.paper_width <= 0 && f.settle == nullptr)) {
      continue;
    }
    SCOPED_TRACE(f.name);
    ASSERT_EQ(run_cli({"tree.nwk", "-d", f.name, "-o", "figure.out"}).status, 0);
    ASSERT_EQ(run_cli({"tree.nwk", "-d", f.name, "--look", "classic", "-o", "classic.out"}).status,
              0);
    // A screen leaves its drawing in a picture named after the plot file, so figure.out becomes
    // figure.out-preview.png. For the other devices nothing is added and the plot file itself is
    // read.
    const char* const picture = f.writes_plot_file ? "" : "-preview.png";
    const std::string figure = testkit::read_file(std::string("figure.out") + picture);
    EXPECT_FALSE(figure.empty());
    // A device that ignored the look and drew the classic plot would pass all the checks before
    // this one.
    EXPECT_NE(figure, testkit::read_file(std::string("classic.out") + picture));
    ++drawn;
  }
  // Guards against a condition above that skips too much: with no device left, the loop would
  // succeed without having checked anything.
  EXPECT_GE(drawn, 5);
}

// The figure look sets the classic drawing's defaults to a tree growing to
// the right with level names; an option given still overrides them.
TEST_F(CommandLineRun, TheFigureLookSetsTheClassicDrawingsDefaults) {
  // No look is named, so the run uses the figure look, and the settings page shows its defaults
  // without anything being drawn.
  Outcome o = run_cli({"tree.nwk", "--print-settings"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("Tree grows:  Horizontally\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("Style of tree:  Phenogram\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("Angle of labels:  90.0\n"), std::string::npos) << o.out;
  // Only the settings that were given change. The tree still grows horizontally, because the
  // figure look's other defaults stay in place.
  o = run_cli({"tree.nwk", "--print-settings", "--style", "cladogram", "--label-angle", "30"});
  EXPECT_NE(o.out.find("Style of tree:  Cladogram\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("Angle of labels:  30.0\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("Tree grows:  Horizontally\n"), std::string::npos) << o.out;
}

TEST_F(CommandLineRun, FilesThatDoNotOpenEndTheRunWithoutAPrompt) {
  Outcome o = run_cli({"missing.nwk", "-o", "a.ps"});
  // The command line itself was fine, so a file that can't be opened gives status 1 and not 2.
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "treeplot: can't read missing.nwk: No such file or directory\n");
  o = run_cli({"tree.nwk", "-o", "no/such/folder/a.ps"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "treeplot: can't write no/such/folder/a.ps: No such file or directory\n");
  // A font file named by the user is the only one looked for. The fontfile that SetUp put in this
  // folder is not used in its place, and the message lists only the name that was given.
  o = run_cli({"tree.nwk", "--look", "classic", "--fontfile", "no-such-font", "-o", "a.ps"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "treeplot: can't read the font file (looked for no-such-font)\n");
  EXPECT_FALSE(file_exists("a.ps"));
}

// With no font file here nor installed, the program draws with the copy of
// data/fontfile it carries: the same plot, byte for byte.
TEST_F(CommandLineRun, TheBuiltInFontIsTheLastFallback) {
  // The reference has to be drawn before the font is removed on the next line.
  ASSERT_EQ(run_cli({"tree.nwk", "--look", "classic", "-o", "here.ps"}).status, 0);
  std::remove("fontfile");
  Tripwire wire;
  std::istream in(&wire);
  // The folder's font is gone and the only installed path does not exist, so the copy inside the
  // program is all that is left to draw with.
  const Outcome o = run_cli({"tree.nwk", "--look", "classic", "-o", "builtin.ps"}, in, {"not-there"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(testkit::read_file("builtin.ps"), testkit::read_file("here.ps"));
}

// The current folder's font wins; without one, the installed font is used.
TEST_F(CommandLineRun, InstalledFontIsTheFallback) {
  ASSERT_EQ(run_cli({"tree.nwk", "--look", "classic", "-o", "here.ps"}).status, 0);
  testkit::write_file("elsewhere-font", testkit::shipped_font());
  std::remove("fontfile");
  Tripwire wire;
  std::istream in(&wire);
  // The installed paths start with one that is missing, which must not end the search before the
  // next one is tried.
  const Outcome o = run_cli({"tree.nwk", "--look", "classic", "-o", "installed.ps"}, in,
                            {"not-there", "elsewhere-font"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(testkit::read_file("installed.ps"), testkit::read_file("here.ps"));
  // A broken font in the current folder is not passed over for the installed one.
  testkit::write_file("fontfile", "garbage");
  // The folder's font is chosen because it is there, not because it can be used. Garbage in it
  // therefore stops the run with status 1, and the message names that file although a good font is
  // installed.
  const Outcome broken = run_cli({"tree.nwk", "--look", "classic", "-o", "x.ps"}, in, {"elsewhere-font"});
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.err.find("fontfile"), std::string::npos);
}

TEST_F(CommandLineRun, StrictReaderReportsLineAndColumn) {
  // Three brackets are opened and only two closed, and the gap shows at the semicolon on the
  // second line. The newline inside the text is what makes the reported line number differ from 1.
  testkit::write_file("bad.nwk", "((A,B),\n (C,D);\n");
  const Outcome o = run_cli({"bad.nwk", "--reader", "newick", "-o", "bad.ps"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err.rfind("treeplot: The tree file bad.nwk is not a valid tree: line 2, column ", 0), 0u)
      << o.err;
  // The first newline must also be the last character, so the message is one complete line.
  EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one line";
  EXPECT_FALSE(file_exists("bad.ps"));
}

// Support values are drawn as text beside their nodes: the plot with them
// holds more strokes than the one without, and the second tree of a file
// is the one asked for.
TEST_F(CommandLineRun, SupportValuesAndTreeNumber) {
  // The numbers 95 and 70 stand after a closing bracket, where they label the inner node. The two
  // trees pair different tips, A with B and then A with C, so their plots can't be the same.
  testkit::write_file("two.nwk", "((A:1,B:2)95:1,C:3);\n((A:1,C:1)70:1,B:1);\n");
  ASSERT_EQ(run_cli({"two.nwk", "--reader", "newick", "-o", "plain.hpgl"}).status, 0);
  ASSERT_EQ(run_cli({"two.nwk", "--reader", "newick", "--support", "-o", "support.hpgl"}).status, 0);
  ASSERT_EQ(run_cli({"two.nwk", "--reader", "newick", "--tree", "2", "-o", "second.hpgl"}).status, 0);
  const std::string plain = testkit::read_file("plain.hpgl");
  const std::string support = testkit::read_file("support.hpgl");
  // Counts how often the HP-GL command PD, pen down, occurs, as a measure of how much is drawn.
  // The text PU;PD1,2;PD; would give 2.
  const auto draws = [](const std::string& s) {
    std::size_t n = 0;
    for (std::size_t at = s.find("PD"); at != std::string::npos; at = s.find("PD", at + 1)) ++n;
    return n;
  };
  EXPECT_GT(draws(support), draws(plain));
  EXPECT_NE(testkit::read_file("second.hpgl"), plain);
  // The file has two trees. That the third is missing shows only once the file has been read, so
  // this is a failed run with status 1, whereas --tree 0 is refused by the parser with 2.
  const Outcome beyond = run_cli({"two.nwk", "--reader", "newick", "--tree", "3", "-o", "x.hpgl"});
  EXPECT_EQ(beyond.status, 1);
}

}  // namespace

namespace {

// The preview on the PNG screen: drawn before the plot without a question,
// standard input never read (not a terminal), and the plot the same as
// without it.
TEST_F(CommandLineRun, PreviewDrawsThePictureAndAsksNothing) {
  ASSERT_EQ(run_cli({"tree.nwk", "--look", "classic", "-o", "plain.hpgl"}).status, 0);
  // The arguments are put together by hand because run_cli has no way to pass a screen
  // environment.
  std::vector<std::string> args = {"treeplot", "tree.nwk", "--look", "classic", "-o", "shown.hpgl", "--preview",
                                   "pcscreen"};
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  Tripwire wire;
  std::istream in(&wire);
  std::ostringstream out, err;
  treeplot::ScreenEnvironment png;
  png.choice = "png";
  png.terminal = true;  // the terminal picture is still not used
  // The false says that standard input is not a terminal. There is then nobody to press a key, so
  // the preview must not wait for one.
  treeplot::CommandLineStreams streams{in, out, err, false, png};
  EXPECT_EQ(treeplot::command_line_main(static_cast<int>(argv.size()), argv.data(), streams, {}),
            0)
      << err.str();
  EXPECT_FALSE(wire.touched);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "");
  // The preview must leave no trace in the plot, so both files have to agree byte for byte.
  EXPECT_EQ(testkit::read_file("shown.hpgl"), testkit::read_file("plain.hpgl"));
  // The picture's name is the plot file's with -preview.png added. The text compared is the start
  // of the PNG signature, and the escape ends after 89 because P is not a hexadecimal digit.
  EXPECT_EQ(testkit::read_file("shown.hpgl-preview.png").rfind("\x89PNG\r\n", 0), 0u);
}

// The pcscreen device draws on the screen, not into the plot file: the
// command line makes no plot file (an earlier one stays as it was) and says
// on standard error where the picture went; with no screen it stops with
// the display message and makes no file either.
TEST_F(CommandLineRun, TheScreenDeviceMakesNoPlotFileAndSaysWhereItsPictureWent) {
  const std::string earlier = "an earlier plot\n";
  // Each row is one run: its arguments and screen, whether a plot file is there beforehand, and
  // what must be left afterwards. With standard output as the target there is no file name to
  // build on, so the picture is named after treeplot.
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* screen;  // TREEPLOT_SCREEN
    bool file_before;    // scr.out is there before the run
    int status;          // command_line_main's
    std::string err;
    const char* picture;  // the picture file the run makes, or ""
  } cases[] = {
      {"figure look, no file before",
       {"-o", "scr.out"},
       "png",
       false,
       0,
       "treeplot: the pcscreen device draws on the screen, not into scr.out: the picture is in "
       "scr.out-preview.png\n",
       "scr.out-preview.png"},
      {"classic look, an earlier file",
       {"--look", "classic", "-o", "scr.out"},
       "png",
       true,
       0,
       "treeplot: the pcscreen device draws on the screen, not into scr.out: the picture is in "
       "scr.out-preview.png\n",
       "scr.out-preview.png"},
      {"standard output",
       {"-o", "-"},
       "",
       false,
       0,
       "treeplot: the pcscreen device draws on the screen, not into standard output: the "
       "picture is in treeplot-preview.png\n",
       "treeplot-preview.png"},
      // -1: the process's exit status 255.
      {"no screen",
       {"-o", "scr.out"},
       "none",
       false,
       -1,
       "treeplot: Your display hardware is unsupported by this program.\n",
       ""},
      {"no screen, an earlier file",
       {"--look", "classic", "-o", "scr.out"},
       "none",
       true,
       -1,
       "treeplot: Your display hardware is unsupported by this program.\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* old : {"scr.out", "scr.out-preview.png", "treeplot-preview.png"}) {
      // All cases share one folder, so a picture or plot left by the case before could otherwise
      // satisfy or spoil the checks below.
      std::remove(old);
    }
    if (c.file_before) testkit::write_file("scr.out", earlier);
    std::vector<std::string> args = {"treeplot", "tree.nwk", "-d", "pcscreen"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    Tripwire wire;
    std::istream in(&wire);
    std::ostringstream out, err;
    treeplot::ScreenEnvironment screen;
    screen.choice = c.screen;
    treeplot::CommandLineStreams streams{in, out, err, false, screen};
    EXPECT_EQ(treeplot::command_line_main(static_cast<int>(argv.size()), argv.data(), streams, {}),
              c.status);
    EXPECT_EQ(err.str(), c.err);
    EXPECT_EQ(out.str(), "");
    if (c.file_before) {
      // The content is compared and not just the file's presence, since opening it for writing
      // would already have emptied it.
      EXPECT_EQ(testkit::read_file("scr.out"), earlier);
    } else {
      EXPECT_FALSE(file_exists("scr.out"));
    }
    if (c.picture[0] != '\0') {
      EXPECT_EQ(testkit::read_file(c.picture).rfind("\x89PNG\r\n", 0), 0u);
    } else {
      // When the display is refused, the run must stop before it makes a picture.
      EXPECT_FALSE(file_exists("scr.out-preview.png"));
    }
  }
}

// A preview is no styling choice: under the figure look the plot is the
// same figure as without it (a figure writer's, a pen device's, a circular
// layout's), and the preview shows that figure, not the classic drawing.
TEST_F(CommandLineRun, APreviewKeepsTheFigureLookAndShowsIt) {
  // Puts the program name and the tree in front of the arguments, runs them with the PNG screen
  // and checks that nothing was read. The buffer, the streams and the screen are new for each
  // call, so the runs can't affect each other except through files.
  const auto run_on_png_screen = [](std::vector<std::string> args) {
    args.insert(args.begin(), {"treeplot", "tree.nwk"});
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    Tripwire wire;
    std::istream in(&wire);
    std::ostringstream out, err;
    treeplot::ScreenEnvironment png;
    png.choice = "png";
    treeplot::CommandLineStreams streams{in, out, err, false, png};
    const int status =
        treeplot::command_line_main(static_cast<int>(argv.size()), argv.data(), streams, {});
    EXPECT_FALSE(wire.touched);
    return Outcome{status, out.str(), err.str()};
  };
  const struct {
    std::string output;
    std::vector<std::string> options;
  } cases[] = {{"t.svg", {}}, {"t.hpgl", {}}, {"t.pdf", {"--layout", "circular"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    // Three variants of one case: without a preview, with it, and with it in the classic look.
    // Their output names differ, for example plain-t.svg, t.svg and classic-t.svg, so that no run
    // overwrites what another is compared with.
    std::vector<std::string> plain = c.options, shown = c.options, classic = c.options;
    plain.insert(plain.end(), {"-o", "plain-" + c.output});
    shown.insert(shown.end(), {"--preview", "pcscreen", "-o", c.output});
    classic.insert(classic.end(),
                   {"--look", "classic", "--preview", "pcscreen", "-o", "classic-" + c.output});
    Outcome o = run_on_png_screen(plain);
    ASSERT_EQ(o.status, 0) << o.err;
    o = run_on_png_screen(shown);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const std::string plot = testkit::read_file(c.output);
    EXPECT_FALSE(plot.empty());
    EXPECT_EQ(plot, testkit::read_file("plain-" + c.output));
    // A run without --preview must not leave a picture, or the one checked next might not come
    // from the preview.
    EXPECT_FALSE(file_exists("plain-" + c.output + "-preview.png"));
    const std::string picture = testkit::read_file(c.output + "-preview.png");
    EXPECT_EQ(picture.rfind("\x89PNG\r\n", 0), 0u);
    // The circular layout belongs to the figure look and is not accepted together with the classic
    // one, so that case has no classic picture to compare with.
    if (c.options.empty()) {
      ASSERT_EQ(run_on_png_screen(classic).status, 0);
      EXPECT_NE(picture, testkit::read_file("classic-" + c.output + "-preview.png"));
    }
  }
}

// At a terminal the screen pictures wait for their keys there, and only
// for them: the Enter that starts the preview (a line), the key that ends
// its picture, and the key that ends the pcscreen device's own picture. The
// end of the terminal's input stops the run with the console's message.
TEST_F(CommandLineRun, AtATerminalTheScreenPicturesReadTheirKeysAndNothingMore) {
  // The first row gives one newline to the Enter that starts the preview and the second to the key
  // that ends the picture, leaving "rest". In the second row the Enter takes the whole line "go"
  // and the key takes only the x, so the newline after x stays unread. The pcscreen device has no
  // starting Enter and takes just one key.
  const struct {
    std::vector<std::string> args;
    std::string typed;
    int status;
    std::string left;  // what the run leaves unread
    std::string err;
  } cases[] = {
      {{"--preview", "pcscreen", "-o", "shown.hpgl"}, "\n\nrest\n", 0, "rest\n", ""},
      {{"--preview", "pcscreen", "-o", "shown.hpgl"}, "go\nx\nrest\n", 0, "\nrest\n", ""},
      {{"-d", "pcscreen", "-o", "screen.out"},
       "x\nrest\n",
       0,
       "\nrest\n",
       "treeplot: the pcscreen device draws on the screen, not into screen.out: the picture is in "
       "screen.out-preview.png\n"},
      {{"--preview", "pcscreen", "-o", "shown.hpgl"},
       "",
       1,
       "",
       "treeplot: End of console input: no answer was given for the Enter that starts the "
       "preview.\n"},
      {{"--preview", "pcscreen", "-o", "shown.hpgl"},
       "\n",
       1,
       "",
       "treeplot: End of console input: no answer was given for the key press that ends the "
       "screen picture.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testkit::fmt("%s typed \"%s\"", c.args.back().c_str(), c.typed.c_str()));
    std::vector<std::string> args = {"treeplot", "tree.nwk", "--look", "classic"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::istringstream in(c.typed);
    std::ostringstream out, err;
    treeplot::ScreenEnvironment png;
    png.choice = "png";
    // The true says that standard input is a terminal, which is what makes the pictures wait for
    // their keys.
    treeplot::CommandLineStreams streams{in, out, err, true, png};
    EXPECT_EQ(treeplot::command_line_main(static_cast<int>(argv.size()), argv.data(), streams, {}),
              c.status);
    EXPECT_EQ(err.str(), c.err);
    EXPECT_EQ(out.str(), "");
    in.clear();
    // Reads what is left straight from the stream's buffer, so newlines are kept. The extra
    // brackets around the first iterator are needed: without them the line would declare a
    // function instead of a string.
    const std::string left((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(left, c.left);
  }
}

// A preview screen whose row has questions of its own: the dialogue asks
// them, the command line takes the row as it stands and asks nothing (a
// question on its console, which holds no answers, would stop the run).
TEST_F(CommandLineRun, APreviewScreensQuestionsAreNotAskedOnTheCommandLine) {
  // Starts from a copy of the pcscreen row, so the new device draws as that one does and differs
  // only in what is set below.
  treeplot::DeviceRow asking = treeplot::device_table().row(treeplot::PlotterKind::pc_screen);
  // The added row needs a kind and a name of its own to be told apart from pcscreen. The null
  // letter keeps it out of the dialogue's device menu.
  asking.kind = treeplot::PlotterKind{201};
  asking.name = "askingscreen";
  asking.letter = '\0';
  asking.preview_letter = 'Q';
  asking.asks([](treeplot::Console& console, treeplot::DeviceSettings&) {
    console.read_line("the asking screen's question");
  });
  // The extra row lives only in this table, which is handed to command_line_main as its last
  // argument. That is also how the parser comes to accept askingscreen as a value of --preview.
  const treeplot::DeviceTable devices = treeplot::device_table().with(asking);
  std::vector<std::string> args = {"treeplot", "tree.nwk",   "--look",    "classic",
                                   "-o",       "shown.hpgl", "--preview", "askingscreen"};
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  Tripwire wire;
  std::istream in(&wire);
  std::ostringstream out, err;
  treeplot::ScreenEnvironment png;
  png.choice = "png";
  treeplot::CommandLineStreams streams{in, out, err, false, png};
  EXPECT_EQ(
      treeplot::command_line_main(static_cast<int>(argv.size()), argv.data(), streams, {}, devices),
      0)
      << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_FALSE(wire.touched);
  // Shows that the preview was really drawn: a run that skipped the screen altogether would also
  // have asked nothing.
  EXPECT_EQ(testkit::read_file("shown.hpgl-preview.png").rfind("\x89PNG\r\n", 0), 0u);
}

// The layouts' options on a device that draws through a pen are refused
// naming the devices that have a figure writer of their own, as the device
// table lists them.
TEST_F(CommandLineRun, TheLayoutsRefusalNamesTheFigureWriters) {
  const Outcome o = run_cli({"tree.nwk", "--layout", "circular", "-o", "x.hpgl"});
  EXPECT_EQ(o.status, 2);
  // The list of devices in this text follows the device table, so a device that gains or loses a
  // figure writer of its own changes the message expected here.
  EXPECT_EQ(o.err,
            "treeplot: --layout, the colours, clade labels, collapsed clades, axis and node bars "
            "belong to the figure look on postscript, svg, pdf, png or html (without the "
            "classic drawing's options)\n");
}

// A run that stops (here: a malformed tree) leaves the earlier plot file as
// it was, and a new name untouched.
TEST_F(CommandLineRun, StoppedRunKeepsTheEarlierPlotFile) {
  testkit::write_file("old.ps", "earlier drawing\n");
  // Two brackets are opened and only one closed, and the semicolon is missing too, so the run has
  // to stop at the tree, before it touches old.ps.
  testkit::write_file("bad.nwk", "((A,B),\n");
  Outcome o = run_cli({"bad.nwk", "--reader", "newick", "-o", "old.ps"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(testkit::read_file("old.ps"), "earlier drawing\n");
  // Out of range for the device's surface.
  o = run_cli({"tree.nwk", "-o", "old.ps", "--vertical-margin", "20"});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(testkit::read_file("old.ps"), "earlier drawing\n");
  // The tree file itself is refused as the plot file.
  o = run_cli({"tree.nwk", "-d", "hpgl", "-o", "tree.nwk"});
  // Writing here would replace the only copy of the tree with its own plot. The refusal gives
  // status 1, like other files that can't be written, and the last check shows that the tree is
  // unchanged.
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "treeplot: can't write tree.nwk: it is the tree file\n");
  EXPECT_EQ(testkit::read_file("tree.nwk"), tree_text);
}

}  // namespace
