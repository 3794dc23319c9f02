/*
 * Seals and opens session blobs with AesGcmSessionProtector, which takes its key from a preferred
 * source or from a key file. Each blob records the source of its key in its second byte, and
 * unprotect goes back to that source. A fresh protector on the same key path plays the part of a
 * later run of the program. The keyring tests at the end share one real Secret Service, so their
 * order matters.
 */
#include "services/session_protection/linux/aes_gcm_session_protector.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include "foundation/aes_gcm.h"
#include "services/session_protection/linux/libsecret.h"
#include "services/session_protection/linux/session_key_sources.h"
#include "support/run_task.h"

namespace tamrel {
namespace {

using test::runTask;

// A key source in memory that can be made to stop answering.
class MemoryKeySource final : public SessionKeySource {
public:
    // The flag belongs to the caller and is read at each access, so flipping it also affects
    // sources that already exist. It must outlive the source.
    explicit MemoryKeySource(quint8 sourceId, bool* available)
        : id_(sourceId), available_(available) {}
    quint8 id() const override { return id_; }
    // An empty result means that the source answered and holds no key; a source out of reach
    // throws instead. The protector depends on this difference when it decides whether to make a
    // new key.
    std::optional<QByteArray> loadKey() override {
        check();
        return key_;
    }
    void storeKey(const QByteArray& key) override {
        check();
        key_ = key;
    }

private:
    void check() const {
        if (!*available_) {
            throw KeySourceUnavailable(QStringLiteral("not on the bus"));
        }
    }
    quint8 id_;
    bool* available_;
    // Each instance has its own key, so a second protector built with a new memory source does not
    // know the key of the first.
    std::optional<QByteArray> key_;
};

class SessionProtectionTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Members are initialised in the order of their declaration, so dir has to stand before
    // keyPath. The folders data/Tamrel do not exist at first; storing the key must create them.
    QString keyPath = dir.filePath(QStringLiteral("data/Tamrel/session.key"));
    bool secretServiceUp = true;

    std::unique_ptr<AesGcmSessionProtector> protector(bool withPreferred) {
        // Without a preferred source the protector gets a null pointer and works with the key file
        // alone.
        return std::make_unique<AesGcmSessionProtector>(
            withPreferred ? std::make_unique<MemoryKeySource>(1, &secretServiceUp) : nullptr,
            std::make_unique<KeyFileKeySource>(keyPath));
    }
};

TEST_F(SessionProtectionTest, KeyFileProtectsAndUnprotects) {
    auto first = protector(false);
    const QByteArray secret = R"({"token":"bearer-secret"})";
    const QByteArray blob = runTask(first->protect(secret));
    EXPECT_FALSE(blob.contains("bearer-secret"));
    EXPECT_EQ(blob.at(0), 1);  // version
    EXPECT_EQ(blob.at(1), 2);  // key file
    EXPECT_NE(runTask(first->protect(secret)), blob) << "a fresh nonce every time";

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(keyPath).constData(), &info), 0);
    // Only the owner may read or write the key. The file holds the 32 raw bytes of a 256-bit key
    // and nothing else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);

    // A later run reads the same key from the file.
    EXPECT_EQ(runTask(protector(false)->unprotect(blob)), secret);
}

