#include "services/tunnel_probe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <exception>
#include <optional>

#include "foundation/errors.h"

namespace tamrel {

namespace {

QString nothingCameBackWithin(std::chrono::milliseconds timeout) {
    //: Why the VPN server did not answer, as the end of a sentence.
    if (timeout == std::chrono::seconds(1))
        return QCoreApplication::translate("TunnelProbe", "nothing came back within 1 second");
    //: Why the VPN server did not answer, as the end of a sentence; %1 is a number of seconds,
    //: perhaps with a fraction (0.6, 2.5).
    return QCoreApplication::translate("TunnelProbe", "nothing came back within %1 seconds")
        .arg(QLocale().toString(static_cast<double>(timeout.count()) / 1000.0, 'g', 3));
}

// The HTTP client's own text ("Connection closed", "SSL handshake failed: ..."), as the end of
// a sentence.
QString failureReason(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const TamrelException& known) {
        QString text = known.message().trimmed();
        while (text.endsWith(u'.'))
            text.chop(1);
        //: Why the VPN server did not answer, as the end of a sentence, when the HTTP client
        //: gave no reason.
        return text.isEmpty() ? QCoreApplication::translate("TunnelProbe", "the request failed")
                              : text;
    } catch (...) {
        return QCoreApplication::translate("TunnelProbe", "the request failed");
    }
}

}  // namespace

HttpTunnelProbe::HttpTunnelProbe(QUrl target, HttpsOptions options,
                                 std::chrono::milliseconds timeout)
    : target_(std::move(target)), options_(std::move(options)), timeout_(timeout) {
    options_.maxBodyBytes = kMaxBodyBytes;
}

QCoro::Task<TunnelProbeResult> HttpTunnelProbe::check(QString socksHost, quint16 socksPort) {
    HttpsOptions options = options_;
    options.socks5Proxy = Socks5Proxy{std::move(socksHost), socksPort};
    // Named, not a temporary in the co_await: GCC 12 destroys such a temporary twice.
    HttpsRequest request{"GET", target_, {}, std::nullopt};
    QElapsedTimer stopwatch;
    stopwatch.start();
    std::optional<HttpsResponse> response;
    std::exception_ptr failure;
    try {
        response = co_await sendHttps(std::move(request), timeout_, std::move(options));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return TunnelNotAnswered{failureReason(failure)};
    if (!response)
        co_return TunnelNotAnswered{nothingCameBackWithin(timeout_)};
    co_return TunnelAnswered{std::chrono::milliseconds(stopwatch.elapsed())};
}

}  // namespace tamrel
