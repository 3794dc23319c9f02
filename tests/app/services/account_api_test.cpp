/*
 * Drives HttpAccountApi over real HTTPS exchanges with a scripted server and checks both ends: the
 * request the server recorded and the value or exception the caller gets. A test queues its reply
 * with enqueue first, then runs the operation's coroutine with runTask, and afterwards looks at
 * server.requests() or the result. Replies up to kRepliesReadInline bytes are read where they
 * arrive and larger ones on a pool worker, so the error tables run twice, the second time with
 * padded bodies. The JSON samples at the top are spliced into many replies, and several expected
 * counts and ids depend on their exact text.
 */
#include "services/account_api.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QSemaphore>
#include <QTcpServer>
#include <QTest>
#include <QThreadPool>
#include <functional>
#include <memory>

#include "support/run_task.h"
#include "support/scripted_https_server.h"
#include "support/test_certificates.h"

namespace tamrel {

// Reaches the private request routine, which no public operation calls with a bad method.
struct HttpAccountApiProbe {
    // Stands in tamrel and not in the unnamed namespace below, because a friend declaration in the
    // header can only name a type it shares with this file. The path is one that a public
    // operation also uses, so the method is the only thing wrong with the request.
    static QCoro::Task<HttpsResponse> send(const HttpAccountApi& api, QString method) {
        return api.send(std::move(method), QStringLiteral("/v1/me"), std::nullopt, {});
    }
};

namespace {

using namespace std::chrono_literals;
using test::RecordedRequest;
using test::runTask;
using test::ScriptedHttpsServer;
using test::ScriptedReply;

// The large user list replaces the exact text "id":7 in this sample to number its users. Another
// id or spacing here would leave that replacement without effect, and the list would hold the same
// id throughout.
constexpr const char* kUser = R"({"id":7,"email":"ann@example.com","role":"user","is_active":true,)"
                              R"("created_at":"2026-01-02T03:04:05Z"})";
constexpr const char* kServer =
    R"({"id":"de-1","label":"Germany","address":"de.example.net","port":443,)"
    R"("flow":"xtls-rprx-vision","password":"pk","shortId":"ab","serverName":"sni.example.com",)"
    R"("fingerprint":"chrome","security":"reality","network":"tcp"})";

// The same reply made too large to be read where it arrives: trailing white space, which JSON
// allows after any value and which changes no error.
QByteArray readOnAWorker(QByteArray body) {
    // The padding alone is one byte over the inline limit, so the result takes the worker path
    // however short the body is.
    return body + QByteArray(HttpAccountApi::kRepliesReadInline + 1, ' ');
}

// Works on its own copy of the reply: status and headers stay as scripted, and the caller's table
// entry stays small for its other uses.
ScriptedReply readOnAWorker(ScriptedReply reply) {
    reply.body = readOnAWorker(reply.body);
    return reply;
}

QByteArray userReply() {
    return QByteArray(R"({"user":)") + kUser + "}";
}

// Adds the test CA to the client's trust, without which the handshake with the scripted server
// fails. The cap is a parameter so that one test can lower it to 1024 bytes; the others run with
// kMaxReplyBodyBytes.
HttpsOptions trustingTestCa(qint64 maxBodyBytes = kMaxReplyBodyBytes) {
    HttpsOptions options;
    options.extraCaTrust = ExtraCaTrust::fromPemFile(test::testCertificates().caFilePath);
    options.maxBodyBytes = maxBodyBytes;
    return options;
}

// The server is declared before the api because members are built in that order and the api needs
// baseUrl(); on the way out the api goes first. GoogleTest makes a new fixture for each test, so
// requests() starts empty, which the tests that expect no request, or exactly three, rely on.
class AccountApiTest : public ::testing::Test {
protected:
    ScriptedHttpsServer server;
    HttpAccountApi api{server.baseUrl(), 12s, trustingTestCa()};
};

TEST_F(AccountApiTest, EachOperationSendsItsRequestAndReadsItsReply) {
    struct Case {
        const char* name;
        QByteArray reply;
        // Takes the AccountApi interface, so the operations are called as the rest of the program
        // would call them. The coroutine lambdas capture nothing: captures live in the closure
        // object and not in the coroutine's frame, so they would be lost if the closure went away
        // while the coroutine was suspended.
        std::function<QCoro::Task<>(const AccountApi&)> call;
        QByteArray method;
        QByteArray target;
        QByteArray authorization;  // empty: no header at all
        QByteArray body;           // empty: no body
    };
    // Bodies are compared byte for byte, so the order of their keys counts: it is alphabetical, as
    // in isActive before userId, whatever the order of the arguments.
    const Case cases[] = {
        {"login",
         QByteArray(R"({"token":"t1","expires_at":"2026-02-01T00:00:00Z","user":)") + kUser +
             R"(,"vpn_access":{"uuid":"u1","servers":[)" + kServer + "]}}",
         [](const AccountApi& a) -> QCoro::Task<> {
             // The space and tab around the email are trimmed before sending, while the password
             // goes out with its outer spaces, since they may be part of it.
             const AccountSession s = co_await a.login(QStringLiteral("  ann@example.com\t"),
                                                       QStringLiteral(" pass word "));
             EXPECT_EQ(s.token, "t1");
             EXPECT_EQ(s.vpnAccess.servers.at(0).id, "de-1");
         },
         "POST", "/v1/auth/login", "", R"({"email":"ann@example.com","password":" pass word "})"},
        {"logout", "{}",
         [](const AccountApi& a) -> QCoro::Task<> { co_await a.logout(QStringLiteral("tok")); },
         "POST", "/v1/auth/logout", "Bearer tok", "{}"},
        {"logout without a token", "{}",
         [](const AccountApi& a) -> QCoro::Task<> { co_await a.logout(QString()); }, "POST",
         "/v1/auth/logout", "", "{}"},
        {"changePassword", R"({"ignored":true})",
         [](const AccountApi& a) -> QCoro::Task<> {
             co_await a.changePassword(QStringLiteral("tok"), QStringLiteral(" old"),
                                       QStringLiteral("new "));
         },
         "POST", "/v1/auth/change-password", "Bearer tok",
         R"({"currentPassword":" old","newPassword":"new "})"},
        {"currentUser", userReply(),
         [](const AccountApi& a) -> QCoro::Task<> {
             EXPECT_EQ((co_await a.currentUser(QStringLiteral("tok"))).id, 7);
         },
         "GET", "/v1/me", "Bearer tok", ""},
        {"currentVpnAccess", QByteArray(R"({"uuid":"u1","servers":[)") + kServer + "]}",
         [](const AccountApi& a) -> QCoro::Task<> {
             EXPECT_EQ((co_await a.currentVpnAccess(QStringLiteral("tok"))).uuid, "u1");
         },
         "GET", "/v1/me/vpn-access", "Bearer tok", ""},
        {"listRegions", QByteArray(R"({"regions":[)") + kServer + R"(,7,)" + kServer + "]}",
         [](const AccountApi& a) -> QCoro::Task<> {
             // The reply lists a server, the number 7 and a server again: two records are read and
             // the 7 is counted in leftOut instead of failing the call.
             const RecordList<VpnServerOption> regions =
                 co_await a.listRegions(QStringLiteral("tok"));
             EXPECT_EQ(regions.records.size(), 2);
             EXPECT_EQ(regions.leftOut, 1);
         },
         "GET", "/v1/regions", "Bearer tok", ""},
        {"listUsers", QByteArray(R"({"users":[)") + kUser + "," + kUser + "]}",
         [](const AccountApi& a) -> QCoro::Task<> {
             EXPECT_EQ((co_await a.listUsers(QStringLiteral("tok"))).records.size(), 2);
         },
         "GET", "/v1/admin/users", "Bearer tok", ""},
        {"createUser", userReply(),
         [](const AccountApi& a) -> QCoro::Task<> {
             // Email and role are trimmed, so " admin " is sent as "admin"; the password keeps its
             // spaces, as it does at login.
             co_await a.createUser(QStringLiteral("tok"), QStringLiteral(" bob@example.com "),
                                   QStringLiteral(" pw "), QStringLiteral(" admin "));
         },
         "POST", "/v1/admin/users", "Bearer tok",
         R"({"email":"bob@example.com","password":" pw ","role":"admin"})"},
        {"setUserActive", userReply(),
         [](const AccountApi& a) -> QCoro::Task<> {
             EXPECT_EQ((co_await a.setUserActive(QStringLiteral("tok"), 42, false)).id, 7);
         },
         "POST", "/v1/admin/users/set-active", "Bearer tok", R"({"isActive":false,"userId":42})"},
        {"adminChangePassword", "{}",
         [](const AccountApi& a) -> QCoro::Task<> {
             co_await a.adminChangePassword(QStringLiteral("tok"), 42, QStringLiteral(" pw"));
         },
         "POST", "/v1/admin/users/change-password", "Bearer tok",
         R"({"newPassword":" pw","userId":42})"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueue(ScriptedReply::json(200, c.reply));
        // The cases share one server and its log grows, so the check is relative: exactly one more
        // request than before shows that the operation neither repeated itself nor made an extra
        // call.
        const qsizetype before = server.requests().size();
        runTask(c.call(api));
        ASSERT_EQ(server.requests().size(), before + 1);
        const RecordedRequest& sent = server.requests().last();
        EXPECT_EQ(sent.method, c.method);
        EXPECT_EQ(sent.target, c.target);
        EXPECT_EQ(sent.header("Accept"), "application/json");
        EXPECT_EQ(sent.hasHeader("Authorization"), !c.authorization.isEmpty());
        EXPECT_EQ(sent.header("Authorization"), c.authorization);
        EXPECT_EQ(sent.body, c.body);
        if (c.method == "POST") {
            EXPECT_EQ(sent.header("Content-Type"), "application/json; charset=utf-8");
        } else {
            EXPECT_FALSE(sent.hasHeader("Content-Type"));
        }
    }
}

TEST_F(AccountApiTest, ErrorRepliesBecomeAccountApiExceptions) {
    struct Case {
        int status;
        QByteArray body;
        const char* code;
        const char* message;
        bool unauthorized;
        bool clearSession;
    };
    // Code and message fall back separately. A code that is missing or not a string, such as 13,
    // becomes request_failed, and a missing or non-string message becomes the sentence with the
    // status. A 401 counts as unauthorized by its status alone, and session_expired does so even
    // with a 400. A disabled account clears the session without being unauthorized, while a 500
    // leaves the session alone.
    const Case cases[] = {
        {401, R"({"error":"session_expired","message":"Your session has expired."})",
         "session_expired", "Your session has expired.", true, true},
        {403, R"({"error":"user_disabled","message":"This account is disabled."})", "user_disabled",
         "This account is disabled.", false, true},
        {401, "{}", "request_failed", "The server returned HTTP 401.", true, true},
        {500, R"({"error":13,"message":"Database unavailable."})", "request_failed",
         "Database unavailable.", false, false},
        {409, R"({"error":"","message":""})", "", "", false, false},
        {400, R"({"error":"session_expired","message":7})", "session_expired",
         "The server returned HTTP 400.", true, true},
        {302, R"({"error":"moved"})", "moved", "The server returned HTTP 302.", false, false},
    };
    // The second pass pads each body past the inline limit, so the same error has to come back
    // from a worker thread with its status, code and message intact.
    for (const bool large : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.status << (large ? " read on a worker" : ""));
            server.enqueue(ScriptedReply::json(c.status, large ? readOnAWorker(c.body) : c.body));
            try {
                runTask(api.logout(QStringLiteral("tok")));
                // ADD_FAILURE records the failure and goes on, so the remaining cases still run.
                // An exception of another type is not caught here and fails the whole test through
                // GoogleTest.
                ADD_FAILURE() << "no error raised";
            } catch (const AccountApiException& error) {
                EXPECT_EQ(error.statusCode(), c.status);
                EXPECT_EQ(error.code(), c.code);
                EXPECT_EQ(error.message(), c.message);
                EXPECT_EQ(error.isUnauthorized(), c.unauthorized);
                EXPECT_EQ(error.shouldClearSession(), c.clearSession);
            }
        }
    }
}

TEST_F(AccountApiTest, BodiesThatAreNotObjectsAreFormatErrorsWhateverTheStatus) {
    struct Case {
        ScriptedReply reply;
        const char* detailStart;
    };
    // Carries a Location header so that a client that follows redirects would go there; the test
    // expects the 302 itself to be reported, with its HTML body failing at the first character.
    ScriptedReply redirect = ScriptedReply::withContentType(
        302, "text/html", "<html><a href=\"https://login.example/\">Moved</a></html>");
    redirect.headers.emplaceBack("Location", "https://login.example/");
    // The body is judged before the status: a 401 whose JSON is a bare string is a format error
    // and not an expired session. 1e999 is valid JSON grammar but beyond the range of a double,
    // the byte 0xff occurs nowhere in UTF-8, and 65 arrays inside an object make 66 levels against
    // a limit of 64.
    const Case cases[] = {
        {redirect, "Invalid JSON at line 1, column 1"},
        {ScriptedReply::withContentType(502, "text/html", "<html>Bad gateway</html>"),
         "Invalid JSON"},
        {ScriptedReply::json(204, ""), "Invalid JSON"},
        {ScriptedReply::json(200, ""), "Invalid JSON"},
        {ScriptedReply::json(200, "1e999"), "Invalid JSON: number overflow"},
        {ScriptedReply::json(200, "[]"), "The server returned invalid JSON."},
        {ScriptedReply::json(500, "null"), "The server returned invalid JSON."},
        {ScriptedReply::json(401, R"("session_expired")"), "The server returned invalid JSON."},
        {ScriptedReply::json(200, "{\"a\":\"\xff\"}"), "The server's reply is not valid UTF-8"},
        {ScriptedReply::json(200, "{\"a\":" + QByteArray(65, '[') + QByteArray(65, ']') + "}"),
         "Invalid JSON: nested more than 64 levels deep"},
    };
    for (const bool large : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.reply.status << (large ? " read on a worker" : ""));
            server.enqueue(large ? readOnAWorker(c.reply) : c.reply);
            try {
                runTask(api.logout(QStringLiteral("tok")));
                ADD_FAILURE() << "no error raised";
            } catch (const UnreadableReplyException& error) {
                // The sentence names the status only; the parser's text is kept for a log.
                EXPECT_EQ(error.message(),
                          QStringLiteral("The account service sent an answer Tamrel does not "
                                         "understand (HTTP %1).")
                              .arg(c.reply.status));
                EXPECT_EQ(error.statusCode(), c.reply.status);
                EXPECT_TRUE(error.detail().startsWith(QString::fromUtf8(c.detailStart)))
                    << error.detail().toStdString();
            }
        }
    }
}

