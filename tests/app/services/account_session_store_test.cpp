#include "services/account_session_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "services/session_protection/linux/session_key_sources.h"
#include "support/file_size_limit.h"
#include "support/run_task.h"

namespace tamrel {
namespace {

using test::runTask;

// The adjacent literals join into one JSON object without line breaks. It begins with a brace and
// holds a token that can be searched for, and the checks for protected storage rely on both.
constexpr const char* kSessionText =
    R"({"token":"secret-token","expires_at":"2001-01-01T00:00:00.000Z","user":{"id":7,)"
    R"("email":"ann@example.com","role":"user","is_active":true,)"
    R"("created_at":"2000-01-01T00:00:00.000Z"},"vpn_access":{"uuid":"u","servers":[{"id":"de",)"
    R"("label":"Germany","address":"de.example","port":443,"flow":"f","password":"p",)"
    R"("shortId":"s","serverName":"n","fingerprint":"chrome","security":"reality",)"
    R"("network":"tcp"}]}})";

// Must equal the key the store itself uses, because the tests read and plant raw values under it
// without going through the store.
const QString kKey = QStringLiteral("account_session");

// A keyring in memory that can be made to stop answering, as a real one does when it is
// locked, off the bus or silent. The key outlives the source, as it does in a keyring.
class SwitchableKeySource final : public SessionKeySource {
public:
    // Keeps pointers to the test's variables, so a change to them reaches a source that is already
    // built. Both variables must outlive the source.
    SwitchableKeySource(const std::optional<QString>* away, std::optional<QByteArray>* key)
        : away_(away), key_(key) {}
    quint8 id() const override { return 1; }
    // The two failures differ: an empty result means the keyring answered but holds no key, while
    // an unreachable keyring throws. Checking first keeps the second from looking like the first.
    std::optional<QByteArray> loadKey() override {
        check();
        return *key_;
    }
    void storeKey(const QByteArray& key) override {
        check();
        *key_ = key;
    }

private:
    // The first star follows the pointer, the second takes the text out of the optional. That text
    // is the reason which later appears inside the load notice.
    void check() const {
        if (*away_) {
            throw KeySourceUnavailable(**away_);
        }
    }
    const std::optional<QString>* away_;
    std::optional<QByteArray>* key_;
};

class AccountSessionStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString preferencesPath = dir.filePath(QStringLiteral("preferences.json"));
    QString sealPath = dir.filePath(QStringLiteral("data/session.seal"));
    JsonFilePreferencesStore preferences{preferencesPath};
    AesGcmSessionProtector protector{
        nullptr, std::make_unique<KeyFileKeySource>(dir.filePath(QStringLiteral("session.key")))};
    SharedPreferencesAccountSessionStore store{preferences, protector, sealPath};

    // The store of a later start: the same files, nothing in memory.
    std::unique_ptr<SharedPreferencesAccountSessionStore> nextStart() {
        laterPreferences = std::make_unique<JsonFilePreferencesStore>(preferencesPath);
        return std::make_unique<SharedPreferencesAccountSessionStore>(*laterPreferences, protector,
                                                                      sealPath);
    }
    std::unique_ptr<JsonFilePreferencesStore> laterPreferences;

