#include "workbench/connect_at_start_setting.h"

namespace tamrel {

ConnectAtStartSetting::ConnectAtStartSetting(VpnWorkbenchState& workbench, QObject* parent)
    : StoredSetting(workbench, parent) {}

QCoro::Task<> ConnectAtStartSetting::change(bool on) {
    if (on == workbench().state().draft.connectAtStart()) {
        settle(std::nullopt);
        co_return;
    }
    // Named, not a lambda made into the awaited call's argument: GCC 12 destroys such a
    // temporary twice.
    const VpnWorkbenchState::DraftChange change = [on](const VpnDraft& draft) {
        return draft.copyWith({.connectAtStart = on});
    };
    //: %1 is why the setting could not be stored: a sentence or two.
    co_await store(change, tr("Tamrel could not store this setting, so nothing changed. %1"));
}

}  // namespace tamrel
