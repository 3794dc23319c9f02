#pragma once

// The thread the desktop bridge does its slow work on, one task after the other: asking a core
// its version, starting it and waiting for its entry, switching the proxy, stopping the core. The
// host's event loop stays free meanwhile. On Linux a child dies with the thread that started it,
// so cores are started here, on a thread that lives as long as the bridge.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tamrel::host {

class BridgeThread {
public:
    // Starts the thread; throws std::system_error when it cannot.
    BridgeThread();
    // Runs the tasks still queued, then ends the thread.
    ~BridgeThread();
    BridgeThread(const BridgeThread&) = delete;
    BridgeThread& operator=(const BridgeThread&) = delete;

    // Queues `task` behind the ones already queued.
    void Post(std::function<void()> task);

private:
    void Run();

    std::mutex lock_;
    std::condition_variable queued_;
    std::deque<std::function<void()>> tasks_;
    bool ending_ = false;
    std::thread thread_;
};

}  // namespace tamrel::host
