#include "services/session_protection/linux/aes_gcm_session_protector.h"

#include <QCoreApplication>
#include <utility>

#include "foundation/aes_gcm.h"
#include "foundation/run_on_worker.h"

namespace tamrel {
namespace {

constexpr char kBlobVersion = 1;
constexpr qsizetype kHeaderBytes = 2;
const QByteArray kAdditionalDataPrefix = QByteArrayLiteral("tamrel.session.v1");

QByteArray additionalData(const QByteArray& header) {
    return kAdditionalDataPrefix + header;
}

[[noreturn]] void unreadable() {
    throw FormatException(QCoreApplication::translate("AesGcmSessionProtector",
                                                      "The stored session cannot be unprotected."));
}

}  // namespace

AesGcmSessionProtector::AesGcmSessionProtector(std::unique_ptr<SessionKeySource> preferred,
                                               std::unique_ptr<SessionKeySource> fallback)
    : preferred_(std::move(preferred)), fallback_(std::move(fallback)) {
    worker_.setMaxThreadCount(1);
    worker_.setExpiryTimeout(-1);
}

AesGcmSessionProtector::~AesGcmSessionProtector() {
    worker_.waitForDone();
}

AesGcmSessionProtector::ActiveKey AesGcmSessionProtector::activeKey() {
    if (cached_) {
        return *cached_;
    }
    for (SessionKeySource* source : {preferred_.get(), fallback_.get()}) {
        if (source == nullptr) {
            continue;
        }
        try {
            std::optional<QByteArray> key = source->loadKey();
            if (!key) {
                key = randomBytes(kAesGcmKeyBytes);
                source->storeKey(*key);
            }
            cached_ = ActiveKey{source->id(), *key};
            return *cached_;
        } catch (const KeySourceUnavailable&) {
            // Try the next source.
        }
    }
    throw StateException(QCoreApplication::translate(
        "AesGcmSessionProtector", "No place to keep the session key is available."));
}

QByteArray AesGcmSessionProtector::keyFor(quint8 sourceId) {
    if (cached_ && cached_->sourceId == sourceId) {
        return cached_->key;
    }
    for (SessionKeySource* source : {preferred_.get(), fallback_.get()}) {
        if (source != nullptr && source->id() == sourceId) {
            std::optional<QByteArray> key = source->loadKey();
            if (!key) {
                unreadable();
            }
            return *key;
        }
    }
    unreadable();
}

QCoro::Task<QByteArray> AesGcmSessionProtector::protect(QByteArray plaintext) {
    auto seal = [this, plaintext] {
        const ActiveKey active = activeKey();
        QByteArray header(kHeaderBytes, Qt::Uninitialized);
        header[0] = kBlobVersion;
        header[1] = static_cast<char>(active.sourceId);
        const QByteArray nonce = randomBytes(kAesGcmNonceBytes);
        const AesGcmSealed sealed =
            aesGcmEncrypt(active.key, nonce, additionalData(header), plaintext);
        return header + nonce + sealed.ciphertext + sealed.tag;
    };
    co_return co_await runOnWorker(std::move(seal), &worker_);
}

QCoro::Task<QByteArray> AesGcmSessionProtector::unprotect(QByteArray protectedBytes) {
    auto open = [this, blob = std::move(protectedBytes)] {
        if (blob.size() < kHeaderBytes + kAesGcmNonceBytes + kAesGcmTagBytes ||
            blob[0] != kBlobVersion) {
            unreadable();
        }
        const QByteArray header = blob.first(kHeaderBytes);
        const QByteArray key = keyFor(static_cast<quint8>(blob[1]));
        const QByteArray nonce = blob.sliced(kHeaderBytes, kAesGcmNonceBytes);
        const qsizetype bodyStart = kHeaderBytes + kAesGcmNonceBytes;
        const QByteArray ciphertext =
            blob.sliced(bodyStart, blob.size() - bodyStart - kAesGcmTagBytes);
        return aesGcmDecrypt(key, nonce, additionalData(header), ciphertext,
                             blob.last(kAesGcmTagBytes));
    };
    co_return co_await runOnWorker(std::move(open), &worker_);
}

}  // namespace tamrel
