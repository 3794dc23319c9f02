// The check through the tunnel against a local HTTPS server, through a SOCKS5 entry in the test
// that relays to it, closes every connection it accepted, stays silent, or is not there at all.

#include "services/tunnel_probe.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include "support/run_task.h"
#include "support/scripted_https_server.h"
#include "support/test_certificates.h"

namespace tamrel::test {
namespace {

using namespace std::chrono_literals;

// Short where the check is to give up, long where it must not (a slow machine, a sanitizer).
constexpr auto kGivingUp = 600ms;
constexpr auto kPatience = 10s;

// A SOCKS5 entry on 127.0.0.1 (no authentication, CONNECT only) on this thread's event loop. It
// answers every CONNECT with success, records the destination as asked for, and then does what
// it was made to do: relay to `targetPort` on 127.0.0.1 whatever was asked for, close the
// connection, or keep silent.
class TestSocksEntry : public QObject {
public:
    enum class Then { relay, close, keepSilent };

    TestSocksEntry(Then then, quint16 targetPort = 0) : then_(then), targetPort_(targetPort) {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = server_.nextPendingConnection())
                serve(client);
        });
    }

    quint16 port() const { return server_.serverPort(); }
    QStringList destinations;

private:
    void serve(QTcpSocket* client) {
        auto* buffer = new QByteArray;
        connect(client, &QObject::destroyed, [buffer] { delete buffer; });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QTcpSocket::readyRead, this, [this, client, buffer] {
            buffer->append(client->readAll());
            handshake(client, *buffer);
        });
    }

    // Greeting, then request; what follows the request belongs to the connection.
    void handshake(QTcpSocket* client, QByteArray& buffer) {
        if (client->property("connected").toBool()) {
            return;
        }
        if (!client->property("greeted").toBool()) {
            if (buffer.size() < 2 || buffer.size() < 2 + static_cast<uchar>(buffer[1]))
                return;
            buffer.remove(0, 2 + static_cast<uchar>(buffer[1]));
            client->write(QByteArray("\x05\x00", 2));
            client->setProperty("greeted", true);
        }
        // VER CMD RSV ATYP: an IPv4 address or a name.
        if (buffer.size() < 5)
            return;
        const bool named = buffer[3] == 3;
        const qsizetype addressSize = named ? 1 + static_cast<uchar>(buffer[4]) : 4;
        if (buffer.size() < 4 + addressSize + 2)
            return;
        const QByteArray address = buffer.mid(4, addressSize);
        const quint16 port = qFromBigEndian<quint16>(buffer.constData() + 4 + addressSize);
        buffer.remove(0, 4 + addressSize + 2);
        destinations
            << (named ? QString::fromLatin1(address.mid(1))
                      : QHostAddress(qFromBigEndian<quint32>(address.constData())).toString()) +
                   u':' + QString::number(port);
        client->setProperty("connected", true);
        client->write(QByteArray("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10));
        switch (then_) {
            case Then::close:
                client->disconnectFromHost();
                break;
            case Then::keepSilent:
                client->disconnect(this);
                break;
            case Then::relay:
                relay(client, buffer);
                break;
        }
    }

    void relay(QTcpSocket* client, const QByteArray& early) {
        client->disconnect(this);
        auto* target = new QTcpSocket(client);
        target->connectToHost(QHostAddress::LocalHost, targetPort_);
        if (!early.isEmpty())
            target->write(early);
        // Either side may have gone while the other still has bytes for it.
        const auto pass = [](QTcpSocket* from, QTcpSocket* to) {
            const QByteArray bytes = from->readAll();
            if (to->isOpen())
                to->write(bytes);
        };
        connect(client, &QTcpSocket::readyRead, target, [=] { pass(client, target); });
        connect(target, &QTcpSocket::readyRead, client, [=] { pass(target, client); });
        connect(target, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    }

    Then then_;
    quint16 targetPort_;
    QTcpServer server_;
};

quint16 portOf(const ScriptedHttpsServer& server) {
    return static_cast<quint16>(QUrl(server.baseUrl()).port());
}

quint16 closedPort() {
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
    return server.serverPort();
}

HttpsOptions trustingTestCa() {
    HttpsOptions options;
    options.extraCaTrust = ExtraCaTrust::fromPemFile(testCertificates().caFilePath);
    return options;
}

QUrl checkUrl(const ScriptedHttpsServer& server) {
    // By name: the entry, not this computer, resolves it.
    return QUrl(QStringLiteral("https://localhost:%1/generate_204").arg(portOf(server)));
}

TEST(TunnelProbeTest, AnyCompleteResponseThroughTheEntryIsAnAnswerTimedToItsEnd) {
    for (const int status : {204, 500, 302}) {
        SCOPED_TRACE(status);
        ScriptedHttpsServer server;
        ScriptedReply reply = ScriptedReply::json(status, {});
        reply.headers << std::pair<QByteArray, QByteArray>("Location",
                                                           "https://elsewhere.example/");
        reply.delay = 80ms;
        server.enqueue(reply);
        TestSocksEntry entry(TestSocksEntry::Then::relay, portOf(server));
        HttpTunnelProbe probe(checkUrl(server), trustingTestCa(), kPatience);

        const TunnelProbeResult result = runTask(probe.check("127.0.0.1", entry.port()));

        const auto* answered = std::get_if<TunnelAnswered>(&result);
        ASSERT_NE(answered, nullptr) << std::get<TunnelNotAnswered>(result).reason.toStdString();
        EXPECT_GE(answered->roundTrip, 80ms);
        EXPECT_EQ(entry.destinations, QStringList{"localhost:" + QString::number(portOf(server))});
        // One request, as it is: no redirect followed, nothing of the application's in it.
        ASSERT_EQ(server.requests().size(), 1);
        const RecordedRequest& request = server.requests().first();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.target, "/generate_204");
        for (const char* header : {"Authorization", "Cookie", "Proxy-Authorization"})
            EXPECT_FALSE(request.hasHeader(header)) << header;
    }
}

TEST(TunnelProbeTest, NoAnswerSaysWhy) {
    ScriptedHttpsServer server;
    ScriptedHttpsServer stranger({testCertificates().strangerCertificate});
    const quint16 nowhere = closedPort();
    TestSocksEntry relaying(TestSocksEntry::Then::relay, portOf(server));
    TestSocksEntry toStranger(TestSocksEntry::Then::relay, portOf(stranger));
    TestSocksEntry closing(TestSocksEntry::Then::close);
    TestSocksEntry silent(TestSocksEntry::Then::keepSilent);
    ScriptedReply stalled = ScriptedReply::json(200, "{}");
    stalled.stall = ScriptedReply::Stall::AfterHeaders;
    server.enqueue(stalled);
    const QString timedOut = QStringLiteral("nothing came back within 0.6 seconds");
    const struct {
        const char* name;
        quint16 entryPort;
        bool timesOut;
    } cases[] = {
        {"no entry", nowhere, false},
        {"the entry closes at once", closing.port(), false},
        {"a certificate nobody vouches for", toStranger.port(), false},
        {"the entry stays silent", silent.port(), true},
        {"the reply stops after its headers", relaying.port(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpTunnelProbe probe(checkUrl(server), trustingTestCa(),
                              c.timesOut ? kGivingUp : kPatience);

        const TunnelProbeResult result = runTask(probe.check("127.0.0.1", c.entryPort));

        const auto* failed = std::get_if<TunnelNotAnswered>(&result);
        ASSERT_NE(failed, nullptr);
        if (c.timesOut) {
            EXPECT_EQ(failed->reason, timedOut);
        } else {
            EXPECT_FALSE(failed->reason.startsWith("nothing came back")) << "it failed, not late";
            EXPECT_FALSE(failed->reason.isEmpty());
            EXPECT_FALSE(failed->reason.endsWith(u'.')) << "the end of a sentence of ours";
        }
    }
}

}  // namespace
}  // namespace tamrel::test
