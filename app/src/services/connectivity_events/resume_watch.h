#pragma once

// The platform's word that the computer has woken from sleep: logind's PrepareForSleep(false) on
// the system bus on Linux, WM_POWERBROADCAST with PBT_APMRESUMEAUTOMATIC on Windows.

#include <functional>
#include <memory>

namespace tamrel {

// Watches for as long as it lives.
class ResumeWatch {
public:
    virtual ~ResumeWatch() = default;
};

// Calls `resumed` after each wake, from the event loop of the calling thread. Nothing where the
// platform cannot tell (Linux without a system bus).
std::unique_ptr<ResumeWatch> watchPlatformResume(std::function<void()> resumed);

}  // namespace tamrel
