// Hostile input through whole runs: broken tree and font files, a console
// that stops answering, settings at and past their sensible ends, and a
// seeded sweep of random trees. Every run must end either with status 0 and
// a plot file a device can read, or with a non-zero status and a message.
#include "run/driver.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/plot_file.h"
#include "base/sink.h"
#include "devices/plotter.h"
#include "testkit.h"

namespace {

using testkit::ScratchDir;
using testkit::ScriptedConsole;

const char* const sample_tree = "((A:1,B:2):1,(C:0.5,(D:1,E:0):2):0.3,F:3);\n";
const char* const too_large = "beyond what a plot file can hold";

struct Outcome {
  int status = 0;
  std::string console;
  std::string plot;
};

// One whole run in a fresh folder. An empty font text means the real font.
Outcome run_with(const std::string& tree, const std::string& answers,
                 const std::string& font = std::string()) {
  static const std::string shipped = testkit::shipped_font();
  ScratchDir dir;
  testkit::write_file("treefile", tree);
  testkit::write_file("fontfile", font.empty() ? shipped : font);
  ScriptedConsole io(answers);
  Outcome out;
  out.status = treeplot::run_program(io.console, "treeplot");
  out.console = io.text();
  out.plot = testkit::read_file("plotfile");
  return out;
}

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

std::string last_line(const std::string& text) {
  std::size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return "";
  std::size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

bool has_nan_or_inf(std::string line) {
  for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return line.find("nan") != std::string::npos || line.find("inf") != std::string::npos;
}

// A number token as the printer reads it: the whole token, finite, and of a
// size that any page (or kilometres of paper) can hold.
bool sane_number(const std::string& token, double* value = nullptr) {
  if (token.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(token.c_str(), &end);
  if (end != token.c_str() + token.size() || !std::isfinite(v) || std::fabs(v) > 1.0e9) {
    return false;
  }
  if (value != nullptr) *value = v;
  return true;
}

// What a PostScript interpreter would object to in the pen paths: merged or
// non-finite numbers, absurd coordinates, a lineto with no current point, a
// printer font scaled to nothing. Empty when the file is sound.
std::string postscript_fault(const std::string& ps) {
  if (ps.compare(0, 23, "%!PS-Adobe-2.0 EPSF-2.0") != 0) return "no EPSF header";
  if (ps.find("stroke showpage") == std::string::npos) return "no trailer";
  std::istringstream in(ps);
  std::string line;
  bool has_point = false;
  std::vector<bool> saved;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line[0] == '%') continue;  // header comments
    const std::string where = " on line " + std::to_string(number) + ": " + line;
    if (line.size() > 5 && line.compare(line.size() - 5, 5, " show") == 0) continue;  // a label text
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    if (line.find("findfont") != std::string::npos) {
      // "/Name findfont size scalefont setfont": the name is the user's.
      double size = 0.0;
      if (tokens.size() != 5 || !sane_number(tokens[2], &size) || size == 0.0) {
        return "unusable font size" + where;
      }
      continue;
    }
    if (has_nan_or_inf(line)) return "nan or inf" + where;
    std::vector<std::string> operands;
    for (const std::string& t : tokens) {
      const bool is_operator = std::isalpha(static_cast<unsigned char>(t[0])) != 0;
      if (!is_operator) {
        operands.push_back(t);
        continue;
      }
      for (const std::string& o : operands) {
        if (!sane_number(o)) return "bad number " + o + where;
      }
      if (t == "moveto" || t == "lineto") {
        if (operands.size() != 2) return "not two coordinates" + where;
        if (t == "lineto" && !has_point) return "lineto without a current point" + where;
        has_point = true;
      } else if (t == "stroke" || t == "newpath") {
        has_point = false;
      } else if (t == "gsave") {
        saved.push_back(has_point);
      } else if (t == "grestore") {
        if (saved.empty()) return "grestore without gsave" + where;
        has_point = saved.back();
        saved.pop_back();
      }
      operands.clear();
    }
    if (!operands.empty()) return "operands left over" + where;
  }
  return "";
}

// Text devices: no "nan"/"inf", and no coordinate held at the end of the
// 32-bit range.
std::string text_device_fault(const std::string& plot) {
  if (has_nan_or_inf(plot)) return "nan or inf";
  if (plot.find("2147483647") != std::string::npos || plot.find("2147483648") != std::string::npos) {
    return "coordinate at the end of the 32-bit range";
  }
  return "";
}

std::string plot_fault(char device, const std::string& plot) {
  switch (device) {
    case 'L': return postscript_fault(plot);
    case 'H':
    case 'B':
    case 'D':
    case 'F': return text_device_fault(plot);
    default: return "";  // binary streams: the sanitizer build watches them
  }
}

// ---------------------------------------------------------------------------
// Tree files

struct TreeCase {
  const char* label;
  std::string text;
  bool draws;  // false: the run stops with a message about the tree file
};

TEST(Robustness, HostileTreeTextsDrawOrStopWithAMessage) {
  const std::vector<TreeCase> cases = {
      {"empty file", "", false},
      {"only a semicolon", ";\n", false},
      {"open group", "(A", false},
      {"open group after a comma", "(A,B,", false},
      {"nothing after the last parenthesis", "(A,B)", false},
      {"tip without a length ends the file", "A;\n", false},
      {"length cut off", "((A:1,B:", false},
      {"random bytes ending inside a name", std::string("\x01\xff(\x80\x7f", 5), false},
      {"single group", "(A);\n", true},
      {"single tip with a length", "A:1;\n", true},
      {"group of one nested deep", std::string(12, '(') + "A:1" + repeated("):1", 12) + ";\n", true},
      {"random bytes read as one tip", std::string("\x01\xff(\x80:\x7f", 6), true},
      {"comment ends the tree", "(A,B)[c", true},
      {"empty names", "(,);\n", true},
      {"all lengths zero", "((A:0,B:0):0,C:0);\n", true},
      {"lengths with many dots", "(A:1.2.3.4.5,B:..1,C:-2);\n", true},
      {"tiny lengths", "(A:0.0000000000000000000001,B:0.000000000001);\n", true},
      {"long names", "(" + std::string(5000, 'x') + ":1,B_c_d:2);\n", true},
      {"upper-half codes in names", "(\xb0\xff\x80:1,\xfe:1);\n", true},
      {"deep chain", std::string(20000, '(') + "A" + std::string(20000, ')') + ";\n", true},
  };
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(c.label);
    Outcome out = run_with(c.text, "L\nN\nY\n");
    if (c.draws) {
      ASSERT_EQ(out.status, 0) << last_line(out.console);
      EXPECT_EQ(postscript_fault(out.plot), "");
    } else {
      EXPECT_NE(out.status, 0);
      EXPECT_NE(last_line(out.console).find("tree file treefile"), std::string::npos)
          << last_line(out.console);
    }
  }
}

