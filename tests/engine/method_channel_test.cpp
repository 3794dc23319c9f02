/*
 * Exercises a method channel over an in-memory messenger, with a calling and a handling
 * MethodChannel sharing one BinaryMessenger and one channel name. A call reaches the handler
 * inside invokeMethod, but its reply comes back only once the Qt event loop runs. Each test
 * therefore queues a zero timer after its calls and spins the loop until that timer sets a flag,
 * then looks at what arrived.
 */
#include "method_channel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace tamrel::engine {
namespace {

// Spins the event loop until `done` or a generous deadline.
void waitFor(const bool& done) {
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(5000);
    // `done` is a reference, so a callback run by processEvents can end the loop. The wait blocks
    // until some event comes; the deadline's own timeout is one, so it cannot block past five
    // seconds.
    while (!done && deadline.isActive()) {
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
}

TEST(MethodChannelTest, AnswersSynchronouslyAndRepliesThroughTheEventLoopInOrder) {
    BinaryMessenger messenger;
    MethodChannel host(messenger, "orvaldmoor.vpn/xray");
    MethodChannel app(messenger, "orvaldmoor.vpn/xray");
    std::vector<std::string> handled;
    host.setMethodCallHandler([&](const MethodCall& call) -> MethodReply {
        handled.push_back(call.method);
        if (call.method == "sessionStatus") {
            return MethodSuccess{ChannelMap{{"isRunning", false}}};
        }
        if (call.method == "connect") {
            return MethodError{"XRAY_INVALID_ARGUMENTS", "Missing Xray launch arguments.", {}};
        }
        return MethodNotImplemented{};
    });

    std::vector<std::string> replies;
    for (const char* method : {"sessionStatus", "connect", "diagnosticLogs"}) {
        app.invokeMethod(method, nullptr, [&, method](MethodReply reply) {
            // index() is the alternative's place in MethodReply: 0 success, 1 error, 2 not
            // implemented.
            replies.push_back(std::string(method) + ":" + std::to_string(reply.index()));
        });
    }
    // Handled at once, but no reply has arrived before the event loop runs.
    EXPECT_EQ(handled, (std::vector<std::string>{"sessionStatus", "connect", "diagnosticLogs"}));
    EXPECT_TRUE(replies.empty());
    bool done = false;
    QTimer::singleShot(0, [&] { done = true; });
    waitFor(done);
    EXPECT_EQ(replies,
              (std::vector<std::string>{"sessionStatus:0", "connect:1", "diagnosticLogs:2"}));
}

TEST(MethodChannelTest, UnhandledChannelsAndMalformedCallsStillGetAReply) {
    BinaryMessenger messenger;
    MethodChannel app(messenger, "nobody.listens");
    // An empty optional means no reply came, which differs from a reply of MethodNotImplemented.
    std::optional<MethodReply> reply;
    app.invokeMethod("anything", nullptr, [&](MethodReply r) { reply = std::move(r); });
    bool done = false;
    QTimer::singleShot(0, [&] { done = true; });
    waitFor(done);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(std::holds_alternative<MethodNotImplemented>(*reply));

    MethodChannel host(messenger, "orvaldmoor.vpn/xray");
    host.setMethodCallHandler([](const MethodCall&) -> MethodReply { return MethodSuccess{}; });
    ChannelBytes answer;
    // Raw bytes sent past MethodChannel's encoding. The handler answers with success, so an error
    // can only come from the channel itself.
    messenger.send("orvaldmoor.vpn/xray", ChannelBytes{0xff},
                   [&](ChannelBytes bytes) { answer = std::move(bytes); });
    // Without this reset waitFor would return at once and the reply would not be delivered.
    done = false;
    QTimer::singleShot(0, [&] { done = true; });
    waitFor(done);
    const auto decoded = decodeReply(answer);
    ASSERT_TRUE(decoded && std::holds_alternative<MethodError>(*decoded));
    EXPECT_EQ(std::get<MethodError>(*decoded).code, "CHANNEL_MALFORMED_CALL");
}

}  // namespace
}  // namespace tamrel::engine
