#include "bridge/output_drain.h"

#include <windows.h>

#include <algorithm>
#include <system_error>

#include "bridge/win32/windows_text.h"

namespace tamrel::host {
namespace {

// Anonymous pipes have no overlapped reads, and a blocking read could be left waiting for a
// writer that never ends. So one thread asks each pipe what it holds and reads only that, and
// sleeps between empty rounds on an event that wakes it for Finish and stop. The sleep grows
// while the core is quiet and starts short again once it writes.
class PolledOutputDrain final : public ThreadedOutputDrain {
public:
    PolledOutputDrain(OwnedHandle stdoutRead, OwnedHandle stderrRead, OwnedHandle wake)
        : pipes_{std::move(stdoutRead), std::move(stderrRead)}, wake_(std::move(wake)) {}
    ~PolledOutputDrain() override { StopThread(Request::stop); }

private:
    static constexpr DWORD kLongestSleepMs = 50;

    void Wake() override { ::SetEvent(wake_.Get()); }

    // Reads what the pipe holds now; false once it is at its end or failing.
    bool ReadAvailable(int index, std::size_t& total) {
        const HANDLE pipe = pipes_[index].Get();
        for (;;) {
            DWORD available = 0;
            if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
                return false;
            }
            if (available == 0) {
                return true;
            }
            DWORD count = 0;
            const DWORD wanted = std::min<DWORD>(available, static_cast<DWORD>(buffer_.size()));
            if (!::ReadFile(pipe, buffer_.data(), wanted, &count, nullptr) || count == 0) {
                return false;
            }
            total += count;
            tails_[index].Append(std::string_view(buffer_.data(), count));
        }
    }

    // One round over both pipes; gives the number of bytes read.
    std::size_t ReadRound() {
        std::size_t total = 0;
        for (int index = 0; index < 2; ++index) {
            if (open_[index] && !ReadAvailable(index, total)) {
                open_[index] = false;
            }
        }
        return total;
    }

    void Run() override {
        DWORD sleep = 1;
        while (open_[0] || open_[1]) {
            if (ReadRound() > 0) {
                sleep = 1;
            } else {
                sleep = std::min(sleep * 2, kLongestSleepMs);
            }
            if (::WaitForSingleObject(wake_.Get(), sleep) == WAIT_OBJECT_0) {
                if (request() == Request::finish) {
                    std::size_t total = 0;
                    while (total < kFinishReadLimit && (open_[0] || open_[1])) {
                        const std::size_t read = ReadRound();
                        if (read == 0) {
                            break;
                        }
                        total += read;
                    }
                }
                return;
            }
        }
    }

    OwnedHandle pipes_[2];  // standard output, standard error
    bool open_[2] = {true, true};
    OwnedHandle wake_;
};

}  // namespace

std::unique_ptr<OutputDrain> OutputDrain::Start(OwnedHandle stdoutRead, OwnedHandle stderrRead,
                                                std::string* error) {
    const HANDLE wake = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (wake == nullptr) {
        if (error != nullptr) {
            *error = WindowsErrorText(::GetLastError());
        }
        return nullptr;
    }
    auto drain = std::make_unique<PolledOutputDrain>(std::move(stdoutRead), std::move(stderrRead),
                                                     OwnedHandle(wake));
    try {
        drain->Begin();
    } catch (const std::system_error& failure) {
        if (error != nullptr) {
            *error = failure.what();
        }
        return nullptr;
    }
    return drain;
}

}  // namespace tamrel::host
