#include "services/https_exchange.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QStringDecoder>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/errors.h"

namespace tamrel {
namespace {

// Errors that Qt reports for a reply that did arrive with an HTTP error status. Such replies
// are answers of the service, not transport failures; their body decides what happens.
bool isHttpStatusError(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::ContentAccessDenied:
        case QNetworkReply::ContentOperationNotPermittedError:
        case QNetworkReply::ContentNotFoundError:
        case QNetworkReply::AuthenticationRequiredError:
        case QNetworkReply::ContentReSendError:
        case QNetworkReply::ContentConflictError:
        case QNetworkReply::ContentGoneError:
        case QNetworkReply::UnknownContentError:
        case QNetworkReply::ProtocolInvalidOperationError:
        case QNetworkReply::InternalServerError:
        case QNetworkReply::OperationNotImplementedError:
        case QNetworkReply::ServiceUnavailableError:
        case QNetworkReply::UnknownServerError:
            return true;
        default:
            return false;
    }
}

// The errors of a chain that Qt found no trusted CA for among the system's: the issuer of a
// certificate is nowhere to be found, the server sent its own root (or a self-signed leaf), or
// the root it leads to is not trusted. Nothing else says that a chain lacks only trust.
bool isUntrustedChainError(const QSslError& error) {
    switch (error.error()) {
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::CertificateUntrusted:
            return true;
        default:
            return false;
    }
}

// The system's CAs stay Qt's to load when a handshake needs them (listing any CA in the
// request's configuration would make Qt read and keep the whole system list). A chain that
// only lacks trust is accepted when the extra CAs vouch for it; every other error, and a chain
// they do not vouch for, still fails the request. Connected directly: the errors must be
// waived before the handshake goes on.
void acceptChainsOfExtraCas(QNetworkReply* reply, const ExtraCaTrust& trust, const QString& host) {
    QObject::connect(
        reply, &QNetworkReply::sslErrors, reply,
        [reply, trust, host](const QList<QSslError>& errors) {
            if (errors.isEmpty() ||
                !std::all_of(errors.begin(), errors.end(), isUntrustedChainError)) {
                return;
            }
            QList<QByteArray> chain;
            for (const QSslCertificate& certificate :
                 reply->sslConfiguration().peerCertificateChain()) {
                chain.append(certificate.toDer());
            }
            if (trust.vouchesFor(chain, host)) {
                reply->ignoreSslErrors(errors);
            }
        },
        Qt::DirectConnection);
}

// Qt's default TLS configuration, made once per process on a worker thread: the first use of
// TLS loads Qt's TLS plugin and libssl, starts OpenSSL and looks over the system's CA folders,
// 10 ms and more that the UI thread would otherwise spend at a stretch right after the window's
// first frame. Requests that come while it is made wait for the same one.
QFuture<QSslConfiguration> defaultTlsConfiguration() {
    static const QFuture<QSslConfiguration> made =
        QtConcurrent::run([] { return QSslConfiguration::defaultConfiguration(); });
    return made;
}

// Qt's text for a failure it knows nothing of, in Qt's own translation; not a literal in the
// call, so that it stays out of this program's texts for translators.
constexpr const char* kQtUnknownError = "Unknown error";

// The HTTP client's text for a failure, or ours where its text says nothing: a connection that
// a proxy or server closed before any answer leaves Qt with no more than "Unknown error".
QString transportFailureText(const QNetworkReply& reply) {
    const QString text = reply.errorString();
    if (text.trimmed().isEmpty() || text == QIODevice::tr(kQtUnknownError))
        return QCoreApplication::translate("HttpsExchange",
                                           "The connection ended without an answer.");
    return text;
}

QString bodyTooLargeMessage(qint64 limit) {
    return QCoreApplication::translate("HttpsExchange",
                                       "The server's reply is larger than %L1 MiB and was refused.")
        .arg(limit / (1024 * 1024));
}

}  // namespace

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QUrl requireSecureServiceUrl(const QString& text, const QString& what) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        throw ArgumentException(
            QStringLiteral("The %1 \"%2\" is not a valid web address.").arg(what, text),
            QStringLiteral("url"), text);
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) {
        return url;
    }
    if (scheme == QLatin1String("http") && isLoopbackHost(url.host())) {
        return url;
    }
    throw ArgumentException(QStringLiteral("The %1 must start with https:// (plain http:// is "
                                           "accepted only for this computer's loopback address).")
                                .arg(what),
                            QStringLiteral("url"), text);
}

