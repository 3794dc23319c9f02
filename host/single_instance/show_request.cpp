#include "single_instance/show_request.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QTimer>

#include "single_instance/local_peer.h"

namespace tamrel::host {
namespace {

const QByteArray kShowRequest = QByteArrayLiteral("show");
const QByteArray kShownAnswer = QByteArrayLiteral("shown");
// Longer than any line of the protocol.
constexpr qint64 kLongestLine = 64;
// A caller that does not finish its request within this is dropped.
constexpr std::chrono::milliseconds kRequestPatience{2000};

void Drop(QLocalSocket& connection) {
    connection.abort();
    connection.deleteLater();
}

int Milliseconds(const QDeadlineTimer& deadline) {
    return static_cast<int>(deadline.remainingTime());
}

}  // namespace

ShowRequestServer::ShowRequestServer(QObject* parent) : QObject(parent) {
    QObject::connect(&server_, &QLocalServer::newConnection, this, &ShowRequestServer::Accept);
}

bool ShowRequestServer::Listen(const QString& name, std::string* error) {
    // A socket file of a Tamrel that was killed would refuse the listen (Linux; nothing to do
    // on Windows, where the pipe went with the process).
    QLocalServer::removeServer(name);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (server_.listen(name)) {
        return true;
    }
    if (error != nullptr) {
        *error = server_.errorString().toStdString();
    }
    return false;
}

void ShowRequestServer::Accept() {
    while (QLocalSocket* connection = server_.nextPendingConnection()) {
        // The folder (Linux) and the pipe's access list (Windows) keep other users out already.
        if (!PeerRunsAsThisUser(connection->socketDescriptor(), LocalPeer::Client)) {
            Drop(*connection);
            continue;
        }
        QObject::connect(connection, &QLocalSocket::disconnected, connection,
                         &QObject::deleteLater);
        QObject::connect(connection, &QLocalSocket::readyRead, connection,
                         [this, connection] { Read(*connection); });
        QTimer::singleShot(kRequestPatience, connection, [connection] { Drop(*connection); });
        Read(*connection);
    }
}

void ShowRequestServer::Read(QLocalSocket& connection) {
    if (!connection.canReadLine()) {
        if (connection.bytesAvailable() > kLongestLine) {
            Drop(connection);
        }
        return;
    }
    if (connection.readLine(kLongestLine).trimmed() != kShowRequest) {
        Drop(connection);
        return;
    }
    if (handler_) {
        handler_();
    }
    connection.write(kShownAnswer + '\n');
    // Ends once the answer is written.
    connection.disconnectFromServer();
}

ShowAnswer AskToShow(const QString& name, std::chrono::milliseconds patience) {
    const QDeadlineTimer deadline(patience);
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(Milliseconds(deadline)) ||
        !PeerRunsAsThisUser(socket.socketDescriptor(), LocalPeer::Server)) {
        return ShowAnswer::NoServer;
    }
    LetPeerTakeForeground(socket.socketDescriptor());
    socket.write(kShowRequest + '\n');
    socket.waitForBytesWritten(Milliseconds(deadline));
    while (!socket.canReadLine()) {
        if (socket.state() != QLocalSocket::ConnectedState) {
            return ShowAnswer::NoServer;
        }
        if (deadline.hasExpired()) {
            return ShowAnswer::Silent;
        }
        socket.waitForReadyRead(Milliseconds(deadline));
    }
    return socket.readLine(kLongestLine).trimmed() == kShownAnswer ? ShowAnswer::Shown
                                                                   : ShowAnswer::NoServer;
}

}  // namespace tamrel::host
