/*
 * Drives the scripted HTTPS server with a real Qt network client in one thread and checks both
 * ends of the exchange. In most tests a reply is queued, a request is built with its TLS settings,
 * and a coroutine sends it and copies the outcome into a plain struct that is compared with the
 * script and with what the server recorded. Replies are consumed as requests arrive, so the order
 * of requests matters. The stall test instead holds the raw network reply, because it must look at
 * a response that never completes. The last test checks the certificates that the TLS setup rests
 * on.
 */
#include "support/scripted_https_server.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTest>
#include <QUrl>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "support/run_task.h"
#include "support/test_certificates.h"

namespace tamrel::test {
namespace {

using namespace std::chrono_literals;

// An upper bound, not a fixed pause: the waits end as soon as their condition holds, so only a
// failing test spends the full 10 s.
constexpr int kWaitLimitMs = 10'000;

// Replaces the default CA list instead of adding to it, so a handshake succeeds only if the
// server's chain leads to the test CA.
QSslConfiguration trustingOnlyTestCa() {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates({testCertificates().ca});
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return tls;
}

// The path must begin with "/", since the base URL ends at the port. Passing std::nullopt for the
// TLS settings leaves Qt's defaults in place, under which the test CA is unknown.
QNetworkRequest requestTo(const ScriptedHttpsServer& server, const QString& path,
                          std::optional<QSslConfiguration> tls = trustingOnlyTestCa()) {
    QNetworkRequest request(QUrl(server.baseUrl() + path));
    if (tls) {
        request.setSslConfiguration(*tls);
    }
    return request;
}

// Holds copies, so it outlives the network reply. A status of 0 means that no HTTP status line was
// received, as after a failed handshake.
struct Response {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray contentType;
    QByteArray requestId;
    QByteArray body;
    bool http2 = false;
};

// The request, method and body are taken by value because the coroutine frame must keep them while
// it is suspended; the manager is only referenced and must outlive the task. Network errors come
// back in the result, and everything is read before the reply is deleted on return.
QCoro::Task<Response> send(QNetworkAccessManager& network, QNetworkRequest request,
                           QByteArray method, QByteArray body = {}) {
    std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, method, body));
    co_await reply.get();
    co_return Response{
        .error = reply->error(),
        .status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
        .contentType = reply->rawHeader("Content-Type"),
        .requestId = reply->rawHeader("X-Request-Id"),
        .body = reply->readAll(),
        .http2 = reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool(),
    };
}

TEST(ScriptedHttpsServerTest, RoutedRepliesGoToTheirTargetAheadOfTheSharedScript) {
    ScriptedHttpsServer server;
    server.enqueue(ScriptedReply::json(200, R"({"shared":1})"));
    server.enqueueFor("/v1/me", ScriptedReply::json(200, R"({"me":1})"));
    server.enqueueFor("/v1/me", ScriptedReply::json(200, R"({"me":2})"));
    QNetworkAccessManager network;
    // Each step uses up a reply, so the order is part of the test: the first target has no route
    // and takes the shared reply, the next two play the route in order, and the fourth finds both
    // used up.
    const struct {
        const char* path;
        QByteArray body;
    } steps[] = {
        {"/v1/regions", R"({"shared":1})"},
        {"/v1/me", R"({"me":1})"},
        {"/v1/me", R"({"me":2})"},
        {"/v1/me", R"({"error":"no_scripted_reply"})"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.path);
        const Response response =
            runTask(send(network, requestTo(server, QString::fromLatin1(step.path)), "GET"));
        EXPECT_EQ(response.body, step.body);
    }
}

