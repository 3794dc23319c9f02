#include "services/session_protection/linux/session_key_sources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

#include "foundation/aes_gcm.h"
#include "foundation/private_file_qt.h"
#include "services/session_protection/linux/libsecret.h"

namespace tamrel {
namespace {

const SecretSchema* sessionKeySchema() {
    static const SecretSchema schema = {"org.orvaldmoor.Tamrel.SessionKey",
                                        SECRET_SCHEMA_NONE,
                                        {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

constexpr const char* kApplication = "Tamrel";

// A stored key that is not 32 bytes is of no use; it counts as none.
std::optional<QByteArray> validKey(const QByteArray& key) {
    if (key.size() != kAesGcmKeyBytes) {
        return std::nullopt;
    }
    return key;
}

QString takeErrorMessage(GError* error) {
    QString message = QString::fromUtf8(error->message);
    g_error_free(error);
    return message;
}

// The Secret Service failed to answer: no bus, no service on it, no answer in time.
[[noreturn]] void raiseNoAnswer(GError* error) {
    QString reason = takeErrorMessage(error).trimmed();
    while (reason.endsWith(QLatin1Char('.'))) {
        reason.chop(1);
    }
    //: %1 is the reason the keyring's library gave, as the end of the sentence.
    throw KeySourceUnavailable(
        QCoreApplication::translate("SessionKeySources",
                                    "The keyring (Secret Service) did not answer: %1.")
            .arg(reason));
}

// Whether the keyring holds the key in a collection that is locked. A lookup passes over a
// locked item when the unlock is refused or cannot be asked for: the key is there, out of reach
// for now, and must not be taken for missing.
bool lockedKeyIsStored() {
    GError* error = nullptr;
    GList* items = secret_password_search_sync(sessionKeySchema(), SECRET_SEARCH_ALL, nullptr,
                                               &error, "application", kApplication, nullptr);
    if (error != nullptr) {
        raiseNoAnswer(error);
    }
    const bool found = items != nullptr;
    g_list_free_full(items, g_object_unref);
    return found;
}

}  // namespace

std::optional<QByteArray> SecretServiceKeySource::loadKey() {
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(sessionKeySchema(), nullptr, &error, "application",
                                                kApplication, nullptr);
    if (error != nullptr) {
        raiseNoAnswer(error);
    }
    if (secret == nullptr) {
        if (lockedKeyIsStored()) {
            throw KeySourceUnavailable(QCoreApplication::translate(
                "SessionKeySources", "The keyring that holds the session key is locked."));
        }
        return std::nullopt;
    }
    const QByteArray key = QByteArray::fromBase64(QByteArray(secret));
    secret_password_free(secret);
    return validKey(key);
}

void SecretServiceKeySource::storeKey(const QByteArray& key) {
    GError* error = nullptr;
    const QByteArray encoded = key.toBase64();
    const gboolean stored = secret_password_store_sync(
        sessionKeySchema(), SECRET_COLLECTION_DEFAULT, "Tamrel session key", encoded.constData(),
        nullptr, &error, "application", kApplication, nullptr);
    if (error != nullptr) {
        raiseNoAnswer(error);
    }
    if (!stored) {
        throw KeySourceUnavailable(QCoreApplication::translate(
            "SessionKeySources", "The Secret Service did not store the key."));
    }
}

KeyFileKeySource::KeyFileKeySource(QString path) : path_(std::move(path)) {}

std::optional<QByteArray> KeyFileKeySource::loadKey() {
    QFile file(path_);
    if (!file.exists()) {
        return std::nullopt;
    }
    // There but unreadable (permissions, an input/output error): out of reach for now, not gone.
    if (!file.open(QIODevice::ReadOnly)) {
        //: %1 is the key file's path; %2 is the system's reason.
        throw KeySourceUnavailable(
            QCoreApplication::translate("SessionKeySources",
                                        "The session key file \"%1\" cannot be read: %2.")
                .arg(QDir::toNativeSeparators(path_), file.errorString()));
    }
    return validKey(file.readAll());
}

void KeyFileKeySource::storeKey(const QByteArray& key) {
    ensurePrivateFolder(QFileInfo(path_).absolutePath());
    writePrivateFileAtomically(path_, key);
}

std::unique_ptr<SessionProtector> createPlatformSessionProtector(const QString& dataFolder) {
    return std::make_unique<AesGcmSessionProtector>(
        std::make_unique<SecretServiceKeySource>(),
        std::make_unique<KeyFileKeySource>(dataFolder + QStringLiteral("/session.key")));
}

}  // namespace tamrel
