#pragma once

// The record of the running core, "xray-core.txt" beside the proxy state file: its process id,
// start time and program, and the process id and start time of the host that runs it. The core
// already ends with its host; should it still outlive a host that crashed, the next start ends
// it through this record — that process and no other, and never while its host still runs.
//
//   pid=<id>
//   start=<start time>
//   program=<path, UTF-8>
//   host=<id>
//   hoststart=<start time>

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
    std::uint32_t hostId = 0;
    std::uint64_t hostStartTime = 0;
};

std::string FormatCoreRecord(const CoreRecord& record);
// Nothing unless the text holds exactly the five lines, each once and well formed.
std::optional<CoreRecord> ParseCoreRecord(std::string_view text);

// Records the running process `id`, run by this process, in `folder`; false when either cannot
// be identified or the record cannot be written.
bool RecordCore(const std::filesystem::path& folder, std::uint32_t id);
// Removes the record from `folder`.
void ForgetCore(const std::filesystem::path& folder);
// Ends the core a record in `folder` names, when it still runs as recorded and its host no
// longer runs, and removes the record; a record whose host still runs (another Tamrel, say) is
// left as it is. True when a leftover core was ended.
bool EndLeftoverCore(const std::filesystem::path& folder);

}  // namespace tamrel::host
