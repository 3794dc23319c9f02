#pragma once

// The one request a later start makes of the running Tamrel of the session: show your window.
// One line each way over a local socket that only this user can reach: "show", answered with
// "shown" once the window was asked to come to the front. The running Tamrel answers on its UI
// thread, so an answer also says that its event loop runs; one whose loop hangs takes the
// request (the system queues the connection) and never answers.

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <string>

class QLocalSocket;

namespace tamrel::host {

class ShowRequestServer : public QObject {
public:
    explicit ShowRequestServer(QObject* parent = nullptr);

    // Listens on `name` (InstanceNames::server) for this user only, in place of whatever a
    // process that has ended left there: call it only while holding the session's lock. On
    // failure `error` (when given) says why.
    bool Listen(const QString& name, std::string* error);
    // Runs on this thread for each request, before its answer; requests before it is set are
    // answered all the same.
    void SetHandler(std::function<void()> handler) { handler_ = std::move(handler); }

private:
    void Accept();
    void Read(QLocalSocket& connection);

    QLocalServer server_;
    std::function<void()> handler_;
};

enum class ShowAnswer {
    Shown,     // the running Tamrel answered
    NoServer,  // nothing of this user listens there, or it went before it answered
    Silent,    // it took the request and did not answer within the patience given
};

// Asks the Tamrel listening on `name` to show its window; blocks this thread for at most
// `patience`.
ShowAnswer AskToShow(const QString& name, std::chrono::milliseconds patience);

}  // namespace tamrel::host
