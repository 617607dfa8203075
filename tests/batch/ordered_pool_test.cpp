// The ordered runner: results in the items' order whatever the threads do,
// bounded look-ahead, and a failing item carried to the caller in its turn.
#include "batch/ordered_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using treeplot::batch::run_in_order;

TEST(OrderedPool, ResultsComeInTheItemsOrder) {
  for (int threads : {1, 2, 4, 8}) {
    int produced = 0;
    std::vector<int> seen;
    run_in_order<int, int>(
        threads,
        [&]() -> std::optional<int> {
          return produced < 200 ? std::optional<int>(produced++) : std::nullopt;
        },
        [](int& i) {
          // Later items finish first now and then.
          std::this_thread::sleep_for(std::chrono::microseconds((200 - i) % 7 * 50));
          return i * i;
        },
        [&](int& r) { seen.push_back(r); });
    ASSERT_EQ(seen.size(), 200u) << threads;
    for (int i = 0; i < 200; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i * i) << threads;
  }
}

TEST(OrderedPool, TakesOnlyAFewItemsAhead) {
  const int threads = 3;
  std::atomic<int> produced{0};
  int handed = 0, most_ahead = 0;
  run_in_order<int, int>(
      threads,
      [&]() -> std::optional<int> {
        most_ahead = std::max(most_ahead, produced.load() - handed);
        return produced < 100 ? std::optional<int>(produced++) : std::nullopt;
      },
      [](int& i) { return i; }, [&](int&) { ++handed; });
  EXPECT_EQ(handed, 100);
  EXPECT_LE(most_ahead, threads * 2);
}

TEST(OrderedPool, AFailingItemStopsTheRunAfterTheOnesBeforeIt) {
  for (int threads : {1, 4}) {
    int produced = 0;
    std::vector<int> seen;
    const auto run = [&] {
      run_in_order<int, int>(
          threads,
          [&]() -> std::optional<int> {
            return produced < 50 ? std::optional<int>(produced++) : std::nullopt;
          },
          [](int& i) {
            if (i == 10) throw std::runtime_error("ten");
            return i;
          },
          [&](int& r) { seen.push_back(r); });
    };
    EXPECT_THROW(run(), std::runtime_error);
    ASSERT_EQ(seen.size(), 10u) << threads;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
  }
}

}  // namespace
