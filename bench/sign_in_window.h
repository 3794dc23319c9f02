#pragma once

// The main window on fake services, as the benchmarks that sign in use it: shown, its stored
// state loaded and the sign-in form filled, ready for "Sign in"; and the counters they report.

#include <benchmark/benchmark.h>

#include <QTest>

#include "support/fake_language.h"
#include "support/fake_services.h"
#include "ui/vpn_workbench.h"
#include "ui_thread_time.h"

namespace tamrel::bench {

// Lets every queued continuation and layout request run.
inline void settle() {
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(1);
    }
}

inline void report(benchmark::State& state, const UiThreadTime& time) {
    state.counters["ui_thread_ms"] = time.totalMs();
    state.counters["longest_freeze_ms"] = time.longestMs();
}

class SignInWindow {
public:
    // `fakes` outlives the window; what it answers is set before.
    SignInWindow(test::FakeServices& fakes, benchmark::State& state)
        : window(fakes.services(), fakes.autostart, language.setting, fakes.defaultDraft()),
          state_(state) {
        window.resize(900, 700);
        window.show();
        if (!QTest::qWaitFor([this] { return !window.controller().state().loading; })) {
            state_.SkipWithError("still loading");
        }
        settle();
        window.controller().emailField().setText(QStringLiteral("ann@example.com"));
        window.controller().passwordField().setText(QStringLiteral("secret"));
    }

    // Presses "Sign in" and waits until the sign-in has ended and its results are drawn.
    void signIn() {
        auto signingIn = window.controller().signIn();
        if (!QTest::qWaitFor([&] { return signingIn.isReady(); }, 600'000)) {
            state_.SkipWithError("the sign-in did not end");
        }
        settle();
    }

    // Declared before the window, which speaks through it.
    test::FakeLanguage language;
    VpnWorkbench window;

private:
    benchmark::State& state_;
};

}  // namespace tamrel::bench
