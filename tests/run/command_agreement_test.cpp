// The built program: for a table of settings, the command line and the
// dialogue answering the same settings write the same plot file, byte for
// byte, on every device of the device menu. And the installed program,
// started from an empty folder, draws with the font it installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "devices/catalogue.h"
#include "testkit.h"

namespace {

std::string program() { return testkit::binary_dir() + "/treeplot"; }

bool file_exists(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

struct SettingsCase {
  const char* name;
  std::string answers;  // settings-menu answers before the final Y
  std::string options;  // the same settings on the command line
  bool printer_font_only = false;
};

const std::vector<SettingsCase>& settings_cases() {
  static const std::vector<SettingsCase> cases = {
      {"start-up", "", ""},
      {"horizontal-phenogram-90", "1\n2\nP\n4\n90\n",
       "--grow horizontal --style phenogram --label-angle 90"},
      {"curvogram-every-number",
       "2\nV\n5\n2\n3\n6\n1.5\n7\n0.8\n8\n0.1\n9\n0.25\n10\nW\n",
       "--style curvogram --horizontal-margin 2 --vertical-margin 3 --fixed-scale 1.5 "
       "--depth-breadth 0.8 --stem 0.1 --char-height 0.25 --nodes weighted"},
      {"swoopogram-without-lengths", "2\nS\n3\n10\nC\n4\n0\n",
       "--style swoopogram --lengths no --nodes centered --label-angle 0"},
      {"eurogram-inner-horizontal", "2\nE\n10\nN\n1\n5\n0.5\n0.25\n",
       "--style eurogram --nodes inner --grow horizontal --horizontal-margin 0.5 "
       "--vertical-margin 0.25"},
      {"printer-font", "11\nTimes-Roman\n4\n30\n", "--font Times-Roman --label-angle 30", true},
  };
  return cases;
}

// The device's own questions, as answers and as options.
void device_questions(const treeplot::DeviceFacts& f, std::string& answers, std::string& options) {
  const std::string name = f.name;
  if (name == "rayshade") {
    // The scene page: the tree colour, the resolution, then Y accepts.
    answers += "1\nR\n4\n300\n200\nY\n";
    options += " --scene-tree-color red --scene-size 300x200";
  } else if (name == "laserjet") {
    answers += "2\n";
    options += " --laserjet-dpi 150";
  } else if (name == "pcx") {
    answers += "1\n";
    options += " --pcx-size 640x350";
  } else if (name == "xbitmap") {
    answers += "300\n200\n";
    options += " --xbitmap-size 300x200";
  }
}

// Both runs draw a screen device on the PNG picture beside the plot file,
// and the command line's is not kept waiting: its standard input is empty.
const char* const screen_choice = "env -u DISPLAY -u WAYLAND_DISPLAY TREEPLOT_SCREEN=png ";

TEST(CommandLineAgreesWithDialogue, OnEveryMenuDevice) {
  testkit::ScratchDir dir;
  testkit::write_file("treefile", "((Homo:0.21,Pan:0.23):0.32,(Mus:0.4,Rattus:0.5):0.1,Gallus:1.02);\n");
  testkit::copy_shipped_font();
  int compared = 0;
  for (const treeplot::DeviceFacts& f : treeplot::device_table()) {
    if (f.letter == '\0') continue;  // not in the dialogue's device menu
    for (const SettingsCase& c : settings_cases()) {
      if (c.printer_font_only && !f.printer_fonts) continue;
      SCOPED_TRACE(std::string(f.name) + " / " + c.name);
      std::string answers = std::string(1, f.letter) + "\nN\n";
      std::string options = std::string("treefile -o cli-plot --look classic --device ") + f.name;
      device_questions(f, answers, options);
      answers += c.answers + "Y\n";
      // The screen picture stays up until Enter.
      if (f.screen_set_up != nullptr) answers += "\n";
      options += " " + c.options;
      testkit::write_file("answers", answers);
      for (const char* old : {"plotfile", "cli-plot", "plotfile-preview.png", "cli-plot-preview.png"}) {
        std::remove(old);
      }
      std::string dialogue_text, cli_text;
      const int dialogue = testkit::run_command(screen_choice + program() + " < answers", &dialogue_text);
      const int cli =
          testkit::run_command(screen_choice + program() + " " + options + " < /dev/null", &cli_text);
      // The empty slot has no surface: every margin is out of range, a
      // usage error on the command line, asked again in the dialogue until
      // its answers run out. Every other device plots.
      if (std::string(f.name) == "user" && !c.answers.empty() &&
          cli_text.find("is out of range") != std::string::npos) {
        EXPECT_EQ(cli, 2) << cli_text;
        EXPECT_NE(dialogue, 0);
        EXPECT_FALSE(file_exists("cli-plot"));
        continue;
      }
      ASSERT_EQ(dialogue, 0) << dialogue_text;
      ASSERT_EQ(cli, 0) << cli_text;
      if (f.writes_plot_file) {
        EXPECT_EQ(cli_text, "");
        ASSERT_TRUE(file_exists("cli-plot"));
        EXPECT_EQ(testkit::read_file("cli-plot"), testkit::read_file("plotfile"));
        // The empty slot draws nothing; every other file device draws.
        if (std::string(f.name) != "user") {
          EXPECT_FALSE(testkit::read_file("cli-plot").empty());
        }
      } else {
        // The dialogue's plot file of a screen device stays empty; the
        // command line makes none, and says where the picture went.
        EXPECT_EQ(testkit::read_file("plotfile"), "");
        EXPECT_FALSE(file_exists("cli-plot"));
        EXPECT_EQ(cli_text, std::string("treeplot: the ") + f.name +
                                " device draws on the screen, not into cli-plot: the picture is "
                                "in cli-plot-preview.png\n");
      }
      if (f.screen_set_up != nullptr) {
        // The screen's picture is the drawing: the same dots.
        ASSERT_TRUE(file_exists("cli-plot-preview.png"));
        EXPECT_EQ(testkit::read_file("cli-plot-preview.png"),
                  testkit::read_file("plotfile-preview.png"));
      }
      ++compared;
    }
  }
  EXPECT_GT(compared, 30);
}

// cmake --install into a fresh prefix, then the program run from an empty
// folder finds the font it installed, and its man page passes the lint.
TEST(InstalledProgram, DrawsFromAnEmptyFolderWithItsInstalledFont) {
  testkit::ScratchDir dir;
  const std::string prefix = dir.file("prefix");
  std::string output;
  ASSERT_EQ(testkit::run_command(std::string(CMAKE_COMMAND) + " --install '" +
                                     testkit::binary_dir() + "' --prefix '" + prefix + "'",
                                 &output),
            0)
      << output;
  const std::string installed = prefix + "/bin/treeplot";
  ASSERT_TRUE(file_exists(installed));
  ASSERT_TRUE(file_exists(prefix + "/share/treeplot/fontfile"));
  ASSERT_TRUE(file_exists(prefix + "/share/man/man1/treeplot.1"));

  testkit::run_command("mkdir empty");
  testkit::write_file("empty/tree.nwk", "((A:1,B:2):1,C:3);\n");
  // The SVG device once this build has it; PostScript until then.
  bool svg = false;
  for (const treeplot::DeviceFacts& f : treeplot::device_table()) {
    if (std::string(f.name) == "svg") svg = true;
  }
  const std::string out = svg ? "tree.svg" : "tree.ps";
  ASSERT_EQ(testkit::run_command("cd empty && '" + installed + "' tree.nwk -o " + out +
                                     " < /dev/null",
                                 &output),
            0)
      << output;
  EXPECT_EQ(output, "");
  const std::string drawn = testkit::read_file("empty/" + out);
  EXPECT_EQ(drawn.rfind(svg ? "<?xml" : "%!PS-Adobe", 0), 0u);

  // The same drawing as with the shipped font in the current folder.
  testkit::copy_shipped_font("empty");
  ASSERT_EQ(testkit::run_command("cd empty && '" + installed + "' tree.nwk -o here-" + out, &output), 0)
      << output;
  EXPECT_EQ(testkit::read_file("empty/here-" + out), drawn);

  // Without the installed font, the program draws with the copy it carries.
  std::remove("empty/fontfile");
  std::remove((prefix + "/share/treeplot/fontfile").c_str());
  EXPECT_EQ(testkit::run_command("cd empty && '" + installed + "' tree.nwk -o again-" + out, &output), 0)
      << output;
  EXPECT_EQ(testkit::read_file("empty/again-" + out), drawn);

  std::string lint;
  if (testkit::run_command("command -v mandoc", &lint) != 0) {
    if (std::getenv("CI") != nullptr) FAIL() << "mandoc is not installed";
    GTEST_SKIP() << "mandoc is not installed: the man page's lint is not checked";
  }
  EXPECT_EQ(testkit::run_command("mandoc -Tlint -W warning '" + prefix +
                                     "/share/man/man1/treeplot.1'",
                                 &lint),
            0)
      << lint;
}

}  // namespace
