#include "workbench/local_port_settings.h"

#include <QCoreApplication>

namespace tamrel {

namespace {

// A typed text is quoted in the refusal up to this many characters.
constexpr qsizetype kQuotedCharacters = 12;

// The port `text` names, or nothing when it is not a whole number within the ports a record
// holds.
std::optional<qint64> portOf(const QString& text) {
    // More digits than any port has would only overflow.
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const qint64 port = text.toLongLong();
    if (port < kLowestLocalSocksPort || port > kHighestLocalSocksPort)
        return std::nullopt;
    return port;
}

QString refusal(const QString& typed) {
    // Port numbers, not quantities: written without group separators.
    const QString lowest = QString::number(kLowestLocalSocksPort);
    const QString highest = QString::number(kHighestLocalSocksPort);
    if (typed.isEmpty()) {
        //: %1 and %2 are the lowest and the highest port that can be entered.
        return QCoreApplication::translate(
                   "LocalPortSettings",
                   "Enter a local port from %1 to %2 (Tamrel also uses the port after it).")
            .arg(lowest, highest);
    }
    const QString quoted = typed.size() > kQuotedCharacters
                               ? typed.first(kQuotedCharacters) + QStringLiteral("…")
                               : typed;
    //: %1 is what the user typed; %2 and %3 are the lowest and the highest port that can be
    //: entered.
    return QCoreApplication::translate("LocalPortSettings",
                                       "“%1” is not a port Tamrel can use; enter one from %2 to "
                                       "%3 (Tamrel also uses the port after it).")
        .arg(quoted, lowest, highest);
}

}  // namespace

LocalPortSettings::LocalPortSettings(VpnWorkbenchState& workbench, QObject* parent)
    : StoredSetting(workbench, parent) {}

QCoro::Task<> LocalPortSettings::change(QString typed) {
    const std::optional<qint64> port = portOf(typed.trimmed());
    if (!port || *port == workbench().state().draft.localSocksPort()) {
        settle(port ? std::nullopt : std::optional(refusal(typed.simplified())));
        co_return;
    }
    // Named, not a lambda made into the awaited call's argument: GCC 12 destroys such a
    // temporary twice.
    const VpnWorkbenchState::DraftChange change = [port](const VpnDraft& draft) {
        return draft.copyWith({.localSocksPort = *port});
    };
    //: %1 is why the port could not be stored: a sentence or two.
    co_await store(change, tr("Tamrel could not store the port, so nothing changed. %1"));
}

}  // namespace tamrel
