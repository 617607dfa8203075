// Whole runs of the built program compared byte for byte with recorded
// output. Each folder in tests/golden/cases is one run: its inputs (the tree
// file, the console answers, and sometimes a font file or a further input
// file) and what the program wrote from them when the case was recorded (the
// plot file, the console text, the exit status). These are the safety net
// for changes that must not alter output; when output is meant to change,
// tests/golden/regenerate.sh records it again and the diff is reviewed.
//
// A case runs exactly as regenerate.sh runs it: in a fresh folder holding
// every file of the case except answers, plotfile, console, status and the
// no_fontfile marker, plus the shipped font as fontfile unless the case
// brings its own or holds the marker; the program is started through PATH as
// "treeplot", so the name heading its file messages does not depend on where
// the build lives. A case's optional environment file holds NAME=VALUE lines
// (values without blanks) set for its run only: a case that draws on a
// graphics screen names the screen there, so it runs alike on every machine.
// A command-line case holds its arguments, one a line, in an arguments file;
// what it writes on standard error is recorded in its errors file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testkit.h"

namespace fs = std::filesystem;

namespace {

std::string cases_dir() { return testkit::source_dir() + "/tests/golden/cases"; }

// Files of a case folder that are not copied into the run.
const std::set<std::string> not_inputs = {"answers",     "plotfile",    "console",
                                          "status",      "no_fontfile", "environment",
                                          "arguments",   "errors"};

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(cases_dir(), ec)) {
    if (e.is_directory() && fs::exists(e.path() / "answers")) {
      names.push_back(e.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Test names may hold only letters, digits and underscores.
std::string test_name(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
  }
  return name;
}

std::string quoted(const std::string& path) {
  std::string q = "'";
  for (char c : path) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

// A few bytes shown with the unprintable ones escaped, so a mismatch in a
// binary plot file stays readable.
std::string shown(const std::string& bytes, std::size_t from, std::size_t count) {
  std::string out;
  const std::size_t end = std::min(bytes.size(), from + count);
  for (std::size_t i = from; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

// Empty when the two are equal; otherwise where they first differ, with a
// little context from both sides.
std::string difference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  constexpr std::size_t before = 40;
  constexpr std::size_t after = 40;
  const std::size_t from = at > before ? at - before : 0;
  std::ostringstream s;
  s << "first difference at byte offset " << at << " (expected " << expected.size()
    << " bytes, got " << actual.size() << ")\n"
    << "  expected: \"" << shown(expected, from, at - from + after) << "\"\n"
    << "  actual:   \"" << shown(actual, from, at - from + after) << "\"";
  return s.str();
}

// "env NAME=VALUE ... " for the case's environment file; empty without one.
std::string environment_prefix(const fs::path& dir) {
  if (!fs::exists(dir / "environment")) return "";
  std::istringstream lines(testkit::read_file((dir / "environment").string()));
  std::string prefix = "env";
  for (std::string line; std::getline(lines, line);) {
    const std::string& setting = line;  // as const, so std::quoted is not a better match
    if (!setting.empty()) prefix += " " + quoted(setting);
  }
  return prefix + " ";
}

// " 'ARG' 'ARG' ..." for the case's arguments file; empty without one.
std::string arguments(const fs::path& dir) {
  if (!fs::exists(dir / "arguments")) return "";
  std::istringstream lines(testkit::read_file((dir / "arguments").string()));
  std::string text;
  for (std::string line; std::getline(lines, line);) {
    const std::string& argument = line;
    text += " " + quoted(argument);
  }
  return text;
}

class Golden : public testing::TestWithParam<std::string> {};

TEST_P(Golden, OutputIsUnchanged) {
  const std::string name = GetParam();
  const fs::path dir = fs::path(cases_dir()) / name;

  testkit::ScratchDir scratch;
  const fs::path root = scratch.path();
  const fs::path bin = root / "bin";
  const fs::path work = root / "run";
  fs::create_directory(bin);
  fs::create_directory(work);
  fs::create_symlink(fs::path(testkit::binary_dir()) / "treeplot", bin / "treeplot");
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    const std::string file = e.path().filename().string();
    if (not_inputs.count(file) == 0) fs::copy_file(e.path(), work / file);
  }
  if (!fs::exists(dir / "fontfile") && !fs::exists(dir / "no_fontfile")) {
    fs::copy_file(testkit::shipped_font_path(), work / "fontfile");
  }

  std::string errors;
  const bool command_line = fs::exists(dir / "arguments");
  const std::string error_file = (root / "errors").string();
  const int status = testkit::run_command(
      "(cd " + quoted(work.string()) + " && PATH=" + quoted(bin.string()) + ":\"$PATH\" " +
          environment_prefix(dir) + "treeplot" + arguments(dir) + " < " +
          quoted((dir / "answers").string()) + " > " + quoted((root / "console").string()) +
          (command_line ? " 2> " + quoted(error_file) : std::string()) + ")",
      &errors);
  if (command_line) {
    errors = testkit::read_file(error_file);
    const std::string expected_errors =
        fs::exists(dir / "errors") ? testkit::read_file((dir / "errors").string()) : "";
    const std::string differs = difference(expected_errors, errors);
    EXPECT_TRUE(differs.empty()) << "case " << name << ": standard error differs, " << differs;
  }

  const std::string expected_status = testkit::read_file((dir / "status").string());
  EXPECT_EQ(std::to_string(status) + "\n", expected_status)
      << "case " << name << ": exit status differs; the program's standard error said:\n"
      << errors;

  const std::string console = difference(testkit::read_file((dir / "console").string()),
                                         testkit::read_file((root / "console").string()));
  EXPECT_TRUE(console.empty()) << "case " << name << ": console text differs, " << console;

  const bool plot_expected = fs::exists(dir / "plotfile");
  const bool plot_made = fs::exists(work / "plotfile");
  ASSERT_EQ(plot_made, plot_expected)
      << "case " << name << ": the run " << (plot_made ? "made" : "did not make")
      << " a plot file";
  if (plot_expected) {
    const std::string plot = difference(testkit::read_file((dir / "plotfile").string()),
                                        testkit::read_file((work / "plotfile").string()));
    EXPECT_TRUE(plot.empty()) << "case " << name << ": plot file differs, " << plot;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(case_names()), test_name);

// An empty or misplaced cases folder would otherwise pass by running nothing.
TEST(GoldenCases, FolderHoldsCases) {
  const std::vector<std::string> names = case_names();
  EXPECT_FALSE(names.empty()) << "no cases found in " << cases_dir();
  std::set<std::string> test_names;
  for (const std::string& n : names) {
    const fs::path dir = fs::path(cases_dir()) / n;
    EXPECT_TRUE(fs::exists(dir / "console")) << n << " has no recorded console text";
    EXPECT_TRUE(fs::exists(dir / "status")) << n << " has no recorded exit status";
    std::string t = n;
    for (char& c : t) {
      if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
    }
    EXPECT_TRUE(test_names.insert(t).second) << n << " has the test name of another case";
  }
}

}  // namespace
