#include "layouts/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "layouts/check.h"
#include "random_trees.h"

namespace treeplot::layouts {
namespace {

using figure::NodeId;

constexpr double deg = pi / 180;
constexpr double r2 = 0.70710678118654752;  // half the square root of two

// ((A:1,B:1):1,(C:2,D:1):1): 0 root, 1 (AB), 2 A, 3 B, 4 (CD), 5 C, 6 D.
const std::vector<NodeId> four_parent{-1, 0, 1, 1, 0, 4, 4};
const std::vector<double> four_length{NAN, 1, 1, 1, 1, 2, 1};
const std::vector<double> four_depth{0, 1, 2, 2, 1, 3, 2};

TEST(Circular, FourTipsOnTheWholeCircle) {
  const auto p = circular_positions(four_parent, four_depth, 0);
  // A quarter-turn a tip, the first half a step past the right-hand side.
  const double angle[] = {180, 90, 45, 135, 270, 225, 315};
  for (std::size_t i = 0; i < p.size(); ++i) {
    EXPECT_NEAR(p[i].angle, angle[i] * deg, 1e-12) << i;
    EXPECT_DOUBLE_EQ(p[i].radius, four_depth[i]) << i;
  }
  // On the page, y down: C at radius 3 and 225 degrees is down and left.
  const double x = p[5].radius * std::cos(p[5].angle), y = -p[5].radius * std::sin(p[5].angle);
  EXPECT_NEAR(x, -3 * r2, 1e-12);
  EXPECT_NEAR(y, 3 * r2, 1e-12);
}

TEST(Circular, AHalfTurnOpenFansTheTipsOverTheLeftHalf) {
  const auto p = circular_positions(four_parent, four_depth, 180 * deg);
  // Three steps of 60 degrees from 90 to 270; (AB) between 90 and 150,
  // (CD) between 210 and 270, the root between those.
  const double angle[] = {180, 120, 90, 150, 240, 210, 270};
  for (std::size_t i = 0; i < p.size(); ++i) EXPECT_NEAR(p[i].angle, angle[i] * deg, 1e-12) << i;
  EXPECT_NEAR(circular_step(4, 180 * deg), 60 * deg, 1e-12);
  EXPECT_NEAR(circular_step(4, 0), 90 * deg, 1e-12);
}

TEST(Unrooted, FourTipsByEqualAngles) {
  const Unrooted u = unrooted_positions(four_parent, four_length);
  // Two tips a side: the root is the centroid, each side gets a half-turn.
  EXPECT_EQ(u.centre, 0);
  const figure::Point want[] = {
      {0, 0}, {0, 1}, {r2, 1 + r2}, {-r2, 1 + r2}, {0, -1}, {-2 * r2, -1 - 2 * r2}, {r2, -1 - r2}};
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_NEAR(u.position[i].x, want[i].x, 1e-12) << i;
    EXPECT_NEAR(u.position[i].y, want[i].y, 1e-12) << i;
  }
  EXPECT_NEAR(u.direction[5], 225 * deg, 1e-12);
  EXPECT_NEAR(u.wedge[2], 90 * deg, 1e-12);
}

TEST(Unrooted, ACaterpillarIsGrownFromItsCentroid) {
  // (((A:1,B:1):1,C:1):1,D:1): 0 root, 1 ((AB)C), 2 (AB), 3 A, 4 B, 5 C, 6 D.
  const std::vector<NodeId> parent{-1, 0, 1, 2, 2, 1, 0};
  const std::vector<double> length{NAN, 1, 1, 1, 1, 1, 1};
  const Unrooted u = unrooted_positions(parent, length);
  // Node 1 has three tips below it, more than half: the drawing grows from
  // it. Its sides in order: the root's side (D, a quarter), (AB) (a half),
  // C (a quarter).
  EXPECT_EQ(u.centre, 1);
  const figure::Point want[] = {{r2, r2},       {0, 0},    {-1, 0},         {-1 - r2, r2},
                                {-1 - r2, -r2}, {r2, -r2}, {2 * r2, 2 * r2}};
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_NEAR(u.position[i].x, want[i].x, 1e-12) << i;
    EXPECT_NEAR(u.position[i].y, want[i].y, 1e-12) << i;
  }
  EXPECT_EQ(u.from[0], 1);
  EXPECT_EQ(u.from[6], 0);
  EXPECT_EQ(u.from[1], figure::no_node);
}

TEST(Unrooted, NoTwoBranchesOfRandomTreesCross) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    const std::size_t tips = seed <= 30 ? 5 + seed * 13 : 2000;
    const auto t = testing::random_tree(tips, seed, seed % 3 == 0 ? 0.4 : 0.05);
    const Unrooted u = unrooted_positions(t.parent, t.length);
    std::vector<figure::Segment> segs;
    for (std::size_t i = 0; i < t.parent.size(); ++i) {
      if (u.from[i] == figure::no_node) continue;
      segs.push_back(figure::Segment{u.position[static_cast<std::size_t>(u.from[i])], u.position[i],
                                     0, static_cast<NodeId>(i)});
    }
    EXPECT_EQ(crossing_segments(segs), 0u) << "seed " << seed;
    // Each side of the centre at most a half-turn.
    for (std::size_t i = 0; i < t.parent.size(); ++i) {
      if (u.from[i] == u.centre) {
        EXPECT_LE(u.wedge[i], pi + 1e-12);
      }
    }
  }
}

TEST(Unrooted, TheCrossingCountSeesACrossing) {
  // The check itself: two branches drawn crossing are found.
  const std::vector<figure::Segment> segs{
      {{0, 0}, {2, 2}, 0, 1}, {{0, 2}, {2, 0}, 0, 2}, {{2, 2}, {3, 2}, 0, 3}};
  EXPECT_EQ(crossing_segments(segs), 1u);
}

TEST(NameTurn, NoNameReadsUpsideDown) {
  struct Case {
    double angle, degrees;
    bool flipped;
  };
  const Case cases[] = {{0, 0, false},     {45, 45, false}, {90, 90, false},   {135, -45, true},
                        {180, 0, true},    {225, 45, true}, {270, -90, false}, {315, -45, false},
                        {-30, -30, false}, {400, 40, false}};
  for (const Case& c : cases) {
    const NameTurn t = name_turn(c.angle * deg);
    EXPECT_NEAR(t.degrees, c.degrees, 1e-9) << c.angle;
    EXPECT_EQ(t.flipped, c.flipped) << c.angle;
  }
}

}  // namespace
}  // namespace treeplot::layouts
