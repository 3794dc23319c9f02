#include "startup_trace.h"

#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "first_frame.h"

namespace tamrel::host {
namespace {

constexpr double kFrameBudgetMs = 16.0;

double MonotonicMs() {
    // steady_clock is CLOCK_MONOTONIC on Linux, the clock the benchmark's time.monotonic() reads.
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool Asked(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0' && *value != '0';
}

// A thread asks the UI thread to answer, one request at a time, every few milliseconds; a request
// left waiting longer than a frame is a stall of that length. (The event dispatcher's own
// awake/about-to-block signals cannot tell: under GLib both come before the work is dispatched.)
class StallWatch : public QObject {
public:
    explicit StallWatch(QObject* parent) : QObject(parent), pinger_([this] { Ping(); }) {}

    ~StallWatch() override {
        stopping_ = true;
        pinger_.join();
    }

    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

private:
    void Ping() {
        while (!stopping_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
            if (waiting_) {
                continue;
            }
            waiting_ = true;
            const double asked = MonotonicMs();
            QMetaObject::invokeMethod(
                this,
                [this, asked] {
                    const double now = MonotonicMs();
                    if (now - asked > kFrameBudgetMs) {
                        std::fprintf(stderr, "[TAMREL_TRACE_STALLS] busy %.1f ms until %.1f\n",
                                     now - asked, now);
                        std::fflush(stderr);
                    }
                    waiting_ = false;
                },
                Qt::QueuedConnection);
        }
    }

    std::atomic<bool> stopping_{false};
    std::atomic<bool> waiting_{false};
    std::thread pinger_;
};

}  // namespace

void InstallStartupTrace(QWidget& window) {
    if (Asked("TAMREL_TRACE_STARTUP") && window.windowHandle() != nullptr) {
        RunAfterFirstFrame(*window.windowHandle(), &window, [] {
            std::fprintf(stderr, "[TAMREL_TRACE_STARTUP] first frame painted at %.1f\n",
                         MonotonicMs());
            std::fflush(stderr);
        });
    }
    if (Asked("TAMREL_TRACE_STALLS")) {
        new StallWatch(&window);
    }
}

}  // namespace tamrel::host
