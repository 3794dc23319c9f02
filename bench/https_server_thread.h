#pragma once

// The tests' HTTPS server on a thread of its own, so its TLS work neither counts as the
// client's time nor stalls the client's event loop.

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <memory>

#include "support/scripted_https_server.h"

namespace tamrel::bench {

class HttpsServerThread {
public:
    HttpsServerThread() {
        thread_.start();
        context_.moveToThread(&thread_);
        onServerThread([this] { server_ = std::make_unique<test::ScriptedHttpsServer>(); });
    }
    ~HttpsServerThread() {
        onServerThread([this] { server_.reset(); });
        thread_.quit();
        thread_.wait();
    }
    HttpsServerThread(const HttpsServerThread&) = delete;
    HttpsServerThread& operator=(const HttpsServerThread&) = delete;

    QString baseUrl() {
        QString url;
        onServerThread([&] { url = server_->baseUrl(); });
        return url;
    }
    void enqueue(const QByteArray& body) {
        onServerThread([&] { server_->enqueue(test::ScriptedReply::json(200, body)); });
    }

private:
    template <typename Work>
    void onServerThread(Work work) {
        QMetaObject::invokeMethod(&context_, work, Qt::BlockingQueuedConnection);
    }

    QThread thread_;
    QObject context_;
    std::unique_ptr<test::ScriptedHttpsServer> server_;
};

}  // namespace tamrel::bench
