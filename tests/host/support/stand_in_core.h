#pragma once

// Driving the stand-in core (tests/support/stand_in_xray) from the host's tests, the same on
// every platform: a configuration with its test switches and the report it writes once it is up.
// Where the core is and how to look at its process are each platform's (xray_process_support.h).

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "support/whole_file.h"

namespace tamrel::host::testing {

using Json = nlohmann::json;

// Only a safety net for a test that would otherwise hang.
inline constexpr std::chrono::seconds kPatience{30};

// A configuration the stand-in core accepts, with its test switches.
inline std::string CoreConfig(const Json& standIn = Json::object()) {
    const Json inbound = {{"listen", "127.0.0.1"}, {"port", 0}, {"protocol", "socks"}};
    return Json{{"inbounds", {inbound}}, {"standIn", standIn}}.dump();
}

// The stand-in's report, written once it is up (after any flood); null when none came in time.
inline Json WaitForReport(const std::filesystem::path& path) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::string text = ReadWholeFile(path);
    return text.empty() ? Json() : Json::parse(text);
}

// A file the system refuses to start (xray_process_support.h makes one), and the host's error for
// it: the whole of it, or its start when the system's own text follows.
struct RefusedProgram {
    std::filesystem::path path;
    std::string error;
    bool systemTextFollows = false;
};

}  // namespace tamrel::host::testing