// A length of 400 digits reads as infinity, and two of 308 digits add up to
// it. The layout then has infinite or undefined coordinates; the run used to
// go on and write "inf setlinewidth" or drop every branch.
TEST(Robustness, LengthsBeyondDoubleRangeStopTheRunBeforeThePlot) {
  const std::string nines308(308, '9');
  const std::vector<std::string> trees = {
      "(A:" + std::string(400, '9') + ",B:1);\n",
      "((A:" + nines308 + ",B:1):" + nines308 + ",C:1);\n",
  };
  for (const std::string& tree : trees) {
    for (const char* answers : {"L\nN\nY\n", "L\nN\n6\n1\nY\n", "H\nN\n2\nS\nY\n"}) {
      SCOPED_TRACE(answers);
      Outcome out = run_with(tree, answers);
      EXPECT_NE(out.status, 0);
      EXPECT_NE(last_line(out.console).find(too_large), std::string::npos)
          << last_line(out.console);
      EXPECT_EQ(out.console.find("Writing plot file"), std::string::npos);
    }
    // Without the lengths the same tree draws.
    Outcome plain = run_with(tree, "L\nN\n3\nY\n");
    ASSERT_EQ(plain.status, 0) << last_line(plain.console);
    EXPECT_EQ(postscript_fault(plain.plot), "");
  }
}

