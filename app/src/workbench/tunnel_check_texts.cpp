#include "workbench/tunnel_check_texts.h"

#include <QLocale>

namespace tamrel {

namespace {

// Reasons come from outside (the HTTP client, a proxy): shown at most this long.
constexpr qsizetype kReasonLength = 300;

const QString kWhatToTry = QStringLiteral(
    "Check your network, or disconnect and connect again, perhaps through another region.");

// A reason as the end of a sentence of ours, cut to a length that reads.
QString asClause(const QString& reason) {
    QString text = reason.trimmed();
    while (text.endsWith(u'.'))
        text.chop(1);
    if (text.size() > kReasonLength) {
        qsizetype cut = kReasonLength - 1;
        if (text[cut - 1].isHighSurrogate())
            --cut;
        text = text.first(cut).trimmed() + u'…';
    }
    return text.isEmpty() ? QStringLiteral("no reason was given") : text;
}

}  // namespace

QString tunnelCheckingMessage() {
    return QStringLiteral("Checking the VPN server...");
}

std::optional<QString> tunnelCheckStatusMessage(const TunnelCheckPhase& phase) {
    if (std::holds_alternative<TunnelChecking>(phase))
        return tunnelCheckingMessage();
    if (const auto* failed = std::get_if<TunnelNotAnswered>(&phase)) {
        return QStringLiteral("Connected, but the VPN server did not answer: %1. ")
                   .arg(asClause(failed->reason)) +
               kWhatToTry;
    }
    return std::nullopt;
}

std::optional<QString> tunnelRoundTripNote(const TunnelCheckPhase& phase) {
    const auto* answered = std::get_if<TunnelAnswered>(&phase);
    if (answered == nullptr)
        return std::nullopt;
    return QStringLiteral("VPN server answered in %1 ms")
        .arg(QLocale().toString(static_cast<qlonglong>(answered->roundTrip.count())));
}

DesktopNotice tunnelNotAnsweringNotice(const QString& reason) {
    return {QStringLiteral("VPN server not answering"),
            QStringLiteral("Tamrel is connected, but the VPN server did not answer: %1. Apps "
                           "routed through the VPN may not load. ")
                    .arg(asClause(reason)) +
                kWhatToTry};
}

}  // namespace tamrel
