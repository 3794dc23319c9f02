#include "workbench/tunnel_check_texts.h"

#include <QCoreApplication>

namespace tamrel {

namespace {

// Reasons come from outside (the HTTP client, a proxy): shown at most this long.
constexpr qsizetype kReasonLength = 300;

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
    //: Stands for a reason, as the end of a sentence, when none was given.
    return text.isEmpty() ? QCoreApplication::translate("TunnelCheckTexts", "no reason was given")
                          : text;
}

}  // namespace

QString tunnelCheckingMessage() {
    return QCoreApplication::translate("TunnelCheckTexts", "Checking the VPN server...");
}

std::optional<QString> tunnelCheckStatusMessage(const TunnelCheckPhase& phase) {
    if (std::holds_alternative<TunnelChecking>(phase))
        return tunnelCheckingMessage();
    if (const auto* failed = std::get_if<TunnelNotAnswered>(&phase)) {
        //: %1 is the reason, as the end of the sentence.
        return QCoreApplication::translate(
                   "TunnelCheckTexts",
                   "Connected, but the VPN server did not answer: %1. Check your network, or "
                   "disconnect and connect again, perhaps through another region.")
            .arg(asClause(failed->reason));
    }
    return std::nullopt;
}

std::optional<QString> tunnelRoundTripNote(const TunnelCheckPhase& phase) {
    const auto* answered = std::get_if<TunnelAnswered>(&phase);
    if (answered == nullptr)
        return std::nullopt;
    return QCoreApplication::translate("TunnelCheckTexts", "VPN server answered in %L1 ms")
        .arg(static_cast<qlonglong>(answered->roundTrip.count()));
}

DesktopNotice tunnelNotAnsweringNotice(const QString& reason) {
    //: The title of a desktop notice.
    return {QCoreApplication::translate("TunnelCheckTexts", "VPN server not answering"),
            //: %1 is the reason, as the end of the sentence.
            QCoreApplication::translate(
                "TunnelCheckTexts",
                "Tamrel is connected, but the VPN server did not answer: %1. Apps routed through "
                "the VPN may not load. Check your network, or disconnect and connect again, "
                "perhaps through another region.")
                .arg(asClause(reason))};
}

}  // namespace tamrel
