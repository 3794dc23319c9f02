#include "ui/admin/filtered_users.h"

#include <QPointer>
#include <utility>

#include "foundation/run_on_worker.h"
#include "ui/admin/user_email_filter.h"

namespace tamrel::ui {

FilteredUsers::FilteredUsers(QObject* parent) : QObject(parent) {
    workers_.setMaxThreadCount(1);
}

void FilteredUsers::setUsers(const QList<AccountUser>& users) {
    // A list read again unchanged (the page rebuilds on every resize) shares its items.
    if (users == users_) {
        return;
    }
    users_ = users;
    match();
}

void FilteredUsers::setFilter(const QString& typed) {
    QString filter = filterTextOf(typed);
    if (filter == filter_) {
        return;
    }
    filter_ = std::move(filter);
    match();
}

void FilteredUsers::match() {
    const quint64 generation = ++generation_;
    latest_->store(generation);
    if (filter_.isEmpty()) {
        show(users_, filter_);
    } else if (users_.size() < kWorkerThreshold) {
        show(usersMatching(users_, filter_), filter_);
    } else {
        matching_ = true;
        QCoro::connect(matchOnWorker(generation), this, [] {});
    }
}

QCoro::Task<> FilteredUsers::matchOnWorker(quint64 generation) {
    QPointer<FilteredUsers> self(this);
    // The worker gets copies: the list shares its items with this one and is only read. A
    // match whose turn comes after a newer one was asked for is not worth making.
    QString filter = filter_;
    auto work = [users = users_, filter, latest = latest_, generation] {
        return latest->load() == generation ? usersMatching(users, filter) : QList<AccountUser>();
    };
    QList<AccountUser> matching = co_await runOnWorker(std::move(work), &workers_);
    if (!self || generation != self->generation_) {
        co_return;
    }
    self->show(std::move(matching), std::move(filter));
}

void FilteredUsers::show(QList<AccountUser> users, QString filter) {
    matching_ = false;
    shown_ = std::move(users);
    shownFilter_ = std::move(filter);
    emit shownChanged();
}

}  // namespace tamrel::ui
