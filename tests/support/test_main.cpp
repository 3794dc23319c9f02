// Test entry: one QApplication on the offscreen platform for the whole run, so widget, timer
// and network code behave as in the program without needing a display.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTranslator>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

int runTests(int& argc, char** argv) {
    QApplication app(argc, argv);
    // The program's English, as it speaks it: one region, two regions.
    QTranslator english;
    if (english.load(QStringLiteral(":/i18n/tamrel_en.qm"))) {
        QApplication::installTranslator(&english);
    }
    return RUN_ALL_TESTS();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    const int result = runTests(argc, argv);
#ifdef _WIN32
    // As the program does: past this point the runtime's exit handlers were seen to wait forever
    // under Wine now and then (see the host's ProcessEnvironment::End).
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(result));
#endif
    return result;
}
