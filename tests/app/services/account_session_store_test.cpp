#include "services/account_session_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "services/session_protection/linux/session_key_sources.h"
#include "support/run_task.h"

namespace tamrel {
namespace {

using test::runTask;

constexpr const char* kSessionText =
    R"({"token":"secret-token","expires_at":"2001-01-01T00:00:00.000Z","user":{"id":7,)"
    R"("email":"ann@example.com","role":"user","is_active":true,)"
    R"("created_at":"2000-01-01T00:00:00.000Z"},"vpn_access":{"uuid":"u","servers":[{"id":"de",)"
    R"("label":"Germany","address":"de.example","port":443,"flow":"f","password":"p",)"
    R"("shortId":"s","serverName":"n","fingerprint":"chrome","security":"reality",)"
    R"("network":"tcp"}]}})";

const QString kKey = QStringLiteral("account_session");

class AccountSessionStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    JsonFilePreferencesStore preferences{dir.filePath(QStringLiteral("preferences.json"))};
    AesGcmSessionProtector protector{
        nullptr, std::make_unique<KeyFileKeySource>(dir.filePath(QStringLiteral("session.key")))};
    SharedPreferencesAccountSessionStore store{preferences, protector};

    std::optional<QString> stored() { return runTask(preferences.getString(kKey)); }
    void storeRaw(const QString& value) { runTask(preferences.setString(kKey, value)); }
};

TEST_F(AccountSessionStoreTest, SavesProtectedAndLoadsBack) {
    EXPECT_EQ(runTask(store.load()), std::nullopt);
    const AccountSession session = AccountSession::fromJson(Json::parse(kSessionText));
    runTask(store.save(session));

    const QString raw = stored().value_or(QString());
    EXPECT_FALSE(raw.startsWith(QLatin1Char('{')));
    EXPECT_FALSE(raw.contains(QLatin1String("secret-token")));
    EXPECT_FALSE(QByteArray::fromBase64(raw.toLatin1()).contains("secret-token"));
    // Expired long ago, and still returned: the service decides.
    EXPECT_EQ(runTask(store.load()), session);

    runTask(store.clear());
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_EQ(runTask(store.load()), std::nullopt);
}

TEST_F(AccountSessionStoreTest, ReadsAPlainSessionAndProtectsItOnTheNextSave) {
    storeRaw(QString::fromUtf8(kSessionText));
    const std::optional<AccountSession> session = runTask(store.load());
    ASSERT_TRUE(session);
    EXPECT_EQ(session->token, "secret-token");
    runTask(store.save(*session));
    EXPECT_FALSE(stored()->contains(QLatin1String("secret-token")));
}

TEST_F(AccountSessionStoreTest, RemovesWhatCannotBeRead) {
    runTask(store.save(AccountSession::fromJson(Json::parse(kSessionText))));
    QByteArray tampered = QByteArray::fromBase64(stored()->toLatin1());
    tampered[tampered.size() - 1] = static_cast<char>(tampered[tampered.size() - 1] ^ 0x40);

    Json withoutAccess = Json::parse(kSessionText);
    withoutAccess.erase("vpn_access");
    const QString cases[] = {
        QStringLiteral("[]"),
        QString::fromStdString(withoutAccess.dump()),
        QStringLiteral("{\"token\":"),
        QStringLiteral("not base64 at all!"),
        QString::fromLatin1(tampered.toBase64()),
        QString::fromLatin1(QByteArray("[]").toBase64()),  // base64, but never protected
    };
    for (const QString& value : cases) {
        SCOPED_TRACE(value.toStdString());
        storeRaw(value);
        EXPECT_EQ(runTask(store.load()), std::nullopt);
        EXPECT_EQ(stored(), std::nullopt);
    }
    storeRaw(QString());
    EXPECT_EQ(runTask(store.load()), std::nullopt);
}

TEST_F(AccountSessionStoreTest, ASessionProtectedUnderAnotherKeyIsForgotten) {
    runTask(store.save(AccountSession::fromJson(Json::parse(kSessionText))));
    QTemporaryDir otherDir;
    AesGcmSessionProtector otherUser(
        nullptr,
        std::make_unique<KeyFileKeySource>(otherDir.filePath(QStringLiteral("session.key"))));
    runTask(otherUser.protect("make a key"));
    SharedPreferencesAccountSessionStore otherStore(preferences, otherUser);
    EXPECT_EQ(runTask(otherStore.load()), std::nullopt);
    EXPECT_EQ(stored(), std::nullopt);
}

}  // namespace
}  // namespace tamrel
