#include "bridge/bridge_thread.h"

#include <utility>

namespace tamrel::host {

BridgeThread::BridgeThread() : thread_([this] { Run(); }) {}

BridgeThread::~BridgeThread() {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        ending_ = true;
    }
    queued_.notify_one();
    thread_.join();
}

void BridgeThread::Post(std::function<void()> task) {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        tasks_.push_back(std::move(task));
    }
    queued_.notify_one();
}

void BridgeThread::Run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> guard(lock_);
            queued_.wait(guard, [this] { return ending_ || !tasks_.empty(); });
            if (tasks_.empty()) {
                return;
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

}  // namespace tamrel::host
