/*
 * Checks which environment variables PassesToCore lets through to the core, by name alone. One
 * table pairs names with the expected answer, and the platform chooses its second half, since
 * Windows names match in any case and Linux names do not.
 */
#include "bridge/core_environment.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace tamrel::host {
namespace {

TEST(CoreEnvironmentTest, PassesWhatTheCoreReadsAndNothingOfTamrelsOwn) {
    // The list is one of what may pass, so an unknown name is refused. Near misses mark how names
    // match: PATHOLOGY shows that PATH must match whole, while XRAY_ shows that a prefix with
    // nothing after it is not enough. HOME passes on Linux but not on Windows.
    const std::pair<std::string_view, bool> cases[] = {
        // Tamrel's own, its secrets among them.
        {"TAMREL_WHITELIST_KEY", false},
        {"TAMREL_ACCOUNT_SERVICE", false},
        {"TAMREL_DEBUG_AUTOCONNECT", false},
        // Anything else the session holds that the core has no use for.
        {"AWS_SECRET_ACCESS_KEY", false},
        {"GITHUB_TOKEN", false},
        {"LD_PRELOAD", false},
        {"LD_LIBRARY_PATH", false},
        {"DBUS_SESSION_BUS_ADDRESS", false},
        {"HTTPS_PROXY", false},
        {"PATHOLOGY", false},
        {"XRAY_", false},
        {"XRAY", false},
        {"", false},
        // What the core and its runtime read, on every platform.
        {"PATH", true},
        {"TZ", true},
        {"XRAY_LOCATION_ASSET", true},
        {"XRAY_LOCATION_CONFDIR", true},
        {"GOMAXPROCS", true},
        {"GOMEMLIMIT", true},
        {"GOGC", true},
        {"GODEBUG", true},
        {"GOTRACEBACK", true},
#ifdef _WIN32
        {"SystemRoot", true},
        {"SYSTEMROOT", true},
        {"windir", true},
        {"TEMP", true},
        {"TMP", true},
        {"Path", true},
        {"xray_location_asset", true},
        {"USERPROFILE", true},
        {"LOCALAPPDATA", true},
        {"tamrel_whitelist_key", false},
        {"HOME", false},
        {"LANG", false},
#else
        {"HOME", true},
        {"USER", true},
        {"TMPDIR", true},
        {"LANG", true},
        {"LANGUAGE", true},
        {"LC_ALL", true},
        {"LC_CTYPE", true},
        {"SSL_CERT_FILE", true},
        {"SSL_CERT_DIR", true},
        // Linux names are case-sensitive.
        {"Path", false},
        {"xray_location_asset", false},
        {"SystemRoot", false},
        {"LC_", false},
#endif
    };
    for (const auto& [name, passes] : cases) {
        // The name is printed on failure, and EXPECT lets the remaining names be checked after a
        // wrong one.
        EXPECT_EQ(PassesToCore(name), passes) << name;
    }
}

}  // namespace
}  // namespace tamrel::host
