// A library call that hands out items through a callback (rows, records, protocol lines), run
// on a thread of its own so that Python can take its items one by one as an iterator. The
// items wait in a bounded queue; the call waits while the queue is full. Python's thread waits
// for the next item without the GIL, and every 50 ms takes it back to let Python's signal
// handlers run: Ctrl-C then stops the call and raises KeyboardInterrupt. An iterator dropped
// before its end stops its call too.
#pragma once

#include <pybind11/pybind11.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "primecheck/primecheck.hpp"

namespace primecheck::python {

template <typename Item>
class BackgroundCall {
 public:
  using Push = std::function<void(Item)>;
  // body(push, control) runs the library call, handing each item to push.
  using Body = std::function<void(const Push&, const Control&)>;

  explicit BackgroundCall(Body body) : body_(std::move(body)) {}
  ~BackgroundCall() { finish(); }
  BackgroundCall(const BackgroundCall&) = delete;
  BackgroundCall& operator=(const BackgroundCall&) = delete;

  // The next item, or nothing at the end. Raises the call's error, or Python's own from a
  // signal handler.
  std::optional<Item> next() {
    if (!worker_.joinable() && !started_) start();
    for (;;) {
      {
        pybind11::gil_scoped_release released;
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(50),
                          [&] { return !items_.empty() || done_; });
        if (!items_.empty()) {
          Item item = std::move(items_.front());
          items_.pop_front();
          changed_.notify_all();
          return item;
        }
        if (done_) {
          lock.unlock();
          finishWithoutGil();
          if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
          return std::nullopt;
        }
      }
      if (PyErr_CheckSignals() != 0) {
        finish();
        throw pybind11::error_already_set();
      }
    }
  }

 private:
  static constexpr std::size_t kMostWaiting = 4096;

  void start() {
    started_ = true;
    worker_ = std::thread([this] {
      Control control;
      control.stop = stop_.get_token();
      try {
        body_(
            [this](Item item) {
              std::unique_lock lock(mutex_);
              changed_.wait(lock,
                            [&] { return items_.size() < kMostWaiting || stop_.stop_requested(); });
              if (stop_.stop_requested()) throw Stopped();
              items_.push_back(std::move(item));
              changed_.notify_all();
            },
            control);
      } catch (const Stopped&) {
        // Stopped on purpose: the iterator is gone or interrupted.
      } catch (...) {
        error_ = std::current_exception();
      }
      std::lock_guard lock(mutex_);
      done_ = true;
      changed_.notify_all();
    });
  }

  void finishWithoutGil() {
    {
      std::lock_guard lock(mutex_);
      stop_.request_stop();
      changed_.notify_all();
    }
    if (worker_.joinable()) worker_.join();
  }

  void finish() {
    pybind11::gil_scoped_release released;
    finishWithoutGil();
  }

  Body body_;
  std::stop_source stop_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Item> items_;
  bool done_ = false;
  bool started_ = false;
  std::exception_ptr error_;
  std::thread worker_;
};

}  // namespace primecheck::python