TEST(ScriptedHttpsServerTest, PlaysRepliesInOrderAndRecordsEachRequest) {
    struct Case {
        QByteArray method;
        QString path;
        QByteArray requestBody;
        std::optional<ScriptedReply> reply;  // nothing: the script has run out
        int expectedStatus;
        QByteArray expectedContentType;
        QByteArray expectedBody;
        QByteArray expectedRequestId = {};
    };
    ScriptedReply created = ScriptedReply::withContentType(201, "text/plain", "created");
    created.headers.emplaceBack("X-Request-Id", "r-17");
    // Large enough to span many TLS records in both directions, so reads arrive in pieces and
    // the close must wait for the write to drain; the reply is also handed to the socket in
    // several pieces, and its bytes differ, so a piece lost or sent twice shows.
    const QByteArray upload(300'000, 'u');
    // The pattern repeats every 23 bytes, which shares no factor with power-of-two block sizes:
    // skipping 65536 bytes shifts the letters by 9 (65536 mod 23), so misplaced blocks show too.
    QByteArray download(700'001, Qt::Uninitialized);
    for (qsizetype i = 0; i < download.size(); ++i) {
        download[i] = static_cast<char>('a' + i % 23);
    }

    const std::vector<Case> cases = {
        {"GET",
         "/v1/me?fields=email",
         {},
         ScriptedReply::json(200, R"({"email":"a@b.c"})"),
         200,
         "application/json",
         R"({"email":"a@b.c"})"},
        {"POST", "/v1/sessions", R"({"code":"123456"})", created, 201, "text/plain", "created",
         "r-17"},
        {"PUT", "/v1/blob", upload, ScriptedReply::withContentType(200, "text/plain", download),
         200, "text/plain", download},
        {"DELETE",
         "/v1/sessions/7",
         {},
         std::nullopt,
         500,
         "application/json",
         R"({"error":"no_scripted_reply"})"},
    };

    ScriptedHttpsServer server;
    // All replies are queued before the first request, so the case without one must stay last; any
    // case after it would find its own reply already taken.
    for (const Case& c : cases) {
        if (c.reply) {
            server.enqueue(*c.reply);
        }
    }
    QNetworkAccessManager network;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.method.toStdString() + " " + c.path.toStdString());
        QNetworkRequest request = requestTo(server, c.path);
        // The index makes each token unique, which ties the recorded request to this round of the
        // loop.
        request.setRawHeader("Authorization", "Bearer token-" + QByteArray::number(i));
        if (!c.requestBody.isEmpty()) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        }

        const Response response = runTask(send(network, request, c.method, c.requestBody));

        // Holds for the statuses used here; a 404 case, say, would need another expected error, as
        // Qt maps it to its own code.
        EXPECT_EQ(response.error, c.expectedStatus < 400 ? QNetworkReply::NoError
                                                         : QNetworkReply::InternalServerError);
        EXPECT_EQ(response.status, c.expectedStatus);
        EXPECT_EQ(response.contentType, c.expectedContentType);
        EXPECT_EQ(response.body, c.expectedBody);
        EXPECT_FALSE(response.http2);
        EXPECT_EQ(response.requestId, c.expectedRequestId);
        // Fatal on purpose: back() on an empty list is undefined.
        ASSERT_EQ(server.requests().size(), static_cast<qsizetype>(i + 1));
        const RecordedRequest& recorded = server.requests().back();
        EXPECT_EQ(recorded.method, c.method);
        EXPECT_EQ(recorded.target, c.path.toUtf8());
        EXPECT_EQ(recorded.header("authorization"), "Bearer token-" + QByteArray::number(i));
        EXPECT_EQ(recorded.body, c.requestBody);
        EXPECT_EQ(recorded.hasHeader("CONTENT-TYPE"), !c.requestBody.isEmpty());
        EXPECT_FALSE(recorded.hasHeader("X-Absent"));
        // An absent header reads as empty, just as an empty value would; only hasHeader() tells
        // them apart.
        EXPECT_EQ(recorded.header("X-Absent"), QByteArray());
    }
    // One connection per request, although a single manager sends them all and could reuse a
    // connection that was kept open.
    EXPECT_EQ(server.connectionCount(), static_cast<int>(cases.size()));
}

// A reply that never completes must leave the client waiting, not failing, until the server goes
// away; destroying the server with such a connection open must be safe.
TEST(ScriptedHttpsServerTest, HeldBackRepliesKeepTheClientWaitingUntilTheServerCloses) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        bool headersArrive;
        qint64 bodyBytesArrive;
    };
    const auto reply = [](ScriptedReply::Stall stall, std::chrono::milliseconds delay) {
        ScriptedReply r = ScriptedReply::json(200, R"({"padding":"0123456789"})");
        r.stall = stall;
        r.delay = delay;
        return r;
    };
    // The body is 24 bytes long, so half of it is 12. The one-hour delay cannot elapse within the
    // test's waits, so that client sees neither headers nor body.
    const std::vector<Case> cases = {
        {"stall after headers", reply(ScriptedReply::Stall::AfterHeaders, 0ms), true, 0},
        {"stall mid body", reply(ScriptedReply::Stall::MidBody, 0ms), true, 12},
        {"delayed past the test", reply(ScriptedReply::Stall::None, 1h), false, 0},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = std::make_unique<ScriptedHttpsServer>();
        server->enqueue(c.reply);
        QNetworkAccessManager network;
        // Declared after the manager so that it is destroyed first; the manager is the reply's
        // parent and would otherwise delete it a second time.
        std::unique_ptr<QNetworkReply> pending(network.get(requestTo(*server, "/v1/slow")));

        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // With nothing sent back, the client has no progress to observe, so the recorded
                // request is the sign that the server is now holding the reply.
                if (!c.headersArrive) {
                    return !server->requests().isEmpty();
                }
                return pending->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() &&
                       pending->bytesAvailable() >= c.bodyBytesArrive;
            },
            kWaitLimitMs));
        // Keeps the event loop running a little longer, so that surplus bytes or an early close
        // would show in the checks below.
        QTest::qWait(300);
        EXPECT_FALSE(pending->isFinished());
        EXPECT_EQ(pending->bytesAvailable(), c.bodyBytesArrive);

        // From here on only the client side may be inspected; the wait below must not touch the
        // server.
        server.reset();
        ASSERT_TRUE(QTest::qWaitFor([&] { return pending->isFinished(); }, kWaitLimitMs));
        EXPECT_NE(pending->error(), QNetworkReply::NoError);
    }
}

TEST(ScriptedHttpsServerTest, ClientThatDoesNotTrustTheTestCaIsRejected) {
    ScriptedHttpsServer server;
    server.enqueue(ScriptedReply::json(200, "{}"));
    QNetworkAccessManager network;

    const Response response =
        runTask(send(network, requestTo(server, "/v1/me", std::nullopt), "GET"));

    // The TCP connection is accepted before TLS starts, so it counts although the handshake fails
    // and no request is ever recorded.
    EXPECT_EQ(response.error, QNetworkReply::SslHandshakeFailedError);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST(TestCertificatesTest, CaFileHoldsOnlyTheCa) {
    const TestCertificates& certificates = testCertificates();
    // Comparing with a one-element list also rules out extra certificates in the file, such as the
    // server's own.
    EXPECT_EQ(QSslCertificate::fromPath(certificates.caFilePath),
              QList<QSslCertificate>{certificates.ca});
    EXPECT_EQ(certificates.serverCertificate.issuerDisplayName(), "Tamrel Test CA");
    EXPECT_EQ(&testCertificates(), &certificates);
}

}  // namespace
}  // namespace tamrel::test
