// The second floor of the start-up benchmark: the least Tamrel must do at every start, done with
// Qt alone. The empty window of bench/window_startup/empty_window.cpp with a line of text in it,
// which fetches --https=URL once over HTTPS after its first frame (Tamrel fetches the whitelist
// at every start), trusting the certificates of --ca=FILE as well.

#include <QApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

#include "first_frame.h"
#include "startup_trace.h"

namespace {

QString option(const QString& name) {
    const QString prefix = QStringLiteral("--%1=").arg(name);
    for (const QString& argument : QCoreApplication::arguments()) {
        if (argument.startsWith(prefix)) {
            return argument.mid(prefix.size());
        }
    }
    return {};
}

void fetchOnce(QNetworkAccessManager& network, const QUrl& url, const QString& caFile) {
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(QSslCertificate::fromPath(caFile));
    request.setSslConfiguration(tls);
    QNetworkReply* reply = network.get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply] {
        if (reply->error() != QNetworkReply::NoError) {
            std::fprintf(stderr, "text_and_https_window: the request failed: %s\n",
                         qPrintable(reply->errorString()));
        }
        reply->deleteLater();
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Text and HTTPS window"));
    window.setGeometry(10, 10, 1280, 720);
    auto* layout = new QVBoxLayout(&window);
    auto* text = new QLabel(QStringLiteral("Sign in to connect."));
    text->setFont(QFont(QStringLiteral("Roboto"), 14));
    layout->addWidget(text);
    window.winId();  // makes the native window, hidden, as the host does
    // Once the first frame is on screen, as Tamrel's requests come after it. Asked for before
    // the timing line, which then (asked for later, run earlier) tells the frame's moment.
    QNetworkAccessManager network;
    const QUrl url(option(QStringLiteral("https")));
    const QString caFile = option(QStringLiteral("ca"));
    tamrel::host::RunAfterFirstFrame(*window.windowHandle(), &network,
                                     [&network, url, caFile] { fetchOnce(network, url, caFile); });
    tamrel::host::InstallStartupTrace(window);
    window.show();
    return QApplication::exec();
}
