#include "services/settings_store.h"

#include <utility>

#include "foundation/json_text.h"
#include "foundation/run_on_worker.h"

namespace tamrel {
namespace {

const QString kDraftKey = QStringLiteral("vpn_draft");
const QString kOlderEntriesKey = QStringLiteral("whitelist_entries");
const QString kOlderSuffixRulesKey = QStringLiteral("whitelist_suffix_rules");

// An older whitelist value: a JSON array of texts (other members in their JSON text form).
QStringList decodeWhitelist(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) {
        return {};
    }
    return readJsonTextList(parseJsonText(*text));
}

}  // namespace

SharedPreferencesSettingsStore::SharedPreferencesSettingsStore(PreferencesStore& preferences,
                                                               VpnDraftDefaults defaults)
    : preferences_(preferences), defaults_(std::move(defaults)) {}

QCoro::Task<VpnDraft> SharedPreferencesSettingsStore::load() {
    const std::optional<QString> stored = co_await preferences_.getString(kDraftKey);
    if (stored && !stored->isEmpty()) {
        // A draft with a large whitelist is megabytes of JSON: parse it off the UI thread.
        auto parse = [text = *stored, defaults = defaults_]() -> std::optional<VpnDraft> {
            const Json json = parseJsonText(text);
            if (!json.is_object()) {
                return std::nullopt;
            }
            return VpnDraft::fromJson(json, defaults);
        };
        std::optional<VpnDraft> draft = co_await runOnWorker(std::move(parse));
        if (draft) {
            co_return std::move(*draft);
        }
    }
    const QStringList entries = decodeWhitelist(co_await preferences_.getString(kOlderEntriesKey));
    const QStringList suffixRules =
        decodeWhitelist(co_await preferences_.getString(kOlderSuffixRulesKey));
    co_return VpnDraft(defaults_).copyWith(
        {.whitelistEntries = entries, .whitelistSuffixRules = suffixRules});
}

QCoro::Task<> SharedPreferencesSettingsStore::save(VpnDraft draft) {
    auto encode = [draft = std::move(draft)] {
        return QString::fromStdString(toCompactJson(draft.toJson()));
    };
    const QString text = co_await runOnWorker(std::move(encode));
    co_await preferences_.setString(kDraftKey, text);
}

}  // namespace tamrel
