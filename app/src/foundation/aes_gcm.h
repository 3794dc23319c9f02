#pragma once

// AES-256-GCM (NIST SP 800-38D) on OpenSSL with a full 16-byte tag.

#include <QByteArray>

namespace tamrel {

inline constexpr int kAesGcmKeyBytes = 32;
inline constexpr int kAesGcmNonceBytes = 12;
inline constexpr int kAesGcmTagBytes = 16;

struct AesGcmSealed {
    QByteArray ciphertext;
    QByteArray tag;
};

QByteArray randomBytes(int count);

// Raises ArgumentException for a key that is not 32 bytes or an empty nonce.
AesGcmSealed aesGcmEncrypt(const QByteArray& key, const QByteArray& nonce,
                           const QByteArray& additionalData, const QByteArray& plaintext);

// Raises CipherAuthenticationException when the tag does not authenticate the data (a tag of
// any length other than 16 bytes never does); no plaintext is returned then.
QByteArray aesGcmDecrypt(const QByteArray& key, const QByteArray& nonce,
                         const QByteArray& additionalData, const QByteArray& ciphertext,
                         const QByteArray& tag);

}  // namespace tamrel
