#include "bridge/output_drain.h"

namespace tamrel::host {

void OutputTail::Append(std::string_view bytes) {
    if (bytes.size() >= capacity_) {
        cut_ = cut_ || bytes.size() > capacity_ || !bytes_.empty();
        bytes_.assign(bytes.substr(bytes.size() - capacity_));
        return;
    }
    bytes_.append(bytes);
    // Dropping only once twice the capacity has gathered keeps appending linear.
    if (bytes_.size() > 2 * capacity_) {
        bytes_.erase(0, bytes_.size() - capacity_);
        cut_ = true;
    }
}

void ThreadedOutputDrain::Begin() {
    thread_ = std::thread([this] { Run(); });
}

ChildOutput ThreadedOutputDrain::Finish() {
    StopThread(Request::finish);
    return {tails_[0].Take(), tails_[1].Take()};
}

void ThreadedOutputDrain::StopThread(Request request) {
    if (!thread_.joinable()) {
        return;
    }
    request_.store(request);
    Wake();
    thread_.join();
}

std::string OutputTail::Take() {
    std::string kept = std::move(bytes_);
    bytes_.clear();
    std::size_t start = kept.size() > capacity_ ? kept.size() - capacity_ : 0;
    if (start > 0 || cut_) {
        // A character starts with any byte but 10xxxxxx; UTF-8 has at most three after the first.
        for (int skipped = 0; skipped < 3 && start < kept.size() &&
                              (static_cast<unsigned char>(kept[start]) & 0xC0u) == 0x80u;
             ++skipped) {
            ++start;
        }
    }
    cut_ = false;
    return kept.substr(start);
}

}  // namespace tamrel::host
