#include "bridge/linux/gnome_proxy_settings.h"

#include "utf8.h"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <array>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "bridge/bridge_texts.h"
#include "bridge/proxy_state_file.h"

namespace tamrel::host {
namespace {

enum Schema : std::size_t { kMain, kHttp, kHttps, kFtp, kSocks, kSchemaCount };

constexpr std::array<const char*, kSchemaCount> kSchemaIds = {
    "org.gnome.system.proxy", "org.gnome.system.proxy.http", "org.gnome.system.proxy.https",
    "org.gnome.system.proxy.ftp", "org.gnome.system.proxy.socks"};

// The main schema's mode decides whether the proxies are used, so it changes last: turning the
// tunnel on, the SOCKS entry is in place before manual mode points at it.
constexpr std::array<Schema, kSchemaCount> kApplyOrder = {kHttp, kHttps, kFtp, kSocks, kMain};

struct Key {
    const char* field;  // in the state file
    Schema schema;
    const char* name;  // in the schema
    const char* type;  // GVariant type
    const char* defaultText;
};

// In state-file order; the defaults are the schema's.
constexpr std::array<Key, 12> kKeys = {{
    {"mode", kMain, "mode", "s", "none"},
    {"autoconfig_url", kMain, "autoconfig-url", "s", ""},
    {"ignore_hosts", kMain, "ignore-hosts", "as", "['localhost', '127.0.0.0/8', '::1']"},
    {"use_same_proxy", kMain, "use-same-proxy", "b", "true"},
    {"http_host", kHttp, "host", "s", ""},
    {"http_port", kHttp, "port", "i", "8080"},
    {"https_host", kHttps, "host", "s", ""},
    {"https_port", kHttps, "port", "i", "0"},
    {"ftp_host", kFtp, "host", "s", ""},
    {"ftp_port", kFtp, "port", "i", "0"},
    {"socks_host", kSocks, "host", "s", ""},
    {"socks_port", kSocks, "port", "i", "0"},
}};

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct SchemaUnref {
    void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};
struct KeyUnref {
    void operator()(GSettingsSchemaKey* key) const { g_settings_schema_key_unref(key); }
};
struct VariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
struct CharsFree {
    void operator()(gchar* text) const { g_free(text); }
};
using BackendPtr = std::unique_ptr<GSettingsBackend, ObjectUnref>;
using SettingsPtr = std::unique_ptr<GSettings, ObjectUnref>;
using SchemaPtr = std::unique_ptr<GSettingsSchema, SchemaUnref>;
using KeyPtr = std::unique_ptr<GSettingsSchemaKey, KeyUnref>;
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;
using CharsPtr = std::unique_ptr<gchar, CharsFree>;

// Takes ownership whether or not the reference is floating.
VariantPtr own(GVariant* value) {
    return VariantPtr(value != nullptr ? g_variant_ref_sink(value) : nullptr);
}

// `sentence` about `key`: %1 its name, %2 its schema.
std::string aboutKey(const Key& key, const std::string& sentence) {
    return FillPlaceholders(sentence, {key.name, kSchemaIds[key.schema]});
}

// Operations take turns, process-wide, on one main context of their own. GIO's keyfile store
// reloads its file when its file monitor reports a change, on the context that was current
// when the store was made; had that been the UI thread's, a reload there could free the file's
// contents while the exit watch's thread restores the setting through the same store. So the
// default store is made with this context current, and its notices wait there until the thread
// whose turn it is handles them, before and after its own reads and writes.
std::mutex& turns() {
    static std::mutex turns;
    return turns;
}

GMainContext* storeContext() {
    static GMainContext* const context = g_main_context_new();
    return context;
}

// One operation's GSettings objects, made while it holds the turn.
class Session {
public:
    explicit Session(GSettingsBackend* backend) : turn_(turns()), context_(storeContext()) {
        g_main_context_push_thread_default(context_);
        drain();
        backend_ = backend != nullptr
                       ? BackendPtr(static_cast<GSettingsBackend*>(g_object_ref(backend)))
                       : BackendPtr(g_settings_backend_get_default());
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() {
        for (SettingsPtr& object : objects_) {
            object.reset();
        }
        drain();
        g_main_context_pop_thread_default(context_);
    }

    // GIO aborts the process on a missing schema (g_settings_new) or key (reading it), so
    // both are looked up first and a missing one becomes an ordinary failure.
    bool open(std::string& reason) {
        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        for (std::size_t i = 0; i < kSchemaCount; ++i) {
            schemas_[i].reset(source != nullptr
                                  ? g_settings_schema_source_lookup(source, kSchemaIds[i], TRUE)
                                  : nullptr);
            if (!schemas_[i]) {
                reason = FillPlaceholders(translate("GnomeProxySettings",
                                                    "The GSettings schema %1 is not installed "
                                                    "(package gsettings-desktop-schemas)."),
                                          {kSchemaIds[i]});
                return false;
            }
        }
        for (const Key& key : kKeys) {
            const KeyPtr schemaKey = lookup(key);
            if (!schemaKey ||
                !g_variant_type_equal(g_settings_schema_key_get_value_type(schemaKey.get()),
                                      G_VARIANT_TYPE(key.type))) {
                reason = aboutKey(key, translate("GnomeProxySettings",
                                                 "The key \"%1\" of %2 is missing or "
                                                 "of an unexpected type."));
                return false;
            }
        }
        for (std::size_t i = 0; i < kSchemaCount; ++i) {
            objects_[i].reset(g_settings_new_full(schemas_[i].get(), backend_.get(), nullptr));
        }
        return true;
    }

    GSettings* settings(Schema schema) const { return objects_[schema].get(); }

    KeyPtr lookup(const Key& key) const {
        GSettingsSchema* schema = schemas_[key.schema].get();
        return KeyPtr(g_settings_schema_has_key(schema, key.name)
                          ? g_settings_schema_get_key(schema, key.name)
                          : nullptr);
    }

private:
    // Handles what is queued: the store's reloads, the objects' change notices.
    void drain() {
        while (g_main_context_iteration(context_, FALSE)) {
        }
    }

    std::lock_guard<std::mutex> turn_;
    GMainContext* context_;
    BackendPtr backend_;
    std::array<SchemaPtr, kSchemaCount> schemas_;
    std::array<SettingsPtr, kSchemaCount> objects_;
};

std::string toText(GVariant* value) {
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
        return g_variant_get_string(value, nullptr);
    }
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) {
        return std::to_string(g_variant_get_int32(value));
    }
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) {
        return g_variant_get_boolean(value) ? "true" : "false";
    }
    // Lists in GVariant text form: quoted and escaped, so any item comes back whole.
    return CharsPtr(g_variant_print(value, FALSE)).get();
}

