#pragma once

// Where the session key lives on Linux: the desktop's Secret Service (GNOME Keyring, KWallet)
// when one answers on the session bus, else a key file only the user can read.

#include <QString>

#include "services/session_protection/linux/aes_gcm_session_protector.h"

namespace tamrel {

class SecretServiceKeySource final : public SessionKeySource {
public:
    quint8 id() const override { return 1; }
    std::optional<QByteArray> loadKey() override;
    void storeKey(const QByteArray& key) override;
};

// "session.key" in the host data folder (never beside preferences.json), 0600.
class KeyFileKeySource final : public SessionKeySource {
public:
    explicit KeyFileKeySource(QString path);

    quint8 id() const override { return 2; }
    std::optional<QByteArray> loadKey() override;
    void storeKey(const QByteArray& key) override;

private:
    QString path_;
};

}  // namespace tamrel
