// The application's real clients against the real service, in this process: every account
// endpoint, the error replies the client acts on, token expiry and the encrypted whitelist.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "account_service.h"
#include "account_store.h"
#include "secrets.h"
#include "service_setup.h"
#include "services/account_api.h"
#include "services/https_exchange.h"
#include "services/remote_whitelist_service.h"
#include "support/run_task.h"

namespace tamrel {
namespace {

namespace svc = account_service;
using namespace std::chrono_literals;
using test::runTask;

const std::filesystem::path kSourceDir = TAMREL_ACCOUNT_SERVICE_SOURCE_DIR;
constexpr std::chrono::milliseconds kStart{1'780'000'000'000};
constexpr auto kTokenLifetime = 1h;

const QString kAdminEmail = QStringLiteral("admin@example.com");
const QString kAdminPassword = QStringLiteral("admin-pass-1");
const QString kUserEmail = QStringLiteral("user@example.com");
const QString kUserPassword = QStringLiteral("user-pass-12");

struct ApiFailure {
    int status = 0;
    QString code;
    bool shouldClearSession = false;
};

ApiFailure apiFailure(const std::function<void()>& call) {
    try {
        call();
    } catch (const AccountApiException& error) {
        return {error.statusCode(), error.code(), error.shouldClearSession()};
    }
    ADD_FAILURE() << "no AccountApiException";
    return {};
}

class AccountServiceClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(directory_.isValid());
        dataDir_ = std::filesystem::path(directory_.path().toStdString()) / "data";

        svc::ServiceOptions options;
        options.tokenLifetime = kTokenLifetime;
        options.passwordCost = svc::PasswordHashCost::minimum();
        options.clock = [this] {
            return now_;
        };

        // The accounts are made as the command line makes them: straight in the database.
        {
            svc::AccountStore store(svc::prepareDataDir(dataDir_));
            svc::AccountService seeding(store, svc::Json::array(), nullptr, options);
            seeding.createAccount(kAdminEmail.toStdString(), kAdminPassword.toStdString(), "admin");
            seeding.createAccount(kUserEmail.toStdString(), kUserPassword.toStdString(), "user");
        }

        svc::ServeSettings settings;
        settings.dataDir = dataDir_;
        settings.port = 0;
        settings.regionsFile = kSourceDir / "sample-regions.json";
        settings.whitelistRulesFile = kSourceDir / "sample-whitelist-rules.json";
        settings.options = options;
        service_ = std::make_unique<svc::RunningService>(settings);

        ASSERT_TRUE(service_->caCertificate().has_value());
        https_.extraCaTrust =
            ExtraCaTrust::fromPemFile(QString::fromStdString(service_->caCertificate()->string()));
        api_ = std::make_unique<HttpAccountApi>(service_->url(), 12s, https_);
    }

    AccountSession login(const QString& email, const QString& password) {
        return runTask(api_->login(email, password));
    }

