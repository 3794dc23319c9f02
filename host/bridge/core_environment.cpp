#include "bridge/core_environment.h"

#include <algorithm>

namespace tamrel::host {
namespace {

// Where programs are found, the time zone, and the Go runtime's own settings.
constexpr std::string_view kEverywhere[] = {"PATH",       "TZ",      "GOMAXPROCS", "GOGC",
                                            "GOMEMLIMIT", "GODEBUG", "GOTRACEBACK"};

#ifdef _WIN32
// Where the system, its shell and the user's folders are, and what the runtime asks of them.
constexpr std::string_view kThisPlatform[] = {"SystemRoot",
                                              "SystemDrive",
                                              "windir",
                                              "ComSpec",
                                              "PATHEXT",
                                              "TEMP",
                                              "TMP",
                                              "USERPROFILE",
                                              "HOMEDRIVE",
                                              "HOMEPATH",
                                              "APPDATA",
                                              "LOCALAPPDATA",
                                              "ProgramData",
                                              "ALLUSERSPROFILE",
                                              "USERNAME",
                                              "COMPUTERNAME",
                                              "OS",
                                              "NUMBER_OF_PROCESSORS",
                                              "PROCESSOR_ARCHITECTURE"};
constexpr std::string_view kPrefixes[] = {"XRAY_"};
// Windows names its variables without regard to case.
constexpr bool kIgnoreCase = true;
#else
// The user, the home and temporary folders, the language, and the trusted certificates.
constexpr std::string_view kThisPlatform[] = {"HOME", "USER",     "LOGNAME",       "TMPDIR",
                                              "LANG", "LANGUAGE", "SSL_CERT_FILE", "SSL_CERT_DIR"};
constexpr std::string_view kPrefixes[] = {"XRAY_", "LC_"};
constexpr bool kIgnoreCase = false;
#endif

char Folded(char c) {
    return kIgnoreCase && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Folded(x) == Folded(y);
           });
}

}  // namespace

bool PassesToCore(std::string_view name) {
    const auto named = [name](std::string_view known) {
        return SameText(name, known);
    };
    const auto prefixed = [name](std::string_view prefix) {
        return name.size() > prefix.size() && SameText(name.substr(0, prefix.size()), prefix);
    };
    return std::any_of(std::begin(kEverywhere), std::end(kEverywhere), named) ||
           std::any_of(std::begin(kThisPlatform), std::end(kThisPlatform), named) ||
           std::any_of(std::begin(kPrefixes), std::end(kPrefixes), prefixed);
}

}  // namespace tamrel::host
