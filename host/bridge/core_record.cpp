/*
 * Keeps a small text file that lets a later run find and end a core whose host is gone. Writing
 * identifies both the core and this process, formats the result and parses it back before it
 * reaches the disk. Reading goes the other way: a size check, the strict parser, a check that the
 * recorded host no longer runs, then the ending of the core. An id is matched together with a
 * start time, since systems reuse process ids. The file is the only state shared between calls.
 */
#include "bridge/core_record.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

#include "bridge/path_text.h"
#include "foundation/private_file.h"

namespace tamrel::host {
namespace {

// Far more than the three lines ever take; a larger file is not a record.
constexpr std::uintmax_t kMaximumRecordBytes = 64 * 1024;

// The whole text has to be the number: "12x" fails because parsing stops before the x, and
// "4294967296" fails as a 32-bit value because it overflows. With the unsigned types used here a
// sign or a leading space fails too.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
    Number value{};
    const auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || last != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string FormatCoreRecord(const CoreRecord& record) {
    return "pid=" + std::to_string(record.id) +
           "\nstart=" + std::to_string(record.identity.startTime) +
           "\nprogram=" + PathText(record.identity.program) +
           "\nhost=" + std::to_string(record.hostId) +
           "\nhoststart=" + std::to_string(record.hostStartTime) + "\n";
}

// Lines may come in any order. A repeated key fails its "not yet set" test and falls through to
// the final branch, which refuses it just like an unknown key.
std::optional<CoreRecord> ParseCoreRecord(std::string_view text) {
    std::optional<std::uint32_t> id;
    std::optional<std::uint64_t> start;
    std::optional<std::filesystem::path> program;
    std::optional<std::uint32_t> hostId;
    std::optional<std::uint64_t> hostStart;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            return std::nullopt;  // a record is written whole, its last line ended
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        // Split at the first equals sign only, so a path may contain more: "program=/a=b" gives
        // "/a=b".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        if (key == "pid" && !id) {
            id = ParseNumber<std::uint32_t>(value);
            if (!id || *id == 0) {
                return std::nullopt;
            }
        } else if (key == "start" && !start) {
            start = ParseNumber<std::uint64_t>(value);
            if (!start) {
                return std::nullopt;
            }
        } else if (key == "host" && !hostId) {
            hostId = ParseNumber<std::uint32_t>(value);
            if (!hostId || *hostId == 0) {
                return std::nullopt;
            }
        } else if (key == "hoststart" && !hostStart) {
            hostStart = ParseNumber<std::uint64_t>(value);
            if (!hostStart) {
                return std::nullopt;
            }
        } else if (key == "program" && !program && !value.empty()) {
            program = PathFromText(value);
            if (program->empty()) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    if (!id || !start || !program || !hostId || !hostStart) {
        return std::nullopt;
    }
    return CoreRecord{*id, {*start, *program}, *hostId, *hostStart};
}

bool RecordCore(const std::filesystem::path& folder, std::uint32_t id) {
    const std::uint32_t hostId = CurrentProcessId();
    const std::optional<ProcessIdentity> identity = IdentifyProcess(id);
    const std::optional<ProcessIdentity> host = IdentifyProcess(hostId);
    if (!identity || !host) {
        return false;
    }
    const std::string text = FormatCoreRecord({id, *identity, hostId, host->startTime});
    // A program path with a line end cannot be written as a record.
    if (!ParseCoreRecord(text)) {
        // Such a path adds a line that has no equals sign, an unknown key or a key seen twice, and
        // the parser refuses each of these.
        return false;
    }
    return writePrivateFileAtomically(folder / kCoreRecordFileName, text, nullptr);
}

void ForgetCore(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::remove(folder / kCoreRecordFileName, ignored);
}

bool EndLeftoverCore(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / kCoreRecordFileName;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return false;
    }
    std::optional<CoreRecord> record;
    // An oversized file is not read into memory; it leaves `record` empty and is removed below
    // like a malformed one.
    if (size <= kMaximumRecordBytes) {
        std::ifstream file(path, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        record = ParseCoreRecord(text);
    }
    if (record) {
        // The core of a host that still runs is that host's to end.
        const std::optional<ProcessIdentity> host = IdentifyProcess(record->hostId);
        // A different start time under the same id means another process now has the host's old
        // id.
        if (host && host->startTime == record->hostStartTime) {
            return false;
        }
    }
    const bool ended = record && EndProcessIfStill(record->id, record->identity);
    // Removed whether or not a process was ended, so a stale or unreadable record is not tried
    // again.
    ForgetCore(folder);
    return ended;
}

}  // namespace tamrel::host
