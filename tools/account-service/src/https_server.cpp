/*
 * Accepts TLS connections, feeds the received bytes to a request parser, and writes back one
 * response before closing. A socket goes from acceptPending to serve, which gives it a deadline
 * timer and its own parser. A complete request goes through answer to the handler, while a refused
 * one gets a JSON error built by plainError. The handler runs synchronously on the event loop, so
 * a slow one holds up the other connections. The count of open connections is shared between
 * sockets and falls only when a socket object is destroyed.
 */
#include "https_server.h"

#include <QSslSocket>
#include <QTimer>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

namespace tamrel::account_service {
namespace {

HttpResponse plainError(int status, const std::string& code, const std::string& message) {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["error"] = code;
    body["message"] = message;
    return {status, {{"Content-Type", "application/json; charset=utf-8"}}, body.dump()};
}

// Maps the parser's failure status to the error code in the JSON body; a status without its own
// case, such as 400, becomes "bad_request".
std::string failureCode(int status) {
    switch (status) {
        case 413:
            return "payload_too_large";
        case 431:
            return "header_too_large";
        case 501:
            return "not_implemented";
        case 505:
            return "http_version_not_supported";
        default:
            return "bad_request";
    }
}

}  // namespace

HttpsServer::HttpsServer(const QSslConfiguration& tls, Handler handler, HttpsServerOptions options,
                         QObject* parent)
    : QObject(parent), server_(this), handler_(std::move(handler)), options_(options) {
    server_.setSslConfiguration(tls);
    server_.setHandshakeTimeout(static_cast<int>(options_.requestDeadline.count()));
    server_.setMaxPendingConnections(options_.maxOpenConnections);
    // Sockets become pending only after their handshake succeeded.
    QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, this,
                     [this] { acceptPending(); });
}

bool HttpsServer::listen(const QHostAddress& address, quint16 port) {
    return server_.listen(address, port);
}

void HttpsServer::acceptPending() {
    while (server_.hasPendingConnections()) {
        auto* socket = qobject_cast<QSslSocket*>(server_.nextPendingConnection());
        if (socket != nullptr) {
            serve(socket);
        }
    }
}

void HttpsServer::serve(QSslSocket* socket) {
    // With the default limit of 64, the 65th simultaneous connection is aborted. It is not
    // counted, and it needs its own deleteLater because the disconnected handler is not attached
    // yet.
    if (openConnections_ >= options_.maxOpenConnections) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++openConnections_;
    QObject::connect(socket, &QObject::destroyed, this, [this] { --openConnections_; });
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);

    // The timer is a child of the socket, so it goes away with it. It is not restarted when bytes
    // arrive, so a client sending slowly gains no extra time.
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    deadline->start(options_.requestDeadline);

    // The connected lambda shares ownership of the parser, which keeps partial input between
    // readyRead signals until the socket is destroyed.
    auto parser = std::make_shared<HttpRequestParser>(options_.limits);
    auto onReadable = [this, socket, parser, deadline] {
        if (parser->state() != HttpRequestParser::State::Incomplete) {
            socket->readAll();  // one request per connection; the rest is ignored
            return;
        }
        const QByteArray bytes = socket->readAll();
        const auto state = parser->feed(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (state == HttpRequestParser::State::Incomplete) {
            return;
        }
        HttpResponse response =
            state == HttpRequestParser::State::Complete
                ? answer(parser->request())
                : plainError(parser->failureStatus(), failureCode(parser->failureStatus()),
                             parser->failureMessage());
        if (state == HttpRequestParser::State::Failed && options_.logRequests) {
            std::cerr << "refused a malformed request: " << response.status << '\n';
        }
        // Stopped here so that the timeout cannot abort the socket while the response is still
        // being sent.
        deadline->stop();
        const std::string text = serializeResponse(response);
        socket->write(text.data(), static_cast<qint64>(text.size()));
        // Closes only after the queued bytes are written; abort would discard them.
        socket->disconnectFromHost();
    };
    QObject::connect(socket, &QIODevice::readyRead, socket, onReadable);
    // Bytes that arrived before readyRead was connected raise no new signal, so they are handled
    // by a direct call.
    if (socket->bytesAvailable() > 0) {
        onReadable();
    }
}

HttpResponse HttpsServer::answer(const HttpRequest& request) {
    HttpResponse response;
    try {
        response = handler_(request);
    } catch (const std::exception& error) {
        // Internal failures (database, crypto) are logged here and answered without detail.
        std::cerr << "internal error on " << request.method << ' ' << request.path << ": "
                  << error.what() << '\n';
        response = plainError(500, "internal_error", "The service failed to handle the request.");
    }
    if (options_.logRequests) {
        std::cerr << request.method << ' ' << request.path << ' ' << response.status << '\n';
    }
    return response;
}

}  // namespace tamrel::account_service
