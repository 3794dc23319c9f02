#include "services/https_exchange.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QTimer>
#include <memory>

#include "errors.h"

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

QSslConfiguration tlsConfiguration(const HttpsOptions& options) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (!options.extraCaCertificates.isEmpty()) {
        // Setting a CA list turns off Qt's on-demand loading of the system roots, so the
        // system's certificates are listed explicitly (read once per process).
        static const QList<QSslCertificate> systemCertificates =
            QSslConfiguration::systemCaCertificates();
        configuration.setCaCertificates(systemCertificates + options.extraCaCertificates);
    }
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return configuration;
}

QString bodyTooLargeMessage(qint64 limit) {
    return QStringLiteral("The server's reply is larger than %1 MiB and was refused.")
        .arg(limit / (1024 * 1024));
}

}  // namespace

QList<QSslCertificate> loadExtraCaCertificates(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ArgumentException(QStringLiteral("The trusted CA file \"%1\" cannot be read: %2.")
                                    .arg(path, file.errorString()),
                                QStringLiteral("caFile"), path);
    }
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (certificates.isEmpty()) {
        throw ArgumentException(
            QStringLiteral("The trusted CA file \"%1\" holds no PEM certificate.").arg(path),
            QStringLiteral("caFile"), path);
    }
    return certificates;
}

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
    QNetworkRequest networkRequest(request.url);
    for (const auto& [name, value] : request.headers) {
        networkRequest.setRawHeader(name, value);
    }
    // Redirects are not followed: the service never sends one, and a bearer token must not
    // travel anywhere else. A 3xx reply is handled like any other status.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setSslConfiguration(tlsConfiguration(options));

    QNetworkReply* reply =
        request.body ? manager->sendCustomRequest(networkRequest, request.method, *request.body)
                     : manager->sendCustomRequest(networkRequest, request.method);

    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        bool known = false;
        const qint64 declared =
            reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && declared > options.maxBodyBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        body += reply->readAll();
        if (body.size() > options.maxBodyBytes) {
            tooLarge = true;
            reply->abort();
        }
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
        throw NetworkException(reply->errorString());
    }
    body += reply->readAll();
    if (body.size() > options.maxBodyBytes) {
        throw NetworkException(bodyTooLargeMessage(options.maxBodyBytes));
    }

    HttpsResponse response;
    response.status = status.toInt();
    response.contentType = reply->rawHeader("Content-Type");
    response.body = std::move(body);
    co_return response;
}

QString decodeBodyText(const QByteArray& body, const QByteArray& contentType) {
    QByteArray mimeType;
    QByteArray charset;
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
        charset = parameter.mid(equals + 1).trimmed();
        if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"')) {
            charset = charset.mid(1, charset.size() - 2);
        }
    }

    std::optional<QStringDecoder> decoder;
    if (!charset.isEmpty()) {
        // Stateless: a sequence cut off at the end of the body is an error, not kept for later.
        QStringDecoder named(charset.constData(), QStringConverter::Flag::Stateless);
        if (named.isValid()) {
            decoder.emplace(std::move(named));
        }
    } else if (mimeType == "application/json") {
        decoder.emplace(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    }
    if (!decoder) {
        return QString::fromLatin1(body);
    }
    QString text = decoder->decode(body);
    if (decoder->hasError()) {
        throw FormatException(QStringLiteral("The server's reply is not valid %1 text.")
                                  .arg(QString::fromLatin1(charset.isEmpty() ? "UTF-8" : charset)));
    }
    return text;
}

}  // namespace tamrel
