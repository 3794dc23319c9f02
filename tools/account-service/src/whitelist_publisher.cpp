/*
 * Builds the whitelist payload from a rules file and encrypts it into JSON envelopes. The
 * constructor loads the file once; currentPayload() rereads it on each call and rebuilds only when
 * its digest differs from sourceSha256_. sealEnvelope() then encrypts the payload it is given
 * without touching the cached state. The returned payload is a reference to the cached member, so
 * a later currentPayload() call can change what the caller sees through it.
 */
#include "whitelist_publisher.h"

#include <openssl/evp.h>

#include <iostream>
#include <memory>

#include "secrets.h"

namespace tamrel::account_service {
namespace {

constexpr std::size_t kMaxRulesFileBytes = 16 * 1024 * 1024;
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;
// Authenticated but not encrypted; decryption fails unless the same 16 bytes are supplied. The
// array also holds a terminating null, which sealEnvelope() leaves out of the length.
constexpr char kAdditionalData[] = "vpn.whitelist.v1";

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

unsigned char* bytesOf(std::string& text) {
    return reinterpret_cast<unsigned char*>(text.data());
}

const unsigned char* bytesOf(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// The rules in file order; each checked as the client checks it.
Json readRules(const std::filesystem::path& file, const std::string& bytes) {
    // With exceptions off, malformed JSON yields a discarded value that is not an object, so it
    // ends in the same SeedFileError as a wrong structure.
    const Json document = Json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object() || !document.contains("rules") || !document["rules"].is_array()) {
        throw SeedFileError("whitelist rules file " + file.string() +
                            ": expected an object with a \"rules\" array");
    }
    Json rules = Json::array();
    for (const Json& rule : document["rules"]) {
        if (!rule.is_object() || !rule.contains("type") || !rule.contains("value") ||
            !rule["type"].is_string() || !rule["value"].is_string()) {
            throw SeedFileError("whitelist rules file " + file.string() +
                                ": every rule needs a text \"type\" and a text \"value\"");
        }
        const std::string type = rule["type"].get<std::string>();
        if (type != "domain" && type != "suffix" && type != "cidr") {
            throw SeedFileError("whitelist rules file " + file.string() + ": unknown rule type \"" +
                                type + "\" (domain, suffix or cidr)");
        }
        // Only the two checked fields are copied, so extra fields in the rules file do not reach
        // the payload.
        Json kept = Json::object();
        kept["type"] = type;
        kept["value"] = rule["value"];
        rules.push_back(std::move(kept));
    }
    return rules;
}

}  // namespace

WhitelistPublisher::WhitelistPublisher(std::filesystem::path rulesFile, std::string key,
                                       Clock clock)
    : rulesFile_(std::move(rulesFile)), key_(std::move(key)), clock_(std::move(clock)) {
    // OpenSSL takes the key as a bare pointer and reads 32 bytes for AES-256, so the length has to
    // be settled before it gets there.
    if (key_.size() != 32) {
        throw SeedFileError("the whitelist key must be 32 bytes");
    }
    // Names the key without revealing anything usable about it.
    keyId_ = "sha256:" + sha256Hex(key_).substr(0, 16);
    // Errors pass through here, since there is no earlier payload to fall back on.
    rebuild(readSeedFile(rulesFile_, kMaxRulesFileBytes));
}

// readRules() can throw, and it runs before the members are assigned. A bad file thus leaves
// payload_ and sourceSha256_ as they were, and the next currentPayload() call tries the file
// again.
void WhitelistPublisher::rebuild(const std::string& fileBytes) {
    Json payload = Json::object();
    payload["schema_version"] = 1;
    // The build time is part of the payload, so rebuilding from identical rules at a later time
    // would still change the digest.
    payload["generated_at"] = formatUtc(clock_());
    payload["source_path"] = rulesFile_.filename().string();
    payload["source_sha256"] = sha256Hex(fileBytes);
    payload["rules"] = readRules(rulesFile_, fileBytes);
    payload_.bytes = payload.dump();
    payload_.sha256 = sha256Hex(payload_.bytes);
    sourceSha256_ = sha256Hex(fileBytes);
}

const WhitelistPayload& WhitelistPublisher::currentPayload() {
    try {
        const std::string bytes = readSeedFile(rulesFile_, kMaxRulesFileBytes);
        // The same file content keeps the same payload bytes, and so the same entity tag.
        if (sha256Hex(bytes) != sourceSha256_) {
            rebuild(bytes);
        }
    } catch (const SeedFileError& error) {
        std::cerr << "whitelist: keeping the last good rules: " << error.what() << '\n';
    }
    return payload_;
}

std::string WhitelistPublisher::sealEnvelope(const WhitelistPayload& payload) const {
    // GCM must not see the same nonce twice under one key: a repeat exposes relations between
    // plaintexts and allows forged tags.
    std::string nonce = randomBytes(kNonceBytes);
    // GCM adds no padding, so the ciphertext is as long as the payload; the tag is kept
    // separately.
    std::string ciphertext(payload.bytes.size(), '\0');
    std::string tag(kTagBytes, '\0');

    std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    // The order matters, and && stops at the first failure. The cipher is chosen first, then the
    // nonce length, and only then are key and nonce loaded. The additional data goes in with a
    // null output before the plaintext, whose update overwrites `length`. The tag can be read only
    // after the final step.
    const bool sealed =
        context != nullptr &&
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes),
                            nullptr) == 1 &&
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytesOf(key_), bytesOf(nonce)) == 1 &&
        EVP_EncryptUpdate(context.get(), nullptr, &length,
                          reinterpret_cast<const unsigned char*>(kAdditionalData),
                          static_cast<int>(sizeof kAdditionalData - 1)) == 1 &&
        EVP_EncryptUpdate(context.get(), bytesOf(ciphertext), &length, bytesOf(payload.bytes),
                          static_cast<int>(payload.bytes.size())) == 1 &&
        EVP_EncryptFinal_ex(context.get(), bytesOf(ciphertext) + length, &finalLength) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                            tag.data()) == 1;
    if (!sealed) {
        throw CryptoFailure("the whitelist could not be encrypted");
    }
    ciphertext.resize(static_cast<std::size_t>(length + finalLength));

    Json envelope = Json::object();
    envelope["schema_version"] = 1;
    envelope["algorithm"] = "AES-256-GCM";
    envelope["key_id"] = keyId_;
    // The time of sealing, whereas the payload's own generated_at is the time of its last rebuild.
    envelope["generated_at"] = formatUtc(clock_());
    // Digest of the plaintext, so it stays the same across envelopes of one payload although
    // nonce, ciphertext and tag differ.
    envelope["payload_sha256"] = payload.sha256;
    envelope["nonce"] = base64Encode(nonce);
    envelope["ciphertext"] = base64Encode(ciphertext);
    envelope["tag"] = base64Encode(tag);
    return envelope.dump();
}

}  // namespace tamrel::account_service
