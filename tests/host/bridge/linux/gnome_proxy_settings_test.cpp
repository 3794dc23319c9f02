/*
 * Runs GnomeProxySettings against real GSettings stores, chiefly a keyfile in place of the user's
 * dconf, where RawSettings plays another program using the same keys. One path goes through
 * SystemProxy, which saves the user's values in a state file, applies the tunnel and later
 * restores from that file; other tests call the backend directly with odd texts or stores that
 * refuse writes. The fixture resets the saved keys before each of its tests, since they share one
 * default store. Tests that need a fresh process run as death tests and are judged by exit code
 * and stderr.
 */
#include "bridge/linux/gnome_proxy_settings.h"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "bridge/system_proxy.h"
#include "support/keyfile_gsettings.h"
#include "support/temp_folder.h"

namespace tamrel::host {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMain = "org.gnome.system.proxy";
constexpr const char* kHttp = "org.gnome.system.proxy.http";
constexpr const char* kHttps = "org.gnome.system.proxy.https";
constexpr const char* kFtp = "org.gnome.system.proxy.ftp";
constexpr const char* kSocks = "org.gnome.system.proxy.socks";

// A key's value in GVariant text form, as `gsettings get` prints it.
struct KeyValue {
    const char* schema;
    const char* key;
    const char* value;
};

// The user's own setting: every saved key away from its default, with texts that need care.
const KeyValue kUserSetting[] = {
    {kMain, "mode", "'auto'"},
    {kMain, "autoconfig-url", "'http://wpad.example/proxy.pac?a=b'"},
    {kMain, "ignore-hosts", "['*.corp.example', \"it's, odd\", 'line\\nfeed', '10.0.0.0/8']"},
    {kMain, "use-same-proxy", "false"},
    {kHttp, "host", "'http.example'"},
    {kHttp, "port", "3128"},
    {kHttps, "host", "'https.example'"},
    {kHttps, "port", "3129"},
    {kFtp, "host", "'ftp.example'"},
    {kFtp, "port", "2121"},
    {kSocks, "host", "'socks.example'"},
    {kSocks, "port", "1080"},
};

// One line for each entry of kUserSetting, in the same order. Strings lose their GVariant quotes,
// while the list keeps its text form, in which the line feed stays a backslash and an n and so
// cannot split the line. The script address contains "=" itself, so only the first "=" of a line
// may end the field name.
const char* const kUserStateFile =
    "mode=auto\n"
    "autoconfig_url=http://wpad.example/proxy.pac?a=b\n"
    "ignore_hosts=['*.corp.example', \"it's, odd\", 'line\\nfeed', '10.0.0.0/8']\n"
    "use_same_proxy=false\n"
    "http_host=http.example\n"
    "http_port=3128\n"
    "https_host=https.example\n"
    "https_port=3129\n"
    "ftp_host=ftp.example\n"
    "ftp_port=2121\n"
    "socks_host=socks.example\n"
    "socks_port=1080\n";

const KeyValue kTunnelSetting[] = {
    {kMain, "mode", "'manual'"},
    {kMain, "autoconfig-url", "''"},
    {kMain, "ignore-hosts", "['localhost', '127.0.0.0/8', '::1']"},
    {kMain, "use-same-proxy", "false"},
    {kHttp, "host", "''"},
    {kHttp, "port", "0"},
    {kHttps, "host", "''"},
    {kHttps, "port", "0"},
    {kFtp, "host", "''"},
    {kFtp, "port", "0"},
    {kSocks, "host", "'127.0.0.1'"},
    {kSocks, "port", "10808"},
};

// The proxy keys in one store, read and written directly, as another program would.
class RawSettings {
public:
    // nullptr: GIO's default store (the test keyfile).
    explicit RawSettings(GSettingsBackend* backend = nullptr)
        : backend_(backend != nullptr ? backend : g_settings_backend_get_default()) {}
    // Releases the reference that the default lookup returned or that the caller handed in. A
    // store passed to the constructor therefore belongs to this object, and the caller must not
    // release it as well.
    ~RawSettings() { g_object_unref(backend_); }
    RawSettings(const RawSettings&) = delete;
    RawSettings& operator=(const RawSettings&) = delete;

    std::string get(const char* schema, const char* key) const {
        GSettings* settings = open(schema);
        GVariant* value = g_settings_get_value(settings, key);
        // FALSE leaves out type annotations, so an empty list of strings would print as [] and not
        // as @as [].
        gchar* text = g_variant_print(value, FALSE);
        std::string result = text;
        g_free(text);
        g_variant_unref(value);
        g_object_unref(settings);
        return result;
    }

