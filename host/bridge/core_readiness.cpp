#include "bridge/core_readiness.h"

#include <thread>

#include "bridge/entry_probe.h"

namespace tamrel::host {
namespace {

// A core busy building its routing may be slow to complete a handshake it has queued.
constexpr std::chrono::milliseconds kProbeTimeout{100};

}  // namespace

Readiness WaitForEntry(const SocksEndpoint& endpoint, const std::function<bool()>& running,
                       const std::function<bool()>& cancelled, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (cancelled()) {
            return Readiness::cancelled;
        }
        if (ProbeEntry(endpoint, kProbeTimeout) == EntryAnswer::accepted) {
            return Readiness::ready;
        }
        if (!running()) {
            return Readiness::exited;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return Readiness::timedOut;
        }
        std::this_thread::sleep_for(kReadinessPoll);
    }
}

}  // namespace tamrel::host
