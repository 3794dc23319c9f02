#pragma once

// One HTTPS request/response exchange, shared by every client of the account service and by the
// check through the tunnel. Each exchange owns its own network access manager (nothing is pooled
// between requests), runs under a total deadline that covers connecting, headers and the whole
// body, and refuses bodies beyond a size cap instead of buffering them without bound.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>
#include <utility>

#include "services/extra_ca_trust.h"

namespace tamrel {

inline constexpr qint64 kMaxReplyBodyBytes = 16 * 1024 * 1024;

// A local SOCKS5 entry that a request goes out through. No credentials are ever sent to it.
struct Socks5Proxy {
    QString host;
    quint16 port = 0;
};

// TLS trust, limits and route of a service client. Certificate verification is always on; the
// extra CAs are trusted in addition to the system's (for a private or development service).
struct HttpsOptions {
    ExtraCaTrust extraCaTrust;
    qint64 maxBodyBytes = kMaxReplyBodyBytes;
    // Out through this entry, which resolves the name itself; none: the application's own route.
    std::optional<Socks5Proxy> socks5Proxy{};
};

// True for 127.0.0.0/8, ::1 and "localhost".
bool isLoopbackHost(const QString& host);

// Parses a service address and checks that it is https, or http on a loopback host (local
// development). `what` names the address in the error ("account service address").
QUrl requireSecureServiceUrl(const QString& text, const QString& what);

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

struct HttpsRequest {
    QByteArray method;  // "GET" or "POST"
    QUrl url;
    HttpHeaders headers;
    std::optional<QByteArray> body;
};

struct HttpsResponse {
    int status = 0;
    QByteArray contentType;  // the Content-Type header as received, empty when absent
    QByteArray body;
};

// Performs the exchange. Returns nullopt when no complete reply arrived within `timeout` (the
// request has then been abandoned). Raises NetworkException for transport failures (with the
// HTTP client's text) and for a body larger than the cap.
QCoro::Task<std::optional<HttpsResponse>> sendHttps(HttpsRequest request,
                                                    std::chrono::milliseconds timeout,
                                                    HttpsOptions options);

// Decodes a body by its Content-Type: the named charset; UTF-8 for application/json without
// one; ISO-8859-1 otherwise (and for a charset we do not know). Malformed text raises
// FormatException.
QString decodeBodyText(const QByteArray& body, const QByteArray& contentType);

// The UTF-8 of decodeBodyText(body, contentType), with its errors. A body of ASCII in a
// character set that keeps ASCII as it is (UTF-8, ISO-8859-1) is returned without a copy.
QByteArray decodeBodyUtf8(const QByteArray& body, const QByteArray& contentType);

}  // namespace tamrel