    // Takes the same text form that get() returns. The text is parsed with the type the schema
    // gives the key, so a number gets the integer type the key needs.
    void set(const char* schema, const char* key, const char* text) const {
        GSettings* settings = open(schema);
        GSettingsSchema* source = nullptr;
        // g_object_get returns a reference of its own, hence the unref of source below.
        g_object_get(settings, "settings-schema", &source, nullptr);
        GSettingsSchemaKey* schemaKey = g_settings_schema_get_key(source, key);
        GVariant* value = g_variant_parse(g_settings_schema_key_get_value_type(schemaKey), text,
                                          nullptr, nullptr, nullptr);
        // A failed ASSERT returns from this helper only; the calling test records the failure and
        // goes on.
        ASSERT_NE(value, nullptr) << text;
        EXPECT_TRUE(g_settings_set_value(settings, key, value)) << key;
        // GSettings may return before a write has reached its store; this waits until the default
        // store has no writes pending.
        g_settings_sync();
        g_variant_unref(value);
        g_settings_schema_key_unref(schemaKey);
        g_settings_schema_unref(source);
        g_object_unref(settings);
    }

    // Removes the stored value, after which get() returns the schema's default.
    void reset(const char* schema, const char* key) const {
        GSettings* settings = open(schema);
        g_settings_reset(settings, key);
        g_settings_sync();
        g_object_unref(settings);
    }

private:
    // The schema must be installed for this process. TRUE searches the parent sources too, and the
    // null path selects the one fixed in the schema. The caller owns the returned object and must
    // unref it.
    GSettings* open(const char* schema) const {
        GSettingsSchema* found =
            g_settings_schema_source_lookup(g_settings_schema_source_get_default(), schema, TRUE);
        GSettings* settings = g_settings_new_full(found, backend_, nullptr);
        g_settings_schema_unref(found);
        return settings;
    }

    GSettingsBackend* backend_;
};

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class GnomeProxySettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Never the user's dconf.
        GSettingsBackend* store = g_settings_backend_get_default();
        // A fatal failure in SetUp also skips the test body, so with any other store neither the
        // resets below nor the test's writes take place.
        ASSERT_STREQ(g_type_name_from_instance(reinterpret_cast<GTypeInstance*>(store)),
                     "GKeyfileSettingsBackend");
        g_object_unref(store);
        for (const KeyValue& key : kUserSetting) {
            store_.reset(key.schema, key.key);
        }
    }

    RawSettings store_;
    testing::TempFolder folder_;
};

TEST_F(GnomeProxySettingsTest, ApplyAndRestoreRoundTripEverySavedKey) {
    for (const KeyValue& key : kUserSetting) {
        store_.set(key.schema, key.key, key.value);
    }
    // Built only after the user's values are in the store, so that they are what ApplySocksProxy
    // finds and saves.
    SystemProxy proxy(std::make_unique<GnomeProxySettings>(), folder_.path());

    std::string error;
    ASSERT_TRUE(proxy.ApplySocksProxy({"127.0.0.1", 10808}, &error)) << error;
    EXPECT_EQ(readFile(*proxy.StateFilePath()), kUserStateFile);
    {
        // A second store on the same file sees the switch, so it reached the disk.
        const RawSettings onDisk(
            g_keyfile_settings_backend_new(testing::KeyfileSettingsPath().c_str(), "/", nullptr));
        for (const KeyValue& key : kTunnelSetting) {
            EXPECT_EQ(store_.get(key.schema, key.key), key.value) << key.schema << " " << key.key;
            EXPECT_EQ(onDisk.get(key.schema, key.key), key.value) << key.schema << " " << key.key;
        }
    }

    // As the exit watch does, from a thread of its own.
    bool restored = false;
    // join() returns after the thread has ended, so restored and error can be read below without a
    // lock.
    std::thread([&] { restored = proxy.RestorePersisted(&error); }).join();
    ASSERT_TRUE(restored) << error;
    for (const KeyValue& key : kUserSetting) {
        EXPECT_EQ(store_.get(key.schema, key.key), key.value) << key.schema << " " << key.key;
    }
    // A completed restore removes the file; otherwise the next start would put the same old
    // setting back again.
    EXPECT_FALSE(fs::exists(*proxy.StateFilePath()));
}

