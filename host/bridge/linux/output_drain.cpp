#include "bridge/output_drain.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "bridge/linux/system_error_text.h"

namespace tamrel::host {
namespace {

class LinuxOutputDrain final : public ThreadedOutputDrain {
public:
    LinuxOutputDrain(OwnedHandle stdoutRead, OwnedHandle stderrRead, OwnedHandle wake)
        : stdout_(std::move(stdoutRead)), stderr_(std::move(stderrRead)), wake_(std::move(wake)) {}
    ~LinuxOutputDrain() override { StopThread(Request::stop); }

private:
    void Wake() override {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_.Get(), &one, sizeof one);
    }

    // One read from each ready pipe (entries 0: standard output, 1: standard error); a pipe
    // at its end or failing is marked with a negative descriptor, which poll then skips.
    void ReadReady(pollfd* entries, std::size_t& total) {
        for (int index = 0; index < 2; ++index) {
            pollfd& entry = entries[index];
            if (entry.fd < 0 || entry.revents == 0) {
                continue;
            }
            const ssize_t count = ::read(entry.fd, buffer_.data(), buffer_.size());
            if (count > 0) {
                total += static_cast<std::size_t>(count);
                tails_[index].Append(
                    std::string_view(buffer_.data(), static_cast<std::size_t>(count)));
            } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
                entry.fd = -1;
            }
        }
    }

    void Run() override {
        pollfd entries[3] = {
            {stdout_.Get(), POLLIN, 0}, {stderr_.Get(), POLLIN, 0}, {wake_.Get(), POLLIN, 0}};
        std::size_t total = 0;
        while (entries[0].fd >= 0 || entries[1].fd >= 0) {
            if (::poll(entries, 3, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            if (entries[2].revents != 0) {
                if (request() == Request::finish) {
                    ReadRemaining(entries);
                }
                return;
            }
            ReadReady(entries, total);
        }
    }

    // What is in the pipes now, without waiting for more.
    void ReadRemaining(pollfd* entries) {
        std::size_t total = 0;
        while (total < kFinishReadLimit && (entries[0].fd >= 0 || entries[1].fd >= 0)) {
            const int ready = ::poll(entries, 2, 0);
            if (ready == 0 || (ready < 0 && errno != EINTR)) {
                return;
            }
            ReadReady(entries, total);
        }
    }

    OwnedHandle stdout_;
    OwnedHandle stderr_;
    OwnedHandle wake_;
};

}  // namespace

std::unique_ptr<OutputDrain> OutputDrain::Start(OwnedHandle stdoutRead, OwnedHandle stderrRead,
                                                std::string* error) {
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        if (error != nullptr) {
            *error = SystemErrorText(errno);
        }
        return nullptr;
    }
    auto drain = std::make_unique<LinuxOutputDrain>(std::move(stdoutRead), std::move(stderrRead),
                                                    OwnedHandle(wake));
    try {
        drain->Begin();
    } catch (const std::system_error& failure) {
        if (error != nullptr) {
            *error = SystemErrorText(failure.code().value());
        }
        return nullptr;
    }
    return drain;
}

}  // namespace tamrel::host