TEST_F(SessionProtectionTest, RefusesAlteredBlobsAndOtherKeys) {
    auto protecting = protector(false);
    const QByteArray blob = runTask(protecting->protect("session"));
    std::vector<QByteArray> altered;
    // Position 1 is the source id, where the flipped bit turns 2 into 3, an id that no source here
    // has. The last byte belongs to the tag, and size minus 20 lies four bytes ahead of a 16-byte
    // tag.
    for (qsizetype at : {qsizetype{1}, qsizetype{5}, blob.size() - 20, blob.size() - 1}) {
        QByteArray copy = blob;
        copy[at] = static_cast<char>(copy[at] ^ 0x01);
        altered.push_back(copy);
    }
    altered.push_back(blob.first(blob.size() - 4));          // shortened tag
    altered.push_back(QByteArray("\x02") + blob.sliced(1));  // unknown version
    // With no bytes at all there is not even a version to read; this too must end in an exception.
    altered.push_back(QByteArray());
    for (const QByteArray& bytes : altered) {
        // Any exception will do, because the blobs fail at different steps: some at the header,
        // others at authentication.
        EXPECT_ANY_THROW(runTask(protecting->unprotect(bytes))) << bytes.toHex().toStdString();
    }

    // Another key (the file replaced) reads nothing, and no new key is made on the way.
    QFile::remove(keyPath);
    EXPECT_ANY_THROW(runTask(protector(false)->unprotect(blob)));
    EXPECT_FALSE(QFile::exists(keyPath));
    QFile file(keyPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The new key has the right length, so reading it succeeds and the failure comes from
    // authentication.
    file.write(randomBytes(32));
    // Closing writes out the buffered bytes; the protector opens the file by its path and would
    // otherwise find it empty.
    file.close();
    EXPECT_THROW(runTask(protector(false)->unprotect(blob)), CipherAuthenticationException);
}

TEST_F(SessionProtectionTest, PrefersTheSecretServiceAndFallsBackWhenItIsAway) {
    auto withService = protector(true);
    // The memory source starts without a key, so this first call also makes one and stores it
    // there, leaving the key file untouched.
    const QByteArray fromService = runTask(withService->protect("a"));
    EXPECT_EQ(fromService.at(1), 1);
    EXPECT_FALSE(QFile::exists(keyPath));
    EXPECT_EQ(runTask(withService->unprotect(fromService)), "a");

    secretServiceUp = false;
    auto withoutService = protector(true);
    const QByteArray fromFile = runTask(withoutService->protect("b"));
    EXPECT_EQ(fromFile.at(1), 2);
    EXPECT_TRUE(QFile::exists(keyPath));
    // A blob of the absent service is not tried against the key file.
    EXPECT_THROW(runTask(withoutService->unprotect(fromService)), KeySourceUnavailable);
}

// Runs against a real Secret Service; tests/support/with-secret-service.sh provides one on a
// private session bus and sets TAMREL_SECRET_SERVICE_TESTS.
TEST(SecretServiceKeySourceTest, StoresAndFindsTheKeyInTheKeyring) {
    if (qEnvironmentVariable("TAMREL_SECRET_SERVICE_TESTS") != QLatin1String("1")) {
        GTEST_SKIP() << "needs a Secret Service (see tests/support/with-secret-service.sh)";
    }
    QTemporaryDir dir;
    const QString keyPath = dir.filePath(QStringLiteral("session.key"));
    SecretServiceKeySource source;
    const QByteArray key = randomBytes(32);
    source.storeKey(key);
    // Read back through the same source first, so that a keyring problem shows here and not as a
    // failure of the protector.
    EXPECT_EQ(source.loadKey(), key);

    AesGcmSessionProtector protector(std::make_unique<SecretServiceKeySource>(),
                                     std::make_unique<KeyFileKeySource>(keyPath));
    const QByteArray blob = runTask(protector.protect("session"));
    EXPECT_EQ(blob.at(1), 1);
    EXPECT_FALSE(QFile::exists(keyPath));
    // Shares no object with the first protector, so the key can only have come from the keyring.
    AesGcmSessionProtector laterRun(std::make_unique<SecretServiceKeySource>(),
                                    std::make_unique<KeyFileKeySource>(keyPath));
    EXPECT_EQ(runTask(laterRun.unprotect(blob)), "session");
}

// A locked keyring still holds the key: a lookup that cannot unlock it must not read as "no key
// stored", or the session would be taken for unreadable and a new key stored over the old one.
// Last of the keyring tests: the keyring stays locked (unlocking asks the user).
TEST(SecretServiceKeySourceTest, ALockedKeyringIsOutOfReachNotEmpty) {
    if (qEnvironmentVariable("TAMREL_SECRET_SERVICE_TESTS") != QLatin1String("1")) {
        GTEST_SKIP() << "needs a Secret Service (see tests/support/with-secret-service.sh)";
    }
    SecretServiceKeySource source;
    const QByteArray key = randomBytes(32);
    source.storeKey(key);
    // Proves that the key can be read before the keyring is locked, so a failure further down is
    // due to the lock.
    ASSERT_EQ(source.loadKey(), key);

    // GLib expects the error pointer to be null on entry to each call, which is why it is checked
    // before it is passed on again.
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    ASSERT_EQ(error, nullptr);
    SecretCollection* collection = secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    ASSERT_EQ(error, nullptr);
    ASSERT_NE(collection, nullptr);
    GList* objects = g_list_append(nullptr, collection);
    const gint locked = secret_service_lock_sync(service, objects, nullptr, nullptr, &error);
    // Frees the list nodes but not the collection, which has its own reference to give back. All
    // of this comes before the checks, since a failed ASSERT returns at once and would leak the
    // objects.
    g_list_free(objects);
    g_object_unref(collection);
    g_object_unref(service);
    ASSERT_EQ(error, nullptr);
    ASSERT_EQ(locked, 1);

    try {
        const std::optional<QByteArray> found = source.loadKey();
        // Reaching this line is wrong whatever was found; the text tells which of the two wrong
        // answers it was.
        ADD_FAILURE() << "read as " << (found ? "a key" : "no key stored");
    } catch (const KeySourceUnavailable& away) {
        EXPECT_EQ(away.message(), "The keyring that holds the session key is locked.");
    }
}

TEST(SecretServiceKeySourceTest, IsUnavailableWithoutASessionBus) {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        GTEST_SKIP() << "a session bus is present";
    }
    // Constructing the source must succeed even without a bus; the failure belongs to the first
    // use, where the protector can fall back to the key file.
    SecretServiceKeySource source;
    EXPECT_THROW(source.loadKey(), KeySourceUnavailable);
}

}  // namespace
}  // namespace tamrel
