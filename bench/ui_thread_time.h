#pragma once

// How long work held up the UI thread: its CPU time over a stretch of work, and the longest
// that its event loop was kept from running (the CPU time between two turns of a 1 ms timer;
// wall-clock gaps would also count the time the machine gave to other threads).

#include <QTimer>
#include <algorithm>
#include <ctime>

namespace tamrel::bench {

inline double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

class UiThreadTime {
public:
    UiThreadTime() {
        tick_.setTimerType(Qt::PreciseTimer);
        tick_.setInterval(1);
        QObject::connect(&tick_, &QTimer::timeout, [this] { turn(); });
    }

    void start() {
        start_ = last_ = threadCpuMs();
        longestMs_ = 0;
        tick_.start();
    }
    void stop() {
        turn();
        tick_.stop();
        totalMs_ = last_ - start_;
    }

    // CPU time of the UI thread from start to stop.
    double totalMs() const { return totalMs_; }
    // The longest the event loop went without a turn.
    double longestMs() const { return longestMs_; }

private:
    void turn() {
        const double now = threadCpuMs();
        longestMs_ = std::max(longestMs_, now - last_);
        last_ = now;
    }

    QTimer tick_;
    double start_ = 0;
    double last_ = 0;
    double totalMs_ = 0;
    double longestMs_ = 0;
};

}  // namespace tamrel::bench
