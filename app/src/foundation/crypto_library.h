#pragma once

// libcrypto's functions that the application calls, found when first needed instead of when the
// application library is loaded. Loading libcrypto costs about 5 ms, and nothing before the
// window's first frame needs it; by the time something does, Qt's TLS backend has often loaded
// it already. Only OpenSSL's headers are used at build time.

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <openssl/stack.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace tamrel {

#define TAMREL_CRYPTO_FUNCTIONS(F)     \
    F(ERR_clear_error)                 \
    F(RAND_bytes)                      \
    F(SHA256)                          \
    F(EVP_aes_256_gcm)                 \
    F(EVP_CIPHER_CTX_new)              \
    F(EVP_CIPHER_CTX_free)             \
    F(EVP_CIPHER_CTX_ctrl)             \
    F(EVP_EncryptInit_ex)              \
    F(EVP_EncryptUpdate)               \
    F(EVP_EncryptFinal_ex)             \
    F(EVP_DecryptInit_ex)              \
    F(EVP_DecryptUpdate)               \
    F(EVP_DecryptFinal_ex)             \
    F(OPENSSL_sk_new_null)             \
    F(OPENSSL_sk_push)                 \
    F(OPENSSL_sk_pop_free)             \
    F(d2i_X509)                        \
    F(X509_free)                       \
    F(X509_STORE_new)                  \
    F(X509_STORE_free)                 \
    F(X509_STORE_add_cert)             \
    F(X509_STORE_CTX_new)              \
    F(X509_STORE_CTX_free)             \
    F(X509_STORE_CTX_init)             \
    F(X509_STORE_CTX_set_default)      \
    F(X509_STORE_CTX_get0_param)       \
    F(X509_VERIFY_PARAM_set_hostflags) \
    F(X509_VERIFY_PARAM_set1_host)     \
    F(X509_VERIFY_PARAM_set1_ip_asc)   \
    F(X509_verify_cert)

// One pointer per function, named as the function is.
struct CryptoLibrary {
#define TAMREL_CRYPTO_MEMBER(name) decltype(&::name) name = nullptr;
    TAMREL_CRYPTO_FUNCTIONS(TAMREL_CRYPTO_MEMBER)
#undef TAMREL_CRYPTO_MEMBER
};

// Loads libcrypto on the first call, from any thread; later calls return the same functions.
// Raises StateException when the library or one of its functions cannot be found (the next
// call tries again).
const CryptoLibrary& cryptoLibrary();

// Frees an OpenSSL object through the loaded library, for std::unique_ptr:
// std::unique_ptr<X509, CryptoFree<&CryptoLibrary::X509_free>>.
template <auto Free>
struct CryptoFree {
    template <typename T>
    void operator()(T* object) const {
        (cryptoLibrary().*Free)(object);
    }
};

}  // namespace tamrel