// ---------------------------------------------------------------------------
// The console

struct Answer {
  const char* line;
  const char* asked;  // what the stop message names if this answer is missing
};

// Every question of a dialogue that visits each settings item once.
const std::vector<Answer> full_dialogue = {
    {"L", "the output device"},
    {"N", "the preview screen"},
    {"1", "the settings menu"},
    {"2", "the settings menu"},
    {"S", "the style of tree"},
    {"3", "the settings menu"},
    {"3", "the settings menu"},
    {"4", "the settings menu"},
    {"30", "the label angle"},
    {"5", "the settings menu"},
    {"1", "the horizontal margin"},
    {"1", "the vertical margin"},
    {"6", "the settings menu"},
    {"2", "the centimeters per unit branch length"},
    {"6", "the settings menu"},
    {"7", "the settings menu"},
    {"0.5", "the depth of the tree"},
    {"8", "the settings menu"},
    {"0.1", "the stem length"},
    {"9", "the settings menu"},
    {"0.3", "the character height"},
    {"10", "the settings menu"},
    {"W", "the positions of interior nodes"},
    {"11", "the settings menu"},
    {"Times-Roman", "the font name"},
    {"N", "the settings menu"},
    {"4", "the number of the setting to change"},
    {"45", "the label angle"},
    {"Y", "the settings menu"},
};

TEST(Robustness, InputEndingAtEveryQuestionStopsNamingTheMissingAnswer) {
  for (std::size_t k = 0; k <= full_dialogue.size(); ++k) {
    std::string answers;
    for (std::size_t i = 0; i < k; ++i) answers += std::string(full_dialogue[i].line) + "\n";
    SCOPED_TRACE("answers given: " + std::to_string(k));
    Outcome out = run_with(sample_tree, answers);
    if (k == full_dialogue.size()) {
      ASSERT_EQ(out.status, 0) << last_line(out.console);
      EXPECT_EQ(postscript_fault(out.plot), "");
      EXPECT_NE(out.plot.find("/Times-Roman findfont"), std::string::npos);
      continue;
    }
    EXPECT_NE(out.status, 0);
    EXPECT_EQ(last_line(out.console), std::string("End of console input: no answer was given for ") +
                                          full_dialogue[k].asked + ".");
  }
}