// With every worker held, a small reply is still read and a large one waits for a worker: the
// large one is parsed and read into records there, not on the thread that asked.
TEST_F(AccountApiTest, AReplyBeyondSixteenKibibytesIsReadOnAWorker) {
    // The process's first exchange makes its TLS configuration on a worker.
    server.enqueue(ScriptedReply::json(200, "{}"));
    // Has to finish before the workers are held, or the small reply below would wait for the TLS
    // configuration and not show that it is read inline. It is also the first of the three
    // requests counted later.
    runTask(api.logout(QStringLiteral("t")));
    QThreadPool* pool = QThreadPool::globalInstance();
    const int workers = pool->maxThreadCount();
    // Two semaphores: each blocked worker adds one to holding as it starts, then waits on release.
    // Acquiring all of holding therefore proves that no worker is free, which merely starting the
    // jobs would not.
    QSemaphore holding;
    QSemaphore release;
    for (int i = 0; i < workers; ++i) {
        pool->start([&] {
            holding.release();
            release.acquire();
        });
    }
    // Also when an assertion ends the test early: the pool waits for its workers at exit.
    auto releaseWorkers = qScopeGuard([&] { release.release(workers); });
    ASSERT_TRUE(holding.tryAcquire(workers, 5000));

    server.enqueue(ScriptedReply::json(200, QByteArray(R"({"regions":[)") + kServer + "]}"));
    // About 230 bytes, well below the limit. With every worker blocked, this call can only finish
    // if the reply is read without the pool.
    EXPECT_EQ(runTask(api.listRegions(QStringLiteral("t"))).records.size(), 1);

    QByteArray many = R"({"regions":[)";
    for (int i = 0; i < 200; ++i)
        many += (i > 0 ? "," : "") + QByteArray(kServer);
    many += "]}";
    // One server record is 217 bytes, so 200 of them with commas and wrapper come to 43613, above
    // the 16384 of the limit. The assertion guards the test against a shorter sample or a higher
    // limit that would move this reply to the inline path.
    ASSERT_GT(many.size(), HttpAccountApi::kRepliesReadInline);
    server.enqueue(ScriptedReply::json(200, many));
    std::optional<qsizetype> read;
    auto call = [](const HttpAccountApi& client, std::optional<qsizetype>* out) -> QCoro::Task<> {
        *out = (co_await client.listRegions(QStringLiteral("t"))).records.size();
    };
    // A QCoro task starts at once and runs to its first suspension, then goes on from the event
    // loop. It is not passed to runTask, because that would wait for a result that cannot come
    // while the workers are held.
    auto running = call(api, &read);
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.requests().size() == 3; }));
    // The request has arrived, but its reply may still be on the way. The pause runs the event
    // loop long enough for the reply to come in, so that a read on this thread would show up in
    // the next check.
    QTest::qWait(200);
    EXPECT_FALSE(read.has_value()) << "read before a worker was free";
    // Dismissed before the release by hand, so that the guard does not release the workers a
    // second time at the end of the test.
    releaseWorkers.dismiss();
    release.release(workers);
    ASSERT_TRUE(QTest::qWaitFor([&read] { return read.has_value(); }));
    EXPECT_EQ(*read, 200);
}

