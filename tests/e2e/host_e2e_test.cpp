// The real program and the real application library against the in-process fake account
// service. Out of process: the program's exit codes. In process: the host's window with the
// real library loaded, driven through its widgets as a person would. The same tests on every
// platform; what differs (the user's folders, the proxy setting, ending a program) comes from
// desktop_support.h of linux/ or win32/.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

#include "desktop_support.h"
#include "engine_project.h"
#include "host_window.h"
#include "single_instance/session_claim.h"
#include "support/scripted_https_server.h"
#include "support/test_certificates.h"

namespace tamrel {
namespace {

using namespace std::chrono_literals;
using host::EngineProject;
using host::HostWindow;
using test::RecordedRequest;
using test::ScriptedHttpsServer;
using test::ScriptedReply;

using e2e::UserFolders;

constexpr int kDeadlineMs = 20000;
// The tunnel's SOCKS port, as the application configures it.
constexpr int kSocksPort = 10808;

// The user of this test process, in folders of its own, set before anything reads them.
const UserFolders& thisUser() {
    static const QTemporaryDir root;
    static const UserFolders folders = [] {
        UserFolders user(root.path());
        user.useInThisProcess();
        return user;
    }();
    return folders;
}
[[maybe_unused]] const UserFolders& isolated = thisUser();

// Why the host cannot switch the proxy setting on this system, or an empty text when it can;
// asked once.
const QString& proxySwitchUnavailable() {
    static const QString reason = e2e::whyTheProxyCannotBeSwitched();
    return reason;
}

QString proxyStateFilePath(const UserFolders& user) {
    return user.hostDataFolder() + QStringLiteral("/system-proxy-state.txt");
}

// A saved proxy setting as a tunnel (or a crashed run) leaves it.
void writeProxyStateFile(const UserFolders& user) {
    QDir().mkpath(user.hostDataFolder());
    QFile file(proxyStateFilePath(user));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(e2e::kSavedUserProxySetting);
}

bool waitFor(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, kDeadlineMs);
}

QString serverJson(const char* id, const char* label) {
    return QStringLiteral(
               R"({"id":"%1","label":"%2","address":"%1.example.net","port":443,)"
               R"("flow":"xtls-rprx-vision","password":"pk","shortId":"ab",)"
               R"("serverName":"sni.example.com","fingerprint":"chrome","security":"reality",)"
               R"("network":"tcp"})")
        .arg(QLatin1String(id), QLatin1String(label));
}

const QString kUser =
    QStringLiteral(R"({"id":7,"email":"ann@example.com","role":"user","is_active":true,)"
                   R"("created_at":"2026-01-02T03:04:05Z"})");
const QString kToken = QStringLiteral("token-d41d8cd98f00b204");

ScriptedReply json(const QString& body) {
    return ScriptedReply::json(200, body.toUtf8());
}

std::vector<std::string> serviceArguments(const ScriptedHttpsServer& server) {
    return {"--account-service=" + server.baseUrl().toStdString(),
            "--extra-ca=" + test::testCertificates().caFilePath.toStdString()};
}

template <typename Widget>
Widget* findNamed(const QWidget& root, const QString& accessibleName) {
    for (Widget* widget : root.findChildren<Widget*>()) {
        if (widget->accessibleName() == accessibleName && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

const RecordedRequest* findRequest(const ScriptedHttpsServer& server, const QByteArray& target,
                                   qsizetype from = 0) {
    for (qsizetype i = from; i < server.requests().size(); ++i) {
        if (server.requests().at(i).target == target) {
            return &server.requests().at(i);
        }
    }
    return nullptr;
}

QWidget* visibleChild(const QWidget& root, const QString& objectName) {
    QWidget* widget = root.findChild<QWidget*>(objectName);
    return widget != nullptr && widget->isVisible() ? widget : nullptr;
}

// What the window shows, for a failure's message: the accessible names of its visible widgets.
std::string shownTexts(const QWidget& root) {
    QStringList texts;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (widget->isVisible() && !widget->accessibleName().isEmpty()) {
            texts << widget->accessibleName();
        }
    }
    return texts.join(QStringLiteral(" | ")).toStdString();
}

bool waitForEnabledButton(const QWidget& root, const QString& accessibleName) {
    return waitFor([&] {
        auto* button = findNamed<QAbstractButton>(root, accessibleName);
        return button != nullptr && button->isEnabled();
    });
}

// The service's replies to a sign-in of kUser with the regions `servers`.
void queueSignInReplies(ScriptedHttpsServer& server, const QString& servers) {
    server.enqueueFor(
        "/v1/auth/login",
        json(QStringLiteral(R"({"token":"%1","expires_at":"2099-01-01T00:00:00Z",)"
                            R"("user":%2,"vpn_access":{"uuid":"u-1","servers":[%3]}})")
                 .arg(kToken, kUser, servers)));
    server.enqueueFor("/v1/regions", json(QStringLiteral(R"({"regions":[%1]})").arg(servers)));
}

// The service's replies to one refresh of kUser's access (at start-up or before connecting).
void queueAccessReplies(ScriptedHttpsServer& server, const QString& servers, const QString& uuid) {
    server.enqueueFor("/v1/me", json(QStringLiteral(R"({"user":%1})").arg(kUser)));
    server.enqueueFor("/v1/me/vpn-access",
                      json(QStringLiteral(R"({"uuid":"%1","servers":[%2]})").arg(uuid, servers)));
    server.enqueueFor("/v1/regions", json(QStringLiteral(R"({"regions":[%1]})").arg(servers)));
}

// Types kUser's credentials into the sign-in card and waits for the signed-in card.
bool signInThroughTheWindow(const QWidget& window) {
    if (!waitFor([&] { return findNamed<QLineEdit>(window, "Email address"); })) {
        return false;
    }
    QTest::keyClicks(findNamed<QLineEdit>(window, "Email address"), "ann@example.com");
    QTest::keyClicks(findNamed<QLineEdit>(window, "Password"), "correct horse");
    QTest::mouseClick(findNamed<QAbstractButton>(window, "Sign in"), Qt::LeftButton);
    return waitFor([&] { return visibleChild(window, "signedInCard") != nullptr; });
}

// The stand-in core found as "xray" on PATH, as a person's own Xray would be, and the check
// after each connect sent through the tunnel to `server` (any reply is an answer) rather than to
// the public endpoint, for as long as it lives.
class StandInOnPath {
public:
    explicit StandInOnPath(const ScriptedHttpsServer& server)
        : core_(e2e::placeStandInCore(QStringLiteral(TAMREL_STAND_IN_XRAY), bin_.path())),
          path_(qgetenv("PATH")),
          checks_(qgetenv("TAMREL_CONNECTIVITY_CHECK_URLS")) {
        qputenv(
            "PATH",
            (QDir::toNativeSeparators(bin_.path()) + QDir::listSeparator()).toLocal8Bit() + path_);
        qputenv("TAMREL_CONNECTIVITY_CHECK_URLS",
                (server.baseUrl() + "," + server.baseUrl()).toUtf8());
    }
    ~StandInOnPath() {
        qputenv("PATH", path_);
        qputenv("TAMREL_CONNECTIVITY_CHECK_URLS", checks_);
    }
    StandInOnPath(const StandInOnPath&) = delete;
    StandInOnPath& operator=(const StandInOnPath&) = delete;

    // Empty when it could not be placed.
    const QString& core() const { return core_; }

private:
    QTemporaryDir bin_;
    QString core_;
    QByteArray path_;
    QByteArray checks_;
};

// Presses Connect in the signed-in window; the connect refreshes the account's access first,
// with `clientId` as the fresh client id. True once Disconnect is offered.
bool connectThroughTheWindow(const QWidget& window, ScriptedHttpsServer& server,
                             const QString& servers, const QString& clientId) {
    queueAccessReplies(server, servers, clientId);
    if (!waitForEnabledButton(window, "Connect")) {
        return false;
    }
    QTest::mouseClick(findNamed<QAbstractButton>(window, "Connect"), Qt::LeftButton);
    return waitForEnabledButton(window, "Disconnect");
}

// ---- out of process ----

struct ProgramRun {
    int exitCode = -1;
    QString standardError;
};

class ProgramTest : public ::testing::Test {
protected:
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        user.addTo(env);
        return env;
    }

    void start(QProcess& process, const QString& program, const QStringList& arguments,
               const QProcessEnvironment& env) {
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
    }

    // Waits while the event loop runs, so the fake service can answer meanwhile.
    ProgramRun finish(QProcess& process) {
        EXPECT_TRUE(waitFor([&] { return process.state() == QProcess::NotRunning; }));
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
    }

    ProgramRun run(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& env) {
        QProcess process;
        start(process, program, arguments, env);
        return finish(process);
    }

    QTemporaryDir folder;
    UserFolders user{folder.path()};
};

TEST_F(ProgramTest, WithoutItsDataFolderTheProgramEndsWithOne) {
    const QString copy = folder.filePath(QFileInfo(QStringLiteral(TAMREL_PROGRAM)).fileName());
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAMREL_PROGRAM), copy));
    const ProgramRun result = run(copy, {}, environment());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardError.contains(
        QStringLiteral("The folder \"%1\" with the application is missing.")
            .arg(QDir::toNativeSeparators(folder.filePath(QStringLiteral("data"))))))
        << result.standardError.toStdString();
}