    // Reads the value as it is stored, without the protector, so a test sees the protected text
    // and not the session.
    std::optional<QString> stored() { return runTask(preferences.getString(kKey)); }
    void storeRaw(const QString& value) { runTask(preferences.setString(kKey, value)); }
    QStringList damagedCopies() const {
        return QDir(dir.path())
            .entryList({QStringLiteral("preferences.json.damaged-*")}, QDir::Files, QDir::Name);
    }
    QByteArray contentOf(const QString& name) const {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(AccountSessionStoreTest, SavesProtectedAndLoadsBack) {
    EXPECT_EQ(runTask(store.load()).session, std::nullopt);
    EXPECT_EQ(runTask(store.load()).notice, std::nullopt);
    const AccountSession session = AccountSession::fromJson(Json::parse(kSessionText));
    runTask(store.save(session));

    const QString raw = stored().value_or(QString());
    EXPECT_FALSE(raw.startsWith(QLatin1Char('{')));
    EXPECT_FALSE(raw.contains(QLatin1String("secret-token")));
    EXPECT_FALSE(QByteArray::fromBase64(raw.toLatin1()).contains("secret-token"));
    // Expired long ago, and still returned: the service decides.
    const StoredSessionLoad loaded = runTask(store.load());
    EXPECT_EQ(loaded.session, session);
    EXPECT_EQ(loaded.notice, std::nullopt);

    runTask(store.clear());
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_FALSE(QFile::exists(sealPath));
    EXPECT_EQ(runTask(store.load()).session, std::nullopt);
    EXPECT_TRUE(damagedCopies().isEmpty());
}

TEST_F(AccountSessionStoreTest, ReadsAPlainSessionAndProtectsItOnTheNextSave) {
    storeRaw(QString::fromUtf8(kSessionText));
    const std::optional<AccountSession> session = runTask(store.load()).session;
    ASSERT_TRUE(session);
    EXPECT_EQ(session->token, "secret-token");
    runTask(store.save(*session));
    EXPECT_FALSE(stored()->contains(QLatin1String("secret-token")));
    // Sealed now: without its seal no later start reads it.
    ASSERT_TRUE(QFile::remove(sealPath));
    EXPECT_EQ(runTask(nextStart()->load()).session, std::nullopt);
}

// A clear on a full disk cannot write the preferences file, so the value stays in it; what
// counts is whether a later start could still read it.
TEST_F(AccountSessionStoreTest, AClearOnAFullDiskLeavesNoSessionALaterStartCanRead) {
    const AccountSession session = AccountSession::fromJson(Json::parse(kSessionText));
    // The settings beside it: the file to write without the session is more than the disk takes.
    runTask(preferences.setString(QStringLiteral("vpn_draft"), QString(200, QLatin1Char('x'))));
    const struct {
        const char* name;
        std::function<void()> store;
        bool unreadable;  // else clear says the session stays
    } cases[] = {
        {"sealed", [&] { runTask(store.save(session)); }, true},
        {"protected before sessions were sealed",
         [&] {
             storeRaw(QString::fromLatin1(
                 runTask(protector.protect(QByteArray(kSessionText))).toBase64()));
         },
         false},
        {"plain, from before sessions were protected",
         [&] { storeRaw(QString::fromUtf8(kSessionText)); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.store();
        ASSERT_EQ(runTask(nextStart()->load()).session, session);
        // This start's store has read what is stored, as a start does before any sign-out.
        ASSERT_EQ(runTask(store.load()).session, session);
        const QString value = stored().value_or(QString());
        {
            const test::ScopedFileSizeLimit fullDisk;
            if (c.unreadable) {
                EXPECT_NO_THROW(runTask(store.clear()));
            } else {
                EXPECT_THROW(runTask(store.clear()), StateException);
            }
        }
        EXPECT_EQ(stored(), value) << "the file could not be written";
        const StoredSessionLoad later = runTask(nextStart()->load());
        EXPECT_EQ(later.session.has_value(), !c.unreadable);
        EXPECT_EQ(later.notice, std::nullopt);
        EXPECT_TRUE(damagedCopies().isEmpty());
        if (c.unreadable) {
            EXPECT_EQ(runTask(laterPreferences->getString(kKey)), std::nullopt)
                << "removed by the later start, which has room";
        }
        runTask(store.clear());
    }
}

// The seal cannot be removed either (a folder in its place stands for any failure, for every
// user): the session could still be read, and clear says so.
TEST_F(AccountSessionStoreTest, AClearThatCanRemoveNeitherTheValueNorTheSealRaises) {
    runTask(preferences.setString(QStringLiteral("vpn_draft"), QString(200, QLatin1Char('x'))));
    runTask(store.save(AccountSession::fromJson(Json::parse(kSessionText))));
    ASSERT_TRUE(QFile::remove(sealPath));
    ASSERT_TRUE(QDir().mkpath(sealPath + QStringLiteral("/in-the-way")));
    const test::ScopedFileSizeLimit fullDisk;
    EXPECT_THROW(runTask(store.clear()), StateException);
}

// Wrong types and unreadable blobs alike: a copy of the file is kept, the value removed, and the
// user told once.
TEST_F(AccountSessionStoreTest, RemovesWhatCannotBeReadKeepingACopy) {
    runTask(store.save(AccountSession::fromJson(Json::parse(kSessionText))));
    QByteArray tampered = QByteArray::fromBase64(stored()->toLatin1());
    // Flips a single bit of the last byte. Length and Base64 form stay valid, so only the
    // authentication of AES-GCM can tell that the blob was changed.
    tampered[tampered.size() - 1] = static_cast<char>(tampered[tampered.size() - 1] ^ 0x40);

    Json withoutAccess = Json::parse(kSessionText);
    withoutAccess.erase("vpn_access");
    Json wrongTypes = Json::parse(kSessionText);
    wrongTypes["token"] = 42;
    wrongTypes["user"]["email"] = Json::array();
    // The cases fail at different stages: JSON of the wrong shape, with a part missing or with
    // wrong types, JSON cut short, text that is not Base64, and Base64 whose content fails the
    // protector.
    const QString cases[] = {
        QStringLiteral("[]"),
        QString::fromStdString(withoutAccess.dump()),
        QString::fromStdString(wrongTypes.dump()),
        QStringLiteral("{\"token\":"),
        QStringLiteral("not base64 at all!"),
        QString::fromLatin1(tampered.toBase64()),
        QString::fromLatin1(QByteArray("[]").toBase64()),  // base64, but never protected
    };
    for (const QString& value : cases) {
        SCOPED_TRACE(value.toStdString());
        // Copies from the previous case are deleted first, so the count of one below belongs to
        // this value alone.
        for (const QString& copy : damagedCopies()) {
            QFile::remove(dir.filePath(copy));
        }
        storeRaw(value);
        const StoredSessionLoad loaded = runTask(store.load());
        EXPECT_EQ(loaded.session, std::nullopt);
        EXPECT_EQ(loaded.notice, kDamagedStoredStateNotice);
        EXPECT_EQ(stored(), std::nullopt);
        ASSERT_EQ(damagedCopies().size(), 1);
        // The copy is the whole preferences file, not just the value. That it still holds the
        // value under its key shows that the copy is made before the removal.
        const Json copy = Json::parse(contentOf(damagedCopies().first()).toStdString());
        EXPECT_EQ(QString::fromStdString(copy.at("account_session").get<std::string>()), value);
        // Told once: the next load finds nothing to tell.
        EXPECT_EQ(runTask(store.load()).notice, std::nullopt);
    }
    storeRaw(QString());
    EXPECT_EQ(runTask(store.load()).session, std::nullopt);
}

TEST_F(AccountSessionStoreTest, ADamagedFileIsReportedOnceWithOrWithoutASession) {
    QFile file(preferencesPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"account_session":)");
    file.close();
    JsonFilePreferencesStore reopened(preferencesPath);
    SharedPreferencesAccountSessionStore reopenedStore(reopened, protector, sealPath);
    const StoredSessionLoad loaded = runTask(reopenedStore.load());
    EXPECT_EQ(loaded.session, std::nullopt);
    EXPECT_EQ(loaded.notice, kDamagedStoredStateNotice);
    EXPECT_EQ(damagedCopies().size(), 1);
}

// The keyring away, locked or silent says nothing about the session: it stays stored, the start
// is signed out with the reason, and a start with the keyring back finds it again.
TEST_F(AccountSessionStoreTest, ASessionWhoseKeyIsOutOfReachIsKeptForTheNextStart) {
    std::optional<QString> away;
    std::optional<QByteArray> keyringKey;
    // Each start has a protector of its own over the same keyring and key file.
    const auto startWithKeyring = [&] {
        return std::make_unique<AesGcmSessionProtector>(
            std::make_unique<SwitchableKeySource>(&away, &keyringKey),
            std::make_unique<KeyFileKeySource>(dir.filePath(QStringLiteral("session.key"))));
    };
    const AccountSession session = AccountSession::fromJson(Json::parse(kSessionText));
    const auto first = startWithKeyring();
    runTask(SharedPreferencesAccountSessionStore(preferences, *first, sealPath).save(session));
    const QString blob = stored().value_or(QString());

    for (const QString& reason :
         {QStringLiteral("The keyring that holds the session key is locked."),
          QStringLiteral("The keyring (Secret Service) did not answer: Timeout was reached.")}) {
        SCOPED_TRACE(reason.toStdString());
        away = reason;
        const auto later = startWithKeyring();
        const StoredSessionLoad loaded =
            runTask(SharedPreferencesAccountSessionStore(preferences, *later, sealPath).load());
        EXPECT_EQ(loaded.session, std::nullopt);
        EXPECT_EQ(loaded.notice, QStringLiteral("Signed out for now. %1 Your saved session is "
                                                "kept, and Tamrel tries again at the next start.")
                                     .arg(reason));
        EXPECT_EQ(stored(), blob) << "untouched";
        EXPECT_TRUE(damagedCopies().isEmpty());
    }

    away.reset();
    const auto back = startWithKeyring();
    const StoredSessionLoad loaded =
        runTask(SharedPreferencesAccountSessionStore(preferences, *back, sealPath).load());
    EXPECT_EQ(loaded.session, session);
    EXPECT_EQ(loaded.notice, std::nullopt);
}

// A key file that is there but cannot be read now is out of reach, not gone (a folder in its
// place stands for any read failure: it fails for every user, the superuser too).
TEST_F(AccountSessionStoreTest, AKeyFileThatCannotBeReadNowKeepsTheSession) {
    runTask(store.save(AccountSession::fromJson(Json::parse(kSessionText))));
    const QString blob = stored().value_or(QString());
    const QString keyPath = dir.filePath(QStringLiteral("session.key"));
    ASSERT_TRUE(QFile::remove(keyPath));
    ASSERT_TRUE(QDir().mkdir(keyPath));
    AesGcmSessionProtector laterRun(nullptr, std::make_unique<KeyFileKeySource>(keyPath));
    const StoredSessionLoad loaded =
        runTask(SharedPreferencesAccountSessionStore(preferences, laterRun, sealPath).load());
    EXPECT_EQ(loaded.session, std::nullopt);
    ASSERT_TRUE(loaded.notice);
    EXPECT_TRUE(loaded.notice->startsWith(
        QStringLiteral("Signed out for now. The session key file \"%1\" cannot be read: ")
            .arg(keyPath)))
        << loaded.notice->toStdString();
    EXPECT_EQ(stored(), blob);
}

}  // namespace
}  // namespace tamrel
