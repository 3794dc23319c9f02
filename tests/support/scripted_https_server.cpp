#include "support/scripted_https_server.h"

#include <QHostAddress>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#include "support/test_certificates.h"

namespace tamrel::test {
namespace {

const HeaderList::value_type* findHeader(const HeaderList& headers, QByteArrayView name) {
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            return &header;
        }
    }
    return nullptr;
}

QByteArray reasonPhrase(int status) {
    static constexpr std::pair<int, const char*> kPhrases[] = {
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {204, "No Content"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {304, "Not Modified"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {409, "Conflict"},
        {422, "Unprocessable Entity"},
        {429, "Too Many Requests"},
        {500, "Internal Server Error"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
    };
    for (const auto& [code, phrase] : kPhrases) {
        if (code == status) {
            return phrase;
        }
    }
    return "Status";
}

// Request head: "METHOD target HTTP/1.x" followed by "Name: value" lines. Returns nothing if
// the head is not HTTP/1.x.
std::optional<RecordedRequest> parseHead(QByteArrayView head) {
    const QList<QByteArray> lines = head.toByteArray().split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || requestLine[0].isEmpty() || requestLine[1].isEmpty() ||
        !requestLine[2].startsWith("HTTP/1.")) {
        return std::nullopt;
    }
    RecordedRequest request;
    request.method = requestLine[0];
    request.target = requestLine[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty()) {
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            return std::nullopt;
        }
        request.headers.append({line.first(colon).trimmed(), line.sliced(colon + 1).trimmed()});
    }
    return request;
}

}  // namespace

ScriptedReply ScriptedReply::json(int status, QByteArray body) {
    return withContentType(status, "application/json", std::move(body));
}

ScriptedReply ScriptedReply::withContentType(int status, QByteArray contentType, QByteArray body) {
    ScriptedReply reply;
    reply.status = status;
    reply.headers.append({"Content-Type", std::move(contentType)});
    reply.body = std::move(body);
    return reply;
}

bool RecordedRequest::hasHeader(QByteArrayView name) const {
    return findHeader(headers, name) != nullptr;
}

QByteArray RecordedRequest::header(QByteArrayView name) const {
    const auto* found = findHeader(headers, name);
    return found != nullptr ? found->second : QByteArray();
}

// Hands every accepted TCP connection to the server before any TLS happens, so failed handshakes
// are counted too.
class ScriptedHttpsServer::Listener final : public QTcpServer {
public:
    explicit Listener(ScriptedHttpsServer& server) : QTcpServer(&server), server_(server) {}

protected:
    void incomingConnection(qintptr descriptor) override { server_.accept(descriptor); }

private:
    ScriptedHttpsServer& server_;
};

// One accepted connection: TLS handshake, one request, one reply, close. The socket and the
// delay timer are children, so nothing outlives the connection.
class ScriptedHttpsServer::Connection final : public QObject {
public:
    Connection(ScriptedHttpsServer& server, qintptr descriptor)
        : QObject(&server),
          server_(server),
          socket_(new QSslSocket(this)),
          timer_(new QTimer(this)) {
        // Registered first: the socket may fail and retire this object before the constructor
        // returns.
        server_.connections_.append(this);
        timer_->setSingleShot(true);
        connect(timer_, &QTimer::timeout, this, [this] { sendReply(); });
        connect(socket_, &QSslSocket::readyRead, this, [this] { readRequest(); });
        connect(socket_, &QSslSocket::disconnected, this, [this] { retire(); });
        connect(socket_, &QSslSocket::errorOccurred, this, [this] { retire(); });
        if (!socket_->setSocketDescriptor(descriptor)) {
            QTimer::singleShot(0, this, [this] { retire(); });
            return;
        }
        socket_->setSslConfiguration(server_.tls_);
        socket_->startServerEncryption();
    }

    // Stops all activity; the caller or the event loop deletes the object afterwards.
    void shutDown() {
        if (closed_) {
            return;
        }
        closed_ = true;
        timer_->stop();
        socket_->disconnect(this);
        socket_->abort();
        server_.connections_.removeOne(this);
    }

private:
    void retire() {
        shutDown();
        deleteLater();
    }

    void readRequest() {
        const QByteArray data = socket_->readAll();
        if (answered_) {
            return;  // one exchange per connection; anything after it is ignored
        }
        buffer_ += data;
        if (!request_) {
            const qsizetype headEnd = buffer_.indexOf("\r\n\r\n");
            if (headEnd < 0) {
                return;
            }
            request_ = parseHead(QByteArrayView(buffer_).first(headEnd));
            bool validLength = true;
            if (request_ && request_->hasHeader("Content-Length")) {
                bodyLength_ = request_->header("Content-Length").toLongLong(&validLength);
            }
            if (!request_ || !validLength || bodyLength_ < 0 ||
                request_->hasHeader("Transfer-Encoding")) {
                answered_ = true;
                reply_ = ScriptedReply::json(400, R"({"error":"malformed_request"})");
                sendReply();
                return;
            }
            buffer_.remove(0, headEnd + 4);
        }
        if (buffer_.size() < bodyLength_) {
            return;
        }
        request_->body = buffer_.first(static_cast<qsizetype>(bodyLength_));
        answered_ = true;
        replyToHead_ = request_->method == "HEAD";
        reply_ = server_.answer(std::move(*request_));
        if (reply_.delay > std::chrono::milliseconds::zero()) {
            timer_->start(reply_.delay);
        } else {
            sendReply();
        }
    }

