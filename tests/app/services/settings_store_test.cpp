/*
 * Drives the settings store over a real preferences file in a temporary directory and checks what
 * load makes of the stored texts. The fixture's put and get go around the store, straight to the
 * preferences, so a test can plant older or broken values and see what a save left behind. Load
 * uses the stored draft if it is usable, otherwise the older whitelist keys, otherwise the
 * defaults.
 */
#include "services/settings_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "foundation/errors.h"
#include "support/run_task.h"

namespace tamrel {
namespace {

using test::runTask;

const VpnDraftDefaults kDefaults{QStringLiteral("now.example"), QStringLiteral("sni.example"),
                                 QStringLiteral("then.example"), QStringLiteral("a.example"),
                                 QStringLiteral("b.example")};

class SettingsStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The declaration order matters: the directory must exist before its path is taken, and the
    // preferences before the store is built on them.
    JsonFilePreferencesStore preferences{dir.filePath(QStringLiteral("preferences.json"))};
    SharedPreferencesSettingsStore store{preferences, kDefaults};

    void put(const char* key, const QString& value) {
        runTask(preferences.setString(QString::fromUtf8(key), value));
    }
    std::optional<QString> get(const char* key) {
        return runTask(preferences.getString(QString::fromUtf8(key)));
    }
};

TEST_F(SettingsStoreTest, SavesAndLoadsTheDraft) {
    EXPECT_EQ(runTask(store.load()), VpnDraft(kDefaults));
    const VpnDraft draft = VpnDraft(kDefaults).copyWith(
        {.clientId = QStringLiteral("id"), .whitelistEntries = QStringList{"a", "10.0.0.0/8"}});
    runTask(store.save(draft));
    EXPECT_EQ(get("vpn_draft"), QString::fromStdString(draft.toJson().dump()));
    EXPECT_EQ(runTask(store.load()), draft);
    // Saving writes the draft alone and does not create the older key.
    EXPECT_EQ(get("whitelist_entries"), std::nullopt);
}

TEST_F(SettingsStoreTest, ReadsTheOlderWhitelistKeysOnlyWhileNoDraftIsStored) {
    put("whitelist_entries", QStringLiteral(R"(["a.example", 1])"));
    put("whitelist_suffix_rules", QStringLiteral(R"({"not":"a list"})"));
    // An empty text, a list and a number all count as no stored draft, since none is a JSON
    // object.
    for (const QString& unusable : {QString(), QStringLiteral("[]"), QStringLiteral("7")}) {
        put("vpn_draft", unusable);
        const VpnDraft draft = runTask(store.load());
        // The number 1 in the older list is read as the text "1", while an object in place of a
        // list gives no rules.
        EXPECT_EQ(draft.whitelistEntries(), (QStringList{"a.example", "1"}));
        EXPECT_TRUE(draft.whitelistSuffixRules().isEmpty());
        EXPECT_EQ(draft.whitelistPayloadSha256(), "");
        EXPECT_EQ(draft.serverAddress(), "now.example");
    }

    put("vpn_draft", QStringLiteral(R"({"whitelistEntries":["own"]})"));
    EXPECT_EQ(runTask(store.load()).whitelistEntries(), QStringList{"own"});
    runTask(store.save(VpnDraft(kDefaults)));
    // A save leaves the older keys as they were; the stored draft merely takes precedence over
    // them.
    EXPECT_EQ(get("whitelist_entries"), QStringLiteral(R"(["a.example", 1])"));
}

TEST_F(SettingsStoreTest, StoredTextThatIsNotJsonRaisesAndIsLeftAlone) {
    const QString truncated = QStringLiteral(R"({"serverAddress":"own.exa)");
    put("vpn_draft", truncated);
    EXPECT_THROW(runTask(store.load()), FormatException);
    EXPECT_EQ(get("vpn_draft"), truncated);

    // With the draft empty, load goes on to the older key, so this exception comes from the
    // unclosed list.
    put("vpn_draft", QString());
    put("whitelist_entries", QStringLiteral("[\"a\""));
    EXPECT_THROW(runTask(store.load()), FormatException);
}

}  // namespace
}  // namespace tamrel
