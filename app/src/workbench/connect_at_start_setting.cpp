#include "workbench/connect_at_start_setting.h"

#include <QPointer>

#include "workbench/status_texts.h"

namespace tamrel {

ConnectAtStartSetting::ConnectAtStartSetting(VpnWorkbenchState& workbench, QObject* parent)
    : QObject(parent), workbench_(workbench) {}

QCoro::Task<> ConnectAtStartSetting::change(bool on) {
    const QPointer<ConnectAtStartSetting> self(this);
    const quint64 work = ++changesStarted_;
    if (on == workbench_.state().draft.connectAtStart()) {
        update([](ConnectAtStartSettingState& s) {
            s.working = false;
            s.problem.reset();
        });
        co_return;
    }
    update([](ConnectAtStartSettingState& s) {
        s.working = true;
        s.problem.reset();
    });
    // Named, not a lambda made into the awaited call's argument: GCC 12 destroys such a
    // temporary twice.
    const VpnWorkbenchState::DraftChange change = [on](const VpnDraft& draft) {
        return draft.copyWith({.connectAtStart = on});
    };
    std::optional<QString> problem;
    try {
        co_await workbench_.changeSettings(change);
    } catch (...) {
        //: %1 is why the setting could not be stored: a sentence or two.
        problem = tr("Tamrel could not store this setting, so nothing changed. %1")
                      .arg(describeError(std::current_exception()));
    }
    if (!self || work != changesStarted_)
        co_return;
    update([&](ConnectAtStartSettingState& s) {
        s.working = false;
        s.problem = problem;
    });
}

}  // namespace tamrel
