#pragma once

// An HTTPS server inside the test process that answers each request with the next reply from a
// script and records what it received. It runs on the caller's event loop, so a test drives the
// client under test and this server from the same thread without any blocking.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <chrono>
#include <utility>

namespace tamrel::test {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

struct ScriptedReply {
    enum class Stall {
        None,
        AfterHeaders,  // status line and headers only; the connection then stays open and silent
        MidBody,       // headers and the first half of the body, then silence
    };

    int status = 200;
    HeaderList headers;  // sent as given, in order
    QByteArray body;
    // Wait this long after the request arrived before sending anything.
    std::chrono::milliseconds delay{0};
    Stall stall = Stall::None;

    static ScriptedReply json(int status, QByteArray body);
    static ScriptedReply withContentType(int status, QByteArray contentType, QByteArray body);
};

struct RecordedRequest {
    QByteArray method;
    QByteArray target;  // request target as sent, e.g. "/v1/me"
    HeaderList headers;
    QByteArray body;

    bool hasHeader(QByteArrayView name) const;     // case-insensitive
    QByteArray header(QByteArrayView name) const;  // first value, case-insensitive; empty if absent
};

class ScriptedHttpsServer : public QObject {
public:
    // Listens on 127.0.0.1 at an ephemeral port with testCertificates(); throws
    // std::runtime_error if it cannot listen.
    ScriptedHttpsServer();
    // Presents this chain (leaf first) for the test server's key instead.
    explicit ScriptedHttpsServer(const QList<QSslCertificate>& chain);
    ~ScriptedHttpsServer() override;
    Q_DISABLE_COPY_MOVE(ScriptedHttpsServer)

    QString baseUrl() const;  // "https://127.0.0.1:<port>", no trailing slash

    // Replies are played in order, one per request. A request that finds the script empty gets
    // 500 {"error":"no_scripted_reply"}.
    void enqueue(ScriptedReply reply);
    // For a client that sends requests concurrently: replies for one request target (e.g.
    // "/v1/me"), played in order to requests for exactly that target, before the shared script.
    void enqueueFor(QByteArray target, ScriptedReply reply);
    const QList<RecordedRequest>& requests() const { return requests_; }
    int connectionCount() const { return connectionCount_; }  // TCP connections accepted so far

private:
    class Listener;
    class Connection;

    void accept(qintptr descriptor);
    ScriptedReply answer(RecordedRequest request);

    Listener* listener_;
    QSslConfiguration tls_;
    QList<ScriptedReply> script_;
    QMap<QByteArray, QList<ScriptedReply>> routes_;
    QList<RecordedRequest> requests_;
    QList<Connection*> connections_;
    int connectionCount_ = 0;
};

}  // namespace tamrel::test
