#pragma once

// Puts a running service together from its settings: the data folder (database, development
// certificates, whitelist key), the seed files and the TLS listener.

#include <QSslConfiguration>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "account_service.h"
#include "account_store.h"
#include "https_server.h"
#include "whitelist_publisher.h"

namespace tamrel::account_service {

class SetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ServeSettings {
    std::filesystem::path dataDir;
    quint16 port = 8443;  // 0 picks a free port
    // Both or neither; without them the development certificates are used.
    std::optional<std::filesystem::path> certificateFile;
    std::optional<std::filesystem::path> keyFile;
    // Defaults to DIR/regions.json.
    std::optional<std::filesystem::path> regionsFile;
    // Without rules no whitelist is published.
    std::optional<std::filesystem::path> whitelistRulesFile;
    // The key's base64 text in a file; else `whitelistKeyText` (the environment); else
    // DIR/whitelist.key, created on first use.
    std::optional<std::filesystem::path> whitelistKeyFile;
    std::optional<std::string> whitelistKeyText;
    ServiceOptions options{};
    HttpsServerOptions serverOptions{};
};

// The database file inside a data folder, which is created owner-only when missing.
std::filesystem::path prepareDataDir(const std::filesystem::path& dataDir);
std::filesystem::path databaseFile(const std::filesystem::path& dataDir);

class RunningService {
public:
    // Raises SetupError with a sentence for the operator.
    explicit RunningService(ServeSettings settings);
    ~RunningService();

    quint16 port() const { return server_->port(); }
    QString url() const;
    // Set when the development CA is in use: the file clients must trust.
    const std::optional<std::filesystem::path>& caCertificate() const { return caCertificate_; }
    // Set when the key came from a file (given or created), never the key itself.
    const std::optional<std::filesystem::path>& whitelistKeyFile() const {
        return whitelistKeyFile_;
    }

private:
    QSslConfiguration tlsConfiguration(const ServeSettings& settings);
    std::string whitelistKey(const ServeSettings& settings);

    std::optional<std::filesystem::path> caCertificate_;
    std::optional<std::filesystem::path> whitelistKeyFile_;
    std::unique_ptr<AccountStore> store_;
    std::unique_ptr<WhitelistPublisher> whitelist_;
    std::unique_ptr<AccountService> service_;
    std::unique_ptr<HttpsServer> server_;
};

}  // namespace tamrel::account_service
