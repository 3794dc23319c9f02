/*
 * Checks which server certificates are accepted on the strength of a PEM file of extra CAs. The
 * first tests cover reading the file and the errors for files without a usable certificate. The
 * next asks vouchesFor directly with DER chains and host names, and the last sends HTTPS requests
 * to a scripted local server, so the same decision is also seen through a TLS handshake. The
 * certificates come from one shared test set, and the CA files the tests write go to a temporary
 * folder.
 */
#include "services/extra_ca_trust.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>
#include <optional>

#include "foundation/errors.h"
#include "services/https_exchange.h"
#include "support/run_task.h"
#include "support/scripted_https_server.h"
#include "support/test_certificates.h"

namespace tamrel {
namespace {

using namespace std::chrono_literals;
using test::runTask;
using test::ScriptedHttpsServer;
using test::ScriptedReply;
using test::testCertificates;

// Keeps the order of the chain, which the cases list with the server's own certificate first and
// its root after it.
QList<QByteArray> der(const QList<QSslCertificate>& chain) {
    QList<QByteArray> encoded;
    for (const QSslCertificate& certificate : chain) {
        encoded.append(certificate.toDer());
    }
    return encoded;
}

class ExtraCaTrustTest : public ::testing::Test {
protected:
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The file is
    // closed when the function ends, so the content is flushed before the caller opens the path.
    QString write(const QString& name, const QByteArray& content) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }

    // Each call overwrites the same ca.pem, so a case cannot profit from certificates written for
    // the one before.
    ExtraCaTrust trusting(const QByteArray& pem) {
        return ExtraCaTrust::fromPemFile(write(QStringLiteral("ca.pem"), pem));
    }

