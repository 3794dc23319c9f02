// The message bar queue: one notice at a time, the next once the shown one has gone.

#include "ui/message_bar.h"

#include <gtest/gtest.h>

#include <QTest>

#include "solvek_shell_theme.h"

namespace tamrel::test {
namespace {

// Runs the queue in real time and checks which notice is current and how many wait, then checks
// where the bar sits inside a shown host widget.
TEST(MessageBarQueueTest, ANewerNoticeWaitsBehindTheShownOne) {
    SolvekShellTheme::install();
    QWidget host;
    host.resize(600, 400);
    host.show();
    // Each notice stays for 30 ms, so both pass quickly; the 2000 ms waits below are upper limits,
    // not expected times.
    ui::MessageBarQueue messages(&host, std::chrono::milliseconds(30));
    messages.show("first");
    messages.show("second");
    EXPECT_EQ(messages.current(), "first");
    EXPECT_EQ(messages.pendingCount(), 1);
    // qWaitFor keeps the event loop running while it polls, so the queue can move on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return messages.current() == "second"; }, 2000));
    EXPECT_EQ(messages.pendingCount(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return messages.current().isEmpty(); }, 2000));
}

TEST(MessageBarQueueTest, TheBarFloatsAtTheBottomOfTheHost) {
    SolvekShellTheme::install();
    QWidget host;
    host.resize(600, 400);
    host.show();
    ui::MessageBarQueue messages(&host);
    messages.show("Password updated.");
    auto* bar = host.findChild<QWidget*>("solvekMessageBar");
    ASSERT_NE(bar, nullptr);
    // For a host 400 high, the bar's top must lie below 200.
    EXPECT_GT(bar->geometry().top(), host.height() / 2);
    EXPECT_LE(bar->geometry().bottom(), host.height());
}

}  // namespace
}  // namespace tamrel::test
