#pragma once

// The session protector of the Linux build: AES-256-GCM under a random per-user key that a key
// source keeps (see session_key_sources.h).

#include <QByteArray>
#include <QThreadPool>
#include <memory>
#include <optional>

#include "foundation/errors.h"
#include "services/session_protection/session_protector.h"

namespace tamrel {

// A place that keeps the per-user session key. Blocking; called on a worker thread.
class SessionKeySource {
public:
    virtual ~SessionKeySource() = default;

    // Recorded in every protected blob, so a blob is only ever tried against its own key.
    virtual quint8 id() const = 0;
    // The stored key, or nothing when none is stored. Raises KeySourceUnavailable when the
    // source does not answer.
    virtual std::optional<QByteArray> loadKey() = 0;
    virtual void storeKey(const QByteArray& key) = 0;
};

// AES-256-GCM under a random per-user key kept by a key source: the preferred one (the Secret
// Service) when it answers, else the fallback (a key file). A protected blob is
//   version (1) | key source id (1) | nonce (12) | ciphertext | tag (16)
// with the first two bytes authenticated as additional data.
class AesGcmSessionProtector final : public SessionProtector {
public:
    AesGcmSessionProtector(std::unique_ptr<SessionKeySource> preferred,
                           std::unique_ptr<SessionKeySource> fallback);
    ~AesGcmSessionProtector() override;

    QCoro::Task<QByteArray> protect(QByteArray plaintext) override;
    QCoro::Task<QByteArray> unprotect(QByteArray protectedBytes) override;

private:
    struct ActiveKey {
        quint8 sourceId;
        QByteArray key;
    };
    ActiveKey activeKey();
    QByteArray keyFor(quint8 sourceId);

    std::unique_ptr<SessionKeySource> preferred_;
    std::unique_ptr<SessionKeySource> fallback_;
    // One worker thread does all key-store and cipher work, in order, so the key is created
    // once and the cache below needs no lock.
    QThreadPool worker_;
    std::optional<ActiveKey> cached_;
};

}  // namespace tamrel