#ifndef _WIN32
// Installed, the program is started through a link (/usr/bin/tamrel to /usr/lib/tamrel/tamrel):
// "data" is the one beside the program itself, not beside the link. A misspelt option then ends
// it with 2, which only the loaded application library says.
TEST_F(ProgramTest, StartedThroughALinkTheProgramFindsTheDataFolderBesideItself) {
    const QString link = folder.filePath(QStringLiteral("tamrel"));
    ASSERT_TRUE(QFile::link(QStringLiteral(TAMREL_PROGRAM), link));
    const ProgramRun result =
        run(link, {QStringLiteral("--acount-service=https://typo.example")}, environment());
    EXPECT_EQ(result.exitCode, 2) << result.standardError.toStdString();
    EXPECT_TRUE(result.standardError.contains(
        QStringLiteral("The option --acount-service is not one Tamrel knows")))
        << result.standardError.toStdString();
}
#endif

TEST_F(ProgramTest, AnUnusableConfigurationEndsWithTwoAndSaysWhy) {
    struct Case {
        QStringList arguments;
        QString variable;
        QString value;
        QString sentence;
    };
    const Case cases[] = {
        {{QStringLiteral("--account-service=http://account.example")},
         {},
         {},
         QStringLiteral("The account service address must start with https://")},
        {{},
         QStringLiteral("TAMREL_EXTRA_CA_FILE"),
         QStringLiteral("/nonexistent/ca.pem"),
         QStringLiteral("The trusted CA file \"/nonexistent/ca.pem\" cannot be read")},
        // Qt's own option reaches the application too, and passes; the misspelt one does not.
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"),
          QStringLiteral("--acount-service=https://typo.example")},
         {},
         {},
         QStringLiteral("The option --acount-service is not one Tamrel knows")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence.toStdString());
        QProcessEnvironment env = environment();
        if (!c.variable.isEmpty()) {
            env.insert(c.variable, c.value);
        }
        const ProgramRun result = run(QStringLiteral(TAMREL_PROGRAM), c.arguments, env);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.standardError.contains(c.sentence))
            << result.standardError.toStdString();
    }
}

