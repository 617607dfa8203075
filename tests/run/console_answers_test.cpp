// The console-answer rules every dialogue relies on: a letter is the first
// character of its line; a number is read from the start of its line with
// leading blanks allowed and blank lines passed over; either way the rest
// of the line is dropped, so the next question reads the next line.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "devices/catalogue.h"
#include "run/context.h"
#include "run/settings.h"
#include "testkit.h"

namespace treeplot {
namespace {

using testkit::ScriptedConsole;

TEST(ConsoleAnswers, NumbersThenTheNextLine) {
  struct Case {
    const char* input;
    std::optional<double> number;
    const char* next_line;  // what the following question reads
  };
  const Case cases[] = {
      {"   2.5 cm\nnext\n", 2.5, "next"},
      {"\t-0.75\nnext\n", -0.75, "next"},
      {"\n   \n\t\n7\nnext\n", 7.0, "next"},  // blank lines are passed over
      {"x 5\n6\n", std::nullopt, "6"},       // not a number: that line is gone
      {"3\r\nnext\r\n", 3.0, "next"},        // DOS line ends
      {"1e2x\nnext\n", 100.0, "next"},
      {"nan\nnext\n", std::nullopt, "next"},
  };
  for (const Case& c : cases) {
    ScriptedConsole io(c.input);
    EXPECT_EQ(io.console.read_number("n"), c.number) << c.input;
    EXPECT_EQ(io.console.read_line("l"), c.next_line) << c.input;
  }
}

TEST(ConsoleAnswers, LettersAreTheFirstCharacter) {
  struct Case {
    const char* input;
    char letter;
  };
  const Case cases[] = {
      {"yes\n", 'Y'}, {"Q\n", 'Q'},   {"  y\n", ' '}, {"\r\n", '\0'},
      {"\n", '\0'},   {"7up\n", '7'}, {"{\n", '{'},   {"z\n", 'Z'},
  };
  for (const Case& c : cases) {
    ScriptedConsole io(std::string(c.input) + "after\n");
    EXPECT_EQ(io.console.read_letter("a"), c.letter) << c.input;
    EXPECT_EQ(io.console.read_line("l"), "after") << c.input;
  }
}

// The settings menu answer: the first character decides Y and N; a line
// that starts with a blank is neither, though a number may follow blanks.
TEST(ConsoleAnswers, SettingsMenuAnswerLine) {
  struct Case {
    const char* answers;
    int result;
    int prompts;
  };
  const Case cases[] = {
      {" y\nY\n", -1, 2},
      {" n\n\t3\n", 3, 2},
      {"Nine\n", 0, 1},
      {"5th\n", 5, 1},
  };
  const std::string prompt = " Type Y or N or the number (1-10) of the one to change:\n";
  for (const Case& c : cases) {
    testkit::ScriptedRun run(c.answers);
    run.ctx.device.kind = PlotterKind::hp7470;
    plotter_parameters(run.ctx.console, run.ctx.device);
    set_startup_settings(run.ctx.settings, run.ctx.device, run.ctx.tree.lengths_present);
    EXPECT_EQ(show_settings(treeplot::settings_dialogue(run.ctx)), c.result) << c.answers;
    std::string text = run.text();
    int seen = 0;
    for (std::size_t at = text.find(prompt); at != std::string::npos;
         at = text.find(prompt, at + 1)) {
      ++seen;
    }
    EXPECT_EQ(seen, c.prompts) << c.answers;
  }
}

}  // namespace
}  // namespace treeplot