TEST_F(AccountApiTest, AnyStatusFrom200To299IsSuccess) {
    for (int status : {200, 201, 299}) {
        server.enqueue(ScriptedReply::json(status, "{}"));
        EXPECT_NO_THROW(runTask(api.logout(QStringLiteral("tok")))) << status;
    }
}

TEST_F(AccountApiTest, DecodesTheBodyByItsCharset) {
    struct Case {
        QByteArray contentType;
        QByteArray message;  // bytes on the wire
        const char* expected;
    };
    // The same letter is C3 A9 in UTF-8 and E9 in ISO-8859-1. JSON without a charset is read as
    // UTF-8, but as text/plain the two bytes become two letters. A quoted charset name counts like
    // a bare one.
    const Case cases[] = {
        {"application/json", "caf\xc3\xa9", "caf\u00e9"},
        {"application/json; charset=iso-8859-1", "caf\xe9", "caf\u00e9"},
        {"text/plain", "caf\xc3\xa9", "caf\u00c3\u00a9"},  // no charset: ISO-8859-1
        {"application/json; charset=\"UTF-8\"", "caf\xc3\xa9", "caf\u00e9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentType.toStdString());
        // An error status is used because the exception's message then carries the decoded text
        // out to the test.
        server.enqueue(ScriptedReply::withContentType(
            400, c.contentType, R"({"error":"x","message":")" + c.message + R"("})"));
        try {
            runTask(api.logout(QStringLiteral("tok")));
            ADD_FAILURE() << "no error raised";
        } catch (const AccountApiException& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.expected));
        }
    }
    // Malformed UTF-8, also a sequence cut off at the very end, is an error.
    for (const QByteArray& malformed : {QByteArray("{\"a\":\"\xff\"}"), QByteArray("{}\xc3")}) {
        server.enqueue(ScriptedReply::json(200, malformed));
        // In the second body the JSON is complete before the stray C3, which opens a two-byte
        // sequence that never ends, so the fault is in the decoding and not in the JSON.
        // UnreadableReplyException is caught here as a FormatException.
        EXPECT_THROW(runTask(api.logout(QStringLiteral("tok"))), FormatException);
    }
}