TEST_F(ProgramTest, StartsPutsBackACrashedRunsProxyAndEndsWithZeroWhenClosed) {
    ScriptedHttpsServer server;
    server.enqueueFor("/v1/whitelist", ScriptedReply::json(304, {}));
    // Where the host cannot switch the proxy, the start and the close are still checked.
    const bool restores = proxySwitchUnavailable().isEmpty();
    // As a run that crashed while connected leaves it: the tunnel's setting in force, the
    // user's own saved.
    if (restores) {
        user.leaveProxySwitchedTo(kSocksPort);
        writeProxyStateFile(user);
    }
    QStringList arguments;
    for (const std::string& argument : serviceArguments(server)) {
        arguments << QString::fromStdString(argument);
    }
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), e2e::kClosablePlatform);
    QProcess process;
    start(process, QStringLiteral(TAMREL_PROGRAM), arguments, env);
    // The bridge exists once the window does; it restores what the state file saved.
    if (restores) {
        EXPECT_TRUE(waitFor([&] { return !QFile::exists(proxyStateFilePath(user)); }));
        EXPECT_TRUE(waitFor([&] { return !user.proxySwitched(); }))
            << user.proxySetting().toStdString();
    }
    // The application runs against the configured service, trusting the extra CA.
    EXPECT_TRUE(waitFor([&] { return findRequest(server, "/v1/whitelist") != nullptr; }));
    EXPECT_EQ(process.state(), QProcess::Running);
    // The desktop's way to close a program.
    EXPECT_TRUE(waitFor([&] { return e2e::askToClose(process); }));
    const ProgramRun result = finish(process);
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    if (!restores) {
        GTEST_SKIP() << "The restore at start was not checked: "
                     << proxySwitchUnavailable().toStdString();
    }
}

// The restore at log-in after Tamrel ended while connected and was never opened again.
TEST_F(ProgramTest, RestoreProxyPutsTheSettingBackTakesBackTheEntryAndShowsNoWindow) {
    if (!proxySwitchUnavailable().isEmpty()) {
        GTEST_SKIP() << proxySwitchUnavailable().toStdString();
    }
    user.leaveProxySwitchedTo(kSocksPort);
    writeProxyStateFile(user);
    user.registerLoginRestore();
    QProcessEnvironment env = environment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));  // shows no window, so needs no display
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));

    const ProgramRun result =
        run(QStringLiteral(TAMREL_PROGRAM), {QStringLiteral("--restore-proxy")}, env);
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_FALSE(QFile::exists(proxyStateFilePath(user)));
    EXPECT_FALSE(user.proxySwitched()) << user.proxySetting().toStdString();
    EXPECT_FALSE(user.loginRestoreRegistered());

    // Nothing saved: nothing to do, and still a clean end.
    EXPECT_EQ(
        run(QStringLiteral(TAMREL_PROGRAM), {QStringLiteral("--restore-proxy")}, env).exitCode, 0);
}

// A state file without a readable line holds no setting to put back: the setting in force
// stays, the file is kept aside, and one sentence says so.
TEST_F(ProgramTest, RestoreProxyLeavesTheSettingAloneAndKeepsADamagedStateFileAside) {
    const QByteArray garbage("\x7f\x45\x4c\x46 not a saved setting\n\xff\xfe", 28);
    QDir().mkpath(user.hostDataFolder());
    QFile file(proxyStateFilePath(user));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(garbage);
    file.close();
    user.registerLoginRestore();
    const QString settingBefore = user.proxySetting();
    QProcessEnvironment env = environment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));

    const ProgramRun result =
        run(QStringLiteral(TAMREL_PROGRAM), {QStringLiteral("--restore-proxy")}, env);
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_EQ(result.standardError.count(QStringLiteral("could not be read")), 1)
        << result.standardError.toStdString();
    EXPECT_FALSE(QFile::exists(proxyStateFilePath(user)));
    const QStringList copies =
        QDir(user.hostDataFolder()).entryList({QStringLiteral("system-proxy-state.txt.damaged-*")});
    ASSERT_EQ(copies.size(), 1);
    QFile copy(user.hostDataFolder() + QStringLiteral("/") + copies.first());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), garbage);
#ifndef _WIN32
    EXPECT_EQ(copy.permissions() &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
#endif
    EXPECT_FALSE(user.loginRestoreRegistered());
    // Nothing was written to the proxy setting.
    EXPECT_EQ(user.proxySetting(), settingBefore);
}

