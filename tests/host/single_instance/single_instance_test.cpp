// The session's lock and the request to show, within one process: what the program's own tests
// cannot arrange (a second lock beside the first, a Tamrel whose event loop does not run, what a
// killed one left behind). The same tests on every platform.

#include <gtest/gtest.h>

#include <QThread>
#include <QUuid>
#include <atomic>
#include <memory>
#include <optional>

#include "single_instance/instance_lock.h"
#include "single_instance/instance_names.h"
#include "single_instance/session_claim.h"
#include "support/temp_folder.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#endif

namespace tamrel::host {
namespace {

using namespace std::chrono_literals;
using Attempt = InstanceLock::Attempt;

// A session of its own, as the program would find it.
class SessionNames {
public:
    SessionNames() {
#ifdef _WIN32
        const QString id =
            QStringLiteral("TamrelTest-") + QUuid::createUuid().toString(QUuid::Id128);
        names_ = {QStringLiteral("Local\\") + id, id};
#else
        const QString folder = QFile::decodeName(folder_.path().c_str());
        names_ = {folder + QStringLiteral("/instance.lock"),
                  folder + QStringLiteral("/instance.socket")};
#endif
    }
    const InstanceNames& names() const {
        return names_;
    }

    // What a Tamrel that was killed leaves: on Linux its lock file and a socket file that no one
    // listens on; on Windows nothing, as the system removes both names with the process.
    void leaveWhatAKilledTamrelLeft() const {
#ifndef _WIN32
        QFile(names_.lock).open(QIODevice::WriteOnly);
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(names_.server);
        std::copy(path.begin(), path.end(), address.sun_path);
        ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(socket);
        ASSERT_TRUE(QFile::exists(names_.server));
#endif
    }

private:
    testing::TempFolder folder_;
    InstanceNames names_;
};

TEST(InstanceLockTest, OneHolderAtATimeAndFreeOnceItGoes) {
    const SessionNames session;
    auto first = std::make_optional<InstanceLock>();
    std::string error;
    ASSERT_EQ(first->TryTake(session.names().lock, &error), Attempt::Taken) << error;
    EXPECT_TRUE(first->IsHeld());

    InstanceLock second;
    EXPECT_EQ(second.TryTake(session.names().lock, &error), Attempt::HeldElsewhere);
    EXPECT_FALSE(second.IsHeld());

    first.reset();
    EXPECT_EQ(second.TryTake(session.names().lock, &error), Attempt::Taken) << error;
}

TEST(InstanceLockTest, ALockThatCannotBeMadeIsUnavailableAndSaysWhere) {
#ifdef _WIN32
    const QString name = QStringLiteral("NoSuchNamespace\\TamrelTest");
#else
    const QString name = QStringLiteral("/nonexistent/Tamrel/instance.lock");
#endif
    InstanceLock lock;
    std::string error;
    EXPECT_EQ(lock.TryTake(name, &error), Attempt::Unavailable);
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_NE(error.find(name.toStdString()), std::string::npos) << error;
}

// The session's Tamrel on a thread of its own, whose event loop answers as the program's does.
class RunningTamrel {
public:
    explicit RunningTamrel(const InstanceNames& names) {
        thread_.start();
        context_.moveToThread(&thread_);
        QMetaObject::invokeMethod(
            &context_,
            [this, &names] {
                claim_ = ClaimSession(names, 0ms);
                if (claim_.instance) {
                    claim_.instance->OnShowRequest([this] { ++shown_; });
                }
            },
            Qt::BlockingQueuedConnection);
    }
    ~RunningTamrel() {
        QMetaObject::invokeMethod(
            &context_, [this] { claim_.instance.reset(); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    RunningTamrel(const RunningTamrel&) = delete;
    RunningTamrel& operator=(const RunningTamrel&) = delete;

    SessionClaim::Outcome outcome() const { return claim_.outcome; }
    int shown() const { return shown_; }

private:
    QThread thread_;
    QObject context_;
    SessionClaim claim_;
    std::atomic<int> shown_ = 0;
};

TEST(SessionClaimTest, ALaterStartAsksTheRunningTamrelToShowAlsoOverWhatAKilledOneLeft) {
    const SessionNames session;
    session.leaveWhatAKilledTamrelLeft();
    const RunningTamrel running(session.names());
    ASSERT_EQ(running.outcome(), SessionClaim::Outcome::First);

    for (int start = 1; start <= 2; ++start) {
        const SessionClaim later = ClaimSession(session.names(), kRunningInstancePatience);
        EXPECT_EQ(later.outcome, SessionClaim::Outcome::ShownOther) << later.sentence;
        EXPECT_FALSE(later.instance);
        EXPECT_EQ(running.shown(), start);
    }
}

TEST(SessionClaimTest, ARunningTamrelThatDoesNotAnswerIsSaidSoAndTheSessionIsFreeOnceItGoes) {
    const SessionNames session;
    // Its event loop is this thread's, which waits in the later start's claim.
    auto hung = std::make_optional(ClaimSession(session.names(), 0ms));
    ASSERT_EQ(hung->outcome, SessionClaim::Outcome::First);

    const SessionClaim later = ClaimSession(session.names(), 300ms);
    EXPECT_EQ(later.outcome, SessionClaim::Outcome::OtherSilent);
    EXPECT_EQ(later.sentence,
              "A Tamrel started earlier is still running but does not answer; end it and start "
              "Tamrel again.");
    EXPECT_FALSE(later.instance);

    hung.reset();
    const SessionClaim next = ClaimSession(session.names(), 0ms);
    EXPECT_EQ(next.outcome, SessionClaim::Outcome::First) << next.sentence;
}

}  // namespace
}  // namespace tamrel::host