// Random bytes in the state file are no saved setting: the user's automatic setting and its
// script address stay as they are, rather than becoming "none" and an empty address.
TEST_F(GnomeProxySettingsTest, GarbageStateFileLeavesTheUsersSettingAlone) {
    for (const KeyValue& key : kUserSetting) {
        store_.set(key.schema, key.key, key.value);
    }
    std::string garbage;
    // A fixed seed gives the same 3000 bytes on every run, and the unsigned arithmetic wraps at 32
    // bits by definition. The shift by 23 followed by the cast keeps bits 23 to 30, because the
    // lowest bits of such a generator repeat after very few steps.
    std::uint32_t state = 3000;
    for (int i = 0; i < 3000; ++i) {
        state = state * 1103515245u + 12345u;
        garbage += static_cast<char>(state >> 23);
    }
    std::ofstream(folder_.path() / "system-proxy-state.txt", std::ios::binary) << garbage;
    int reports = 0;
    SystemProxy proxy(std::make_unique<GnomeProxySettings>(), folder_.path(),
                      [&reports](const std::string&) { ++reports; });

    std::string error;
    // False with an empty error means that there was nothing to restore, not that a restore
    // failed. The unusable file is made known through the report callback instead, exactly once.
    EXPECT_FALSE(proxy.RestorePersisted(&error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(proxy.HoldsSavedSetting());
    for (const KeyValue& key : kUserSetting) {
        EXPECT_EQ(store_.get(key.schema, key.key), key.value) << key.schema << " " << key.key;
    }
}

TEST_F(GnomeProxySettingsTest, ValuesTheSchemaRefusesAndMissingFieldsBecomeDefaults) {
    // Each row pairs a field's text with the value the key must hold afterwards. Port 70000
    // exceeds 65535 and gives the schema's default 8080, and -1 gives the default 0. In " 21st"
    // the blank is skipped and reading stops at the first letter, which leaves 21. Quotes and
    // non-ASCII letters in a host are kept as they are.
    const struct {
        const char* field;  // nullptr: left out
        const char* text;
        KeyValue stored;
    } cases[] = {
        {"mode", "bogus", {kMain, "mode", "'none'"}},
        {"ignore_hosts",
         "['unterminated",
         {kMain, "ignore-hosts", "['localhost', '127.0.0.0/8', '::1']"}},
        {"use_same_proxy", "yes", {kMain, "use-same-proxy", "true"}},
        {"http_port", "70000", {kHttp, "port", "8080"}},
        {"https_port", "-1", {kHttps, "port", "0"}},
        {"ftp_port", " 21st", {kFtp, "port", "21"}},
        {"socks_host", "caf\xc3\xa9 \"x\"", {kSocks, "host", "'caf\xc3\xa9 \"x\"'"}},
        {nullptr, nullptr, {kMain, "autoconfig-url", "''"}},
    };
    // Gives the left-out field something to lose: the write must reset the address to its default,
    // not pass over it.
    store_.set(kMain, "autoconfig-url", "'http://left.example/'");
    ProxySettings settings;
    // All rows go into a single write, which works because each concerns a different key.
    for (const auto& c : cases) {
        if (c.field != nullptr) {
            settings.push_back({c.field, c.text});
        }
    }
    std::string error;
    // Refused texts do not make the write fail; they are replaced and the result is still true.
    ASSERT_TRUE(GnomeProxySettings().WriteSettings(settings, &error)) << error;
    for (const auto& c : cases) {
        EXPECT_EQ(store_.get(c.stored.schema, c.stored.key), c.stored.value) << c.stored.key;
    }
}

TEST_F(GnomeProxySettingsTest, StoreThatRefusesWritesFailsBeforeAnythingChanges) {
    // A keyfile store rooted at /system/proxy/ takes the child schemas' keys but not the main
    // schema's, which would sit in no group.
    const fs::path keyfile = folder_.path() / "restricted";
    const struct {
        const char* name;
        GSettingsBackend* store;
    } cases[] = {
        {"read-only store", g_null_settings_backend_new()},
        {"child schemas only",
         g_keyfile_settings_backend_new(keyfile.c_str(), "/system/proxy/", nullptr)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes over the store's reference. It is declared before backend and so destroyed after
        // it, which keeps the store alive throughout.
        const RawSettings raw(c.store);
        // Read beforehand, so the comparison below needs no assumption about what the store holds
        // at first.
        const std::string socksHost = raw.get(kSocks, "host");
        GnomeProxySettings backend(c.store);

        std::string error;
        EXPECT_FALSE(backend.WriteSettings(backend.TunnelSettings({"127.0.0.1", 10808}), &error));
        EXPECT_EQ(error,
                  "Unable to update GNOME proxy settings. The key \"mode\" of "
                  "org.gnome.system.proxy cannot be changed.");
        // The second store would accept this key, so the unchanged value shows that mode was found
        // locked before the SOCKS host was written.
        EXPECT_EQ(raw.get(kSocks, "host"), socksHost);
    }
}

// GIO reads the schema folders once per process, so this runs in a child process of its own
// in which no schema is installed.
TEST(GnomeProxySettingsWithoutSchemaTest, MissingSchemaIsAnOrdinaryFailure) {
    // The threadsafe style starts the test program anew for the child, whereas a plain fork would
    // inherit schemas that GIO has already loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if reading and writing both fail. The last argument is a regular
    // expression matched against stderr, which is why its dots are escaped.
    EXPECT_EXIT(
        {
            const fs::path nowhere = testing::KeyfileSettingsPath().parent_path() / "no-schemas";
            ::setenv("XDG_DATA_DIRS", nowhere.c_str(), 1);
            ::setenv("XDG_DATA_HOME", nowhere.c_str(), 1);
            ::unsetenv("GSETTINGS_SCHEMA_DIR");
            GnomeProxySettings backend;
            std::string readError;
            std::string writeError;
            const bool failed = !backend.ReadCurrent(&readError) &&
                                !backend.WriteSettings(backend.SavedFieldDefaults(), &writeError);
            std::fprintf(stderr, "%s\n%s\n", readError.c_str(), writeError.c_str());
            std::exit(failed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "Unable to read GNOME proxy settings\\. The GSettings schema org\\.gnome\\.system\\.proxy "
        "is not installed \\(package gsettings-desktop-schemas\\)\\.\n"
        "Unable to update GNOME proxy settings\\. The GSettings schema");
}

// The host makes GIO's default store on the UI thread, which runs the default main context; the
// exit watch's thread then restores the setting through the same store. The keyfile store
// reloads its file whenever its monitor reports a change, and no reload may cut into another
// thread's reads and writes. A process of its own, so the default store is made here.
TEST(GnomeProxySettingsThreadsTest, WritesFromAnotherThreadDoNotRaceTheStoresReloads) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if no write failed, no warning was logged and the last value
    // read equals own. It prints both counts, so a failing run shows which kind of trouble it met.
    EXPECT_EXIT(
        {
            static std::atomic<int> complaints{0};
            g_log_set_writer_func(
                [](GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
                    // GLib reports trouble inside a store through its log, not through a return
                    // value, so warnings and criticals are counted here. The counter is static
                    // because the callback is a plain function pointer and its lambda can capture
                    // nothing.
                    if ((level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL)) != 0) {
                        ++complaints;
                    }
                    return g_log_writer_standard_streams(level, fields, count, nullptr);
                },
                nullptr, nullptr);
            GnomeProxySettings backend;
            const ProxySettings tunnel = backend.TunnelSettings({"127.0.0.1", 10808});
            const ProxySettings own = backend.SavedFieldDefaults();
            if (!backend.ReadCurrent(nullptr)) {
                // A separate code for a store that cannot be read at all, as distinct from the 1
                // of a failed run.
                std::exit(2);
            }
            std::atomic<bool> done{false};
            std::atomic<int> failures{0};
            std::thread watch([&] {
                // The last i is 59, which is odd, so the final write is own, as the comparison at
                // the end expects. Alternating the two settings makes each round change the stored
                // values.
                for (int i = 0; i < 60; ++i) {
                    failures += backend.WriteSettings(i % 2 == 0 ? tunnel : own, nullptr) ? 0 : 1;
                }
                done = true;
            });
            while (!done) {
                // FALSE keeps the iteration from blocking, so the loop notices done. Running the
                // default context is what delivers the file monitor's events, and thus sets off
                // reloads while the other thread is writing.
                g_main_context_iteration(nullptr, FALSE);
            }
            watch.join();
            const std::optional<ProxySettings> last = backend.ReadCurrent(nullptr);
            std::fprintf(stderr, "failures %d, complaints %d\n", failures.load(),
                         complaints.load());
            std::exit(failures == 0 && complaints == 0 && last == own ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "failures 0, complaints 0");
}

}  // namespace
}  // namespace tamrel::host