TEST(Robustness, InputEndingInDeviceQuestionsAndFileRetryStops) {
  struct Case {
    const char* answers;
    const char* asked;
    bool tree_present;
  };
  const Case cases[] = {
      {"X\nN\n", "the X resolution", true},
      {"X\nN\n100\n", "the Y resolution", true},
      {"J\nN\n", "the LaserJet resolution", true},
      {"J\nN\n7\n", "the LaserJet resolution", true},
      {"P\nN\n", "the PCX file resolution", true},
      {"", "the new file name", false},
      {"\n\n", "the new file name", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    ScratchDir dir;
    if (c.tree_present) testkit::write_file("treefile", sample_tree);
    testkit::copy_shipped_font();
    ScriptedConsole io(c.answers);
    EXPECT_NE(treeplot::run_program(io.console, "treeplot"), 0);
    EXPECT_EQ(last_line(io.text()),
              std::string("End of console input: no answer was given for ") + c.asked + ".");
  }
}

// ---------------------------------------------------------------------------
// Settings at their ends

enum Expect { draws, stops, either };

struct SettingsCase {
  const char* answers;  // after the device and preview answers, before Y
  Expect expect;        // stops: with the "too large" message
};

// A run with these settings drew soundly or stopped as `expect` allows.
void check_settings_outcome(const SettingsCase& c, char device, const Outcome& out) {
  if (out.status == 0) {
    EXPECT_NE(c.expect, stops);
    EXPECT_EQ(plot_fault(device, out.plot), "");
  } else {
    EXPECT_NE(c.expect, draws) << last_line(out.console);
    EXPECT_NE(last_line(out.console).find(too_large), std::string::npos)
        << last_line(out.console);
  }
}

const std::vector<SettingsCase> extreme_settings = {
    {"4\n0\n", draws},
    {"4\n90\n", draws},
    {"4\n29.9\n", draws},
    {"5\n0\n0\n", draws},
    {"5\n-0.99\n-0.99\n", draws},
    {"6\n0\n", draws},
    {"6\n-1\n", draws},
    {"6\n1e-300\n", draws},
    {"6\n100\n", draws},
    {"6\n100\n1\n", draws},
    {"6\n1e300\n", stops},
    {"6\n-1e300\n1\n", stops},
    {"7\n0\n", draws},
    {"7\n-1\n", draws},
    {"7\n1e-300\n", draws},
    {"7\n1e300\n", either},  // a needle: drawn, unless the v-shaped G*G overflows
    {"7\n0\n6\n1\n", draws},
    {"8\n0\n", draws},
    {"8\n0.95\n", draws},
    {"8\n0.999999\n", draws},
    {"8\n-0.95\n", draws},
    {"8\n0.95\n6\n1\n", draws},
    {"9\n-1\n", draws},
    {"9\n100\n", draws},
    {"9\n1e-300\n", draws},
    {"9\n0\n0.5\n", draws},
    {"9\n-1\n4\n0\n1\n", draws},
    {"1\n2\nS\n", draws},
    {"1\n2\nV\n10\nN\n", draws},
    {"3\n2\nP\n10\nV\n", draws},
    {"3\n2\nS\n10\nW\n1\n", draws},
    {"3\n10\nC\n2\nE\n", draws},
};

TEST(Robustness, ExtremeSettingsGiveASoundPostScriptFileOrAMessage) {
  for (const SettingsCase& c : extreme_settings) {
    for (const char* tree : {sample_tree, "((A,B),(C,(D,E)),F);\n", "A:1;\n", "((A:0,B:0):0,C:0);\n"}) {
      SCOPED_TRACE(std::string(c.answers) + " on " + tree);
      check_settings_outcome(c, 'L', run_with(tree, std::string("L\nN\n") + c.answers + "Y\n"));
    }
  }
}

TEST(Robustness, ExtremeSettingsOnEveryVectorDevice) {
  for (char device : std::string("HKBDFMU")) {
    for (const SettingsCase& c : extreme_settings) {
      SCOPED_TRACE(std::string(1, device) + " " + c.answers);
      // The user slot has no paper: only margins just below 0 fit it.
      if (device == 'U' && c.answers[0] == '5') continue;
      // The user slot has no device units: everything maps to 0 and fits.
      SettingsCase allowed = c;
      if (device == 'U') allowed.expect = either;
      check_settings_outcome(
          allowed, device, run_with(sample_tree, std::string(1, device) + "\nN\n" + c.answers + "Y\n"));
    }
  }
}

// A character-height answer of -1e308 passes the menu's test (its reciprocal
// is finite) but makes the character height -1e308: the line width's
// char_height x y_scale overflows even though the drawing's scale is tiny.
TEST(Robustness, CharacterHeightThatOverflowsTheLineWidthStops) {
  Outcome out = run_with("A:1;\n", "L\nN\n9\n-1e308\nY\n");
  EXPECT_NE(out.status, 0);
  EXPECT_NE(last_line(out.console).find(too_large), std::string::npos);
  EXPECT_EQ(out.plot.find("inf"), std::string::npos);
}

// The stop names branch lengths only for a drawing that uses them.
TEST(Robustness, DrawingTooLargeNamesBranchLengthsOnlyWhenUsed) {
  struct Case {
    const char* tree;
    const char* answers;
    const char* opening;
  };
  const Case cases[] = {
      {"((A:1,B:2):1,C:3);\n", "L\nN\n6\n1e300\nY\n", "With these branch lengths and settings the"},
      {"((A:1,B:2):1,C:3);\n", "L\nN\n3\n6\n1e300\nY\n", "With these settings the drawing"},
      {"((A,B),C);\n", "L\nN\n6\n1e300\nY\n", "With these settings the drawing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tree) + c.answers);
    Outcome out = run_with(c.tree, c.answers);
    EXPECT_NE(out.status, 0);
    EXPECT_EQ(last_line(out.console).rfind(c.opening, 0), 0u) << last_line(out.console);
    EXPECT_NE(last_line(out.console).find(too_large), std::string::npos);
  }
}

// A fixed scale running far off the page gives y of -1000 points or less;
// "%8.2f%8.2f" then ran the two numbers together ("-600.75-11338.43"),
// which the printer cannot read.
TEST(Robustness, CoordinatesWiderThanTheirColumnsStaySeparate) {
  Outcome out = run_with("((A,B),(C,(D,E)),F);\n", "L\nN\n6\n100\n10\nN\n1\nY\n");
  ASSERT_EQ(out.status, 0) << last_line(out.console);
  EXPECT_EQ(postscript_fault(out.plot), "");
  // The case is real: some coordinate fills its columns.
  bool wide = false;
  std::istringstream in(out.plot);
  for (std::string line; std::getline(in, line);) {
    if (line.find("lineto") != std::string::npos && line.size() > 16 + 7 && line[8] == ' ' &&
        line[9] != ' ') {
      wide = true;
    }
  }
  EXPECT_TRUE(wide);
}

// With a fixed scale of 0 every label has size 0; "0.000000 scalefont"
// makes show fail and the printer drops the rest of the page.
TEST(Robustness, PrinterFontLabelsOfNoSizeAreLeftOut) {
  Outcome out = run_with(sample_tree, "L\nN\n6\n0\n11\nTimes-Roman\nY\n");
  ASSERT_EQ(out.status, 0) << last_line(out.console);
  EXPECT_EQ(postscript_fault(out.plot), "");
  EXPECT_EQ(out.plot.find("findfont"), std::string::npos);
  // At a usable scale the printer font is there.
  Outcome usable = run_with(sample_tree, "L\nN\n11\nTimes-Roman\nY\n");
  EXPECT_NE(usable.plot.find("/Times-Roman findfont"), std::string::npos);
}

// FIG writes whole numbers in "%5ld" columns. A fixed scale of 1000 cm per
// unit puts points metres off the page, numbers of five characters or more
// filled their columns and ran together ("-30783050826382"): a reader took
// two coordinates for one and every later field moved.
TEST(Robustness, FigNumbersFarOffThePageStaySeparate) {
  Outcome out = run_with(sample_tree, "F\nN\n6\n1000\nY\n");
  ASSERT_EQ(out.status, 0) << last_line(out.console);
  std::istringstream in(out.plot);
  int lines = 0;
  bool far = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    if (line.size() > 10 && line.compare(line.size() - 10, 10, " 9999 9999") == 0) {
      ++lines;
      EXPECT_EQ(tokens.size(), 6u) << line;
      for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (std::labs(std::atol(tokens[i].c_str())) >= 10000) far = true;
      }
    } else if (line.compare(0, 6, "1 3 0 ") == 0) {
      EXPECT_EQ(tokens.size(), 19u) << line;
    }
  }
  EXPECT_GT(lines, 0);
  EXPECT_TRUE(far);
}

