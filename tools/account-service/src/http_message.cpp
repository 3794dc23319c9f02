/*
 * Parses one HTTP request from bytes that arrive in pieces of any size, and writes responses as
 * text. The parser buffers input until the blank line, checks the whole head at once, then waits
 * for the announced number of body bytes. It starts as Incomplete and ends as either Complete or
 * Failed; after that, further input changes nothing. A failure stores the status and message that
 * the reply should carry.
 */
#include "http_message.h"

#include <algorithm>
#include <charconv>

namespace tamrel::account_service {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal would otherwise read past the
    // end of a shorter b. Only A to Z are folded, independent of the locale.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// all_of is true for an empty range, so emptiness needs its own test.
bool isToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

// Visible ASCII, space and tab; obsolete line folding and control bytes are refused.
bool isFieldValue(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        // char may be signed; without the cast, bytes from 0x80 up could be negative and fail the
        // range test. As written, they are accepted.
        const auto byte = static_cast<unsigned char>(c);
        return byte == '\t' || (byte >= 0x20 && byte != 0x7F);
    });
}

// The result is a view into the argument and lives only as long as that text. For " 42 " first is
// 1 and last is 2, so two characters remain.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::string> HttpRequest::header(std::string_view name) const {
    for (const auto& [fieldName, value] : headers) {
        if (equalsIgnoringCase(fieldName, name)) {
            return value;
        }
    }
    return std::nullopt;
}

// Returns the Failed state so that callers can write return fail(...). The state is final, because
// feed gives up at once when it is not Incomplete.
HttpRequestParser::State HttpRequestParser::fail(int status, std::string message) {
    state_ = State::Failed;
    failureStatus_ = status;
    failureMessage_ = std::move(message);
    return state_;
}

HttpRequestParser::State HttpRequestParser::feed(std::string_view bytes) {
    if (state_ != State::Incomplete) {
        return state_;
    }
    buffer_.append(bytes);
    if (!headParsed_) {
        const auto end = buffer_.find("\r\n\r\n");
        if (end == std::string::npos) {
            // Stops a header that never ends from filling memory. With the default limit of 16384,
            // that many bytes without a blank line are still tolerated and one more gives 431.
            if (buffer_.size() > limits_.maxHeaderBytes) {
                return fail(431, "The request header is too large.");
            }
            return state_;
        }
        // The end may arrive in the same piece that crosses the limit, so the check above is not
        // enough. The four bytes of the blank line count towards the limit.
        if (end + 4 > limits_.maxHeaderBytes) {
            return fail(431, "The request header is too large.");
        }
        // The view points into buffer_, which must not change while parseHead runs; the parts that
        // are kept are copied into strings.
        if (parseHead(std::string_view(buffer_).substr(0, end)) == State::Failed) {
            return state_;
        }
        // Later calls skip the head and only wait for more body.
        headParsed_ = true;
        bodyStart_ = end + 4;
    }
    // bodyStart_ is never beyond the end of the buffer here, so the unsigned subtraction cannot
    // wrap. With a length of 0 the request completes at once.
    if (buffer_.size() - bodyStart_ < contentLength_) {
        return state_;
    }
    request_.body = buffer_.substr(bodyStart_, contentLength_);
    buffer_.clear();
    state_ = State::Complete;
    return state_;
}

HttpRequestParser::State HttpRequestParser::parseHead(std::string_view head) {
    const auto lineEnd = head.find("\r\n");
    const std::string_view requestLine = head.substr(0, lineEnd);
    // The target is whatever lies between the first and the last space. "GET /a?x HTTP/1.1" has
    // them at 3 and 8, giving "GET", "/a?x" and "HTTP/1.1". An additional space ends up inside the
    // target and is refused below.
    const auto firstSpace = requestLine.find(' ');
    const auto lastSpace = requestLine.rfind(' ');
    if (firstSpace == std::string_view::npos || firstSpace == lastSpace) {
        return fail(400, "The request line is malformed.");
    }
    const std::string_view method = requestLine.substr(0, firstSpace);
    const std::string_view target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const std::string_view version = requestLine.substr(lastSpace + 1);
    if (!isToken(method) || target.empty() || target.front() != '/' ||
        !std::all_of(target.begin(), target.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte > 0x20 && byte < 0x7F;
        })) {
        return fail(400, "The request line is malformed.");
    }
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        return fail(505, "Only HTTP/1.1 is supported.");
    }
    request_.method = std::string(method);
    request_.target = std::string(target);
    // Without a question mark find returns npos, and substr then takes the whole target. Percent
    // escapes are left undecoded.
    request_.path = std::string(target.substr(0, target.find('?')));

    std::optional<std::size_t> contentLength;
    // The head was cut before its final blank line, so its last line has no line break. That is
    // why a missing one is read as the end of the head, here and inside the loop.
    std::size_t position = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
    while (position < head.size()) {
        auto next = head.find("\r\n", position);
        if (next == std::string_view::npos) {
            next = head.size();
        }
        const std::string_view line = head.substr(position, next - position);
        position = next + 2;
        const auto colon = line.find(':');
        // The name must be a token right up to the colon, which also refuses "Name : x" and
        // continuation lines that begin with a space.
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon))) {
            return fail(400, "A request header is malformed.");
        }
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (!isFieldValue(value)) {
            return fail(400, "A request header is malformed.");
        }
        // Such a body would not be delimited by Content-Length, the one framing that feed
        // understands, so the request is refused before any body is read.
        if (equalsIgnoringCase(name, "Transfer-Encoding")) {
            return fail(501, "Chunked or encoded request bodies are not supported.");
        }
        if (equalsIgnoringCase(name, "Content-Length")) {
            std::size_t length = 0;
            // For an unsigned type from_chars accepts digits only, so "+5" and "-5" fail, and a
            // number too large for size_t gives an error. The test of end refuses leftovers as in
            // "12abc". A repeated header is allowed only with the same length, since differing
            // ones would leave the body's end ambiguous.
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), length);
            if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
                (contentLength && *contentLength != length)) {
                return fail(400, "The Content-Length header is invalid.");
            }
            contentLength = length;
        }
        request_.headers.emplace_back(std::string(name), std::string(value));
    }
    contentLength_ = contentLength.value_or(0);
    // Judged from the announced length alone, before waiting for the body: with the default limit
    // 65536 passes and 65537 gives 413.
    if (contentLength_ > limits_.maxBodyBytes) {
        return fail(413, "The request body is too large.");
    }
    // Still Incomplete on success; feed sets Complete once the body is there.
    return state_;
}

// A status added elsewhere needs a case here, or it is sent with the phrase "Unknown".
std::string_view reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 413:
            return "Content Too Large";
        case 415:
            return "Unsupported Media Type";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return "Unknown";
    }
}

// Header names and values are written as given, so they must not contain line breaks.
// Content-Length and Connection are added here and should not be among them, or they would appear
// twice.
std::string serializeResponse(const HttpResponse& response) {
    std::string text = "HTTP/1.1 " + std::to_string(response.status) + ' ';
    text += reasonPhrase(response.status);
    text += "\r\n";
    for (const auto& [name, value] : response.headers) {
        text += name + ": " + value + "\r\n";
    }
    // A 304 carries no body, and its Content-Length would describe the omitted one.
    if (response.status != 304) {
        text += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    }
    text += "Connection: close\r\n\r\n";
    if (response.status != 304) {
        text += response.body;
    }
    return text;
}

}  // namespace tamrel::account_service
