/*
 * Runs one unattended connect, probe, log dump and disconnect against the workbench and writes its
 * progress as text lines. scheduleIfEnabled starts runDebugAutoConnectFlow, a coroutine that works
 * on its own copy of the configuration and holds the workbench through a QPointer, since the
 * workbench may be destroyed during a wait. The flow hands the probing to probeTunnelReachability
 * and the log output to writeDiagnosticLogs. Text from outside goes through escapedForLine before
 * it is written.
 */
#include "workbench/debug_auto_connect.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <utility>

#include "workbench/status_texts.h"
#include "workbench/vpn_workbench_state.h"

namespace tamrel {

namespace {

using LineWriter = std::function<void(const QString&)>;

// Marks the pass's own messages; the log blocks and their "----" borders go out without it.
const QString kDebugPrefix = QStringLiteral("[TAMREL_DEBUG_AUTOCONNECT] ");
// Long logs go out in blocks of this many characters, one line each.
constexpr qsizetype kDiagnosticBlockSize = 900;
#ifdef _WIN32
constexpr char kPlatformName[] = "windows";
#else
constexpr char kPlatformName[] = "linux";
#endif

// The text with its control characters written as escapes ("\n", "\u001b"): whatever a
// server or a log holds stays on its own line and cannot pose as a line of this pass. The
// Unicode line and paragraph separators count too: some readers split lines at them.
QString escapedForLine(const QString& text) {
    QString escaped;
    // Each character yields at least one character of output, so this is the smallest size the
    // result can have.
    escaped.reserve(text.size());
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        if (code == u'\n') {
            escaped += QStringLiteral("\\n");
        } else if (code == u'\r') {
            escaped += QStringLiteral("\\r");
        } else if (code == u'\t') {
            escaped += QStringLiteral("\\t");
        } else if (code < 0x20 || (code >= 0x7f && code <= 0x9f) || code == 0x2028 ||
                   code == 0x2029) {
            escaped +=
                QStringLiteral("\\u%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0'));
        } else {
            escaped += character;
        }
    }
    return escaped;
}

// A diagnostic log's content as text; an absent one is empty.
QString debugTextForm(const engine::ChannelValue& value) {
    // The value holds one kind of content, so each kind is tried in turn and the first that
    // matches gives the text.
    if (const auto* text = value.as<std::string>())
        return QString::fromStdString(*text);
    if (const auto* flag = value.as<bool>())
        return *flag ? "true" : "false";
    if (const auto* small = value.as<std::int32_t>())
        return QString::number(*small);
    if (const auto* large = value.as<std::int64_t>())
        return QString::number(*large);
    if (const auto* real = value.as<double>())
        return QString::number(*real);
    if (const auto* bytes = value.as<engine::ChannelBytes>()) {
        return QString::fromUtf8(reinterpret_cast<const char*>(bytes->data()),
                                 static_cast<qsizetype>(bytes->size()));
    }
    // Lists and maps call this function again for their items, so nested content comes out whole:
    // a list of 1 and true reads "[1, true]".
    if (const auto* list = value.as<engine::ChannelList>()) {
        QStringList parts;
        for (const auto& item : *list)
            parts << debugTextForm(item);
        return "[" + parts.join(", ") + "]";
    }
    if (const auto* map = value.as<engine::ChannelMap>()) {
        QStringList parts;
        for (const auto& [key, item] : *map) {
            parts << QString::fromStdString(key) + ": " + debugTextForm(item);
        }
        return "{" + parts.join(", ") + "}";
    }
    return QString();
}

void writeDiagnosticLogs(const LineWriter& writeLine, const engine::ChannelValue& answer) {
    const auto* logs = answer.as<engine::ChannelMap>();
    // An answer that is not a map is reported in the same way as a map without entries.
    if (logs == nullptr || logs->empty()) {
        writeLine(kDebugPrefix + QStringLiteral("diagnostic logs: (empty)"));
        return;
    }
    writeLine(kDebugPrefix + QStringLiteral("diagnostic logs:"));
    for (const auto& [name, value] : *logs) {
        const QString title = escapedForLine(QString::fromStdString(name));
        const QString text = debugTextForm(value);
        const QString content = escapedForLine(text);
        // The size is that of the unescaped text in UTF-8, so it can differ from the number of
        // characters written below it.
        writeLine(QStringLiteral("---- %1 (%2 bytes) ----").arg(title).arg(text.toUtf8().size()));
        // 2000 characters give blocks of 900, 900 and 200. Empty content gives no block, only the
        // two border lines. The cut is made after escaping, so an escape may be split between two
        // blocks.
        for (qsizetype at = 0; at < content.size(); at += kDiagnosticBlockSize) {
            writeLine(content.mid(at, kDiagnosticBlockSize));
        }
        writeLine(QStringLiteral("---- end %1 ----").arg(title));
    }
}

// The parameters are taken by value because the coroutine still needs them after it has been
// suspended, when the caller's arguments may be gone.
QCoro::Task<> probeTunnelReachability(QList<QUrl> urls, DebugAutoConnectConfig::Probe probe,
                                      LineWriter log) {
    for (const QUrl& url : urls) {
        const QString endpoint = escapedForLine(url.toString());
        QElapsedTimer stopwatch;
        stopwatch.start();
        QString line;
        try {
            // The endpoints are probed one after another, so each elapsed time covers a single
            // request. The 10 seconds in the message below are fixed text; the time limit itself
            // belongs to the probe.
            const auto response = co_await probe(url);
            if (!response) {
                line = QStringLiteral("probe %1 -> error: no complete answer within 10 seconds.")
                           .arg(endpoint);
            } else {
                line = QStringLiteral("probe %1 -> HTTP %2 in %3 ms (%4 bytes)")
                           .arg(endpoint)
                           .arg(response->status)
                           .arg(stopwatch.elapsed())
                           .arg(response->body.size());
            }
        } catch (...) {
            // Caught inside the loop, so one failing endpoint does not keep the rest from being
            // probed.
            line = QStringLiteral("probe %1 -> error: %2")
                       .arg(endpoint, escapedForLine(describeError(std::current_exception())));
        }
        log(line);
    }
}

// After every wait the pass checks the controller is still there and otherwise ends quietly.
QCoro::Task<> runDebugAutoConnectFlow(DebugAutoConnectConfig pass,
                                      QPointer<VpnWorkbenchState> workbench) {
    const LineWriter writeLine = pass.writeLine;
    // Holds its own copy of the writer, so copies of this function can be passed on freely.
    const LineWriter log = [writeLine](const QString& line) {
        writeLine(kDebugPrefix + line);
    };
    log(QStringLiteral("scheduler armed; waiting %1 ms before taking action")
            .arg(pass.startDelay.count()));
    co_await QCoro::sleepFor(pass.startDelay);
    if (!workbench)
        co_return;
    const WorkbenchState& state = workbench->state();
    if (!state.session) {
        log(QStringLiteral("no session cached on this device; sign in manually to proceed."));
        co_return;
    }
    // A tunnel that is already up was not started by this pass, so it is left alone and not
    // disconnected at the end.
    if (state.isRunning()) {
        log(QStringLiteral("tunnel already running; aborting."));
        co_return;
    }
    // Never the token or a password: only what identifies the account and the route. The
    // route is the one the tunnel is started on, known once the connect has refreshed the
    // account's access.
    const QString email = state.session->user.email;
    const auto begin = [log, email](const QString& region, const QString& address) {
        log(QStringLiteral("begin email=%1 region=%2 address=%3")
                .arg(escapedForLine(email), escapedForLine(region), escapedForLine(address)));
    };
    bool begun = false;
    // The slot writes to begun, a local of this coroutine, so the connection must not outlive it.
    // It is cut after the connect below; if the workbench is destroyed first, the connection goes
    // with it.
    const QMetaObject::Connection started =
        QObject::connect(workbench.data(), &VpnWorkbenchState::tunnelStarting, workbench.data(),
                         [&begun, begin](const VpnDraft& draft) {
                             begun = true;
                             begin(draft.selectedRegionId(), draft.serverAddress());
                         });
    // Kept from before the connect for the case that no tunnel start is announced.
    const QString selectedRegion = state.draft.selectedRegionId();
    co_await workbench->connect();
    if (!workbench)
        co_return;
    QObject::disconnect(started);
    // The connect ended before any tunnel was started, so the line is written now with the region
    // chosen earlier and no address.
    if (!begun)
        begin(selectedRegion, QStringLiteral("none"));
    // A connect that failed left its reason on the status line, whichever step it failed at.
    const WorkbenchState& outcome = workbench->state();
    const QString lastError = outcome.isRunning()
                                  ? outcome.desktopStatus.lastError.value_or(QStringLiteral("none"))
                                  : outcome.statusMessage;
    log(QStringLiteral("connect returned isRunning=%1 lastError=%2")
            .arg(outcome.isRunning() ? "true" : "false", escapedForLine(lastError)));
    // The pass goes on even when the connect failed, so the probes and logs then show the state
    // without a tunnel.
    co_await QCoro::sleepFor(pass.probeDelay);
    if (!workbench)
        co_return;
    co_await probeTunnelReachability(pass.probeUrls, pass.probe, log);
    if (!workbench)
        co_return;
    // What the tunnel routes: the whitelist's size, and the rules left out of the one fetched.
    const WorkbenchState& routed = workbench->state();
    log(QStringLiteral("whitelist entries=%1 suffixRules=%2 droppedValues=%3")
            .arg(routed.draft.whitelistEntries().size())
            .arg(routed.draft.whitelistSuffixRules().size())
            .arg(routed.whitelistDroppedValues ? QString::number(*routed.whitelistDroppedValues)
                                               : QStringLiteral("unknown (none fetched)")));
    // A failed fetch is only noted and written out afterwards, so the disconnect at the end still
    // takes place.
    std::optional<QString> fetchFailure;
    try {
        const engine::ChannelValue answer = co_await pass.diagnosticLogs();
        if (!workbench)
            co_return;
        // Gets the plain writer, not log: the function adds the prefix itself where it is wanted.
        writeDiagnosticLogs(writeLine, answer);
    } catch (...) {
        fetchFailure = describeError(std::current_exception());
    }
    if (fetchFailure)
        log(QStringLiteral("diagnostic-log fetch failed: ") + escapedForLine(*fetchFailure));
    co_await QCoro::sleepFor(pass.disconnectDelay);
    if (!workbench)
        co_return;
    // Looked up again because the tunnel may never have started or may have stopped during the
    // waits.
    if (workbench->state().isRunning()) {
        log(QStringLiteral("auto-disconnecting."));
        co_await workbench->disconnect();
        if (!workbench)
            co_return;
    }
    log(QStringLiteral("done."));
}

}  // namespace

// The environment's request alone does not produce this line; only the build-time switch does. An
// empty writer is checked for because calling an empty std::function throws.
void DebugAutoConnect::reportStateLoaded(bool hasSession) const {
    if (!config_.compileTimeSwitch || !config_.writeLine)
        return;
    config_.writeLine(QStringLiteral("%1hydrate done flag=true hasSession=%2 platform=%3")
                          .arg(kDebugPrefix, hasSession ? "true" : "false", kPlatformName));
}

// A call that is turned away by the later checks leaves started_ unset, so the pass can still
// start once it has been armed properly.
void DebugAutoConnect::scheduleIfEnabled(VpnWorkbenchState& workbench) {
    if (started_)
        return;
    if (!config_.requested && !config_.compileTimeSwitch)
        return;
    if (!config_.writeLine)
        return;
    // Set before the call because a QCoro task runs at once up to its first wait.
    started_ = true;
    // The returned task is dropped on purpose: the coroutine carries on without it, driven by the
    // event loop.
    runDebugAutoConnectFlow(config_, QPointer<VpnWorkbenchState>(&workbench));
}

}  // namespace tamrel
