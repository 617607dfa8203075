// The ordered runner: results in the items' order whatever the threads do,
// bounded look-ahead, and a failing item carried to the caller in its turn.
#include "batch/ordered_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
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

// A weighed window: many light items ahead, few heavy ones, never fewer
// than the least; every result still in order.
TEST(OrderedPool, AWeighedWindowTakesManyLightItemsAndFewHeavyOnes) {
  const int threads = 3;
  const treeplot::batch::Window window{4, 40, 1000};
  // Items 0..59 weigh 1, items 60..119 weigh 600.
  const auto weight = [](int i) -> std::size_t { return i < 60 ? 1 : 600; };
  int produced = 0, handed = 0, most_light = 0, most_heavy = 0;
  std::size_t most_weight = 0;
  std::vector<int> seen;
  run_in_order<int, int>(
      threads,
      [&]() -> std::optional<int> {
        // What is ahead when the runner asks for one more.
        std::size_t w = 0;
        int heavy = 0;
        for (int i = handed; i < produced; ++i) {
          w += weight(i);
          heavy += i >= 60 ? 1 : 0;
        }
        most_weight = std::max(most_weight, w);
        most_heavy = std::max(most_heavy, heavy);
        if (produced < 60) most_light = std::max(most_light, produced - handed);
        return produced < 120 ? std::optional<int>(produced++) : std::nullopt;
      },
      [](int& i) {
        if (i % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return i;
      },
      [&](int& r) {
        seen.push_back(r);
        ++handed;
      },
      window, [&](const int& i) { return weight(i); });
  ASSERT_EQ(seen.size(), 120u);
  for (int i = 0; i < 120; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
  EXPECT_LT(most_light, 40);
  EXPECT_GT(most_light, 2 * threads);  // the slow items did not hold the others up
  // One more is asked for only while fewer than 4 are ahead, or while
  // those ahead weigh at most 1000 (one heavy item and light ones).
  EXPECT_LE(most_heavy, 3);
  EXPECT_LE(most_weight, std::size_t{3 * 600});
}

// Work that takes the thread's number: every number from 0 below the
// threads, each thread always the same number, one thread's work never at
// the same time as another's of the same number.
TEST(OrderedPool, WorkKnowsItsThreadByANumberOfItsOwn) {
  for (int threads : {1, 3}) {
    int produced = 0;
    std::vector<std::atomic<int>> busy(static_cast<std::size_t>(threads));
    std::atomic<bool> overlapped{false};
    std::vector<std::thread::id> owner(static_cast<std::size_t>(threads));
    std::atomic<bool> moved{false};
    std::mutex owners;
    run_in_order<int, int>(
        threads,
        [&]() -> std::optional<int> {
          return produced < 60 ? std::optional<int>(produced++) : std::nullopt;
        },
        [&](int& i, int t) {
          EXPECT_GE(t, 0);
          EXPECT_LT(t, threads);
          const auto slot = static_cast<std::size_t>(t);
          if (busy[slot]++ != 0) overlapped = true;
          {
            std::lock_guard<std::mutex> hold(owners);
            if (owner[slot] == std::thread::id()) owner[slot] = std::this_thread::get_id();
            if (owner[slot] != std::this_thread::get_id()) moved = true;
          }
          std::this_thread::sleep_for(std::chrono::microseconds(i % 3 * 100));
          --busy[slot];
          return i;
        },
        [](int&) {});
    EXPECT_FALSE(overlapped) << threads;
    EXPECT_FALSE(moved) << threads;
  }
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
