#pragma once

// Keeps the tunnel settings record between runs.

#include <QCoro/QCoroTask>

#include "models/vpn_draft.h"
#include "services/preferences_store.h"

namespace tamrel {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // Always a draft: the stored one, one built from the older whitelist keys, or the default.
    // Raises the JSON parser's format error for stored text that is not JSON, leaving it as is.
    virtual QCoro::Task<VpnDraft> load() = 0;
    virtual QCoro::Task<> save(VpnDraft draft) = 0;
};

// The draft's JSON text under "vpn_draft"; reads the older "whitelist_entries" and
// "whitelist_suffix_rules" while no draft is stored, and never writes them.
class SharedPreferencesSettingsStore final : public SettingsStore {
public:
    SharedPreferencesSettingsStore(PreferencesStore& preferences, VpnDraftDefaults defaults);

    QCoro::Task<VpnDraft> load() override;
    QCoro::Task<> save(VpnDraft draft) override;

private:
    PreferencesStore& preferences_;
    VpnDraftDefaults defaults_;
};

}  // namespace tamrel
