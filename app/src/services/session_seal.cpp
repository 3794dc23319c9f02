#include "services/session_seal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

#include "foundation/aes_gcm.h"
#include "foundation/private_file_qt.h"
#include "foundation/run_on_worker.h"
#include "services/session_protection/session_protector.h"

namespace tamrel {
namespace {

// A sealed session: version (1) | nonce (12) | ciphertext | tag (16). JSON text, what sessions
// stored before were, starts with "{", never with this byte.
constexpr char kSealVersion = 1;
const QByteArray kAdditionalData = QByteArrayLiteral("tamrel.session.seal.v1");

[[noreturn]] void gone() {
    throw SessionSealGone(QCoreApplication::translate(
        "SessionSeal", "The stored session was sealed under a key that is gone."));
}

}  // namespace

SessionSeal::SessionSeal(QString path) : path_(std::move(path)) {
    worker_.setMaxThreadCount(1);
    worker_.setExpiryTimeout(-1);
}

SessionSeal::~SessionSeal() {
    worker_.waitForDone();
}

bool SessionSeal::isSealed(const QByteArray& plaintext) {
    return !plaintext.isEmpty() && plaintext.front() == kSealVersion;
}

std::optional<QByteArray> SessionSeal::storedKey() {
    if (key_) {
        return key_;
    }
    QFile file(path_);
    if (!file.exists()) {
        return std::nullopt;
    }
    // There but unreadable (permissions, an input/output error): out of reach for now, not gone.
    if (!file.open(QIODevice::ReadOnly)) {
        throw KeySourceUnavailable(
            //: %1 is the seal file's path; %2 is the system's reason.
            QCoreApplication::translate("SessionSeal",
                                        "The session seal file \"%1\" cannot be read: %2.")
                .arg(QDir::toNativeSeparators(path_), file.errorString()));
    }
    const QByteArray key = file.readAll();
    if (key.size() != kAesGcmKeyBytes) {
        return std::nullopt;
    }
    key_ = key;
    return key_;
}

QCoro::Task<QByteArray> SessionSeal::seal(QByteArray sessionText) {
    auto work = [this, text = std::move(sessionText)] {
        std::optional<QByteArray> key = storedKey();
        if (!key) {
            key = randomBytes(kAesGcmKeyBytes);
            ensurePrivateFolder(QFileInfo(path_).absolutePath());
            writePrivateFileAtomically(path_, *key);
            key_ = key;
        }
        const QByteArray nonce = randomBytes(kAesGcmNonceBytes);
        const AesGcmSealed sealed = aesGcmEncrypt(*key, nonce, kAdditionalData, text);
        return QByteArray(1, kSealVersion) + nonce + sealed.ciphertext + sealed.tag;
    };
    co_return co_await runOnWorker(std::move(work), &worker_);
}

QCoro::Task<QByteArray> SessionSeal::unseal(QByteArray sealed) {
    auto work = [this, bytes = std::move(sealed)] {
        constexpr qsizetype kBodyStart = 1 + kAesGcmNonceBytes;
        if (!isSealed(bytes) || bytes.size() < kBodyStart + kAesGcmTagBytes) {
            throw FormatException(
                QCoreApplication::translate("SessionSeal", "The stored session is not sealed."));
        }
        const std::optional<QByteArray> key = storedKey();
        if (!key) {
            gone();
        }
        try {
            return aesGcmDecrypt(
                *key, bytes.sliced(1, kAesGcmNonceBytes), kAdditionalData,
                bytes.sliced(kBodyStart, bytes.size() - kBodyStart - kAesGcmTagBytes),
                bytes.last(kAesGcmTagBytes));
        } catch (const CipherAuthenticationException&) {
            // The platform's protection around it has already authenticated these bytes: they
            // were sealed under an earlier key, one a sign-out removed.
            gone();
        }
    };
    co_return co_await runOnWorker(std::move(work), &worker_);
}

QCoro::Task<> SessionSeal::remove() {
    auto work = [this] {
        key_.reset();
        QFile file(path_);
        if (file.exists() && !file.remove()) {
            //: %1 is a file's path; %2 is the system's reason.
            throw StateException(
                QCoreApplication::translate("SessionSeal", "Could not delete \"%1\": %2.")
                    .arg(QDir::toNativeSeparators(path_), file.errorString()));
        }
    };
    co_await runOnWorker(std::move(work), &worker_);
}

}  // namespace tamrel
