// Work on a stream of items by several threads, with the results handed on
// in the items' order: what a batch run needs to draw trees in parallel and
// still report (and write) them exactly as one thread would.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace treeplot::batch {

// How far ahead of the oldest unfinished item the caller takes items: at
// least `least` of them, and more while fewer than `most` are ahead and
// the weights of those ahead add up to no more than `most_weight` (one
// item's weight may pass it). A long window keeps the threads busy when
// one item takes long (a thread preempted, a first item that loads the
// fonts): the others go on with the items after it instead of waiting
// for its turn; the weights keep a window of large items small.
struct Window {
  std::size_t least;
  std::size_t most;
  std::size_t most_weight;
};

// Takes items from `next()` (on the calling thread, one at a time, until it
// gives nullopt), runs `work(item)` on up to `threads` threads and calls
// `done(result)` on the calling thread for each item in the order `next`
// gave them. The items taken ahead of the oldest unfinished one are kept
// within `window` (weighed by `weigh(item)`), so memory stays bounded by a
// few items, never by the stream. A thread is woken only when it has
// something to do: a worker when an item comes while it waits, the caller
// when the item it waits for is finished (items of a fraction of a
// millisecond each would otherwise spend much of their time in wake-ups).
// `work` may take the thread's number as well, `work(item, t)` with t
// from 0 to threads - 1, to keep what is costly to make (and best used
// by one thread: its memory stays in that thread's heap) per thread.
// With one thread everything runs on the calling thread, in turn. An
// exception from `work` is carried to the caller when that item's turn
// comes, after the items before it were handed on; the others still
// running are waited for.
namespace detail {
template <typename Result, typename Work, typename Item>
Result run_work(Work& work, Item& item, int thread) {
  if constexpr (std::is_invocable_v<Work&, Item&, int>) {
    return work(item, thread);
  } else {
    (void)thread;
    return work(item);
  }
}
}  // namespace detail

template <typename Item, typename Result, typename Next, typename Work, typename Done,
          typename Weigh>
void run_in_order(int threads, Next&& next, Work&& work, Done&& done, Window window,
                  Weigh&& weigh) {
  if (threads <= 1) {
    while (std::optional<Item> item = next()) {
      Result r = detail::run_work<Result>(work, *item, 0);
      done(r);
    }
    return;
  }
  struct Outcome {
    std::optional<Result> result;
    std::exception_ptr error;
  };
  std::mutex m;
  std::condition_variable work_ready, result_ready;
  std::deque<std::pair<std::size_t, Item>> queue;
  std::map<std::size_t, Outcome> finished;
  bool closing = false;
  int idle = 0;  // workers waiting for an item
  constexpr std::size_t nobody = static_cast<std::size_t>(-1);
  std::size_t awaited = nobody;  // the item the caller waits for

  std::vector<std::thread> pool;
  pool.reserve(static_cast<std::size_t>(threads));
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      for (;;) {
        std::pair<std::size_t, Item> job;
        {
          std::unique_lock<std::mutex> lock(m);
          if (!closing && queue.empty()) {
            ++idle;
            work_ready.wait(lock, [&] { return closing || !queue.empty(); });
            --idle;
          }
          if (queue.empty()) return;
          job = std::move(queue.front());
          queue.pop_front();
        }
        Outcome o;
        try {
          o.result.emplace(detail::run_work<Result>(work, job.second, t));
        } catch (...) {
          o.error = std::current_exception();
        }
        bool wake = false;
        {
          std::lock_guard<std::mutex> lock(m);
          finished.emplace(job.first, std::move(o));
          wake = job.first == awaited;
        }
        if (wake) result_ready.notify_one();
      }
    });
  }
  const auto stop_pool = [&] {
    {
      std::lock_guard<std::mutex> lock(m);
      closing = true;
      queue.clear();
    }
    work_ready.notify_all();
    for (std::thread& t : pool) t.join();
  };

  std::size_t taken = 0, handed = 0;
  std::deque<std::size_t> weights;  // of the items taken and not handed on
  std::size_t weight_ahead = 0;
  bool more = true;
  try {
    while (more || handed < taken) {
      // Take items while the window has room.
      while (more && (taken - handed < window.least ||
                      (taken - handed < window.most && weight_ahead <= window.most_weight))) {
        std::optional<Item> item = next();
        if (!item) {
          more = false;
          break;
        }
        weights.push_back(weigh(*item));
        weight_ahead += weights.back();
        bool wake = false;
        {
          std::lock_guard<std::mutex> lock(m);
          queue.emplace_back(taken++, std::move(*item));
          wake = idle > 0;
        }
        if (wake) work_ready.notify_one();
      }
      if (handed == taken) continue;
      Outcome o;
      {
        std::unique_lock<std::mutex> lock(m);
        if (finished.count(handed) == 0) {
          awaited = handed;
          result_ready.wait(lock, [&] { return finished.count(handed) > 0; });
          awaited = nobody;
        }
        auto it = finished.find(handed);
        o = std::move(it->second);
        finished.erase(it);
      }
      ++handed;
      weight_ahead -= weights.front();
      weights.pop_front();
      if (o.error) std::rethrow_exception(o.error);
      done(*o.result);
    }
  } catch (...) {
    stop_pool();
    throw;
  }
  stop_pool();
}

// The same with a window of `threads * 2` items, whatever their size.
template <typename Item, typename Result, typename Next, typename Work, typename Done>
void run_in_order(int threads, Next&& next, Work&& work, Done&& done) {
  const std::size_t ahead = static_cast<std::size_t>(threads > 1 ? threads : 1) * 2;
  run_in_order<Item, Result>(threads, std::forward<Next>(next), std::forward<Work>(work),
                             std::forward<Done>(done), Window{ahead, ahead, 0},
                             [](const Item&) { return std::size_t{0}; });
}

}  // namespace treeplot::batch