// The value the text stands for, or nothing when it does not fit the key.
VariantPtr fromText(const Key& key, GSettingsSchemaKey* schemaKey, const std::string& text) {
    VariantPtr value;
    const std::string_view type = key.type;
    if (type == "s") {
        if (engine::isValidUtf8(text)) {
            value = own(g_variant_new_string(text.c_str()));
        }
    } else if (type == "i") {
        const std::int64_t number = ReadLenientInteger(text);
        if (number >= std::numeric_limits<gint32>::min() &&
            number <= std::numeric_limits<gint32>::max()) {
            value = own(g_variant_new_int32(static_cast<gint32>(number)));
        }
    } else if (type == "b") {
        if (text == "true" || text == "false") {
            value = own(g_variant_new_boolean(text == "true"));
        }
    } else {
        value =
            own(g_variant_parse(G_VARIANT_TYPE(key.type), text.c_str(), nullptr, nullptr, nullptr));
    }
    if (value && !g_settings_schema_key_range_check(schemaKey, value.get())) {
        value.reset();
    }
    return value;
}

std::string readFailure(const std::string& reason) {
    return FillPlaceholders(
        translate("GnomeProxySettings", "Unable to read GNOME proxy settings. %1"), {reason});
}

std::string updateFailure(const std::string& reason) {
    return FillPlaceholders(
        translate("GnomeProxySettings", "Unable to update GNOME proxy settings. %1"), {reason});
}

bool fail(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
    return false;
}

}  // namespace

GnomeProxySettings::GnomeProxySettings(GSettingsBackend* backend)
    : backend_(backend != nullptr ? static_cast<GSettingsBackend*>(g_object_ref(backend))
                                  : nullptr) {}

