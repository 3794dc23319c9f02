#pragma once

// The accounts the users card shows: the page's list narrowed by the filter. A small list is
// matched at once; a large one on a worker thread, so that typing never holds up the window,
// and its result is taken only if the list and the filter are still the ones it was for.

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <memory>

#include "models/account_session.h"

namespace tamrel::ui {

class FilteredUsers : public QObject {
    Q_OBJECT
public:
    // From this many accounts on, a filter is matched on a worker thread.
    static constexpr qsizetype kWorkerThreshold = 2000;

    explicit FilteredUsers(QObject* parent = nullptr);

    // Each starts a new match when it changes anything; until that match is done, shown()
    // keeps the last result.
    void setUsers(const QList<AccountUser>& users);
    void setFilter(const QString& typed);

    const QList<AccountUser>& users() const { return users_; }
    // The filter as it counts (filterTextOf what was typed).
    const QString& filter() const { return filter_; }

    // The accounts to show and the filter they were matched with.
    const QList<AccountUser>& shown() const { return shown_; }
    const QString& shownFilter() const { return shownFilter_; }
    // A match runs on a worker: shown() is for an earlier list or filter.
    bool isMatching() const { return matching_; }

    // Where the matches run: a thread of their own, one match at a time. Not the application's
    // shared pool, whose threads also paint large images for the UI thread while it waits.
    QThreadPool& workers() { return workers_; }

signals:
    // shown() holds a new result.
    void shownChanged();

private:
    void match();
    QCoro::Task<> matchOnWorker(quint64 generation);
    void show(QList<AccountUser> users, QString filter);

    QThreadPool workers_;
    QList<AccountUser> users_;
    QString filter_;
    QList<AccountUser> shown_;
    QString shownFilter_;
    // Counts the matches started; a result whose number is not the latest is dropped. The
    // workers read the latest number too.
    quint64 generation_ = 0;
    std::shared_ptr<std::atomic<quint64>> latest_ = std::make_shared<std::atomic<quint64>>(0);
    bool matching_ = false;
};

}  // namespace tamrel::ui