// One Tamrel per session. While the first runs connected (its tunnel's setting in force, the
// user's own saved, the restore at log-in waiting), a second start and the restore at log-in
// leave all of that to it and end with 0. Killed, the first leaves nothing that stops the next
// start, which then runs as the first did.
TEST_F(ProgramTest, ALaterStartLeavesTheRunningTunnelAloneAndAKilledOneBlocksNothing) {
    ScriptedHttpsServer server;
    server.enqueueFor("/v1/whitelist", ScriptedReply::json(304, {}));
    server.enqueueFor("/v1/whitelist", ScriptedReply::json(304, {}));
    QStringList arguments;
    for (const std::string& argument : serviceArguments(server)) {
        arguments << QString::fromStdString(argument);
    }
    QProcess first;
    start(first, QStringLiteral(TAMREL_PROGRAM), arguments, environment());
    // The application runs, so the bridge exists and has put back what it found at its start.
    ASSERT_TRUE(waitFor([&] { return findRequest(server, "/v1/whitelist") != nullptr; }));
    const bool switches = proxySwitchUnavailable().isEmpty();
    if (switches) {
        user.leaveProxySwitchedTo(kSocksPort);
    }
    writeProxyStateFile(user);
    user.registerLoginRestore();
    const QString settingWhileConnected = user.proxySetting();

    QProcessEnvironment noDisplay = environment();
    noDisplay.remove(QStringLiteral("QT_QPA_PLATFORM"));
    noDisplay.remove(QStringLiteral("DISPLAY"));
    noDisplay.remove(QStringLiteral("WAYLAND_DISPLAY"));
    struct Case {
        const char* name;
        QStringList arguments;
        QProcessEnvironment environment;
    };
    const Case cases[] = {
        {"a second start", arguments, environment()},
        {"the restore at log-in", {QStringLiteral("--restore-proxy")}, noDisplay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun result = run(QStringLiteral(TAMREL_PROGRAM), c.arguments, c.environment);
        EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        EXPECT_EQ(e2e::readFile(proxyStateFilePath(user)), e2e::kSavedUserProxySetting);
        EXPECT_TRUE(user.loginRestoreRegistered());
        EXPECT_EQ(user.proxySetting(), settingWhileConnected);
        EXPECT_EQ(first.state(), QProcess::Running);
    }

    // Its lock file and socket stay behind (Linux); the system has let go of its lock.
    first.kill();
    ASSERT_TRUE(first.waitForFinished());
    QProcessEnvironment closable = environment();
    closable.insert(QStringLiteral("QT_QPA_PLATFORM"), e2e::kClosablePlatform);
    const qsizetype before = server.requests().size();
    QProcess next;
    start(next, QStringLiteral(TAMREL_PROGRAM), arguments, closable);
    ASSERT_TRUE(waitFor([&] { return findRequest(server, "/v1/whitelist", before) != nullptr; }));
    // It puts back what the killed one left, as after any crash while connected ...
    if (switches) {
        EXPECT_TRUE(waitFor([&] { return !QFile::exists(proxyStateFilePath(user)); }));
        EXPECT_FALSE(user.proxySwitched()) << user.proxySetting().toStdString();
        EXPECT_FALSE(user.loginRestoreRegistered());
    }
    // ... and is the one a later start finds.
    const ProgramRun later = run(QStringLiteral(TAMREL_PROGRAM), arguments, environment());
    EXPECT_EQ(later.exitCode, 0) << later.standardError.toStdString();
    EXPECT_EQ(next.state(), QProcess::Running);
    EXPECT_TRUE(waitFor([&] { return e2e::askToClose(next); }));
    const ProgramRun closed = finish(next);
    EXPECT_EQ(closed.exitCode, 0) << closed.standardError.toStdString();
    if (!switches) {
        GTEST_SKIP() << "The restore after the kill was not checked: "
                     << proxySwitchUnavailable().toStdString();
    }
}

// ---- in process ----

// Counts the paint events that widgets of one name receive while it exists.
struct PaintCount : QObject {
    explicit PaintCount(QString name) : objectName(std::move(name)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->objectName() == objectName) {
            ++count;
        }
        return false;
    }
    QString objectName;
    int count = 0;
};

class HostWindowTest : public ::testing::Test {
protected:
    static EngineProject project(
        std::vector<std::string> arguments,
        const QString& programFolder = QStringLiteral(TAMREL_PROGRAM_DIR)) {
        return host::MakeEngineProject(programFolder, std::move(arguments));
    }
    static std::optional<HostWindow::StartFailure> create(HostWindow& window) {
        return window.CreateTopLevel(QStringLiteral("Tamrel"), QPoint(10, 10), QSize(1280, 720));
    }
    static QString runDebugPass(ScriptedHttpsServer& server, const QString& servers,
                                const QProcessEnvironment& coreVariables, QStringList& lines);
    void TearDown() override {
        // Flows that were waiting when the window closed (a reply on its way, a disk write)
        // resume, find their screen gone and end; let them, so none is left suspended when
        // the process ends.
        QTest::qWait(300);
        QFile::remove(thisUser().preferencesPath());
    }
};

TEST_F(HostWindowTest, AnApplicationThatCannotStartShowsNoWindow) {
    QTemporaryDir programFolder;
    QDir(programFolder.path()).mkdir(QStringLiteral("unloadable"));
    const QString unloadable = programFolder.filePath(QStringLiteral("unloadable/data"));
    QDir().mkpath(unloadable);
    QFile library(QDir(unloadable).filePath(host::ApplicationLibraryFileName()));
    ASSERT_TRUE(library.open(QIODevice::WriteOnly));
    library.write("not a library");
    library.close();

    struct Case {
        const char* name;
        EngineProject project;
        int exitCode;
    };
    const Case cases[] = {
        {"no data folder", project({}, programFolder.path()), 1},
        {"a library that does not load",
         project({}, programFolder.filePath(QStringLiteral("unloadable"))), 1},
        {"an unusable configuration", project({"--account-service=http://account.example"}), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostWindow window(c.project);
        const auto failure = create(window);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->exitCode, c.exitCode);
        EXPECT_FALSE(failure->sentence.isEmpty());
        QTest::qWait(50);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.messenger(), nullptr);
    }
}

