// Waking as logind tells it, on a session bus of the test's own (ctest runs this under
// dbus-run-session) with a second connection playing logind.

#include "services/connectivity_events/linux/logind_resume_watch.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QTest>

namespace tamrel::test {
namespace {

const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

TEST(LogindResumeWatchTest, TellsEachWakeAndNothingElse) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus; the ctest entry LogindResumeWatch brings one";
    int wakes = 0;
    const LogindResumeWatch watch(bus, [&] { ++wakes; });
    ASSERT_TRUE(watch.isWatching());

    const QString name = QStringLiteral("logind-stand-in");
    QDBusConnection logind = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    ASSERT_TRUE(logind.isConnected());
    const auto emitSignal = [&](const QString& interface, const QString& member, bool value) {
        QDBusMessage message = QDBusMessage::createSignal(kPath, interface, member);
        message << value;
        EXPECT_TRUE(logind.send(message));
    };
    emitSignal(kManager, "PrepareForSleep", true);
    emitSignal(kManager, "PrepareForShutdown", false);
    emitSignal("org.example.Other", "PrepareForSleep", false);
    emitSignal(kManager, "PrepareForSleep", false);
    // The bus keeps the order: once the wake is told, the others have been passed over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return wakes > 0; }, 10000));
    emitSignal(kManager, "PrepareForSleep", false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wakes > 1; }, 10000));
    EXPECT_EQ(wakes, 2);
    QDBusConnection::disconnectFromBus(name);
}

}  // namespace
}  // namespace tamrel::test