TEST_F(AccountApiTest, ASlowOrStalledServerTimesOutWithoutEndingTheSession) {
    // One second is the limit for the whole exchange: it covers a reply delayed by three seconds,
    // and also one that stops after its headers or in the middle of its body.
    const HttpAccountApi impatient(server.baseUrl(), 1s, trustingTestCa());
    ScriptedReply slow = ScriptedReply::json(200, "{}");
    slow.delay = 3s;
    ScriptedReply stalledAfterHeaders = ScriptedReply::json(200, "{}");
    stalledAfterHeaders.stall = ScriptedReply::Stall::AfterHeaders;
    ScriptedReply stalledMidBody = ScriptedReply::json(200, R"({"padding":"0123456789"})");
    stalledMidBody.stall = ScriptedReply::Stall::MidBody;

    for (const ScriptedReply& reply : {slow, stalledAfterHeaders, stalledMidBody}) {
        server.enqueue(reply);
        try {
            runTask(impatient.logout(QStringLiteral("tok")));
            ADD_FAILURE() << "no error raised";
        } catch (const AccountApiException& error) {
            // The client makes up this 408 itself, since the script's replies all say 200. As the
            // status is not 401 and the code is not a session code, a slow network does not sign
            // the user out.
            EXPECT_EQ(error.statusCode(), 408);
            EXPECT_EQ(error.code(), "request_timeout");
            EXPECT_EQ(error.message(), "The request timed out after 1 seconds.");
            EXPECT_FALSE(error.isUnauthorized());
            EXPECT_FALSE(error.shouldClearSession());
        }
    }
}

