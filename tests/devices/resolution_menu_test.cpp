// The LaserJet and PCX resolution questions are menu answers: the first
// character of the line is the digit, and the rest of the line is dropped.
// A line that starts with anything else (a blank included) is read again
// without a word.
#include <gtest/gtest.h>

#include <string>

#include "devices/catalogue.h"
#include "run/context.h"
#include "testkit.h"

namespace treeplot {
namespace {

using K = PlotterKind;
using testkit::ScriptedRun;

TEST(ResolutionMenus, FirstCharacterOfTheLineIsTheAnswer) {
  struct Case {
    PlotterKind kind;
    const char* answers;
    int raster_width;
  };
  const Case cases[] = {
      {K::laserjet, "12\n", 637},        // '1': the 2 is the rest of the line
      {K::laserjet, "31\n", 2550},
      {K::laserjet, "2.9\n", 1275},
      {K::laserjet, " 2\n3\n", 2550},    // a leading blank is no digit
      {K::laserjet, "\t1\n\n2\n", 1275},
      {K::pcx, "21\n", 800},
      {K::pcx, " 1\n3\n", 1024},
      {K::pcx, "+1\n1x\n", 640},
  };
  for (const Case& c : cases) {
    ScriptedRun run(c.answers);
    run.ctx.device.kind = c.kind;
    plotter_parameters(run.ctx.console, run.ctx.device);
    EXPECT_EQ(run.ctx.device.raster_width, c.raster_width) << c.answers;
    // Every answer line was used up: nothing is left for the next question.
    EXPECT_EQ(run.in.peek(), std::char_traits<char>::eof()) << c.answers;
  }
}

TEST(ResolutionMenus, RefusedAnswersPrintNothing) {
  const std::string laserjet_question =
      "Please select Laserjet resolution\n\n"
      "1:  75 DPI\n2:  150 DPI\n3:  300 DPI\n\n";
  ScriptedRun run(" 1\n0\n\n9\n1\n");
  run.ctx.device.kind = K::laserjet;
  plotter_parameters(run.ctx.console, run.ctx.device);
  EXPECT_EQ(run.text(), laserjet_question);
  EXPECT_EQ(run.ctx.device.laserjet_dpi, 75);
}

}  // namespace
}  // namespace treeplot
