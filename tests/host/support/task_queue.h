#pragma once

// Stands in for the event loop: tasks posted from any thread wait here until the test runs them
// on its own thread.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace tamrel::host::testing {

class TaskQueue {
public:
    void Post(std::function<void()> task) {
        {
            const std::lock_guard<std::mutex> guard(lock_);
            tasks_.push_back(std::move(task));
        }
        posted_.notify_one();
    }

    // Runs posted tasks until `done` says yes or `patience` has passed; gives `done()`.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds patience) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!done()) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> guard(lock_);
                if (!posted_.wait_until(guard, deadline, [this] { return !tasks_.empty(); })) {
                    return done();
                }
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
        return true;
    }

private:
    std::mutex lock_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace tamrel::host::testing