TEST_F(HostWindowTest, ShowsWithTheFirstFrameAndTearsDownInOrderOnClose) {
    ScriptedHttpsServer server;
    HostWindow window(project(serviceArguments(server)));
    // The window bar does not change during the start: drawn once, with the first frame.
    PaintCount barPaints(QStringLiteral("windowChromeBar"));
    ASSERT_FALSE(create(window));
    EXPECT_FALSE(window.isVisible());  // not before the application's first frame
    ASSERT_TRUE(waitFor([&] { return window.isVisible(); }));
    EXPECT_EQ(window.windowTitle(), "Tamrel");
    // The brand mark, set once the first frame is on screen: the program's icon resource on
    // Windows, the picture beside the application library elsewhere.
    EXPECT_TRUE(waitFor([&] { return !window.windowIcon().isNull(); }));
    EXPECT_TRUE(window.windowIcon().availableSizes().contains(QSize(256, 256)));
#ifdef _WIN32
    EXPECT_TRUE(window.windowIcon().availableSizes().contains(QSize(16, 16)));
#endif
    // Placed and sized by its outer frame, as the user sees it (the offscreen window system
    // draws a frame of its own).
    EXPECT_EQ(window.frameGeometry(), QRect(10, 10, 1280, 720));
    EXPECT_LT(window.size().width(), 1280);
    EXPECT_FALSE(window.isMaximized());
    ASSERT_TRUE(waitFor([&] { return visibleChild(window, "signedOutCard") != nullptr; }));
    const QPointer<QWidget> card = visibleChild(window, "signedOutCard");
    QTest::qWait(100);
    EXPECT_EQ(barPaints.count, 1);

    // As if a tunnel were up: the user's own proxy setting is saved.
    const bool restores = proxySwitchUnavailable().isEmpty();
    if (restores) {
        writeProxyStateFile(thisUser());
    }
    window.close();
    // Synchronously within the close: the application's widgets are gone, then the bridge,
    // which put the proxy back.
    EXPECT_TRUE(card.isNull());
    EXPECT_EQ(window.messenger(), nullptr);
    if (!restores) {
        GTEST_SKIP() << "The restore on close was not checked: "
                     << proxySwitchUnavailable().toStdString();
    }
    EXPECT_FALSE(QFile::exists(proxyStateFilePath(thisUser())));
}

// Started with the session where the desktop has no tray (the offscreen window system has
// none), the window is all there is of Tamrel: it shows as at an ordinary start. Where there is a
// tray, the window stays hidden until the tray or another start asks for it.
TEST_F(HostWindowTest, StartedMinimizedWithoutATrayTheWindowStillShows) {
    ScriptedHttpsServer server;
    std::vector<std::string> arguments = serviceArguments(server);
    arguments.push_back("--minimized");
    HostWindow window(project(arguments));
    ASSERT_FALSE(create(window));
    ASSERT_TRUE(waitFor([&] { return window.isVisible(); }));
    EXPECT_FALSE(window.isMinimized());
    EXPECT_EQ(window.frameGeometry(), QRect(10, 10, 1280, 720));
    EXPECT_TRUE(waitFor([&] { return visibleChild(window, "signedOutCard") != nullptr; }));
    window.close();
}

// Another start brings the session's window back, from the taskbar or from the tray, and ends.
TEST_F(HostWindowTest, AnotherStartBringsTheWindowBackToTheFront) {
    ScriptedHttpsServer server;
    HostWindow window(project(serviceArguments(server)));
    // This process is the session's Tamrel, as the program's entry makes itself.
    const host::SessionClaim claim = host::ClaimSession();
    ASSERT_EQ(claim.outcome, host::SessionClaim::Outcome::First) << claim.sentence;
    claim.instance->OnShowRequest([&window] { window.BringToFront(); });
    ASSERT_FALSE(create(window));
    ASSERT_TRUE(waitFor([&] { return window.isVisible(); }));

    struct Case {
        const char* name;
        std::function<void()> putAway;
    };
    const Case cases[] = {
        {"minimised",
         [&window] {
             window.showMinimized();
         }},
        {"hidden",
         [&window] {
             window.hide();
         }},
    };
    QStringList arguments;
    for (const std::string& argument : serviceArguments(server)) {
        arguments << QString::fromStdString(argument);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.putAway();
        ASSERT_TRUE(window.isMinimized() || !window.isVisible());
        QProcess second;
        second.start(QStringLiteral(TAMREL_PROGRAM), arguments);
        ASSERT_TRUE(second.waitForStarted());
        // The event loop runs meanwhile, so this window can answer.
        EXPECT_TRUE(waitFor([&] { return second.state() == QProcess::NotRunning; }));
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.isMinimized());
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished();
        }
    }
    window.close();
}