GnomeProxySettings::~GnomeProxySettings() {
    if (backend_ != nullptr) {
        g_object_unref(backend_);
    }
}

std::string_view GnomeProxySettings::SettingsName() const {
    return "GNOME";
}

const ProxySettings& GnomeProxySettings::SavedFieldDefaults() const {
    static const ProxySettings defaults = [] {
        ProxySettings fields;
        for (const Key& key : kKeys) {
            fields.push_back({key.field, key.defaultText});
        }
        return fields;
    }();
    return defaults;
}

std::optional<ProxySettings> GnomeProxySettings::ReadCurrent(std::string* error) {
    Session session(backend_);
    std::string reason;
    if (!session.open(reason)) {
        fail(error, readFailure(reason));
        return std::nullopt;
    }
    ProxySettings current;
    for (const Key& key : kKeys) {
        const VariantPtr value(g_settings_get_value(session.settings(key.schema), key.name));
        current.push_back({key.field, toText(value.get())});
    }
    return current;
}

bool GnomeProxySettings::WriteSettings(const ProxySettings& settings, std::string* error) {
    Session session(backend_);
    std::string reason;
    if (!session.open(reason)) {
        return fail(error, updateFailure(reason));
    }

    // Everything is checked before anything changes.
    std::vector<VariantPtr> values;
    for (const Key& key : kKeys) {
        const KeyPtr schemaKey = session.lookup(key);
        const std::string* text = FindProxyField(settings, key.field);
        VariantPtr value = text != nullptr ? fromText(key, schemaKey.get(), *text) : nullptr;
        if (!value) {
            value = own(g_settings_schema_key_get_default_value(schemaKey.get()));
        }
        if (!g_settings_is_writable(session.settings(key.schema), key.name)) {
            return fail(error, updateFailure(aboutKey(
                                   key, translate("GnomeProxySettings",
                                                  "The key \"%1\" of %2 cannot be changed."))));
        }
        values.push_back(std::move(value));
    }

    for (std::size_t i = 0; i < kSchemaCount; ++i) {
        g_settings_delay(session.settings(static_cast<Schema>(i)));
    }
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (!g_settings_set_value(session.settings(kKeys[i].schema), kKeys[i].name,
                                  values[i].get())) {
            for (std::size_t s = 0; s < kSchemaCount; ++s) {
                g_settings_revert(session.settings(static_cast<Schema>(s)));
            }
            return fail(error,
                        updateFailure(aboutKey(
                            kKeys[i], translate("GnomeProxySettings",
                                                "The key \"%1\" of %2 refused its new value."))));
        }
    }
    for (const Schema schema : kApplyOrder) {
        g_settings_apply(session.settings(schema));
    }
    // Waits until the store (dconf) has taken the writes; a store may still refuse them then.
    g_settings_sync();

    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        const VariantPtr now(
            g_settings_get_value(session.settings(kKeys[i].schema), kKeys[i].name));
        if (!g_variant_equal(now.get(), values[i].get())) {
            return fail(error, updateFailure(aboutKey(
                                   kKeys[i],
                                   translate("GnomeProxySettings",
                                             "The key \"%1\" of %2 did not keep its new value."))));
        }
    }
    return true;
}

ProxySettings GnomeProxySettings::TunnelSettings(const SocksEndpoint& endpoint) const {
    return {
        {"mode", "manual"},
        {"autoconfig_url", ""},
        // What "<local>" means on Windows.
        {"ignore_hosts", "['localhost', '127.0.0.0/8', '::1']"},
        // With it on, some clients send every protocol to the (now empty) HTTP proxy.
        {"use_same_proxy", "false"},
        {"http_host", ""},
        {"http_port", "0"},
        {"https_host", ""},
        {"https_port", "0"},
        {"ftp_host", ""},
        {"ftp_port", "0"},
        {"socks_host", endpoint.host},
        {"socks_port", std::to_string(endpoint.port)},
    };
}

std::unique_ptr<ProxySettingsBackend> CreatePlatformProxySettingsBackend() {
    return std::make_unique<GnomeProxySettings>();
}

}  // namespace tamrel::host
