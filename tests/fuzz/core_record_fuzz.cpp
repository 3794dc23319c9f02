// The core record: whatever the file holds, reading it must never fail, and a record it accepts
// must name a process, its program and its host and read back the same once written, so the next
// start ends the process it names and no other.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "bridge/core_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<tamrel::host::CoreRecord> record = tamrel::host::ParseCoreRecord(text);
    if (!record) {
        return 0;
    }
    const std::optional<tamrel::host::CoreRecord> again =
        tamrel::host::ParseCoreRecord(tamrel::host::FormatCoreRecord(*record));
    if (!again || again->id != record->id || again->identity != record->identity ||
        again->hostId != record->hostId || again->hostStartTime != record->hostStartTime ||
        record->id == 0 || record->hostId == 0 || record->identity.program.empty()) {
        __builtin_trap();
    }
    return 0;
}