TEST_F(HostWindowTest, SignInThroughTheWidgetsChooseARegionAndRestartIntoTheSession) {
    ScriptedHttpsServer server;
    const QString servers = serverJson("de-1", "Germany") + "," + serverJson("se-1", "Sweden");
    // Requests run concurrently (the whitelist refresh beside the account's), so replies are
    // routed by target. The whitelist is current at both starts.
    server.enqueueFor("/v1/whitelist", ScriptedReply::json(304, {}));
    server.enqueueFor("/v1/whitelist", ScriptedReply::json(304, {}));
    {
        HostWindow window(project(serviceArguments(server)));
        ASSERT_FALSE(create(window));
        ASSERT_TRUE(waitFor([&] { return findNamed<QLineEdit>(window, "Email address"); }));
        QLineEdit* email = findNamed<QLineEdit>(window, "Email address");
        QLineEdit* password = findNamed<QLineEdit>(window, "Password");
        auto* signIn = findNamed<QAbstractButton>(window, "Sign in");
        ASSERT_TRUE(password && signIn);

        queueSignInReplies(server, servers);
        QTest::mouseClick(email, Qt::LeftButton);
        QTest::keyClicks(email, "ann@example.com");
        QTest::mouseClick(password, Qt::LeftButton);
        QTest::keyClicks(password, "correct horse");
        QTest::mouseClick(signIn, Qt::LeftButton);

        ASSERT_TRUE(waitFor([&] { return visibleChild(window, "signedInCard") != nullptr; }));
        const RecordedRequest* login = findRequest(server, "/v1/auth/login");
        ASSERT_TRUE(login);
        EXPECT_TRUE(login->body.contains(R"("email":"ann@example.com")"));
        EXPECT_TRUE(login->body.contains(R"("password":"correct horse")"));

        // Choose the second region from the selector's list.
        QWidget* selector = visibleChild(window, "regionSelector");
        ASSERT_TRUE(selector);
        // Interactive once both regions are known and nothing is busy.
        ASSERT_TRUE(waitFor([&] { return selector->focusPolicy() == Qt::StrongFocus; }));
        QTest::mouseClick(selector, Qt::LeftButton);
        QListView* list = nullptr;
        ASSERT_TRUE(waitFor([&] {
            list = selector->findChild<QListView*>();
            return list != nullptr && list->isVisible();
        }));
        const QModelIndexList sweden =
            list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, "Sweden");
        ASSERT_EQ(sweden.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(sweden.first()).center());

        // Stored: the session protected, the draft with the chosen region.
        QJsonObject stored;
        ASSERT_TRUE(waitFor([&] {
            const std::optional<QByteArray> text = e2e::readFile(thisUser().preferencesPath());
            if (!text) {
                return false;
            }
            stored = QJsonDocument::fromJson(*text).object();
            const QJsonObject draft =
                QJsonDocument::fromJson(stored.value("vpn_draft").toString().toUtf8()).object();
            return draft.value("selectedRegionId").toString() == "se-1";
        }));
        const QByteArray session = stored.value("account_session").toString().toUtf8();
        ASSERT_FALSE(session.isEmpty());
        EXPECT_TRUE(QJsonDocument::fromJson(session).isNull());
        const QByteArray decoded = QByteArray::fromBase64(session);
        for (const QByteArray& plain : {session, decoded}) {
            EXPECT_FALSE(plain.contains(kToken.toUtf8()));
            EXPECT_FALSE(plain.contains("ann@example.com"));
        }
        window.close();
    }

    // A new start opens in the stored session: no sign-in, the chosen region still chosen, and
    // the background refresh of the account goes out with the stored token.
    const qsizetype before = server.requests().size();
    queueAccessReplies(server, servers, "u-1");
    HostWindow window(project(serviceArguments(server)));
    ASSERT_FALSE(create(window));
    ASSERT_TRUE(waitFor([&] { return visibleChild(window, "signedInCard") != nullptr; }));
    EXPECT_EQ(visibleChild(window, "signedOutCard"), nullptr);
    QWidget* selector = visibleChild(window, "regionSelector");
    ASSERT_TRUE(selector);
    EXPECT_EQ(selector->accessibleDescription(), "Sweden");
    ASSERT_TRUE(waitFor([&] {
        return findRequest(server, "/v1/me", before) &&
               findRequest(server, "/v1/me/vpn-access", before) &&
               findRequest(server, "/v1/regions", before);
    }));
    EXPECT_FALSE(findRequest(server, "/v1/auth/login", before));
    EXPECT_EQ(findRequest(server, "/v1/me", before)->header("Authorization"),
              "Bearer " + kToken.toUtf8());
    window.close();
}

