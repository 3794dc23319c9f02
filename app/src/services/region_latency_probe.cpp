#include "services/region_latency_probe.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>

namespace tamrel {

QCoro::Task<RegionLatency> TcpRegionLatencyProbe::measure(QString address, quint16 port) {
    QTcpSocket socket;
    QElapsedTimer stopwatch;
    RegionLatency latency;
    // One timer ends the wait whichever comes first: the connection, a failure or the timeout.
    // It only ever fires from the event loop, so an outcome reported during connectToHost is
    // not lost before the wait begins.
    QTimer outcome;
    outcome.setSingleShot(true);
    QObject::connect(&socket, &QAbstractSocket::hostFound, &outcome,
                     [&stopwatch] { stopwatch.restart(); });
    QObject::connect(&socket, &QAbstractSocket::connected, &outcome, [&] {
        latency = std::chrono::milliseconds(stopwatch.elapsed());
        outcome.start(0);
    });
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &outcome,
                     [&outcome] { outcome.start(0); });
    outcome.start(timeout_);
    stopwatch.start();
    socket.connectToHost(address, port);
    co_await qCoro(outcome).waitForTimeout();
    socket.abort();
    co_return latency;
}

}  // namespace tamrel
