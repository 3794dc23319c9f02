// Work put off until the window's first frame is on screen: it runs once, after the window has
// been exposed, and not at all once its context has gone.

#include "ui/after_first_frame.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <memory>

namespace tamrel::test {
namespace {

void settle() {
    for (int i = 0; i < 5; ++i)
        QTest::qWait(1);
}

TEST(AfterFirstFrameTest, RunsOnceAfterTheWindowIsFirstExposed) {
    const struct {
        const char* name;
        // Whether the native window exists (hidden) when the work is asked for, as the
        // program's does.
        bool nativeWindowFirst;
    } rows[] = {{"window not yet created", false}, {"native window created", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget window;
        auto* child = new QWidget(&window);
        if (row.nativeWindowFirst)
            window.winId();
        int runs = 0;
        bool exposedWhenRun = false;
        ui::runAfterFirstFrame(*child, &window, [&] {
            ++runs;
            exposedWhenRun = window.windowHandle()->isExposed();
        });
        settle();
        EXPECT_EQ(runs, 0) << "nothing before the window is shown";

        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(exposedWhenRun);
        window.hide();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
        EXPECT_EQ(runs, 1) << "once only";
    }
}

TEST(AfterFirstFrameTest, AWindowOnScreenRunsItFromTheEventLoopAndAGoneContextNot) {
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int runs = 0;
    ui::runAfterFirstFrame(window, &window, [&] { ++runs; });
    EXPECT_EQ(runs, 0) << "not inside the call";
    settle();
    EXPECT_EQ(runs, 1);

    QWidget hidden;
    auto context = std::make_unique<QObject>();
    ui::runAfterFirstFrame(hidden, context.get(), [&] { ++runs; });
    context.reset();
    hidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden));
    settle();
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace tamrel::test