TEST_F(HostWindowTest, ConnectSwitchesTheProxyAndBothDisconnectAndADyingCorePutItBack) {
    if (!proxySwitchUnavailable().isEmpty()) {
        GTEST_SKIP() << proxySwitchUnavailable().toStdString();
    }
    const UserFolders& user = thisUser();
    ScriptedHttpsServer server;
    const StandInOnPath standIn(server);
    const QString& core = standIn.core();
    ASSERT_FALSE(core.isEmpty());
    const QString servers = serverJson("de-1", "Germany");
    server.enqueueFor("/v1/whitelist", ScriptedReply::json(304, {}));
    queueSignInReplies(server, servers);
    HostWindow window(project(serviceArguments(server)));
    ASSERT_FALSE(create(window));
    ASSERT_TRUE(signInThroughTheWindow(window));
    ASSERT_TRUE(connectThroughTheWindow(window, server, servers, "u-2")) << shownTexts(window);

    const std::optional<QByteArray> config =
        e2e::readFile(user.hostDataFolder() + QStringLiteral("/xray-client.json"));
    ASSERT_TRUE(config);
    const QByteArray& configText = *config;
    EXPECT_TRUE(configText.contains("u-2")) << "the refreshed client id";
    EXPECT_TRUE(configText.contains("de-1.example.net"));
    EXPECT_TRUE(QFile::exists(proxyStateFilePath(user)));
    // While connected, a restore waits for the next log-in.
    EXPECT_TRUE(user.loginRestoreRegistered());
    EXPECT_TRUE(user.proxySwitchedTo(kSocksPort)) << user.proxySetting().toStdString();

    QTest::mouseClick(findNamed<QAbstractButton>(window, "Disconnect"), Qt::LeftButton);
    ASSERT_TRUE(waitForEnabledButton(window, "Connect"));
    EXPECT_FALSE(QFile::exists(proxyStateFilePath(user)));
    EXPECT_FALSE(user.proxySwitched()) << user.proxySetting().toStdString();
    EXPECT_FALSE(user.loginRestoreRegistered());

    // Connected again, the core dies on its own: the host puts the proxy back without any call
    // from the application, and the next status poll shows why the core ended.
    ASSERT_TRUE(connectThroughTheWindow(window, server, servers, "u-2")) << shownTexts(window);
    ASSERT_TRUE(user.proxySwitched());
    ASSERT_TRUE(e2e::killProcessesRunning(core));
    waitFor([&] {
        return !user.proxySwitched() && !QFile::exists(proxyStateFilePath(user)) &&
               !user.loginRestoreRegistered();
    });
    // One by one, so a failure says which step of the restore did not happen.
    EXPECT_FALSE(user.proxySwitched()) << user.proxySetting().toStdString();
    EXPECT_FALSE(QFile::exists(proxyStateFilePath(user)));
    EXPECT_FALSE(user.loginRestoreRegistered());
    // The host tells the window at once; the status poll would take up to 10 seconds.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* widget : window.findChildren<QWidget*>()) {
                if (widget->isVisible() && widget->accessibleName().startsWith("Xray exited")) {
                    return findNamed<QAbstractButton>(window, "Connect") != nullptr;
                }
            }
            return false;
        },
        2000));

    // Signing out takes the credential off the disk: the configuration the host wrote at the
    // connect goes with the session.
    const QString configPath = user.hostDataFolder() + QStringLiteral("/xray-client.json");
    ASSERT_TRUE(QFile::exists(configPath));
    server.enqueueFor("/v1/auth/logout", ScriptedReply::json(200, "{}"));
    ASSERT_TRUE(waitForEnabledButton(window, "Sign out"));
    QTest::mouseClick(findNamed<QAbstractButton>(window, "Sign out"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return visibleChild(window, "signedOutCard") != nullptr; }));
    EXPECT_FALSE(QFile::exists(configPath));
    window.close();
}

#ifndef _WIN32
// A core that ignores the request to stop holds the teardown for its grace time: the window is
// off the screen by then rather than frozen on it.
TEST_F(HostWindowTest, AClosedWindowLeavesTheScreenBeforeAStuckCoreIsEnded) {
    if (!proxySwitchUnavailable().isEmpty()) {
        GTEST_SKIP() << proxySwitchUnavailable().toStdString();
    }
    ScriptedHttpsServer server;
    const StandInOnPath standIn(server);
    ASSERT_FALSE(standIn.core().isEmpty());
    qputenv("XRAY_STAND_IN_IGNORE_SIGTERM", "1");
    const QString servers = serverJson("de-1", "Germany");
    server.enqueueFor("/v1/whitelist", ScriptedReply::json(304, {}));
    queueSignInReplies(server, servers);
    {
        HostWindow window(project(serviceArguments(server)));
        ASSERT_FALSE(create(window));
        ASSERT_TRUE(signInThroughTheWindow(window));
        ASSERT_TRUE(connectThroughTheWindow(window, server, servers, "u-2")) << shownTexts(window);

        struct HideWatch : QObject {
            QString core;
            std::optional<bool> coreRunningAtHide;
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Hide && !coreRunningAtHide)
                    coreRunningAtHide = e2e::anyProcessRunning(core);
                return false;
            }
        } watch;
        watch.core = standIn.core();
        window.installEventFilter(&watch);
        window.close();
        ASSERT_TRUE(watch.coreRunningAtHide.has_value());
        EXPECT_TRUE(*watch.coreRunningAtHide) << "the window stayed on screen until the core ended";
        // Ended all the same, after its grace time.
        EXPECT_FALSE(e2e::anyProcessRunning(standIn.core()));
        EXPECT_FALSE(thisUser().proxySwitched());
    }
    qunsetenv("XRAY_STAND_IN_IGNORE_SIGTERM");
}
#endif