    QString whitelistKey() const {
        QFile file(QString::fromStdString(service_->whitelistKeyFile().value().string()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromLatin1(file.readAll()).trimmed();
    }

    QTemporaryDir directory_;
    std::filesystem::path dataDir_;
    svc::TimePoint now_{kStart};
    std::unique_ptr<svc::RunningService> service_;
    HttpsOptions https_;
    std::unique_ptr<HttpAccountApi> api_;
};

TEST_F(AccountServiceClientTest, SignInReadsTheAccountItsAccessAndTheRegions) {
    const AccountSession admin = login(kAdminEmail, kAdminPassword);
    EXPECT_TRUE(admin.isAdmin());
    EXPECT_EQ(admin.token.size(), 43);  // 32 bytes, base64url without padding
    EXPECT_EQ(admin.expiresAt, Instant(kStart + kTokenLifetime));
    EXPECT_EQ(admin.user.createdAt, Instant(kStart));
    EXPECT_TRUE(admin.user.isActive);

    // Signing in ignores the e-mail's case and surrounding blanks, as the client trims it.
    const AccountSession user = login(QStringLiteral(" USER@example.com "), kUserPassword);
    EXPECT_FALSE(user.isAdmin());
    EXPECT_EQ(user.user.role, QStringLiteral("user"));
    EXPECT_EQ(runTask(api_->currentUser(user.token)), user.user);

    const QRegularExpression uuidV4(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    EXPECT_TRUE(uuidV4.match(user.vpnAccess.uuid).hasMatch()) << user.vpnAccess.uuid.toStdString();
    EXPECT_NE(user.vpnAccess.uuid, admin.vpnAccess.uuid);
    EXPECT_EQ(runTask(api_->currentVpnAccess(user.token)), user.vpnAccess);

    const QList<VpnServerOption> regions = runTask(api_->listRegions(user.token)).records;
    ASSERT_EQ(regions.size(), 2);
    EXPECT_EQ(regions, user.vpnAccess.servers);
    EXPECT_EQ(regions[0].id, QStringLiteral("eu-central"));
    EXPECT_EQ(regions[0].port, 443);
    EXPECT_EQ(regions[1].label, QStringLiteral("New York"));

    const struct {
        QString email;
        QString password;
    } wrong[] = {{kUserEmail, QStringLiteral("not-the-password")},
                 {QStringLiteral("nobody@example.com"), kUserPassword},
                 {kUserEmail, QString()}};
    for (const auto& attempt : wrong) {
        const ApiFailure failure = apiFailure([&] { login(attempt.email, attempt.password); });
        EXPECT_EQ(failure.status, 401) << attempt.email.toStdString();
        EXPECT_EQ(failure.code, QStringLiteral("invalid_credentials"));
    }
}

TEST_F(AccountServiceClientTest, AdministratorsManageAccountsAndOthersMayNot) {
    const QString admin = login(kAdminEmail, kAdminPassword).token;
    const AccountSession user = login(kUserEmail, kUserPassword);

    const AccountUser created =
        runTask(api_->createUser(admin, QStringLiteral("new@example.com"),
                                 QStringLiteral("new-pass-123"), QStringLiteral("user")));
    EXPECT_EQ(created.email, QStringLiteral("new@example.com"));
    EXPECT_TRUE(created.isActive);
    EXPECT_EQ(created.createdAt, Instant(kStart));

    const QList<AccountUser> users = runTask(api_->listUsers(admin)).records;
    ASSERT_EQ(users.size(), 3);
    EXPECT_EQ(users[0].email, kAdminEmail);
    EXPECT_EQ(users[1], user.user);
    EXPECT_EQ(users[2], created);

    const struct {
        const char* what;
        std::function<void()> call;
        int status;
        const char* code;
    } refused[] = {
        {"same e-mail again",
         [&] {
             runTask(api_->createUser(admin, QStringLiteral("NEW@example.com"),
                                      QStringLiteral("other-pass-1"), QStringLiteral("user")));
         },
         409, "email_taken"},
        {"unknown role",
         [&] {
             runTask(api_->createUser(admin, QStringLiteral("x@example.com"),
                                      QStringLiteral("other-pass-1"), QStringLiteral("root")));
         },
         400, "invalid_role"},
        {"short password",
         [&] {
             runTask(api_->createUser(admin, QStringLiteral("x@example.com"),
                                      QStringLiteral("short"), QStringLiteral("user")));
         },
         400, "weak_password"},
        {"unknown account", [&] { runTask(api_->setUserActive(admin, 999, false)); }, 404,
         "user_not_found"},
        {"user lists", [&] { runTask(api_->listUsers(user.token)); }, 403, "forbidden"},
        {"user creates",
         [&] {
             runTask(api_->createUser(user.token, QStringLiteral("y@example.com"),
                                      QStringLiteral("other-pass-1"), QStringLiteral("admin")));
         },
         403, "forbidden"},
        {"user disables", [&] { runTask(api_->setUserActive(user.token, created.id, false)); }, 403,
         "forbidden"},
        {"user resets a password",
         [&] {
             runTask(
                 api_->adminChangePassword(user.token, created.id, QStringLiteral("other-pass-1")));
         },
         403, "forbidden"},
        {"no token", [&] { runTask(api_->listUsers(QString())); }, 401, "unauthorized"},
    };
    for (const auto& attempt : refused) {
        const ApiFailure failure = apiFailure(attempt.call);
        EXPECT_EQ(failure.status, attempt.status) << attempt.what;
        EXPECT_EQ(failure.code, QString::fromLatin1(attempt.code)) << attempt.what;
    }

    // Disabling: the account cannot sign in and its open session is refused, both with the
    // code that makes the client end the session.
    const QString createdToken =
        login(QStringLiteral("new@example.com"), QStringLiteral("new-pass-123")).token;
    EXPECT_FALSE(runTask(api_->setUserActive(admin, created.id, false)).isActive);
    for (const ApiFailure& failure :
         {apiFailure(
              [&] { login(QStringLiteral("new@example.com"), QStringLiteral("new-pass-123")); }),
          apiFailure([&] { runTask(api_->currentUser(createdToken)); })}) {
        EXPECT_EQ(failure.status, 403);
        EXPECT_EQ(failure.code, QStringLiteral("user_disabled"));
        EXPECT_TRUE(failure.shouldClearSession);
    }
    // Enabling again does not revive the old session.
    EXPECT_TRUE(runTask(api_->setUserActive(admin, created.id, true)).isActive);
    EXPECT_EQ(apiFailure([&] { runTask(api_->currentUser(createdToken)); }).status, 401);

    // A reset password replaces the old one and ends the account's sessions.
    runTask(api_->adminChangePassword(admin, user.user.id, QStringLiteral("reset-pass-99")));
    EXPECT_EQ(apiFailure([&] { runTask(api_->currentUser(user.token)); }).status, 401);
    EXPECT_EQ(apiFailure([&] { login(kUserEmail, kUserPassword); }).status, 401);
    EXPECT_FALSE(login(kUserEmail, QStringLiteral("reset-pass-99")).token.isEmpty());
    EXPECT_EQ(runTask(api_->currentUser(admin)).email, kAdminEmail);
}

TEST_F(AccountServiceClientTest, PasswordChangeLogoutAndExpiryEndSessions) {
    const QString kept = login(kUserEmail, kUserPassword).token;
    const QString other = login(kUserEmail, kUserPassword).token;

    const ApiFailure wrongCurrent = apiFailure([&] {
        runTask(
            api_->changePassword(kept, QStringLiteral("not-it"), QStringLiteral("next-pass-1")));
    });
    EXPECT_EQ(wrongCurrent.status, 400);  // not 401: the session stays
    EXPECT_FALSE(wrongCurrent.shouldClearSession);

    runTask(api_->changePassword(kept, kUserPassword, QStringLiteral("next-pass-1")));
    EXPECT_EQ(runTask(api_->currentUser(kept)).email, kUserEmail);
    EXPECT_EQ(apiFailure([&] { runTask(api_->currentUser(other)); }).code,
              QStringLiteral("invalid_token"));
    EXPECT_EQ(apiFailure([&] { login(kUserEmail, kUserPassword); }).status, 401);
    const QString fresh = login(kUserEmail, QStringLiteral("next-pass-1")).token;

    runTask(api_->logout(kept));
    EXPECT_EQ(apiFailure([&] { runTask(api_->currentUser(kept)); }).status, 401);

    // The token is good until the last millisecond of its lifetime, then expired.
    now_ = svc::TimePoint(kStart + kTokenLifetime - 1ms);
    EXPECT_EQ(runTask(api_->listRegions(fresh)).records.size(), 2);
    now_ = svc::TimePoint(kStart + kTokenLifetime);
    const ApiFailure expired = apiFailure([&] { runTask(api_->currentVpnAccess(fresh)); });
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.code, QStringLiteral("session_expired"));
    EXPECT_TRUE(expired.shouldClearSession);
}

TEST_F(AccountServiceClientTest, WhitelistIsSealedFreshAndAnsweredNotModifiedWhenCurrent) {
    const QString endpoint = service_->url() + QStringLiteral("/v1/whitelist");
    const HttpRemoteWhitelistService whitelist(endpoint, 12s, whitelistKey(), https_);

    const RemoteWhitelistSnapshot snapshot = runTask(whitelist.fetchLatest({}));
    EXPECT_EQ(snapshot.entries(),
              QStringList({QStringLiteral("2001:db8::/32"), QStringLiteral("203.0.113.0/24"),
                           QStringLiteral("api.example.org"), QStringLiteral("whitelisted.test")}));
    EXPECT_EQ(snapshot.suffixRules(),
              QStringList({QStringLiteral("corp.example"), QStringLiteral("tamrel.example")}));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"))
                    .match(snapshot.payloadSha256())
                    .hasMatch());

    EXPECT_THROW(runTask(whitelist.fetchLatest({snapshot.payloadSha256()})), WhitelistNotModified);
    // Another hash, or none, gets the envelope again.
    EXPECT_EQ(runTask(whitelist.fetchLatest({QString(64, QLatin1Char('0'))})).payloadSha256(),
              snapshot.payloadSha256());

    // Each envelope has its own nonce; the same payload keeps its hash.
    const auto envelope = [&] {
        HttpsRequest request;
        request.method = "GET";
        request.url = QUrl(endpoint);
        const std::optional<HttpsResponse> reply = runTask(sendHttps(request, 12s, https_));
        EXPECT_EQ(reply.value().status, 200);
        return nlohmann::json::parse(reply.value().body.toStdString());
    };
    const nlohmann::json first = envelope();
    const nlohmann::json second = envelope();
    EXPECT_NE(first["nonce"], second["nonce"]);
    EXPECT_EQ(first["payload_sha256"], second["payload_sha256"]);
    EXPECT_EQ(svc::base64Decode(first["nonce"].get<std::string>()).value().size(), 12u);

    const QString otherKey = QString::fromStdString(svc::base64Encode(std::string(32, 'k')));
    const HttpRemoteWhitelistService wrongKey(endpoint, 12s, otherKey, https_);
    EXPECT_THROW(runTask(wrongKey.fetchLatest({})), CipherAuthenticationException);
}

TEST_F(AccountServiceClientTest, OversizedRequestsAndUnknownEndpointsGetErrorReplies) {
    const auto send = [&](QByteArray method, const QString& path, HttpHeaders headers) {
        HttpsRequest request;
        request.method = std::move(method);
        request.url = QUrl(service_->url() + path);
        request.headers = std::move(headers);
        const HttpsResponse reply = runTask(sendHttps(request, 12s, https_)).value();
        const nlohmann::json body = nlohmann::json::parse(reply.body.toStdString());
        return std::pair(reply.status, body.at("error").get<std::string>());
    };
    EXPECT_EQ(send("GET", QStringLiteral("/v1/regions"), {{"X-Padding", QByteArray(20000, 'a')}}),
              std::pair(431, std::string("header_too_large")));
    EXPECT_EQ(send("GET", QStringLiteral("/v1/nothing"), {}),
              std::pair(404, std::string("not_found")));
    EXPECT_EQ(send("DELETE", QStringLiteral("/v1/me"), {}),
              std::pair(405, std::string("method_not_allowed")));
}

TEST_F(AccountServiceClientTest, DataFolderHoldsNoPasswordOrToken) {
    const QString adminToken = login(kAdminEmail, kAdminPassword).token;
    const QString userToken = login(kUserEmail, kUserPassword).token;
    runTask(api_->adminChangePassword(adminToken, 2, QStringLiteral("changed-pass-7")));
    const QString newToken = login(kUserEmail, QStringLiteral("changed-pass-7")).token;

    QByteArray everything;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir_)) {
        QFile file(QString::fromStdString(entry.path().string()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        everything += file.readAll();
    }
    for (const QString& secret : {kAdminPassword, kUserPassword, QStringLiteral("changed-pass-7"),
                                  adminToken, userToken, newToken}) {
        EXPECT_FALSE(everything.contains(secret.toUtf8())) << "found a secret in the data folder";
    }
    // What is kept instead: the token's digest and an argon2id hash.
    EXPECT_TRUE(
        everything.contains(QByteArray::fromStdString(svc::tokenDigest(newToken.toStdString()))));
    EXPECT_TRUE(everything.contains("$argon2id$"));
}

TEST(AccountServiceSetupTest, RefusesToStartOnSeedFilesTheClientWouldReject) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const std::filesystem::path root = directory.path().toStdString();
    const auto write = [&](const char* name, const std::string& text) {
        QFile file(QString::fromStdString((root / name).string()));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(text));
        return root / name;
    };
    const auto regions = [](const std::string& port, const std::string& flow) {
        return R"({"regions":[{"id":"a","label":"A","address":"h","port":)" + port + R"(,"flow":)" +
               flow +
               R"(,"password":"p","shortId":"s","serverName":"n",)"
               R"("fingerprint":"c","security":"reality","network":"tcp"}]})";
    };
    const auto goodRegions = write("regions.json", regions("1", R"("f")"));

    const struct {
        const char* what;
        std::filesystem::path regions;
        std::optional<std::filesystem::path> rules;
        std::optional<std::string> key;
        const char* mentions;
    } cases[] = {
        {"blank flow", write("r1.json", regions("1", R"(" ")")), {}, {}, "flow"},
        {"no regions", write("r2.json", R"({"regions":[]})"), {}, {}, "at least one region"},
        {"text port", write("r3.json", regions(R"("1")", R"("f")")), {}, {}, "port"},
        {"rule type",
         goodRegions,
         write("w1.json", R"({"rules":[{"type":"Domain","value":"x"}]})"),
         {},
         "Domain"},
        {"short key", goodRegions, write("w2.json", R"({"rules":[]})"), "AAAA", "32 bytes"},
    };
    for (const auto& testCase : cases) {
        svc::ServeSettings settings;
        settings.dataDir = root / "data";
        settings.port = 0;
        settings.regionsFile = testCase.regions;
        settings.whitelistRulesFile = testCase.rules;
        settings.whitelistKeyText = testCase.key;
        try {
            svc::RunningService service(settings);
            ADD_FAILURE() << testCase.what << ": started";
        } catch (const svc::SetupError& error) {
            EXPECT_NE(std::string(error.what()).find(testCase.mentions), std::string::npos)
                << testCase.what << ": " << error.what();
        }
    }
}

}  // namespace
}  // namespace tamrel
