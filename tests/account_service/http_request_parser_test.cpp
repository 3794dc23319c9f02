/*
 * Feeds raw bytes to the request parser and checks the state it reports, the fields or failure
 * status it then exposes, and the text of a serialized 304 reply.
 */
#include <gtest/gtest.h>

#include <string>

#include "http_message.h"

namespace tamrel::account_service {
namespace {

using State = HttpRequestParser::State;

// The cuts fall inside a header name and inside the body. The second piece brings 4 body bytes and
// the third the missing 3, which makes the announced 7; whatever follows them does not become part
// of the body.
TEST(HttpRequestParserTest, ReadsARequestThatArrivesInPieces) {
    HttpRequestParser parser;
    EXPECT_EQ(parser.feed("POST /v1/auth/login?x=1 HTTP/1.1\r\nHost: a\r\nContent-"),
              State::Incomplete);
    EXPECT_EQ(parser.feed("Length: 7\r\ncontent-type: application/json\r\n\r\n{\"a\""),
              State::Incomplete);
    EXPECT_EQ(parser.feed(":1}trailing bytes are ignored"), State::Complete);

    const HttpRequest& request = parser.request();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/auth/login?x=1");
    EXPECT_EQ(request.path, "/v1/auth/login");
    EXPECT_EQ(request.body, "{\"a\":1}");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // An absent header is nullopt, which keeps it apart from one that is present but empty.
    EXPECT_EQ(request.header("Authorization"), std::nullopt);
}

TEST(HttpRequestParserTest, RefusesWhatItDoesNotServe) {
    // The small caps keep the cases short: a length of 17 is one over the body cap, and 300 filler
    // bytes pass the header cap before any blank line has arrived.
    const HttpLimits limits{.maxHeaderBytes = 256, .maxBodyBytes = 16};
    struct Case {
        const char* name;
        std::string bytes;
        int status;
    };
    const Case cases[] = {
        {"header block over the cap", "GET / HTTP/1.1\r\nX: " + std::string(300, 'a'), 431},
        {"body over the cap", "POST / HTTP/1.1\r\nContent-Length: 17\r\n\r\n", 413},
        {"chunked body", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 501},
        {"two lengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", 400},
        {"signed length", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"no version", "GET /\r\n\r\n", 400},
        {"relative target", "GET v1/me HTTP/1.1\r\n\r\n", 400},
        {"header without colon", "GET / HTTP/1.1\r\nBroken\r\n\r\n", 400},
        {"control byte in a value", "GET / HTTP/1.1\r\nX: a\x01\r\n\r\n", 400},
        {"other protocol", "GET / HTTP/2.0\r\n\r\n", 505},
    };
    for (const Case& testCase : cases) {
        // Each case gets a new parser, so no state carries over from the failure before it.
        HttpRequestParser parser(limits);
        EXPECT_EQ(parser.feed(testCase.bytes), State::Failed) << testCase.name;
        EXPECT_EQ(parser.failureStatus(), testCase.status) << testCase.name;
    }
}

TEST(HttpRequestParserTest, NotModifiedRepliesCarryNoBody) {
    // The reply is given a body on purpose; the expected text has neither that body nor a
    // Content-Length header.
    const std::string text = serializeResponse({304, {{"ETag", "\"abc\""}}, "ignored"});
    EXPECT_EQ(text, "HTTP/1.1 304 Not Modified\r\nETag: \"abc\"\r\nConnection: close\r\n\r\n");
}

}  // namespace
}  // namespace tamrel::account_service