// Runs the program with the debug pass on a session stored by signing in through the window,
// with the stand-in core on PATH and `coreVariables` in its environment; gives what it printed,
// and the pass's own lines in `lines`.
QString HostWindowTest::runDebugPass(ScriptedHttpsServer& server, const QString& servers,
                                     const QProcessEnvironment& coreVariables, QStringList& lines) {
    QTemporaryDir bin;
    if (e2e::placeStandInCore(QStringLiteral(TAMREL_STAND_IN_XRAY), bin.path()).isEmpty()) {
        ADD_FAILURE() << "no stand-in core";
        return {};
    }
    // A session stored by signing in through the window.
    server.enqueueFor("/v1/whitelist", ScriptedReply::json(304, {}));
    queueSignInReplies(server, servers);
    {
        HostWindow window(project(serviceArguments(server)));
        EXPECT_FALSE(create(window));
        EXPECT_TRUE(signInThroughTheWindow(window));
        window.close();
    }

    // The program started with the pass asked for: the account refresh at start and the
    // connect each ask for the account's access; the probes reach the fake service too.
    server.enqueueFor("/v1/whitelist", ScriptedReply::json(304, {}));
    queueAccessReplies(server, servers, "u-1");
    queueAccessReplies(server, servers, "u-1");
    // Two for the pass's probes, one for the check through the tunnel after the connect.
    for (int i = 0; i < 3; ++i)
        server.enqueueFor("/generate_204", ScriptedReply::json(204, {}));
    server.enqueueFor("/", ScriptedReply::json(404, R"({"error":"not_found","message":"No."})"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(coreVariables);
    env.insert("QT_QPA_PLATFORM", e2e::kClosablePlatform);
    env.insert("TAMREL_DEBUG_AUTOCONNECT", "1");
    env.insert("TAMREL_CONNECTIVITY_CHECK_URLS", server.baseUrl() + "," + server.baseUrl());
    env.insert("PATH",
               QDir::toNativeSeparators(bin.path()) + QDir::listSeparator() + env.value("PATH"));
    QStringList arguments;
    for (const std::string& argument : serviceArguments(server)) {
        arguments << QString::fromStdString(argument);
    }
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TAMREL_PROGRAM), arguments);
    EXPECT_TRUE(program.waitForStarted());
    QString output;
    const QString P = QStringLiteral("[TAMREL_DEBUG_AUTOCONNECT] ");
    const bool done = QTest::qWaitFor(
        [&] {
            output += QString::fromUtf8(program.readAllStandardOutput());
            return output.contains(P + "done.") || program.state() != QProcess::Running;
        },
        60000);
    waitFor([&] { return program.state() != QProcess::Running || e2e::askToClose(program); });
    EXPECT_TRUE(waitFor([&] { return program.state() == QProcess::NotRunning; }));
    output += QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_TRUE(done) << output.toStdString();

    // Windows ends the printed lines with CR LF.
    lines = output.split(QRegularExpression("\\r?\\n"), Qt::SkipEmptyParts);
    lines = lines.filter(QRegularExpression("^(\\[TAMREL_DEBUG_AUTOCONNECT\\] |---- )"));
    return output;
}

TEST_F(HostWindowTest, TheDebugPassRunsThroughAStoredSessionAndPrintsEachStep) {
    if (!proxySwitchUnavailable().isEmpty()) {
        GTEST_SKIP() << proxySwitchUnavailable().toStdString();
    }
    ScriptedHttpsServer server;
    QStringList lines;
    const QString output =
        runDebugPass(server, serverJson("de-1", "Germany"), QProcessEnvironment(), lines);
    const QString P = QStringLiteral("[TAMREL_DEBUG_AUTOCONNECT] ");
    ASSERT_GE(lines.size(), 10) << output.toStdString();
    EXPECT_EQ(lines[0], P + "scheduler armed; waiting 1500 ms before taking action");
    EXPECT_EQ(lines[1], P + "begin email=ann@example.com region=de-1 address=de-1.example.net");
    EXPECT_EQ(lines[2], P + "connect returned isRunning=true lastError=none");
    EXPECT_TRUE(
        lines[3].startsWith(P + "probe " + server.baseUrl() + "/generate_204 -> HTTP 204 in "))
        << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith(P + "probe " + server.baseUrl() + "/ -> HTTP 404 in "))
        << lines[4].toStdString();
    EXPECT_TRUE(lines[5].startsWith(P + "probe " + server.baseUrl() + "/generate_204 -> HTTP 204"))
        << lines[5].toStdString();
    // No whitelist is stored, and the service has none to give (304 at start, no reply at the
    // connect's retry).
    EXPECT_EQ(lines[6],
              P + "whitelist entries=0 suffixRules=0 droppedValues=unknown (none fetched)");
    // The core's logs as the host read them: the stand-in's start line in the error log.
    EXPECT_EQ(lines[7], P + "diagnostic logs:");
    EXPECT_TRUE(lines[8].startsWith("---- xray-error.log (")) << lines[8].toStdString();
    EXPECT_TRUE(output.contains("[Warning] core: Xray stand-in started")) << output.toStdString();
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{P + "auto-disconnecting.", P + "done."}));
    EXPECT_FALSE(output.contains(kToken)) << "the token is never printed";
    EXPECT_FALSE(output.contains("correct horse"));
}

// A core that refuses its configuration says why on standard output only, as Xray does; the
// pass prints that reason, not a bare exit status.
TEST_F(HostWindowTest, TheDebugPassPrintsTheReasonACoreGaveOnStandardOutput) {
    if (!proxySwitchUnavailable().isEmpty()) {
        GTEST_SKIP() << proxySwitchUnavailable().toStdString();
    }
    ScriptedHttpsServer server;
    QProcessEnvironment core;
    core.insert("XRAY_STAND_IN_REFUSE", "invalid port: x");
    QStringList lines;
    const QString output = runDebugPass(server, serverJson("de-1", "Germany"), core, lines);
    const QString P = QStringLiteral("[TAMREL_DEBUG_AUTOCONNECT] ");
    ASSERT_GE(lines.size(), 3) << output.toStdString();
    EXPECT_EQ(
        lines[2],
        P + "connect returned isRunning=false lastError=Xray could not start: invalid port: x.");
    // The whole of what the core printed is in the pass's logs.
    EXPECT_TRUE(output.contains("Failed to start: main: failed to load config files: ["))
        << output.toStdString();
}

}  // namespace
}  // namespace tamrel