    QTemporaryDir folder;
    const test::TestCertificates& pki = testCertificates();
};

TEST_F(ExtraCaTrustTest, ReadsEveryCertificateBlockOfTheFile) {
    const QByteArray ca = pki.ca.toPem();
    // The markers are correct but the body is no certificate. Put before a good block, it shows
    // that reading goes on after a bad one.
    const QByteArray damaged =
        "-----BEGIN CERTIFICATE-----\nMIIBAAAAAAAA\n-----END CERTIFICATE-----\n";
    struct Case {
        const char* name;
        QByteArray content;
        // False does not mean that reading failed: the list is still not empty, it just holds a CA
        // that did not issue the server's certificate.
        bool vouchesForTheTestServer;
    };
    // The label case changes both markers, for example "BEGIN CERTIFICATE-----" into "BEGIN X509
    // CERTIFICATE-----", and leaves the body alone.
    const Case cases[] = {
        {"the CA alone", ca, true},
        {"another CA first, a key between, text after",
         pki.strangerCa.toPem() + pki.serverKey.toPem() + ca + "# end of the list\n", true},
        {"a damaged block first", damaged + ca, true},
        {"lines ending in CR LF", QByteArray(ca).replace("\n", "\r\n"), true},
        {"the older X509 CERTIFICATE label",
         QByteArray(ca).replace("CERTIFICATE-----", "X509 CERTIFICATE-----"), true},
        {"another CA only", pki.strangerCa.toPem(), false},
    };
    // Only the server's certificate is passed, so the issuing CA has to come from the file.
    const QList<QByteArray> server = der({pki.serverCertificate});
    for (const Case& c : cases) {
        const ExtraCaTrust trust = trusting(c.content);
        EXPECT_FALSE(trust.isEmpty()) << c.name;
        EXPECT_EQ(trust.vouchesFor(server, QStringLiteral("127.0.0.1")), c.vouchesForTheTestServer)
            << c.name;
    }
}

TEST_F(ExtraCaTrustTest, AFileWithoutACertificateIsRefused) {
    const QString missing = QStringLiteral("/nonexistent/ca.pem");
    const QString empty = write(QStringLiteral("empty.pem"), {});
    const QString text = write(QStringLiteral("text.pem"), "not a certificate");
    // A valid PEM block of another kind: a key must not count as a certificate.
    const QString key = write(QStringLiteral("key.pem"), pki.serverKey.toPem());
    const QString damaged =
        write(QStringLiteral("damaged.pem"),
              "-----BEGIN CERTIFICATE-----\nMIIBAAAAAAAA\n-----END CERTIFICATE-----\n");
    // There are two kinds of refusal. A file that cannot be opened is reported with the system's
    // reason; one that opens but yields no certificate gets the same sentence whether it is empty,
    // plain text, a key or damaged.
    const std::pair<QString, QString> cases[] = {
        {missing, QStringLiteral("The trusted CA file \"/nonexistent/ca.pem\" cannot be read: No "
                                 "such file or directory.")},
        {empty, QStringLiteral("The trusted CA file \"%1\" holds no PEM certificate.").arg(empty)},
        {text, QStringLiteral("The trusted CA file \"%1\" holds no PEM certificate.").arg(text)},
        {key, QStringLiteral("The trusted CA file \"%1\" holds no PEM certificate.").arg(key)},
        {damaged,
         QStringLiteral("The trusted CA file \"%1\" holds no PEM certificate.").arg(damaged)},
    };
    for (const auto& [path, sentence] : cases) {
        // A try block instead of EXPECT_THROW, because the message, the argument name and the
        // rejected path are checked as well. ADD_FAILURE does not stop the loop, so the remaining
        // cases still run.
        try {
            ExtraCaTrust::fromPemFile(path);
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const ArgumentException& error) {
            EXPECT_EQ(error.message(), sentence);
            EXPECT_EQ(error.argumentName(), QStringLiteral("caFile"));
            EXPECT_EQ(error.invalidValue(), path);
        }
    }
}

// The check itself, apart from Qt's: Qt also refuses a wrong host or an expired certificate on
// its own, which would hide a verifier that forgot to.
TEST_F(ExtraCaTrustTest, VouchesOnlyForAValidServerChainOfItsCasNamingTheHost) {
    struct Case {
        const char* name;
        QList<QByteArray> chain;
        const char* host;
        bool vouched;
    };
    // "LocalHost" shows that names match regardless of case. A certificate that carries only a
    // name does not cover an IP address, a root sent along by a stranger does not become trusted,
    // and one extra byte after the DER data is enough for a refusal. An empty chain or host is
    // refused too.
    const Case cases[] = {
        {"its server by IP", der({pki.serverCertificate}), "127.0.0.1", true},
        {"its server by name", der({pki.serverCertificate}), "LocalHost", true},
        {"its server with the root", der({pki.serverCertificate, pki.ca}), "127.0.0.1", true},
        {"its server, another IP", der({pki.serverCertificate}), "127.0.0.2", false},
        {"its server, another name", der({pki.serverCertificate}), "service.example", false},
        {"a name-only server by name", der({pki.otherHostCertificate}), "service.example", true},
        {"a name-only server by IP", der({pki.otherHostCertificate}), "127.0.0.1", false},
        {"expired", der({pki.expiredCertificate}), "127.0.0.1", false},
        {"a stranger's server", der({pki.strangerCertificate}), "127.0.0.1", false},
        {"a stranger's server with its root", der({pki.strangerCertificate, pki.strangerCa}),
         "127.0.0.1", false},
        {"its server after trailing bytes",
         {pki.serverCertificate.toDer() + '\0'},
         "127.0.0.1",
         false},
        {"no chain", {}, "127.0.0.1", false},
        {"no host", der({pki.serverCertificate}), "", false},
    };
    const ExtraCaTrust trust = ExtraCaTrust::fromPemFile(pki.caFilePath);
    for (const Case& c : cases) {
        EXPECT_EQ(trust.vouchesFor(c.chain, QString::fromLatin1(c.host)), c.vouched) << c.name;
    }
    // A default-constructed object holds no CAs and so vouches for nothing, even the server
    // accepted above.
    EXPECT_FALSE(
        ExtraCaTrust().vouchesFor(der({pki.serverCertificate}), QStringLiteral("127.0.0.1")));
}

// Through a real handshake: Qt's errors for a chain that only lacks trust are waived when the
// extra CAs vouch for it, and no other errors are.
TEST_F(ExtraCaTrustTest, RequestsReachOnlyServersTheExtraCasVouchFor) {
    const QByteArray ca = pki.ca.toPem();
    const QByteArray selfSigned = pki.selfSignedCertificate.toPem();
    struct Case {
        const char* name;
        QByteArray trusted;
        QList<QSslCertificate> chain;
        bool reached;
    };
    // A self-signed certificate is its own issuer, so it is accepted exactly when it is itself in
    // the file.
    const Case cases[] = {
        {"its server", ca, {pki.serverCertificate}, true},
        {"its server with the root", ca, {pki.serverCertificate, pki.ca}, true},
        {"its server under another name", ca, {pki.otherHostCertificate}, false},
        {"its server, expired", ca, {pki.expiredCertificate}, false},
        {"a stranger's server", ca, {pki.strangerCertificate}, false},
        {"a stranger's server with its root", ca, {pki.strangerCertificate, pki.strangerCa}, false},
        {"a self-signed server in the file", selfSigned, {pki.selfSignedCertificate}, true},
        {"a self-signed server not in the file", ca, {pki.selfSignedCertificate}, false},
    };
    for (const Case& c : cases) {
        HttpsOptions options;
        options.extraCaTrust = trusting(c.trusted);
        // A new server for each case starts the count of requests at zero.
        ScriptedHttpsServer server(c.chain);
        // The reply is queued even where a refusal is expected, so a missing response cannot be
        // blamed on a server with nothing to say.
        server.enqueue(ScriptedReply::json(200, "{}"));
        const HttpsRequest request{"GET", QUrl(server.baseUrl() + "/v1/me"), {}, std::nullopt};
        std::optional<HttpsResponse> response;
        // A refused handshake arrives as NetworkException and leaves the response empty, which the
        // check below reads as not reached. Other exceptions are not caught and fail the test.
        try {
            response = runTask(sendHttps(request, 12s, options));
        } catch (const NetworkException&) {
        }
        EXPECT_EQ(response.has_value() && response->status == 200, c.reached) << c.name;
        // The server's own count shows that a refusal comes before the request is sent, not after
        // the answer is read: 0 requests when refused, 1 when reached.
        EXPECT_EQ(server.requests().size(), c.reached ? 1 : 0) << c.name;
    }
}

}  // namespace
}  // namespace tamrel