    void sendReply() {
        QByteArray head =
            "HTTP/1.1 " + QByteArray::number(reply_.status) + ' ' + reasonPhrase(reply_.status);
        head += "\r\n";
        for (const auto& [name, value] : reply_.headers) {
            head += name + ": " + value + "\r\n";
        }
        if (findHeader(reply_.headers, "Content-Length") == nullptr) {
            head += "Content-Length: " + QByteArray::number(reply_.body.size()) + "\r\n";
        }
        if (findHeader(reply_.headers, "Connection") == nullptr) {
            head += "Connection: close\r\n";
        }
        head += "\r\n";
        const QByteArray body = replyToHead_ ? QByteArray() : reply_.body;

        switch (reply_.stall) {
            case ScriptedReply::Stall::AfterHeaders:
                socket_->write(head);
                return;
            case ScriptedReply::Stall::MidBody:
                socket_->write(head + body.first(body.size() / 2));
                return;
            case ScriptedReply::Stall::None:
                unsent_ = head + body;
                connect(socket_, &QSslSocket::encryptedBytesWritten, this, [this] { sendMore(); });
                sendMore();
                return;
        }
    }

    // Hands the socket at most a window of the reply at a time, as a server streaming a large
    // body does. Given a multi-megabyte reply at once, the TLS layer buffers all of it encrypted
    // and copies it out piece by piece; on a small machine that work, not the client under
    // test, was most of the cost of a large transfer.
    void sendMore() {
        constexpr qint64 kWindow = 256 * 1024;
        while (sent_ < unsent_.size() &&
               socket_->bytesToWrite() + socket_->encryptedBytesToWrite() < kWindow) {
            const qsizetype piece = std::min<qsizetype>(kWindow, unsent_.size() - sent_);
            socket_->write(unsent_.constData() + sent_, piece);
            sent_ += piece;
        }
        if (sent_ == unsent_.size() && !disconnecting_) {
            disconnecting_ = true;
            socket_->flush();
            // Closes once the written bytes are out; the disconnected signal then retires this
            // connection.
            socket_->disconnectFromHost();
        }
    }

    ScriptedHttpsServer& server_;
    QSslSocket* socket_;
    QTimer* timer_;
    QByteArray buffer_;
    std::optional<RecordedRequest> request_;
    qint64 bodyLength_ = 0;
    ScriptedReply reply_;
    QByteArray unsent_;
    qsizetype sent_ = 0;
    bool disconnecting_ = false;
    bool answered_ = false;
    bool replyToHead_ = false;
    bool closed_ = false;
};

ScriptedHttpsServer::ScriptedHttpsServer()
    : ScriptedHttpsServer(QList<QSslCertificate>{testCertificates().serverCertificate}) {}

ScriptedHttpsServer::ScriptedHttpsServer(const QList<QSslCertificate>& chain)
    : listener_(new Listener(*this)) {
    tls_ = QSslConfiguration::defaultConfiguration();
    tls_.setLocalCertificateChain(chain);
    tls_.setPrivateKey(testCertificates().serverKey);
    // This server does not authenticate clients; the setting only keeps it from asking them for
    // certificates. Clients under test still verify this server.
    tls_.setPeerVerifyMode(QSslSocket::VerifyNone);
    // The parser speaks HTTP/1.1 only, so a client offering h2 must fall back to it.
    tls_.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});

    if (!listener_->listen(QHostAddress::LocalHost, 0)) {
        throw std::runtime_error("scripted HTTPS server cannot listen on 127.0.0.1: " +
                                 listener_->errorString().toStdString());
    }
}

ScriptedHttpsServer::~ScriptedHttpsServer() {
    listener_->close();
    // Connections still open (stalled or delayed) are torn down here, before the members they
    // refer to are gone.
    const QList<Connection*> open = connections_;
    for (Connection* connection : open) {
        connection->shutDown();
        delete connection;
    }
}

QString ScriptedHttpsServer::baseUrl() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(listener_->serverPort());
}

void ScriptedHttpsServer::enqueue(ScriptedReply reply) {
    script_.append(std::move(reply));
}

void ScriptedHttpsServer::accept(qintptr descriptor) {
    ++connectionCount_;
    new Connection(*this, descriptor);  // owned by this server as a child object
}

void ScriptedHttpsServer::enqueueFor(QByteArray target, ScriptedReply reply) {
    routes_[target].append(std::move(reply));
}

ScriptedReply ScriptedHttpsServer::answer(RecordedRequest request) {
    const QByteArray target = request.target;
    requests_.append(std::move(request));
    if (auto route = routes_.find(target); route != routes_.end() && !route->isEmpty()) {
        return route->takeFirst();
    }
    if (script_.isEmpty()) {
        return ScriptedReply::json(500, R"({"error":"no_scripted_reply"})");
    }
    return script_.takeFirst();
}

}  // namespace tamrel::test