// The Line opcodes of a PICT file, as (h0, v0, h1, v1) in signed words.
std::vector<std::vector<int>> pict_lines(const std::string& file) {
  auto word = [&](std::size_t at) {
    return static_cast<int16_t>((static_cast<unsigned char>(file[at]) << 8) |
                                static_cast<unsigned char>(file[at + 1]));
  };
  std::vector<std::vector<int>> lines;
  std::size_t at = 512 + 2 + 8;  // file header, picture size, frame
  while (at < file.size()) {
    const int op = static_cast<unsigned char>(file[at++]);
    switch (op) {
      case 0x11: at += 1; break;                      // version
      case 0xA0: at += 2; break;                      // short comment
      case 0x01: at += static_cast<std::size_t>(word(at)); break;  // clip region
      case 0x07: at += 4; break;                      // pen size
      case 0x20:
        lines.push_back({word(at + 2), word(at), word(at + 6), word(at + 4)});
        at += 8;
        break;
      case 0xFF: return lines;
      default: ADD_FAILURE() << "unknown opcode " << op; return lines;
    }
  }
  ADD_FAILURE() << "no end of picture";
  return lines;
}

// QuickDraw points are 16-bit words. A line to a point 100000 units up
// wrapped round to a point on the page (99280 - 65536 above the top, seen
// from below); it is cut where it leaves the word range, and a line wholly
// beyond it is left out.
TEST(Robustness, PictLinesBeyondTheWordRangeAreCutNotWrapped) {
  ScratchDir dir;
  testkit::ScriptedRun run;
  auto& ctx = run.ctx;
  ctx.device.kind = treeplot::PlotterKind::pict;
  ctx.device.paper_height = 25.4;
  ctx.device.y_units_per_cm = 28.346456693;  // 720 units tall
  ctx.files.plot_file_name = dir.file("plotfile");
  ctx.files.plot_file = std::fopen(ctx.files.plot_file_name.c_str(), "w");
  treeplot::reopen_plot_file_binary(ctx.files, ctx.program_name);
  {
    treeplot::FileSink sink(ctx.files.plot_file, ctx.files.plot_file_name);
    treeplot::Plotter plotter(ctx.device.kind, sink, ctx.console, ctx.device, ctx.geometry);
    plotter.start(1);
    using treeplot::PenAction;
    treeplot::Pen& pen = plotter.pen();
    pen.plot(PenAction::pen_up, 100, 100);
    pen.plot(PenAction::pen_down, 100, 100000);     // leaves the range upwards
    pen.plot(PenAction::pen_down, 200000, 100000);  // wholly beyond it
    pen.plot(PenAction::pen_down, 300, 300);        // comes back in from beyond
    pen.plot(PenAction::pen_down, 400, 300);        // on the page
    plotter.finish();
    sink.flush();
  }
  ctx.files.close_all();
  const auto lines = pict_lines(testkit::read_file(dir.file("plotfile")));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], (std::vector<int>{100, 620, 100, -32767}));
  // From (200000, 720 - 100000) to (300, 420): enters across x = 32767.
  EXPECT_EQ(lines[1][0], 32767);
  EXPECT_GE(lines[1][1], -32767);
  EXPECT_EQ((std::vector<int>{lines[1][2], lines[1][3]}), (std::vector<int>{300, 420}));
  EXPECT_EQ(lines[2], (std::vector<int>{300, 420, 400, 420}));
}

