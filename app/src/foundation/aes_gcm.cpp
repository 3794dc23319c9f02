#include "foundation/aes_gcm.h"

#include <QCoreApplication>
#include <memory>

#include "foundation/crypto_library.h"
#include "foundation/errors.h"

namespace tamrel {
namespace {

using CipherContext =
    std::unique_ptr<EVP_CIPHER_CTX, CryptoFree<&CryptoLibrary::EVP_CIPHER_CTX_free>>;

CipherContext newContext(const CryptoLibrary& crypto) {
    CipherContext context(crypto.EVP_CIPHER_CTX_new());
    if (!context) {
        throw StateException(
            QCoreApplication::translate("AesGcm", "The cipher could not be set up."));
    }
    return context;
}

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

unsigned char* bytes(QByteArray& data) {
    return reinterpret_cast<unsigned char*>(data.data());
}

void checkKeyAndNonce(const QByteArray& key, const QByteArray& nonce) {
    if (key.size() != kAesGcmKeyBytes) {
        throw ArgumentException(QStringLiteral("The AES-256-GCM key must be 32 bytes."),
                                QStringLiteral("key"));
    }
    if (nonce.isEmpty()) {
        throw ArgumentException(QStringLiteral("The AES-GCM nonce must not be empty."),
                                QStringLiteral("nonce"));
    }
}

// Sets cipher, nonce length (GCM takes any non-zero length), key and nonce.
bool begin(const CryptoLibrary& crypto, EVP_CIPHER_CTX* context, bool encrypt,
           const QByteArray& key, const QByteArray& nonce) {
    const auto init = encrypt ? crypto.EVP_EncryptInit_ex : crypto.EVP_DecryptInit_ex;
    return init(context, crypto.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
           crypto.EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_IVLEN,
                                      static_cast<int>(nonce.size()), nullptr) == 1 &&
           init(context, nullptr, nullptr, bytes(key), bytes(nonce)) == 1;
}

}  // namespace

QByteArray randomBytes(int count) {
    QByteArray result(count, Qt::Uninitialized);
    if (cryptoLibrary().RAND_bytes(bytes(result), count) != 1) {
        throw StateException(
            QCoreApplication::translate("AesGcm", "The system's random number generator failed."));
    }
    return result;
}

AesGcmSealed aesGcmEncrypt(const QByteArray& key, const QByteArray& nonce,
                           const QByteArray& additionalData, const QByteArray& plaintext) {
    checkKeyAndNonce(key, nonce);
    const CryptoLibrary& crypto = cryptoLibrary();
    const CipherContext context = newContext(crypto);
    AesGcmSealed sealed{QByteArray(plaintext.size(), Qt::Uninitialized),
                        QByteArray(kAesGcmTagBytes, Qt::Uninitialized)};
    int length = 0;
    int finalLength = 0;
    const bool ok =
        begin(crypto, context.get(), true, key, nonce) &&
        crypto.EVP_EncryptUpdate(context.get(), nullptr, &length, bytes(additionalData),
                                 static_cast<int>(additionalData.size())) == 1 &&
        crypto.EVP_EncryptUpdate(context.get(), bytes(sealed.ciphertext), &length, bytes(plaintext),
                                 static_cast<int>(plaintext.size())) == 1 &&
        crypto.EVP_EncryptFinal_ex(context.get(), bytes(sealed.ciphertext) + length,
                                   &finalLength) == 1 &&
        crypto.EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kAesGcmTagBytes,
                                   bytes(sealed.tag)) == 1;
    if (!ok) {
        throw StateException(QCoreApplication::translate("AesGcm", "Encryption failed."));
    }
    return sealed;
}

QByteArray aesGcmDecrypt(const QByteArray& key, const QByteArray& nonce,
                         const QByteArray& additionalData, const QByteArray& ciphertext,
                         const QByteArray& tag) {
    checkKeyAndNonce(key, nonce);
    // A shorter tag would be accepted by OpenSSL as a truncated one; only full tags verify.
    if (tag.size() != kAesGcmTagBytes) {
        throw CipherAuthenticationException(
            QCoreApplication::translate("AesGcm", "The encrypted data failed authentication."));
    }
    const CryptoLibrary& crypto = cryptoLibrary();
    const CipherContext context = newContext(crypto);
    QByteArray plaintext(ciphertext.size(), Qt::Uninitialized);
    QByteArray expectedTag = tag;
    int length = 0;
    int finalLength = 0;
    const bool prepared =
        begin(crypto, context.get(), false, key, nonce) &&
        crypto.EVP_DecryptUpdate(context.get(), nullptr, &length, bytes(additionalData),
                                 static_cast<int>(additionalData.size())) == 1 &&
        crypto.EVP_DecryptUpdate(context.get(), bytes(plaintext), &length, bytes(ciphertext),
                                 static_cast<int>(ciphertext.size())) == 1 &&
        crypto.EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kAesGcmTagBytes,
                                   bytes(expectedTag)) == 1;
    if (!prepared) {
        throw StateException(QCoreApplication::translate("AesGcm", "Decryption failed."));
    }
    if (crypto.EVP_DecryptFinal_ex(context.get(), bytes(plaintext) + length, &finalLength) != 1) {
        plaintext.fill('\0');
        throw CipherAuthenticationException(
            QCoreApplication::translate("AesGcm", "The encrypted data failed authentication."));
    }
    return plaintext;
}

}  // namespace tamrel
