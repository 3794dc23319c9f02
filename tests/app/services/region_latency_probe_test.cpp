// The TCP latency probe against local listeners: one that accepts, one whose backlog is full so
// that a connection is never accepted, and a closed port.

#include "services/region_latency_probe.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

#include "support/run_task.h"

namespace tamrel::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kTimeout = 600ms;
#ifdef _WIN32
constexpr bool kSilentWhenFull = false;
#else
constexpr bool kSilentWhenFull = true;
#endif

// A listener that never accepts: its backlog holds no more than the connections already made,
// so the kernel answers no further handshake and a connect waits until the caller gives up.
class FullBacklogListener {
public:
    FullBacklogListener() {
        server_.setListenBacklogSize(0);
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        server_.pauseAccepting();
        // Connect until one does not complete: the backlog is full from then on.
        for (int i = 0; i < 8; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QHostAddress::LocalHost, server_.serverPort());
            const bool connected = socket->waitForConnected(200);
            fillers_.push_back(std::move(socket));
            if (!connected) {
                break;
            }
        }
    }
    quint16 port() const { return server_.serverPort(); }

private:
    QTcpServer server_;
    std::vector<std::unique_ptr<QTcpSocket>> fillers_;
};

quint16 closedPort() {
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

TEST(RegionLatencyProbeTest, TimesTheHandshakeAndGivesNothingForNoAnswerWithoutBlocking) {
    QTcpServer answering;
    ASSERT_TRUE(answering.listen(QHostAddress::LocalHost));
    FullBacklogListener full;
    const struct {
        const char* name;
        QString address;
        quint16 port;
        bool answers;
        bool waitsTheTimeout;
    } cases[] = {
        {"accepting listener", "127.0.0.1", answering.serverPort(), true, false},
        {"accepting listener by name", "localhost", answering.serverPort(), true, false},
        {"closed port", "127.0.0.1", closedPort(), false, false},
        // Linux drops the handshake silently; Windows may refuse it at once.
        {"full backlog", "127.0.0.1", full.port(), false, kSilentWhenFull},
    };
    TcpRegionLatencyProbe probe(kTimeout);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The event loop keeps turning while the probe waits.
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(10);
        QElapsedTimer stopwatch;
        stopwatch.start();
        const RegionLatency latency = runTask(probe.measure(c.address, c.port));
        const auto took = std::chrono::milliseconds(stopwatch.elapsed());
        EXPECT_EQ(latency.has_value(), c.answers);
        if (latency) {
            EXPECT_LE(*latency, took);
        }
        // The timeout bounds every wait, and the probe never waited in a blocking call.
        EXPECT_LT(took, kTimeout + 400ms);
        if (c.waitsTheTimeout) {
            EXPECT_GE(took, kTimeout - 50ms);
        }
        if (took >= 100ms) {
            EXPECT_GE(ticks, 3) << took.count() << " ms";
        }
    }
    // Only the handshake: the probe sent nothing and left at once.
    QTest::qWait(50);
    while (QTcpSocket* accepted = answering.nextPendingConnection()) {
        EXPECT_EQ(accepted->bytesAvailable(), 0);
        delete accepted;
    }
}

}  // namespace
}  // namespace tamrel::test
