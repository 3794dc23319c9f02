#pragma once

// The server regions offered to every account, read once from a seed JSON file:
// {"regions": [{"id", "label", "address", "port", "flow", "password", "shortId", "serverName",
// "fingerprint", "security", "network"}, ...]}. Every member is required, texts non-empty and
// "port" an integer in 1..65535, because the client rejects anything less.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace tamrel::account_service {

using Json = nlohmann::ordered_json;

class SeedFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Returns the regions as a JSON array of objects with exactly the eleven members, in the
// file's order. Raises SeedFileError naming the file and the offending member.
Json loadRegions(const std::filesystem::path& file);

// The whole file as bytes; raises SeedFileError when it cannot be read or exceeds `maxBytes`.
std::string readSeedFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace tamrel::account_service
