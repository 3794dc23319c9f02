#pragma once

// Which Xray a file is, asked before Tamrel first runs it: "<xray> version" answers with
// "Xray 25.4.30 (Xray, Penetrates Everything.) …" in about 10 ms. Tamrel's configuration names the
// REALITY key "password", which Xray reads only from 25.3.6 on; an older core refuses the
// configuration with a reason that does not say so.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tamrel::host {

struct XrayVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t patch = 0;

    std::string Text() const;
    auto operator<=>(const XrayVersion&) const = default;
};

inline constexpr XrayVersion kOldestUsableXray{25, 3, 6};

// The version of the first line that reads "Xray X.Y.Z …" (X.Y also counts, as X.Y.0); nothing
// when no line does. Lines before it (a warning of the Go runtime, say) are passed over.
std::optional<XrayVersion> ParseXrayVersion(std::string_view output);

// Checks the files it is given, once per file as it stands (path, size and modification time),
// from any one thread at a time or several: the results are kept under a lock.
class XrayVersionCheck {
public:
    static constexpr std::chrono::milliseconds kAnswerWait{5000};

    // The version text ("25.4.30") of the Xray at `executable` when Tamrel can run it. Otherwise
    // nothing, and `error` (when given) receives one sentence: the version is too old, the
    // program did not answer as Xray does (or not within kAnswerWait), or it could not be
    // started. `cancelled` is asked while waiting for the answer; once it says yes the program is
    // ended and nothing is given, with no error.
    std::optional<std::string> Check(const std::filesystem::path& executable,
                                     const std::function<bool()>& cancelled, std::string* error);
    // The version text the last check of `executable` read, whatever it said of it; nothing
    // for a file not checked (or that gave no version).
    std::optional<std::string> Known(const std::filesystem::path& executable) const;

private:
    struct FileIdentity {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified{};
        bool operator==(const FileIdentity&) const = default;
    };
    struct Checked {
        FileIdentity identity;
        XrayVersion version;
    };

    mutable std::mutex lock_;
    std::map<std::filesystem::path, Checked> checked_;
};

}  // namespace tamrel::host
