/*
 * Stores a settings change through the workbench and publishes its progress and outcome with
 * stateChanged. settle() and store() both advance changesStarted_, so either one makes an older
 * store() still waiting drop its result.
 */
#include "workbench/stored_setting.h"

#include <QPointer>

#include "workbench/status_texts.h"

namespace tamrel {

StoredSetting::StoredSetting(VpnWorkbenchState& workbench, QObject* parent)
    : QObject(parent), workbench_(workbench) {}

void StoredSetting::settle(std::optional<QString> problem) {
    ++changesStarted_;
    update(false, std::move(problem));
}

QCoro::Task<> StoredSetting::store(VpnWorkbenchState::DraftChange change, QString failure) {
    const QPointer<StoredSetting> self(this);
    const quint64 work = ++changesStarted_;
    update(true, std::nullopt);
    std::optional<QString> problem;
    try {
        co_await workbench_.changeSettings(change);
    } catch (...) {
        // Only a local is written here, because the object may be gone by now; members wait for
        // the check below.
        problem = failure.arg(describeError(std::current_exception()));
    }
    if (!self || work != changesStarted_)
        co_return;
    update(false, std::move(problem));
}

void StoredSetting::update(bool working, std::optional<QString> problem) {
    state_.working = working;
    state_.problem = std::move(problem);
    emit stateChanged();
}

}  // namespace tamrel
