#pragma once

// A deliberately small HTTP/1.1 server side: one request per connection, bodies only by
// Content-Length, hard caps on the header block and the body. Anything outside that is refused
// with a status rather than guessed at.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamrel::account_service {

using HeaderFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method;
    std::string target;  // as sent, e.g. "/v1/me?x=1"
    std::string path;    // the target without its query
    HeaderFields headers;
    std::string body;

    // The first value of a header, name compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    HeaderFields headers;  // besides Content-Length and Connection, which are always written
    std::string body;
};

struct HttpLimits {
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxBodyBytes = 64 * 1024;
};

class HttpRequestParser {
public:
    enum class State { Incomplete, Complete, Failed };

    explicit HttpRequestParser(HttpLimits limits = {}) : limits_(limits) {}

    // Adds received bytes. Bytes after a complete request are ignored (no pipelining).
    State feed(std::string_view bytes);

    State state() const noexcept { return state_; }
    // Valid when Complete.
    const HttpRequest& request() const noexcept { return request_; }
    // Valid when Failed: the status to answer with, and why.
    int failureStatus() const noexcept { return failureStatus_; }
    const std::string& failureMessage() const noexcept { return failureMessage_; }

private:
    State fail(int status, std::string message);
    State parseHead(std::string_view head);

    HttpLimits limits_;
    State state_ = State::Incomplete;
    std::string buffer_;
    bool headParsed_ = false;
    std::size_t bodyStart_ = 0;
    std::size_t contentLength_ = 0;
    HttpRequest request_;
    int failureStatus_ = 0;
    std::string failureMessage_;
};

// The status line, the headers, Content-Length, "Connection: close" and the body.
std::string serializeResponse(const HttpResponse& response);
std::string_view reasonPhrase(int status);

}  // namespace tamrel::account_service
