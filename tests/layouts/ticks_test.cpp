/*
 * Pins down the axis ticks as plain numbers, with no drawing: which round values a range gets, and
 * how each is written.
 */
#include "layouts/ticks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace treeplot::layouts {
namespace {

TEST(Ticks, FallOnRoundValuesInsideTheRange) {
  struct Case {
    double lo, hi;
    double step;
    std::vector<double> values;
  };
  // Ticks never pass the ends: 3 to 97 by 20 starts at 20 and stops at 80. The range 65.2 to 0
  // runs backwards, yet its ticks still rise.
  const Case cases[] = {
      {0, 10, 2, {0, 2, 4, 6, 8, 10}},
      {0, 1, 0.2, {0, 0.2, 0.4, 0.6, 0.8, 1}},
      {0, 0.37, 0.05, {0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35}},
      {3, 97, 20, {20, 40, 60, 80}},
      {65.2, 0, 10, {0, 10, 20, 30, 40, 50, 60}},
      {1990, 2020, 5, {1990, 1995, 2000, 2005, 2010, 2015, 2020}},
      {-3, 3, 1, {-3, -2, -1, 0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    const Ticks t = round_ticks(c.lo, c.hi);
    EXPECT_DOUBLE_EQ(t.step, c.step) << c.lo << " " << c.hi;
    // Stops here on a wrong count, since the loop below indexes both lists by the expected size.
    ASSERT_EQ(t.values.size(), c.values.size()) << c.lo << " " << c.hi;
    for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_DOUBLE_EQ(t.values[i], c.values[i]);
  }
}

TEST(Ticks, AnEmptyRangeGivesOneTick) {
  EXPECT_EQ(round_ticks(2, 2).values, std::vector<double>{2});
  EXPECT_EQ(round_ticks(NAN, 1).values.size(), 1u);
}

TEST(Ticks, LabelsCarryTheDecimalsOfTheStep) {
  EXPECT_EQ(tick_label(0.15000000000000002, 0.05), "0.15");
  EXPECT_EQ(tick_label(20, 20), "20");
  EXPECT_EQ(tick_label(1.5, 0.5), "1.5");
  // Rounding noise just below zero must not print as "-0.0".
  EXPECT_EQ(tick_label(-1e-17, 0.1), "0.0");
  EXPECT_EQ(tick_label(2000, 500), "2000");
}

}  // namespace
}  // namespace treeplot::layouts