// ---------------------------------------------------------------------------
// Font files

// A font whose glyphs start with a draw is well formed: the pen draws from
// where it stands. After the label pen's stroke PostScript has no current
// point, and a bare lineto there was an error that lost the page.
TEST(Robustness, GlyphStartingWithADrawKeepsThePostScriptPathValid) {
  std::string font;
  for (const char* code : {"A", "B", "C", "D", "E", "F", " "}) {
    font += std::string(" ") + code + " 1 21 10\n1235 -1040 11035\n";
  }
  Outcome out = run_with(sample_tree, "L\nN\nY\n", font);
  ASSERT_EQ(out.status, 0) << last_line(out.console);
  EXPECT_EQ(postscript_fault(out.plot), "");
}

TEST(Robustness, BrokenFontFilesStopWithAMessageNamingTheFile) {
  const std::vector<std::string> fonts = {
      "\n",
      " A 1 21 10\n",
      " A 1 21 10\n-1035 1035",
      " A 1 0 10\n11035\n",
      " A 1 21 10\nabc\n",
      " A 1 21 10\n99999\n",
      " A 1 21 10\n" + std::string(50000, '1') + "\n",
      " A 1 21 10\n-1035 1035 1035 1035 1035 1035 1035 1035 1035 1035\n",
  };
  for (const std::string& font : fonts) {
    SCOPED_TRACE(font.substr(0, 40));
    Outcome out = run_with(sample_tree, "L\nN\nY\n", font);
    EXPECT_NE(out.status, 0);
    EXPECT_EQ(last_line(out.console).find("The font file fontfile"), 0u) << last_line(out.console);
  }
}

