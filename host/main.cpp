// The program's entry: builds the engine project from the folder "data" beside the program,
// creates the window (hidden until the application's first frame), runs the event loop and
// ends with 0 after a normal close, 1 when the application cannot be started and 2 when its
// configuration is unusable. One Tamrel runs per user session: a later start asks the running
// one to show its window and ends with 0 (1, with a sentence, when that one does not answer).
// With "--restore-proxy" alone it only puts the user's proxy setting back (see
// restore_proxy_at_login.h).

#include <QApplication>
#include <QCoreApplication>
#include <QPoint>
#include <QScopeGuard>
#include <QSize>
#include <cstdio>
#include <utility>

#include "bridge/login_restore.h"
#include "engine_project.h"
#include "font_warm_up.h"
#include "host_window.h"
#include "process_environment.h"
#include "restore_proxy_at_login.h"
#include "single_instance/session_claim.h"
#include "startup_trace.h"
#include "termination_signals.h"

namespace {

// The window's whole life; everything it holds is torn down when this returns.
int RunWindow(int& argc, char** argv, std::vector<std::string> arguments) {
    tamrel::host::FontWarmUp fonts;
    QApplication application(argc, argv);
    const auto fontsFinished = qScopeGuard([&fonts] { fonts.Finish(); });
    // Only the host window's close ends the program, not the last of the application's dialogs.
    QApplication::setQuitOnLastWindowClosed(false);

    // Before the window, whose bridge puts back a saved proxy setting and ends a leftover core:
    // with a Tamrel already running in this session, both are that one's tunnel.
    const tamrel::host::SessionClaim claim = tamrel::host::ClaimSession();
    switch (claim.outcome) {
        case tamrel::host::SessionClaim::Outcome::First:
            break;
        case tamrel::host::SessionClaim::Outcome::ShownOther:
            return 0;
        case tamrel::host::SessionClaim::Outcome::OtherSilent:
        case tamrel::host::SessionClaim::Outcome::Unavailable:
            std::fprintf(stderr, "Tamrel: %s\n", claim.sentence.c_str());
            return tamrel::engine::kExitCodeCannotStart;
    }

    // Declared after the claim: the session stays this Tamrel's until the bridge has put the
    // proxy back and stopped Xray.
    tamrel::host::HostWindow window(tamrel::host::MakeEngineProject(
        QCoreApplication::applicationDirPath(), std::move(arguments)));
    claim.instance->OnShowRequest([&window] { window.BringToFront(); });
    // Installed first, so a signal during the start still closes the window once the loop runs.
    tamrel::host::CloseOnTerminationSignals([&window] { window.close(); });
    const auto failure =
        window.CreateTopLevel(QStringLiteral("Tamrel"), QPoint(10, 10), QSize(1280, 720));
    if (failure) {
        std::fprintf(stderr, "Tamrel: %s\n", failure->sentence.toLocal8Bit().constData());
        return failure->exitCode;
    }
    window.SetQuitWhenClosed(true);
    tamrel::host::InstallStartupTrace(window);
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    const tamrel::host::ProcessEnvironment environment;
    // Read before Qt takes the arguments it knows out of argv.
    std::vector<std::string> arguments = tamrel::host::ProcessArguments(argc, argv);
    // The restore at log-in after Tamrel ended while connected: no window, no application.
    if (arguments.size() == 1 && arguments[0] == tamrel::host::kRestoreProxyOption) {
        return environment.End(tamrel::host::RestoreProxyAtLogin());
    }
    return environment.End(RunWindow(argc, argv, std::move(arguments)));
}
