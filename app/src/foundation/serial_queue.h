#pragma once

// First come, first served turns for asynchronous operations on one resource: an operation
// awaits its turn, and the next one starts only when the previous turn has ended. Used where
// writes must reach the disk in the order they were asked for.

#include <QTimer>
#include <coroutine>
#include <deque>
#include <utility>

namespace tamrel {

class SerialQueue {
public:
    // Held for the length of an operation; ending it hands the turn to the next waiter.
    class Turn {
    public:
        explicit Turn(SerialQueue* queue) : queue_(queue) {}
        Turn(Turn&& other) noexcept : queue_(std::exchange(other.queue_, nullptr)) {}
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        Turn& operator=(Turn&&) = delete;
        ~Turn() {
            if (queue_ != nullptr) {
                queue_->release();
            }
        }

    private:
        SerialQueue* queue_;
    };

    class Awaiter {
    public:
        explicit Awaiter(SerialQueue& queue) : queue_(queue) {}
        bool await_ready() {
            if (queue_.busy_) {
                return false;
            }
            queue_.busy_ = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiter) { queue_.waiting_.push_back(waiter); }
        Turn await_resume() { return Turn(&queue_); }

    private:
        SerialQueue& queue_;
    };

    SerialQueue() = default;
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    Awaiter next() { return Awaiter(*this); }

private:
    void release() {
        if (waiting_.empty()) {
            busy_ = false;
            return;
        }
        // The turn passes straight to the next waiter (busy_ stays set); it resumes from the
        // event loop rather than inside the finishing operation's stack.
        const std::coroutine_handle<> next = waiting_.front();
        waiting_.pop_front();
        QTimer::singleShot(0, [next] { next.resume(); });
    }

    bool busy_ = false;
    std::deque<std::coroutine_handle<>> waiting_;
};

}  // namespace tamrel
