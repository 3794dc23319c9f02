/*
 * Builds the running service from its settings, in dependency order: data folder, account
 * database, regions, optional whitelist publisher, request handling, TLS and finally the listening
 * socket. Because listening comes last, a failure in an earlier step leaves no port open. Errors
 * from seed files, the database and the development certificates are rethrown as SetupError.
 * prepareDataDir and databaseFile are also used by the account commands, so both ways in open the
 * same database.
 */
#include "service_setup.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

#include "dev_certificates.h"
#include "region_catalog.h"
#include "secrets.h"

namespace tamrel::account_service {
namespace {

using std::filesystem::perms;

// Ample for a key file, which needs only 44 characters and a line end.
constexpr std::size_t kMaxKeyFileBytes = 4096;

QByteArray readPem(const std::filesystem::path& file, const char* what) {
    QFile pem(QString::fromStdString(file.string()));
    if (!pem.open(QIODevice::ReadOnly)) {
        throw SetupError(std::string("cannot read the ") + what + " " + file.string());
    }
    return pem.readAll();
}

// Text made only of whitespace becomes empty, which whitelistKey relies on to treat a blank
// variable as not set.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Trimming comes first because base64Decode refuses the newline that usually ends a key file. The
// source appears only in the error message, which never shows the key text.
std::string decodeKey(const std::string& text, const std::string& source) {
    const std::optional<std::string> key = base64Decode(trimmed(text));
    if (!key || key->size() != 32) {
        throw SetupError("the whitelist key from " + source +
                         " is not 32 bytes in standard base64 (44 characters)");
    }
    return *key;
}

}  // namespace

// Creates the folder if needed and returns the database path without creating the database. Only a
// newly created folder is restricted to its owner; an existing one keeps its permissions.
std::filesystem::path prepareDataDir(const std::filesystem::path& dataDir) {
    std::error_code error;
    if (!std::filesystem::exists(dataDir, error)) {
        std::filesystem::create_directories(dataDir, error);
        if (error) {
            throw SetupError("cannot create the data folder " + dataDir.string() + ": " +
                             error.message());
        }
        std::filesystem::permissions(dataDir, perms::owner_all, error);
    }
    // Catches a path that exists but is, for example, a regular file.
    if (!std::filesystem::is_directory(dataDir, error)) {
        throw SetupError("the data folder " + dataDir.string() + " is not a folder");
    }
    return databaseFile(dataDir);
}

std::filesystem::path databaseFile(const std::filesystem::path& dataDir) {
    return dataDir / "accounts.sqlite3";
}

RunningService::RunningService(ServeSettings settings) {
    const std::filesystem::path database = prepareDataDir(settings.dataDir);
    try {
        store_ = std::make_unique<AccountStore>(database);
        // Done after the store is opened, as the file has to exist for its permissions to be set.
        std::filesystem::permissions(database, perms::owner_read | perms::owner_write);

        const std::filesystem::path regionsFile =
            settings.regionsFile.value_or(settings.dataDir / "regions.json");
        // Tested apart from loadRegions so the message can name the option and the default place
        // for the file.
        if (!std::filesystem::exists(regionsFile)) {
            throw SetupError("no region file: give --regions FILE or put one at " +
                             regionsFile.string());
        }
        Json regions = loadRegions(regionsFile);

        // Without a rules file no key is read or generated, and the AccountService below receives
        // a null publisher.
        if (settings.whitelistRulesFile) {
            whitelist_ = std::make_unique<WhitelistPublisher>(
                *settings.whitelistRulesFile, whitelistKey(settings), settings.options.clock);
        }
        service_ = std::make_unique<AccountService>(*store_, std::move(regions), whitelist_.get(),
                                                    settings.options);
    } catch (const SeedFileError& error) {
        throw SetupError(error.what());
    } catch (const DatabaseError& error) {
        throw SetupError(error.what());
    }

    server_ = std::make_unique<HttpsServer>(
        tlsConfiguration(settings),
        [service = service_.get()](const HttpRequest& request) { return service->handle(request); },
        settings.serverOptions);
    // Binds to the IPv4 loopback address only, so other machines cannot connect. Port 0 lets the
    // system choose, and url() then reports the chosen port.
    if (!server_->listen(QHostAddress::LocalHost, settings.port)) {
        throw SetupError("cannot listen on 127.0.0.1:" + std::to_string(settings.port) + ": " +
                         server_->errorString().toStdString());
    }
}

RunningService::~RunningService() = default;

QString RunningService::url() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(port());
}

// Builds the TLS settings from the given pair of files or from development certificates in the
// data folder. Only the development case sets caCertificate_, so serve prints a CA path only then.
QSslConfiguration RunningService::tlsConfiguration(const ServeSettings& settings) {
    // The two differ exactly when one file is given without the other, and a certificate is of no
    // use without its matching key.
    if (settings.certificateFile.has_value() != settings.keyFile.has_value()) {
        throw SetupError("give both --cert and --key, or neither");
    }
    std::filesystem::path certificateFile;
    std::filesystem::path keyFile;
    if (settings.certificateFile) {
        certificateFile = *settings.certificateFile;
        keyFile = *settings.keyFile;
    } else {
        try {
            const DevelopmentCertificates development =
                ensureDevelopmentCertificates(settings.dataDir);
            certificateFile = development.serverCertificate;
            keyFile = development.serverKey;
            caCertificate_ = development.caCertificate;
        } catch (const std::runtime_error& error) {
            throw SetupError(error.what());
        }
    }

    const QList<QSslCertificate> chain =
        QSslCertificate::fromData(readPem(certificateFile, "certificate"), QSsl::Pem);
    QSslKey key(readPem(keyFile, "key"), QSsl::Ec, QSsl::Pem);
    // QSslKey must be told the algorithm and is null when the data does not fit it, so RSA is
    // tried after EC. A key that is neither ends at the error below.
    if (key.isNull()) {
        key = QSslKey(readPem(keyFile, "key"), QSsl::Rsa, QSsl::Pem);
    }
    if (chain.isEmpty() || key.isNull()) {
        throw SetupError("the certificate or key file holds no usable PEM data");
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients do not present certificates
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    return tls;
}

std::string RunningService::whitelistKey(const ServeSettings& settings) {
    if (settings.whitelistKeyFile) {
        whitelistKeyFile_ = settings.whitelistKeyFile;
        return decodeKey(readSeedFile(*settings.whitelistKeyFile, kMaxKeyFileBytes),
                         settings.whitelistKeyFile->string());
    }
    if (settings.whitelistKeyText && !trimmed(*settings.whitelistKeyText).empty()) {
        return decodeKey(*settings.whitelistKeyText, "TAMREL_WHITELIST_KEY");
    }
    const std::filesystem::path file = settings.dataDir / "whitelist.key";
    whitelistKeyFile_ = file;
    // Generated only when absent, so later starts reuse the same key. The file holds 44 base64
    // characters and a newline, readable only by its owner.
    if (!std::filesystem::exists(file)) {
        try {
            writeFileAtomically(file, base64Encode(randomBytes(32)) + "\n",
                                perms::owner_read | perms::owner_write);
        } catch (const std::runtime_error& error) {
            throw SetupError(error.what());
        }
    }
    // A new key is read back from disk and takes the same checks as an existing one.
    return decodeKey(readSeedFile(file, kMaxKeyFileBytes), file.string());
}

}  // namespace tamrel::account_service
