#pragma once

// The service's secrets and digests: argon2id password hashes, bearer tokens (kept only as
// digests), account ids, SHA-256 and base64. All randomness comes from libsodium.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tamrel::account_service {

// Raised when the platform's crypto cannot do its job (out of memory, no randomness).
class CryptoFailure : public std::exception {
public:
    explicit CryptoFailure(std::string what) : what_(std::move(what)) {}
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string what_;
};

// Argon2id work factors. The defaults are libsodium's interactive limits; tests use the
// minimum so that many logins stay fast.
struct PasswordHashCost {
    std::uint64_t operations = 0;
    std::size_t memoryBytes = 0;

    static PasswordHashCost interactive();
    static PasswordHashCost minimum();
};

// Calls sodium_init once; every other function here calls it too.
void initialiseCrypto();

// The self-describing "$argon2id$..." text, which carries its own salt and cost.
std::string hashPassword(std::string_view password, PasswordHashCost cost);
bool verifyPassword(const std::string& hash, std::string_view password);

// 32 random bytes as unpadded base64url (43 characters).
std::string newSessionToken();
// What the database keeps of a token.
std::string tokenDigest(std::string_view token);

// A random (version 4) UUID in lower case.
std::string newUuidV4();

std::string sha256Hex(std::string_view bytes);
std::string randomBytes(std::size_t count);
std::string base64Encode(std::string_view bytes);
// Strict standard base64 with padding; nothing on malformed text.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace tamrel::account_service
