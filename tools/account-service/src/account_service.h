#pragma once

// The service's endpoints: sign-in and sessions, the signed-in account, its VPN access and
// the regions, the administrators' account management and the encrypted whitelist. Every
// reply is a JSON object; every error is {"error": code, "message": sentence}.

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "account_store.h"
#include "http_message.h"
#include "region_catalog.h"
#include "secrets.h"
#include "time_text.h"
#include "whitelist_publisher.h"

namespace tamrel::account_service {

// An answer other than success, raised inside the handlers and turned into the error reply.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, std::string code, const std::string& message)
        : std::runtime_error(message), status_(status), code_(std::move(code)) {}
    int status() const noexcept { return status_; }
    const std::string& code() const noexcept { return code_; }

private:
    int status_;
    std::string code_;
};

struct ServiceOptions {
    std::chrono::seconds tokenLifetime{std::chrono::hours(12)};
    PasswordHashCost passwordCost = PasswordHashCost::interactive();
    Clock clock = systemClock();
};

class AccountService {
public:
    // `whitelist` may be null: the whitelist endpoint then answers 404.
    AccountService(AccountStore& store, Json regions, WhitelistPublisher* whitelist,
                   ServiceOptions options = {});

    HttpResponse handle(const HttpRequest& request);

    // Also used by the command line. Raises ApiError for an invalid e-mail, password or role
    // and for an e-mail that is taken.
    AccountRecord createAccount(const std::string& email, const std::string& password,
                                const std::string& role);

private:
    struct Caller {
        AccountRecord account;
        std::string tokenDigest;
    };

    Caller authenticate(const HttpRequest& request);
    Caller authenticateAdmin(const HttpRequest& request);

    HttpResponse login(const HttpRequest& request);
    HttpResponse logout(const HttpRequest& request);
    HttpResponse changePassword(const HttpRequest& request);
    HttpResponse currentUser(const HttpRequest& request);
    HttpResponse vpnAccess(const HttpRequest& request);
    HttpResponse listRegions(const HttpRequest& request);
    HttpResponse listUsers(const HttpRequest& request);
    HttpResponse createUser(const HttpRequest& request);
    HttpResponse setUserActive(const HttpRequest& request);
    HttpResponse adminChangePassword(const HttpRequest& request);
    HttpResponse whitelist(const HttpRequest& request);

    Json userJson(const AccountRecord& account) const;
    Json vpnAccessJson(const AccountRecord& account) const;
    // A hash to verify against when the e-mail is unknown, so both cases take as long.
    const std::string& decoyHash();

    AccountStore& store_;
    Json regions_;
    WhitelistPublisher* whitelist_;
    ServiceOptions options_;
    std::optional<std::string> decoyHash_;
};

}  // namespace tamrel::account_service
