// The development account service's request reader: whatever arrives, and however the bytes are
// split across reads, it must come to the same outcome, keep to its limits, and give a failure
// a status and a reason.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "http_message.h"

using tamrel::account_service::HttpRequestParser;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte says where the second read begins; the rest is what the client sent.
    const std::size_t split = data[0];
    const std::string_view sent(reinterpret_cast<const char*>(data + 1), size - 1);
    const tamrel::account_service::HttpLimits limits{256, 512};

    HttpRequestParser whole(limits);
    whole.feed(sent);
    HttpRequestParser pieces(limits);
    const std::size_t first = split < sent.size() ? split : sent.size();
    if (pieces.feed(sent.substr(0, first)) == HttpRequestParser::State::Incomplete) {
        pieces.feed(sent.substr(first));
    }

    if (whole.state() != pieces.state()) {
        __builtin_trap();
    }
    if (whole.state() == HttpRequestParser::State::Complete) {
        const auto& a = whole.request();
        const auto& b = pieces.request();
        if (a.method != b.method || a.target != b.target || a.path != b.path ||
            a.headers != b.headers || a.body != b.body || a.body.size() > limits.maxBodyBytes ||
            a.method.empty() || a.target.empty()) {
            __builtin_trap();
        }
    }
    if (whole.state() == HttpRequestParser::State::Failed &&
        (whole.failureStatus() < 400 || whole.failureStatus() > 599 ||
         whole.failureMessage().empty() || whole.failureStatus() != pieces.failureStatus())) {
        __builtin_trap();
    }
    return 0;
}