TEST(Robustness, TruncatedShippedFontDrawsOrStopsCleanly) {
  const std::string font = testkit::shipped_font();
  for (std::size_t cut = 1; cut < font.size(); cut += 379) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    Outcome out = run_with(sample_tree, "L\nN\nY\n", font.substr(0, cut));
    if (out.status == 0) {
      EXPECT_EQ(postscript_fault(out.plot), "");
    } else {
      EXPECT_EQ(last_line(out.console).find("The font file fontfile"), 0u)
          << last_line(out.console);
    }
  }
}

// ---------------------------------------------------------------------------
// A seeded sweep

std::string random_tree(std::mt19937& rng, bool lengths) {
  testkit::RandomTreeShape shape;
  shape.min_tips = 1;
  shape.max_tips = 9;
  shape.lengths = lengths;
  shape.longest_name = 6;
  // Zero, long and tiny lengths, and one the classic reader takes as 1
  // (its 'e' separates).
  shape.length_texts = {":0", ":37.125", ":0.0001", ":1e3", ":1", ":2", ":5"};
  testkit::Rng tree_rng(rng());
  std::string tree = testkit::random_newick(tree_rng, shape);
  // A lone tip's name runs to a ':' ',' or ')', so it needs its length.
  if (tree.find(',') == std::string::npos && tree.find(':') == std::string::npos) {
    tree.insert(tree.size() - 3, ":1");
  }
  return tree;
}

std::string random_garble(std::mt19937& rng) {
  const std::string alphabet = "(),:;AB1.-_ \n[]";
  std::string text;
  const int n = 1 + static_cast<int>(rng() % 40);
  for (int i = 0; i < n; ++i) text += alphabet[rng() % alphabet.size()];
  return text;
}

TEST(Robustness, SeededSweepOfRandomTreesStylesAndDevices) {
  std::mt19937 rng(20240611u);
  const std::string devices = "LHKBDFM";
  const char* const styles[] = {"", "2\nP\n", "2\nV\n", "2\nE\n", "2\nS\n"};
  const char* const placements[] = {"", "10\nW\n", "10\nI\n", "10\nC\n", "10\nN\n", "10\nV\n"};
  const char* const angles[] = {"", "4\n0\n", "4\n90\n", "4\n10\n"};
  for (int run = 0; run < 300; ++run) {
    const bool garbled = run % 5 == 4;
    const std::string tree = garbled ? random_garble(rng) : random_tree(rng, rng() % 3 != 0);
    const char device = devices[rng() % devices.size()];
    std::string answers = std::string(1, device) + "\nN\n";
    answers += styles[rng() % 5];
    answers += placements[rng() % 6];
    answers += angles[rng() % 4];
    if (rng() % 2 == 0) answers += "1\n";      // horizontal growth
    if (rng() % 4 == 0) answers += "3\n";      // lengths off (or refused)
    if (rng() % 5 == 0) answers += "6\n2\n";   // fixed scale
    answers += "Y\n";
    SCOPED_TRACE("run " + std::to_string(run) + ": " + tree + " with " + answers);
    Outcome out = run_with(tree, answers);
    if (garbled && out.status != 0) {
      EXPECT_NE(last_line(out.console).find("tree file treefile"), std::string::npos)
          << last_line(out.console);
      continue;
    }
    ASSERT_EQ(out.status, 0) << last_line(out.console);
    EXPECT_EQ(plot_fault(device, out.plot), "");
  }
}

}  // namespace
