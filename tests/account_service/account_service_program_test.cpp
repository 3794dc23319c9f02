// The program as an operator runs it: the account commands (password on standard input),
// the first start that makes a development CA, port 0, and the application's client trusting
// the printed CA file.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>

#include "services/account_api.h"
#include "services/https_exchange.h"
#include "support/run_task.h"

namespace tamrel {
namespace {

using namespace std::chrono_literals;

// The macro must expand to a quoted string literal, because QStringLiteral accepts nothing else;
// the build has to define it that way.
const QString kProgram = QStringLiteral(TAMREL_ACCOUNT_SERVICE_PROGRAM);
const QString kSourceDir = QStringLiteral(TAMREL_ACCOUNT_SERVICE_SOURCE_DIR);

// What one finished child left behind. The -1 stands only until runCommand fills in the real exit
// code.
struct Finished {
    int exitCode = -1;
    QString output;
    QString errors;
};

// Runs the program once to its end and collects both output channels. The checks are EXPECT
// because ASSERT cannot be used in a function that returns a value, so a child that fails to start
// or finish is reported here and the caller still gets a result.
Finished runCommand(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start(kProgram, arguments);
    EXPECT_TRUE(process.waitForStarted(10000));
    process.write(input);
    // Closing the channel gives the child end of input; without it, a child reading standard input
    // to its end would wait until the timeout.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The value after `prefix` on the first line of the child's output that starts with it.
QString waitForLine(QProcess& process, QString& seen, const QString& prefix) {
    // `seen` belongs to the caller and keeps all output read so far. One read may bring several
    // lines, so a later call with the same string still finds a line that arrived while an earlier
    // one was awaited.
    const QDeadlineTimer deadline(30s);
    while (!deadline.hasExpired()) {
        for (const QString& line : seen.split(QLatin1Char('\n'))) {
            if (line.startsWith(prefix)) {
                return line.mid(prefix.size()).trimmed();
            }
        }
        // A child that died at startup ends the wait at once instead of using up the 30 seconds.
        if (process.state() == QProcess::NotRunning) {
            break;
        }
        // Waiting in slices of 200 ms lets the loop look at the deadline and the process state
        // again even when the child stays silent.
        process.waitForReadyRead(200);
        seen += QString::fromUtf8(process.readAllStandardOutput());
    }
    ADD_FAILURE() << "no line starting with " << prefix.toStdString()
                  << " in: " << seen.toStdString() << process.readAllStandardError().toStdString();
    return {};
}

TEST(AccountServiceProgramTest, CommandsCreateAccountsAndTheFirstStartServesOverItsOwnCa) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString data = directory.filePath(QStringLiteral("data"));

    const Finished admin =
        runCommand({QStringLiteral("create-admin"), QStringLiteral("--data"), data,
                    QStringLiteral("--email"), QStringLiteral("admin@example.com")},
                   "admin-pass-1\n");
    ASSERT_EQ(admin.exitCode, 0) << admin.errors.toStdString();
    // This run uses the --name=value form and a CRLF line end. The login with "user-pass-12"
    // further down shows that neither the CR nor the LF became part of the password.
    ASSERT_EQ(runCommand({QStringLiteral("create-user"), QStringLiteral("--data=") + data,
                          QStringLiteral("--email=user@example.com")},
                         "user-pass-12\r\n")
                  .exitCode,
              0);

    // A duplicate email is refused with 1 and must change nothing: the later login still uses the
    // first password, not "other-pass-1".
    const Finished again =
        runCommand({QStringLiteral("create-user"), QStringLiteral("--data"), data,
                    QStringLiteral("--email"), QStringLiteral("user@example.com")},
                   "other-pass-1\n");
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.errors.contains(QStringLiteral("already exists")));
    // With --if-absent the same duplicate counts as success, even though no password is supplied
    // on standard input.
    EXPECT_EQ(runCommand({QStringLiteral("create-user"), QStringLiteral("--data"), data,
                          QStringLiteral("--email"), QStringLiteral("user@example.com"),
                          QStringLiteral("--if-absent")})
                  .exitCode,
              0);

    // Misuse exits with 2, distinct from the 1 of a refused operation. Port 70000 is above the
    // highest possible port, 65535, and a password given as an argument is refused.
    const QStringList misuse[] = {
        {},
        {QStringLiteral("serve")},
        {QStringLiteral("serve"), QStringLiteral("--data"), data, QStringLiteral("--port"),
         QStringLiteral("70000")},
        {QStringLiteral("create-admin"), QStringLiteral("--data"), data},
        {QStringLiteral("create-admin"), QStringLiteral("--data"), data, QStringLiteral("--email"),
         QStringLiteral("a@example.com"), QStringLiteral("--password"), QStringLiteral("x")},
    };
    for (const QStringList& arguments : misuse) {
        EXPECT_EQ(runCommand(arguments).exitCode, 2) << arguments.join(' ').toStdString();
    }

    // Declared after `directory`, so when an ASSERT returns early the child is killed before its
    // data folder is removed.
    QProcess service;
    service.start(kProgram,
                  {QStringLiteral("serve"), QStringLiteral("--data"), data,
                   QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--regions"),
                   kSourceDir + QStringLiteral("/sample-regions.json")});
    ASSERT_TRUE(service.waitForStarted(10000));
    QString output;
    const QString caFile = waitForLine(service, output, QStringLiteral("CA certificate: "));
    const QString url = waitForLine(service, output, QStringLiteral("Listening on "));
    EXPECT_EQ(caFile, data + QStringLiteral("/dev-ca.pem"));
    ASSERT_TRUE(url.startsWith(QStringLiteral("https://127.0.0.1:"))) << url.toStdString();
    // The prefix check above would also accept port 0, so this confirms that the printed address
    // carries the port really assigned.
    EXPECT_NE(url, QStringLiteral("https://127.0.0.1:0"));

    HttpsOptions https;
    https.extraCaTrust = ExtraCaTrust::fromPemFile(caFile);
    const HttpAccountApi api(url, 12s, https);
    const AccountSession session = test::runTask(
        api.login(QStringLiteral("admin@example.com"), QStringLiteral("admin-pass-1")));
    EXPECT_TRUE(session.isAdmin());
    // Two records, the admin and the user: the refused duplicate and the --if-absent run added
    // none.
    EXPECT_EQ(test::runTask(api.listUsers(session.token)).records.size(), 2);
    EXPECT_EQ(
        test::runTask(api.login(QStringLiteral("user@example.com"), QStringLiteral("user-pass-12")))
            .user.role,
        QStringLiteral("user"));
    // Without the CA the certificate is not trusted: verification stays on.
    EXPECT_THROW(test::runTask(HttpAccountApi(url, 12s).listRegions(session.token)),
                 NetworkException);

    // On Unix this sends SIGTERM, whose default action would count as a crash; a normal exit with
    // code 0 therefore shows that the program shuts itself down in order.
    service.terminate();
    ASSERT_TRUE(service.waitForFinished(10000));
    EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(service.exitCode(), 0);
    // Read after the exit, so the log is complete when it is searched for secrets.
    const QByteArray log = service.readAllStandardError();
    EXPECT_TRUE(log.contains("POST /v1/auth/login 200")) << log.toStdString();
    for (const QByteArray& secret : {QByteArray("admin-pass-1"), session.token.toUtf8()}) {
        EXPECT_FALSE(log.contains(secret));
    }
}

}  // namespace
}  // namespace tamrel
