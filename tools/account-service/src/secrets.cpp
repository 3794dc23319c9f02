/*
 * Wraps libsodium for password hashing, random values, digests and base64. Each function that
 * calls the library runs initialiseCrypto first, directly or through randomBytes or sha256Hex, so
 * callers need no setup order. Buffers for libsodium's text output include room for a terminating
 * zero, which is cut off before the string is returned.
 */
#include "secrets.h"

#include <sodium.h>

#include <array>
#include <mutex>

namespace tamrel::account_service {
namespace {

const unsigned char* bytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

PasswordHashCost PasswordHashCost::interactive() {
    return {crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE};
}

PasswordHashCost PasswordHashCost::minimum() {
    return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

// sodium_init returns 1 when already initialised, so only a negative result is a failure. If the
// lambda throws, call_once leaves the flag unset and the next call tries again.
void initialiseCrypto() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0) {
            throw CryptoFailure("libsodium could not be initialised");
        }
    });
}

std::string hashPassword(std::string_view password, PasswordHashCost cost) {
    initialiseCrypto();
    std::array<char, crypto_pwhash_argon2id_STRBYTES> hash{};
    if (crypto_pwhash_argon2id_str(hash.data(), password.data(), password.size(), cost.operations,
                                   cost.memoryBytes) != 0) {
        throw CryptoFailure("the password could not be hashed (out of memory)");
    }
    // The buffer is zero-terminated, so the returned string ends at the text and leaves out the
    // unused rest.
    return hash.data();
}

// Salt and cost are read from the hash itself, so hashes made with another cost still verify. A
// malformed hash gives false, just like a wrong password.
bool verifyPassword(const std::string& hash, std::string_view password) {
    initialiseCrypto();
    return crypto_pwhash_argon2id_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string randomBytes(std::size_t count) {
    initialiseCrypto();
    std::string bytes(count, '\0');
    randombytes_buf(bytes.data(), bytes.size());
    return bytes;
}

std::string newSessionToken() {
    const std::string raw = randomBytes(32);
    // The length macro counts the terminating zero: 32 bytes need 43 characters plus 1, and the
    // resize below leaves 43.
    std::string text(
        sodium_base64_ENCODED_LEN(raw.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(text.data(), text.size(), bytesOf(raw), raw.size(),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    text.resize(text.find('\0'));
    return text;
}

// Uses no salt, so the same token gives the same digest each time and can be found by it.
std::string tokenDigest(std::string_view token) {
    return sha256Hex(token);
}

std::string newUuidV4() {
    std::string raw = randomBytes(16);
    // The high four bits of byte 6 hold the version, so 0xAB becomes 0x4B. The top two bits of
    // byte 8 hold the variant, so 0xFF becomes 0xBF.
    raw[6] = static_cast<char>((static_cast<unsigned char>(raw[6]) & 0x0F) | 0x40);
    raw[8] = static_cast<char>((static_cast<unsigned char>(raw[8]) & 0x3F) | 0x80);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Dashes before these bytes give the 8-4-4-4-12 grouping, 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        // char may be signed, and a negative value would index outside kDigits.
        const auto byte = static_cast<unsigned char>(raw[i]);
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

std::string sha256Hex(std::string_view bytes) {
    initialiseCrypto();
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), bytesOf(bytes), bytes.size());
    // 32 digest bytes give 64 digits plus the zero that pop_back removes.
    std::string text(digest.size() * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), digest.data(), digest.size());
    text.pop_back();
    return text;
}

std::string base64Encode(std::string_view bytes) {
    initialiseCrypto();
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytesOf(bytes), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.find('\0'));
    return text;
}

std::optional<std::string> base64Decode(std::string_view text) {
    initialiseCrypto();
    // Decoded data is never longer than its base64 text, so this size is enough until length is
    // known.
    std::string bytes(text.size(), '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // No characters are ignored, so even a trailing newline is refused and callers must trim
    // first. Decoding can stop early at a foreign character without an error, which is why end
    // must also reach the end of the text.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                          text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace tamrel::account_service
