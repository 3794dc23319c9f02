/*
 * Reads seed files under a size limit and turns the region file into a checked JSON array.
 * loadRegions parses the bytes from readSeedFile, checks each entry and copies the known members
 * into a new object, so nothing unchecked reaches the result. One bad entry rejects the whole file
 * with a SeedFileError. readSeedFile also serves the whitelist key file in service_setup.cpp.
 */
#include "region_catalog.h"

#include <array>
#include <fstream>
#include <set>

namespace tamrel::account_service {
namespace {

constexpr std::size_t kMaxRegionFileBytes = 1024 * 1024;

constexpr std::array<const char*, 10> kTextMembers = {
    "id",      "label",      "address",     "flow",     "password",
    "shortId", "serverName", "fingerprint", "security", "network"};

// Sets the output order, as ordered_json keeps insertion order. A name added here must also be
// checked in loadRegions, because reading a missing member of a const entry is undefined.
constexpr std::array<const char*, 11> kMemberOrder = {
    "id",      "label",      "address",     "port",     "flow",   "password",
    "shortId", "serverName", "fingerprint", "security", "network"};

[[noreturn]] void reject(const std::filesystem::path& file, const std::string& what) {
    throw SeedFileError("region file " + file.string() + ": " + what);
}

}  // namespace

std::string readSeedFile(const std::filesystem::path& file, std::size_t maxBytes) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        throw SeedFileError("cannot read " + file.string());
    }
    std::string bytes;
    char buffer[8192];
    // The last read usually falls short and fails, yet gcount still reports its bytes. A file of
    // 10000 bytes arrives as 8192 and then 1808.
    while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(stream.gcount()));
        // Checked per chunk, so an oversized file is abandoned early; exactly maxBytes is still
        // accepted.
        if (bytes.size() > maxBytes) {
            throw SeedFileError(file.string() + " is larger than " + std::to_string(maxBytes) +
                                " bytes");
        }
    }
    return bytes;
}

Json loadRegions(const std::filesystem::path& file) {
    // Without exceptions, malformed JSON gives a discarded value that is not an object, so it
    // fails the check below.
    const Json document =
        Json::parse(readSeedFile(file, kMaxRegionFileBytes), nullptr, /*allow_exceptions=*/false);
    if (!document.is_object() || !document.contains("regions") || !document["regions"].is_array()) {
        reject(file, "expected an object with a \"regions\" array");
    }
    Json regions = Json::array();
    std::set<std::string> ids;
    for (const Json& entry : document["regions"]) {
        if (!entry.is_object()) {
            reject(file, "every region must be an object");
        }
        for (const char* member : kTextMembers) {
            const auto found = entry.find(member);
            if (found == entry.end() || !found->is_string() ||
                found->get<std::string>().find_first_not_of(" \t\r\n") == std::string::npos) {
                reject(file, std::string("\"") + member + "\" must be a non-empty text");
            }
        }
        const auto port = entry.find("port");
        // A quoted "443" or a fractional 443.0 is refused, since neither is stored as a JSON
        // integer.
        if (port == entry.end() || !port->is_number_integer() || port->get<long long>() < 1 ||
            port->get<long long>() > 65535) {
            reject(file, "\"port\" must be an integer from 1 to 65535");
        }
        // insert reports false for an id already seen; ids are compared exactly, so "eu" and "EU"
        // count as different.
        if (!ids.insert(entry["id"].get<std::string>()).second) {
            reject(file, "region ids must be unique");
        }
        // Only the known members, in the client's record order.
        Json ordered = Json::object();
        for (const char* member : kMemberOrder) {
            ordered[member] = entry[member];
        }
        regions.push_back(std::move(ordered));
    }
    if (regions.empty()) {
        reject(file, "at least one region is needed (the client refuses an empty list)");
    }
    return regions;
}

}  // namespace tamrel::account_service
