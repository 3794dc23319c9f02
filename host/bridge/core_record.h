#pragma once

// The record of the running core, "xray-core.txt" beside the proxy state file: its process id,
// start time and program. The core already ends with its host; should it still outlive a host
// that crashed, the next start ends it through this record — that process and no other.
//
//   pid=<id>
//   start=<start time>
//   program=<path, UTF-8>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/process_identity.h"

namespace tamrel::host {

inline constexpr std::string_view kCoreRecordFileName = "xray-core.txt";

struct CoreRecord {
    std::uint32_t id = 0;
    ProcessIdentity identity;
};

std::string FormatCoreRecord(const CoreRecord& record);
// Nothing unless the text holds exactly the three lines, each once and well formed.
std::optional<CoreRecord> ParseCoreRecord(std::string_view text);

// Records the running process `id` in `folder`; false when it cannot be identified or written.
bool RecordCore(const std::filesystem::path& folder, std::uint32_t id);
// Removes the record from `folder`.
void ForgetCore(const std::filesystem::path& folder);
// Ends the core a record in `folder` names, when it still runs as recorded, and removes the
// record. True when a leftover core was ended.
bool EndLeftoverCore(const std::filesystem::path& folder);

}  // namespace tamrel::host
