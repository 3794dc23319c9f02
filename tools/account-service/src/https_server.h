#pragma once

// The TLS listener: Qt's QSslServer accepts and handshakes, each connection carries exactly
// one request, and a connection that does not deliver a complete request in time is dropped.

#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>
#include <QSslServer>
#include <chrono>
#include <functional>

#include "http_message.h"

class QSslSocket;

namespace tamrel::account_service {

struct HttpsServerOptions {
    HttpLimits limits{};
    // From the end of the TLS handshake to a complete request.
    std::chrono::milliseconds requestDeadline{10000};
    int maxOpenConnections = 64;
    // One line per request on stderr: method, path without query, status. Never headers or
    // bodies, which carry tokens and passwords.
    bool logRequests = false;
};

class HttpsServer : public QObject {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    HttpsServer(const QSslConfiguration& tls, Handler handler, HttpsServerOptions options = {},
                QObject* parent = nullptr);

    // Port 0 picks a free one; see port().
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return server_.serverPort(); }
    QString errorString() const { return server_.errorString(); }

private:
    void acceptPending();
    void serve(QSslSocket* socket);
    HttpResponse answer(const HttpRequest& request);

    QSslServer server_;
    Handler handler_;
    HttpsServerOptions options_;
    int openConnections_ = 0;
};

}  // namespace tamrel::account_service