TEST_F(AccountApiTest, RefusesBodiesBeyondTheCap) {
    // The body is 2056 bytes against a cap of 1024. It is valid JSON, so the error comes from its
    // size, and it is a NetworkException, not a format error.
    const HttpAccountApi capped(server.baseUrl(), 12s, trustingTestCa(1024));
    server.enqueue(ScriptedReply::json(200, "{\"a\":\"" + QByteArray(2048, 'x') + "\"}"));
    EXPECT_THROW(runTask(capped.logout(QStringLiteral("tok"))), NetworkException);
}

TEST_F(AccountApiTest, OperationsCheckTheShapeOfTheirReplies) {
    struct Case {
        QByteArray reply;
        std::function<QCoro::Task<>(const AccountApi&)> call;
        const char* message;
    };
    const auto currentUser = [](const AccountApi& a) -> QCoro::Task<> {
        co_await a.currentUser(QStringLiteral("t"));
    };
    const auto listRegions = [](const AccountApi& a) -> QCoro::Task<> {
        co_await a.listRegions(QStringLiteral("t"));
    };
    const auto listUsers = [](const AccountApi& a) -> QCoro::Task<> {
        co_await a.listUsers(QStringLiteral("t"));
    };
    const auto createUser = [](const AccountApi& a) -> QCoro::Task<> {
        co_await a.createUser(QStringLiteral("t"), QStringLiteral("e"), QStringLiteral("p"),
                              QStringLiteral("user"));
    };
    const auto setUserActive = [](const AccountApi& a) -> QCoro::Task<> {
        co_await a.setUserActive(QStringLiteral("t"), 1, true);
    };
    // A member of the wrong type for the whole reply fails the call, unlike one bad record inside
    // a list, which is skipped. The wording depends on the operation: currentUser words a bad user
    // differently from createUser and setUserActive.
    const Case cases[] = {
        {R"({"user":[]})", currentUser, "User payload is invalid."},
        {"{}", currentUser, "User payload is invalid."},
        {R"({"regions":{}})", listRegions, "regions payload is not a list"},
        {R"({"users":{}})", listUsers, "The server returned an invalid user list."},
        {R"({"user":null})", createUser, "The server returned an invalid user payload."},
        {"{}", setUserActive, "The server returned an invalid user payload."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        server.enqueue(ScriptedReply::json(200, c.reply));
        try {
            runTask(c.call(api));
            ADD_FAILURE() << "no error raised";
        } catch (const FormatException& error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
    // An empty list is a valid answer and must not be mistaken for a missing or malformed one.
    server.enqueue(ScriptedReply::json(200, R"({"regions":[]})"));
    EXPECT_TRUE(runTask(api.listRegions(QStringLiteral("t"))).records.isEmpty());
}

// One record that cannot be read costs only itself: the others are read, in order, and the
// ones left out are counted.
TEST_F(AccountApiTest, ListsLeaveOutTheRecordsThatCannotBeReadAndCountThem) {
    // Returns the sample with one member replaced. The value is itself JSON text, so 8443.0 stays
    // a number with a fraction and a quoted space is a string.
    const auto with = [](const char* record, const char* member, const char* value) {
        Json json = Json::parse(record);
        json[member] = Json::parse(value);
        return QByteArray::fromStdString(json.dump());
    };
    // Five entries: a good one, a port written as a fraction, null, a blank flow and a good one.
    // The first and last remain, in that order, and leftOut is 3.
    QByteArray regions = R"({"regions":[)" + with(kServer, "id", R"("nl-1")") + "," +
                         with(kServer, "port", "8443.0") + ",null," +
                         with(kServer, "flow", R"(" ")") + "," + kServer + "]}";
    server.enqueue(ScriptedReply::json(200, regions));
    const RecordList<VpnServerOption> readRegions = runTask(api.listRegions(QStringLiteral("t")));
    ASSERT_EQ(readRegions.records.size(), 2);
    EXPECT_EQ(readRegions.records[0].id, "nl-1");
    EXPECT_EQ(readRegions.records[1].id, "de-1");
    EXPECT_EQ(readRegions.leftOut, 3);

    // One malformed user among twenty thousand.
    QByteArray users = R"({"users":[)";
    for (int i = 0; i < 20000; ++i) {
        // Each user gets its position as id, except the one at 12345, whose date cannot be read.
        // That makes any shift in the result visible.
        users += i == 12345
                     ? with(kUser, "created_at", R"("not a date")")
                     : QByteArray(kUser).replace(R"("id":7)", "\"id\":" + QByteArray::number(i));
        users += i + 1 < 20000 ? "," : "]}";
    }
    server.enqueue(ScriptedReply::json(200, users));
    const RecordList<AccountUser> readUsers = runTask(api.listUsers(QStringLiteral("t")));
    ASSERT_EQ(readUsers.records.size(), 19999);
    // With entry 12345 left out, the users after it move down by one, so this position now holds
    // the user numbered 12346.
    EXPECT_EQ(readUsers.records[12345].id, 12346);
    EXPECT_EQ(readUsers.leftOut, 1);

    server.enqueue(ScriptedReply::json(200, QByteArray(R"({"users":[)") + kUser + ",null,7]}"));
    EXPECT_EQ(runTask(api.listUsers(QStringLiteral("t"))).leftOut, 2);
}

TEST_F(AccountApiTest, AnUnsupportedMethodSendsNothing) {
    try {
        runTask(HttpAccountApiProbe::send(api, QStringLiteral("PUT")));
        ADD_FAILURE() << "no error raised";
    } catch (const ArgumentException& error) {
        EXPECT_EQ(error.message(), "Unsupported HTTP method");
        EXPECT_EQ(error.argumentName(), "method");
        EXPECT_EQ(error.invalidValue(), "PUT");
    }
    // The method is rejected before anything goes out, so the server has no request on record.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(AccountApiTest, TransportFailuresReachTheCallerAsNetworkErrors) {
    // Without the test CA the server's certificate is not trusted: TLS stays verified.
    const HttpAccountApi untrusting(server.baseUrl(), 12s);
    server.enqueue(ScriptedReply::json(200, "{}"));
    EXPECT_THROW(runTask(untrusting.logout(QStringLiteral("tok"))), NetworkException);
    // The handshake fails before any HTTP is sent, so the token in the Authorization header never
    // reaches the server, and the queued reply stays unused.
    EXPECT_TRUE(server.requests().isEmpty());

    // Listening without a port number lets the system pick a free one; closing the listener again
    // leaves a port where a connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refusedUrl = QStringLiteral("https://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    const HttpAccountApi unreachable(refusedUrl, 12s, trustingTestCa());
    EXPECT_THROW(runTask(unreachable.logout(QStringLiteral("tok"))), NetworkException);
}

TEST(HttpAccountApiConstructionTest, RequiresHttpsExceptOnLoopback) {
    // Plain http is accepted for loopback only: localhost, the whole 127 block and the IPv6
    // loopback. A private network address is not loopback, and a host name that merely begins with
    // localhost is another host. The constructor itself decides, so no server is needed.
    const std::pair<const char*, bool> cases[] = {
        {"https://vpn.example.com", true},    {"https://10.0.0.1:8443", true},
        {"http://127.0.0.1:8080", true},      {"http://127.20.30.40", true},
        {"http://localhost:8080", true},      {"http://[::1]:8080", true},
        {"http://vpn.example.com", false},    {"http://10.0.0.1", false},
        {"http://localhost.evil.com", false}, {"ftp://127.0.0.1", false},
        {"vpn.example.com", false},           {"", false},
    };
    for (const auto& [url, accepted] : cases) {
        if (accepted) {
            EXPECT_NO_THROW(HttpAccountApi(QString::fromUtf8(url), 12s)) << url;
        } else {
            EXPECT_THROW(HttpAccountApi(QString::fromUtf8(url), 12s), ArgumentException) << url;
        }
    }
}

}  // namespace
}  // namespace tamrel
