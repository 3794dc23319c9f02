/*
 * Checks how calls and replies travel between MethodChannel objects that share a channel name,
 * over one BinaryMessenger or a pair of them. The timing rule under test is that a handler runs
 * inside invokeMethod, while its reply reaches the caller only once the Qt event loop runs. Each
 * test therefore makes its calls, queues a short timer that sets a flag, and spins the loop in
 * waitFor before it looks at the replies. A QCoreApplication must exist for this.
 */
#include "method_channel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <thread>

namespace tamrel::engine {
namespace {

// Spins the event loop until `done` or a generous deadline.
void waitFor(const bool& done) {
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(5000);
    // `done` is a reference, so each pass sees what a callback has just set. WaitForMoreEvents
    // sleeps until something happens; the deadline timer is itself such an event, so a flag that
    // is never set ends the wait after about 5 s. Nothing is reported then: the caller's own
    // expectations have to fail.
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
            // The number is the reply's variant index: 0 for MethodSuccess, 1 for MethodError, 2
            // for MethodNotImplemented. Reordering the alternatives of MethodReply would change
            // the expected texts. `method` is captured by value because the loop variable is gone
            // when the reply arrives.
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

TEST(MethodChannelTest, PairedSidesCallEachOtherOnOneChannelName) {
    // On the heap so that this side can be destroyed in mid-test while the application's side
    // lives on.
    auto hostSide = std::make_unique<BinaryMessenger>();
    BinaryMessenger appSide;
    BinaryMessenger::pair(*hostSide, appSide);
    MethodChannel host(*hostSide, "orvaldmoor.vpn/xray");
    MethodChannel app(appSide, "orvaldmoor.vpn/xray");
    std::vector<std::string> handled;
    host.setMethodCallHandler([&](const MethodCall& call) -> MethodReply {
        handled.push_back("host:" + call.method);
        return MethodSuccess{};
    });
    app.setMethodCallHandler([&](const MethodCall& call) -> MethodReply {
        handled.push_back("app:" + call.method);
        return MethodSuccess{};
    });
    int replies = 0;
    // Both sides have a handler on this name, yet while paired a call runs the other side's: the
    // application's call is recorded as "host:sessionStatus".
    app.invokeMethod("sessionStatus", nullptr, [&](const MethodReply&) { ++replies; });
    host.invokeMethod("sessionStatusChanged", nullptr, [&](const MethodReply&) { ++replies; });
    EXPECT_EQ(handled,
              (std::vector<std::string>{"host:sessionStatus", "app:sessionStatusChanged"}));
    bool done = false;
    QTimer::singleShot(0, [&] { done = true; });
    waitFor(done);
    EXPECT_EQ(replies, 2);

    // Once the host's side has gone, the application's calls reach its own handlers only.
    hostSide.reset();
    handled.clear();
    // The empty callback asks for no reply, and the handler has run by the time the call returns,
    // so no wait is needed.
    app.invokeMethod("sessionStatus", nullptr, {});
    EXPECT_EQ(handled, (std::vector<std::string>{"app:sessionStatus"}));
}

TEST(MethodChannelTest, UnhandledChannelsAndMalformedCallsStillGetAReply) {
    BinaryMessenger messenger;
    MethodChannel app(messenger, "nobody.listens");
    // Stays empty until the callback runs, which tells a missing reply from a "not implemented"
    // one.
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
    // Sent as raw bytes, past invokeMethod's encoding. The handler above can only succeed, so an
    // error reply shows that the call was rejected before reaching it.
    messenger.send("orvaldmoor.vpn/xray", ChannelBytes{0xff},
                   [&](ChannelBytes bytes) { answer = std::move(bytes); });
    done = false;
    QTimer::singleShot(0, [&] { done = true; });
    waitFor(done);
    const auto decoded = decodeReply(answer);
    ASSERT_TRUE(decoded && std::holds_alternative<MethodError>(*decoded));
    EXPECT_EQ(std::get<MethodError>(*decoded).code, "CHANNEL_MALFORMED_CALL");
}

// A call that waits for the outside world is answered later, from another thread by way of the
// loop; a second answer is ignored, and one never given leaves the caller unanswered.
TEST(MethodChannelTest, AnAnswerGivenLaterReachesTheCallerOnceThroughTheEventLoop) {
    BinaryMessenger messenger;
    MethodChannel host(messenger, "orvaldmoor.vpn/xray");
    MethodChannel app(messenger, "orvaldmoor.vpn/xray");
    std::vector<MethodChannel::Responder> waiting;
    host.setAsyncMethodCallHandler([&](const MethodCall& call, MethodChannel::Responder reply) {
        if (call.method == "sessionStatus") {
            reply(MethodSuccess{ChannelMap{{"isRunning", false}}});
            return;
        }
        // Keeping the responder keeps the call open after the handler returns; here "connect"
        // becomes waiting[0] and "disconnect" waiting[1].
        waiting.push_back(std::move(reply));
    });

    std::vector<std::string> replies;
    for (const char* method : {"connect", "sessionStatus", "disconnect"}) {
        app.invokeMethod(method, nullptr, [&, method](MethodReply reply) {
            replies.push_back(std::string(method) + ":" + std::to_string(reply.index()));
        });
    }
    ASSERT_EQ(waiting.size(), 2u);
    bool done = false;
    QTimer::singleShot(0, [&] { done = true; });
    waitFor(done);
    // The later call's reply is not held back by the "connect" still pending before it.
    EXPECT_EQ(replies, (std::vector<std::string>{"sessionStatus:0"}));

    // The connect's answer comes from a worker; the messenger is only touched on the loop.
    std::thread worker([&] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                waiting[0](
                    MethodError{"XRAY_CONNECT_CANCELLED", "The connection was cancelled.", {}});
                // Were this second answer delivered, "connect:0" would follow "connect:1" in the
                // replies.
                waiting[0](MethodSuccess{});
            },
            Qt::QueuedConnection);
    });
    // Once joined, the worker has queued its work, so the timer below starts after it. The queued
    // lambda uses this test's locals by reference and must run before the test ends.
    worker.join();
    done = false;
    QTimer::singleShot(10, [&] { done = true; });
    waitFor(done);
    EXPECT_EQ(replies, (std::vector<std::string>{"sessionStatus:0", "connect:1"}));
}

}  // namespace
}  // namespace tamrel::engine