QCoro::Task<std::optional<HttpsResponse>> sendHttps(HttpsRequest request,
                                                    std::chrono::milliseconds timeout,
                                                    HttpsOptions options) {
    bool timedOut = false;
    bool tooLarge = false;
    QByteArray body;

    auto manager = std::make_unique<QNetworkAccessManager>();
    if (options.socks5Proxy) {
        // Qt hands a name to a SOCKS5 proxy unresolved: the far end of the entry resolves it.
        manager->setProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, options.socks5Proxy->host,
                                        options.socks5Proxy->port));
    }
    QNetworkRequest networkRequest(request.url);
    for (const auto& [name, value] : request.headers) {
        networkRequest.setRawHeader(name, value);
    }
    // Redirects are not followed: the service never sends one, and a bearer token must not
    // travel anywhere else. A 3xx reply is handled like any other status.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::ManualRedirectPolicy);
    QSslConfiguration tls = co_await defaultTlsConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    networkRequest.setSslConfiguration(tls);

    QNetworkReply* reply =
        request.body ? manager->sendCustomRequest(networkRequest, request.method, *request.body)
                     : manager->sendCustomRequest(networkRequest, request.method);
    if (!options.extraCaTrust.isEmpty()) {
        acceptChainsOfExtraCas(reply, options.extraCaTrust, request.url.host());
    }

    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        bool known = false;
        const qint64 declared =
            reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && declared > options.maxBodyBytes) {
            tooLarge = true;
            reply->abort();
        } else if (known && body.isEmpty()) {
            // The body grows into one buffer instead of being copied on from smaller ones.
            body.reserve(static_cast<qsizetype>(declared));
        }
    });
    // Straight into the body: no buffer of its own for each piece that arrives.
    const auto readAvailable = [&] {
        const qint64 available = reply->bytesAvailable();
        if (available <= 0) {
            return;
        }
        const qsizetype start = body.size();
        body.resize(start + static_cast<qsizetype>(available));
        const qint64 read = reply->read(body.data() + start, available);
        body.resize(start + static_cast<qsizetype>(std::max<qint64>(read, 0)));
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (body.size() + reply->bytesAvailable() > options.maxBodyBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        readAvailable();
    });

    // A total deadline, not an inactivity timeout: a server that trickles bytes must not keep
    // the request alive.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        timedOut = true;
        reply->abort();
    });
    deadline.start(timeout);

    if (!reply->isFinished()) {
        co_await qCoro(reply, &QNetworkReply::finished);
    }
    deadline.stop();
    // finished() may have been emitted from inside the reply's own code (abort()); leave that
    // call stack before the manager and its reply are destroyed.
    co_await QCoro::sleepFor(std::chrono::milliseconds{0});

    if (timedOut) {
        co_return std::nullopt;
    }
    if (tooLarge) {
        throw NetworkException(bodyTooLargeMessage(options.maxBodyBytes));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (!status.isValid() || (error != QNetworkReply::NoError && !isHttpStatusError(error))) {
        throw NetworkException(transportFailureText(*reply));
    }
    if (body.size() + reply->bytesAvailable() > options.maxBodyBytes) {
        throw NetworkException(bodyTooLargeMessage(options.maxBodyBytes));
    }
    readAvailable();

    HttpsResponse response;
    response.status = status.toInt();
    response.contentType = reply->rawHeader("Content-Type");
    response.body = std::move(body);
    co_return response;
}

namespace {

// How a body is to be decoded, from its Content-Type.
struct BodyCharset {
    QByteArray charset;                     // as named, empty when not
    std::optional<QStringDecoder> decoder;  // nothing: ISO-8859-1
};

BodyCharset bodyCharset(const QByteArray& contentType) {
    QByteArray mimeType;
    BodyCharset found;
    const QList<QByteArray> parts = contentType.split(';');
    if (!parts.isEmpty()) {
        mimeType = parts.first().trimmed().toLower();
    }
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset") {
            continue;
        }
        found.charset = parameter.mid(equals + 1).trimmed();
        if (found.charset.size() >= 2 && found.charset.startsWith('"') &&
            found.charset.endsWith('"')) {
            found.charset = found.charset.mid(1, found.charset.size() - 2);
        }
    }

    if (!found.charset.isEmpty()) {
        // Stateless: a sequence cut off at the end of the body is an error, not kept for later.
        QStringDecoder named(found.charset.constData(), QStringConverter::Flag::Stateless);
        if (named.isValid()) {
            found.decoder.emplace(std::move(named));
        }
    } else if (mimeType == "application/json") {
        found.decoder.emplace(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    }
    return found;
}

bool isAscii(const QByteArray& bytes) {
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    quint64 any = 0;
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        any |= word;
    }
    for (; p != end; ++p) {
        any |= static_cast<unsigned char>(*p);
    }
    return (any & 0x8080808080808080) == 0;
}

// Whether the decoder turns every ASCII byte into the same character.
bool keepsAscii(const BodyCharset& charset) {
    if (!charset.decoder) {
        return true;
    }
    // QStringDecoder decodes a name that the built-in converters know with them.
    const std::optional<QStringConverter::Encoding> encoding =
        QStringConverter::encodingForName(charset.charset.constData());
    return charset.charset.isEmpty() || (encoding && (*encoding == QStringConverter::Utf8 ||
                                                      *encoding == QStringConverter::Latin1));
}

QString decodeWith(BodyCharset& charset, const QByteArray& body) {
    if (!charset.decoder) {
        return QString::fromLatin1(body);
    }
    QString text = charset.decoder->decode(body);
    if (charset.decoder->hasError()) {
        throw FormatException(
            //: %1 names a character set: UTF-8, ISO-8859-1.
            QCoreApplication::translate("HttpsExchange", "The server's reply is not valid %1 text.")
                .arg(QString::fromLatin1(charset.charset.isEmpty() ? "UTF-8" : charset.charset)));
    }
    return text;
}

}  // namespace

QString decodeBodyText(const QByteArray& body, const QByteArray& contentType) {
    BodyCharset charset = bodyCharset(contentType);
    return decodeWith(charset, body);
}

QByteArray decodeBodyUtf8(const QByteArray& body, const QByteArray& contentType) {
    BodyCharset charset = bodyCharset(contentType);
    if (keepsAscii(charset) && isAscii(body)) {
        return body;
    }
    return decodeWith(charset, body).toUtf8();
}

}  // namespace tamrel
