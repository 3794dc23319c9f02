// A 1 MiB text from outside shown on the UI thread.
//
// BM_ServiceErrorOnScreen: the account service answers a sign-in with a 1 MiB error message;
// the whole window on fake services shows it on the status line and in the message bar, and is
// then drawn at three other widths. Counts the UI thread's time and longest freeze, and the
// heights of the status note and the message bar.
//
// BM_WrappingTextAtOneWidth: the text widget itself given the whole 1 MiB, asked its height and
// drawn 20 times at one width, as a window's layout and repaints do.
//
//   long_text_bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include "sign_in_window.h"
#include "solvek_shell_theme.h"
#include "ui/widgets/status_note.h"
#include "ui/widgets/wrapping_text.h"

namespace {

using namespace tamrel;

QString longMessage(qsizetype bytes) {
    const QString sentence = QStringLiteral("The service could not complete the request now. ");
    QString text;
    text.reserve(bytes);
    while (text.size() < bytes) {
        text += sentence;
    }
    text.truncate(bytes);
    return text;
}

using bench::report;
using bench::settle;

void BM_ServiceErrorOnScreen(benchmark::State& state) {
    const QString message = longMessage(state.range(0));
    for (auto _ : state) {
        test::FakeServices fakes;
        fakes.api.loginError =
            std::make_exception_ptr(AccountApiException(500, QStringLiteral("busy"), message));
        bench::SignInWindow signingIn(fakes, state);
        VpnWorkbench& window = signingIn.window;

        bench::UiThreadTime time;
        time.start();
        signingIn.signIn();
        for (const int width : {700, 480, 1200}) {
            window.resize(width, 700);
            settle();
        }
        time.stop();
        report(state, time);
        auto* note = window.findChild<ui::StatusNote*>();
        auto* bar = window.findChild<QWidget*>(QStringLiteral("solvekMessageBar"));
        state.counters["status_note_px"] = note != nullptr ? note->height() : -1;
        state.counters["message_bar_px"] = bar != nullptr ? bar->height() : -1;
    }
}
BENCHMARK(BM_ServiceErrorOnScreen)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_WrappingTextAtOneWidth(benchmark::State& state) {
    const QString text = longMessage(state.range(0));
    for (auto _ : state) {
        ui::WrappingText widget;
        widget.setText(text);
        widget.resize(520, 100);
        widget.show();
        bench::UiThreadTime time;
        time.start();
        for (int i = 0; i < 20; ++i) {
            benchmark::DoNotOptimize(widget.heightForWidth(520));
            widget.repaint();
        }
        time.stop();
        report(state, time);
    }
}
BENCHMARK(BM_WrappingTextAtOneWidth)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SolvekShellTheme::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
