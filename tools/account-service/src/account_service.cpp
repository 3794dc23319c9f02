/*
 * Answers the HTTP requests of the account service. `handle` finds the endpoint by path and
 * method; apart from login and the whitelist, each endpoint first authenticates the caller, then
 * reads any JSON body, works on the store and builds a JSON reply. Refusals are thrown as
 * `ApiError` from whatever depth finds them, and `handle` turns them into error replies. A session
 * is stored under the digest of its token, and the clock in the options decides when it ends.
 * Changing a password or enabling a disabled account also removes sessions, so those steps belong
 * together.
 */
#include "account_service.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>

namespace tamrel::account_service {
namespace {

// All three limits count bytes, not letters: four two-byte UTF-8 letters already make 8. The text
// of the "weak_password" error spells the minimum out, so change both together.
constexpr std::size_t kMinPasswordBytes = 8;
constexpr std::size_t kMaxPasswordBytes = 1024;
constexpr std::size_t kMaxEmailBytes = 254;

// Marked "no-store" because these replies can carry session tokens and account data, which no
// cache should keep.
HttpResponse jsonReply(int status, const Json& body) {
    return {status,
            {{"Content-Type", "application/json; charset=utf-8"}, {"Cache-Control", "no-store"}},
            body.dump()};
}

// `code` is the fixed word a client can branch on; `message` is the sentence to show.
HttpResponse errorReply(int status, const std::string& code, const std::string& message) {
    Json body = Json::object();
    body["error"] = code;
    body["message"] = message;
    return jsonReply(status, body);
}

ApiError invalidRequest(const std::string& message) {
    return ApiError(400, "invalid_request", message);
}

// Text of blanks only gives an empty string. Otherwise " a b\r\n" has its first kept character at
// 1 and its last at 3, so three characters, "a b", remain; the second search cannot fail once the
// first has found something.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Parameters and letter case of the type do not matter: "Application/JSON; charset=utf-8" is cut
// at the semicolon, then trimmed and lowered to "application/json". A missing header counts as a
// wrong type and gives 415.
Json requestObject(const HttpRequest& request) {
    const auto contentType = request.header("Content-Type").value_or("");
    std::string mediaType = trimmed(contentType.substr(0, contentType.find(';')));
    // The characters go through unsigned char because `tolower` is undefined for negative values.
    std::transform(mediaType.begin(), mediaType.end(), mediaType.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (mediaType != "application/json") {
        throw ApiError(415, "unsupported_media_type", "The request body must be JSON.");
    }
    // With exceptions off, broken JSON comes back as a discarded value. Arrays and bare values are
    // refused too, so the member readers below can rely on an object.
    Json body = Json::parse(request.body, nullptr, /*allow_exceptions=*/false);
    if (body.is_discarded() || !body.is_object()) {
        throw invalidRequest("The request body must be a JSON object.");
    }
    return body;
}

// A member that is missing, null or of another type gets the same 400. Members nobody asks for are
// ignored.
std::string textMember(const Json& body, const char* name) {
    const auto found = body.find(name);
    if (found == body.end() || !found->is_string()) {
        throw invalidRequest(std::string("\"") + name + "\" must be a text.");
    }
    return found->get<std::string>();
}

// Only a number written as an integer passes: 7 does, 7.0 and "7" do not.
std::int64_t integerMember(const Json& body, const char* name) {
    const auto found = body.find(name);
    if (found == body.end() || !found->is_number_integer()) {
        throw invalidRequest(std::string("\"") + name + "\" must be an integer.");
    }
    return found->get<std::int64_t>();
}

// Nothing is converted: 1 and "true" are refused.
bool booleanMember(const Json& body, const char* name) {
    const auto found = body.find(name);
    if (found == body.end() || !found->is_boolean()) {
        throw invalidRequest(std::string("\"") + name + "\" must be true or false.");
    }
    return found->get<bool>();
}

// Meant for a password about to be set, and called before the costly hashing. Login does not use
// it and checks only the upper limit.
void requireAcceptablePassword(const std::string& password) {
    if (password.size() < kMinPasswordBytes) {
        throw ApiError(400, "weak_password", "The password must be at least 8 characters long.");
    }
    if (password.size() > kMaxPasswordBytes) {
        throw ApiError(400, "invalid_password", "The password is too long.");
    }
}

// A pragmatic check: one "@" with something on both sides, no blanks or control characters.
void requireAcceptableEmail(const std::string& email) {
    const auto at = email.find('@');
    // The order matters: `npos` is ruled out before `at + 1` is used. For "a@b" `at` is 1 and 2 <
    // 3 holds; for "a@" 2 < 2 fails. Bytes above 0x7F pass, so letters outside ASCII are accepted.
    const bool valid = !email.empty() && email.size() <= kMaxEmailBytes &&
                       at != std::string::npos && at > 0 && at + 1 < email.size() &&
                       email.find('@', at + 1) == std::string::npos &&
                       std::none_of(email.begin(), email.end(),
                                    [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
    if (!valid) {
        throw ApiError(400, "invalid_email", "Enter a valid e-mail address.");
    }
}

// Gives nothing when the header is missing, names another scheme or has only blanks after it;
// `authenticate` answers all of these alike.
std::optional<std::string> bearerToken(const HttpRequest& request) {
    const auto authorization = request.header("Authorization");
    if (!authorization) {
        return std::nullopt;
    }
    constexpr std::string_view kScheme = "bearer ";
    // The length test comes first because `std::equal` reads as many characters from the header as
    // the scheme has. It also demands at least one character after "bearer ".
    if (authorization->size() <= kScheme.size() ||
        !std::equal(kScheme.begin(), kScheme.end(), authorization->begin(), [](char a, char b) {
            // Only the header's character is lowered, as the scheme is already in lower case;
            // "Bearer" and "BEARER" both match.
            return a == std::tolower(static_cast<unsigned char>(b));
        })) {
        return std::nullopt;
    }
    std::string token = trimmed(authorization->substr(kScheme.size()));
    if (token.empty()) {
        return std::nullopt;
    }
    return token;
}

// Strong comparison: a weak tag ("W/...") never matches.
bool ifNoneMatchHits(const std::string& header, const std::string& payloadSha256) {
    const std::string wanted = '"' + payloadSha256 + '"';
    std::size_t position = 0;
    // Takes one tag per round. For the header "aaa", "bbb" with its quotes, the comma is at 5, so
    // the next round starts at 6 and takes the rest up to the end at 12. The position then becomes
    // 13, past the size, which ends the loop.
    while (position <= header.size()) {
        auto comma = header.find(',', position);
        if (comma == std::string::npos) {
            comma = header.size();
        }
        const std::string tag = trimmed(header.substr(position, comma - position));
        if (tag == "*" || tag == wanted) {
            return true;
        }
        position = comma + 1;
    }
    return false;
}

}  // namespace

// The store and the publisher are borrowed and must outlive the service. A null publisher is
// allowed and means that no whitelist is served.
AccountService::AccountService(AccountStore& store, Json regions, WhitelistPublisher* whitelist,
                               ServiceOptions options)
    : store_(store),
      regions_(std::move(regions)),
      whitelist_(whitelist),
      options_(std::move(options)) {}

// Only `ApiError` becomes a reply here; any other exception passes on to the caller of `handle`.
HttpResponse AccountService::handle(const HttpRequest& request) {
    using Endpoint = HttpResponse (AccountService::*)(const HttpRequest&);
    struct Route {
        std::string_view method;
        std::string_view path;
        Endpoint endpoint;
    };
    // Paths must match exactly, so "/v1/me/" is not found. Keep the array size equal to the number
    // of entries: with too few, the rest would be filled with empty routes whose endpoint is null.
    static constexpr std::array<Route, 11> kRoutes = {{
        {"POST", "/v1/auth/login", &AccountService::login},
        {"POST", "/v1/auth/logout", &AccountService::logout},
        {"POST", "/v1/auth/change-password", &AccountService::changePassword},
        {"GET", "/v1/me", &AccountService::currentUser},
        {"GET", "/v1/me/vpn-access", &AccountService::vpnAccess},
        {"GET", "/v1/regions", &AccountService::listRegions},
        {"GET", "/v1/admin/users", &AccountService::listUsers},
        {"POST", "/v1/admin/users", &AccountService::createUser},
        {"POST", "/v1/admin/users/set-active", &AccountService::setUserActive},
        {"POST", "/v1/admin/users/change-password", &AccountService::adminChangePassword},
        {"GET", "/v1/whitelist", &AccountService::whitelist},
    }};

    std::string allowed;
    for (const Route& route : kRoutes) {
        if (route.path != request.path) {
            continue;
        }
        if (route.method == request.method) {
            try {
                return (this->*route.endpoint)(request);
            } catch (const ApiError& error) {
                return errorReply(error.status(), error.code(), error.what());
            }
        }
        // The path matched but the method did not, so the method is noted for the "Allow" header.
        // DELETE on "/v1/admin/users" passes two entries and collects "GET, POST".
        allowed += (allowed.empty() ? "" : ", ") + std::string(route.method);
    }
    if (!allowed.empty()) {
        HttpResponse reply = errorReply(405, "method_not_allowed",
                                        "This endpoint does not accept " + request.method + ".");
        reply.headers.emplace_back("Allow", allowed);
        return reply;
    }
    return errorReply(404, "not_found", "There is no such endpoint.");
}

// Runs from token to session to account, and the first failure decides the answer: 401 means the
// client has to sign in again, 403 that the account is known but disabled. The digest is returned
// with the account so that an endpoint can end or spare this very session.
AccountService::Caller AccountService::authenticate(const HttpRequest& request) {
    const std::optional<std::string> token = bearerToken(request);
    if (!token) {
        throw ApiError(401, "unauthorized", "Sign in to continue.");
    }
    const std::string digest = tokenDigest(*token);
    const std::optional<SessionRecord> session = store_.findSession(digest);
    if (!session) {
        throw ApiError(401, "invalid_token", "Your session is no longer valid. Sign in again.");
    }
    // The end is exclusive: a session is already over in the millisecond it expires. It is removed
    // on this use, so a later try with the same token is answered with "invalid_token".
    if (toEpochMilliseconds(options_.clock()) >= session->expiresAtMs) {
        store_.deleteSession(digest);
        throw ApiError(401, "session_expired", "Your session has expired. Sign in again.");
    }
    std::optional<AccountRecord> account = store_.findById(session->userId);
    if (!account) {
        throw ApiError(401, "invalid_token", "Your session is no longer valid. Sign in again.");
    }
    // Read from the store on each request, so disabling an account takes effect at its next
    // request without touching its sessions.
    if (!account->isActive) {
        throw ApiError(403, "user_disabled", "This account is disabled.");
    }
    return {std::move(*account), digest};
}

// The role comes from the stored account, not from the session, so a changed role counts at once.
// Callers who are not signed in get their 401 before the role is looked at.
AccountService::Caller AccountService::authenticateAdmin(const HttpRequest& request) {
    Caller caller = authenticate(request);
    if (caller.account.role != "admin") {
        throw ApiError(403, "forbidden", "Only administrators may do this.");
    }
    return caller;
}

// A hash of a random token that is not kept, for `login` to verify against when there is no real
// one. It uses the same cost as real passwords, so that check does comparable work. It is made on
// first need and then reused.
const std::string& AccountService::decoyHash() {
    if (!decoyHash_) {
        decoyHash_ = hashPassword(newSessionToken(), options_.passwordCost);
    }
    return *decoyHash_;
}

// What a client may see of an account. The UUID for the VPN is left out, so the admin's user list
// does not reveal it; `vpnAccessJson` hands it to the account's own user.
Json AccountService::userJson(const AccountRecord& account) const {
    Json user = Json::object();
    user["id"] = account.id;
    user["email"] = account.email;
    user["role"] = account.role;
    user["is_active"] = account.isActive;
    user["created_at"] = formatUtc(fromEpochMilliseconds(account.createdAtMs));
    return user;
}

// The server list is the same for everyone; only the UUID differs between accounts.
Json AccountService::vpnAccessJson(const AccountRecord& account) const {
    Json access = Json::object();
    access["uuid"] = account.vlessUuid;
    access["servers"] = regions_;
    return access;
}

// The cheap checks and the lookup come before the hashing, so a refused request does not pay for
// it. The address is trimmed here but the role is not: " admin" would be refused, so callers trim
// it.
AccountRecord AccountService::createAccount(const std::string& email, const std::string& password,
                                            const std::string& role) {
    const std::string address = trimmed(email);
    requireAcceptableEmail(address);
    requireAcceptablePassword(password);
    if (role != "admin" && role != "user") {
        throw ApiError(400, "invalid_role", "The role must be \"admin\" or \"user\".");
    }
    if (store_.findByEmail(address)) {
        throw ApiError(409, "email_taken", "An account with this e-mail address already exists.");
    }
    NewAccount account;
    account.email = address;
    account.passwordHash = hashPassword(password, options_.passwordCost);
    account.role = role;
    account.vlessUuid = newUuidV4();
    account.createdAtMs = toEpochMilliseconds(options_.clock());
    // The lookup above can be overtaken by another insert of the same address; the store then
    // reports it, and the client gets the same 409 either way.
    try {
        return store_.createAccount(account);
    } catch (const EmailTaken&) {
        throw ApiError(409, "email_taken", "An account with this e-mail address already exists.");
    }
}

HttpResponse AccountService::login(const HttpRequest& request) {
    const Json body = requestObject(request);
    const std::string email = trimmed(textMember(body, "email"));
    const std::string password = textMember(body, "password");
    // Refused without hashing, in the same words as a wrong password.
    if (password.size() > kMaxPasswordBytes) {
        throw ApiError(401, "invalid_credentials", "The e-mail address or password is incorrect.");
    }

    const std::optional<AccountRecord> account = store_.findByEmail(email);
    const std::optional<std::string> hash =
        account ? store_.passwordHash(account->id) : std::optional<std::string>{};
    // The verification also runs when no account was found. An unknown address thus takes the same
    // path as a wrong password and gets the same answer.
    const bool passwordMatches = verifyPassword(hash ? *hash : decoyHash(), password);
    if (!account || !passwordMatches) {
        throw ApiError(401, "invalid_credentials", "The e-mail address or password is incorrect.");
    }
    // Only someone who knows the password learns that the account is disabled.
    if (!account->isActive) {
        throw ApiError(403, "user_disabled", "This account is disabled.");
    }

    // Read once, so creation, expiry and the cleanup below share one instant. The session is valid
    // from `now` up to, but not including, `now` plus the lifetime.
    const TimePoint now = options_.clock();
    const TimePoint expiresAt = now + options_.tokenLifetime;
    // `authenticate` removes an expired session only when its token is used again; those never
    // used again are cleared here.
    store_.deleteSessionsExpiredBy(toEpochMilliseconds(now));
    const std::string token = newSessionToken();
    // Only the digest is stored. The token itself leaves in this reply and cannot be read back
    // later.
    store_.addSession(tokenDigest(token), account->id, toEpochMilliseconds(now),
                      toEpochMilliseconds(expiresAt));

    Json reply = Json::object();
    reply["token"] = token;
    reply["expires_at"] = formatUtc(expiresAt);
    reply["user"] = userJson(*account);
    reply["vpn_access"] = vpnAccessJson(*account);
    return jsonReply(200, reply);
}

// Ends only the session that sent the request; others of the account go on. A token already
// expired or unknown gets a 401 from `authenticate`.
HttpResponse AccountService::logout(const HttpRequest& request) {
    const Caller caller = authenticate(request);
    store_.deleteSession(caller.tokenDigest);
    return jsonReply(200, Json::object());
}

HttpResponse AccountService::changePassword(const HttpRequest& request) {
    const Caller caller = authenticate(request);
    const Json body = requestObject(request);
    const std::string currentPassword = textMember(body, "currentPassword");
    const std::string newPassword = textMember(body, "newPassword");
    const std::optional<std::string> hash = store_.passwordHash(caller.account.id);
    // Not 401: that would tell the client its session is over.
    if (!hash || currentPassword.size() > kMaxPasswordBytes ||
        !verifyPassword(*hash, currentPassword)) {
        throw ApiError(400, "invalid_current_password", "The current password is incorrect.");
    }
    // The new password is judged only once the current one is proven, so a caller with both wrong
    // hears about the current one.
    requireAcceptablePassword(newPassword);
    store_.setPasswordHash(caller.account.id, hashPassword(newPassword, options_.passwordCost));
    // Other sessions were opened with the old password; this one stays.
    store_.deleteSessionsOf(caller.account.id, caller.tokenDigest);
    return jsonReply(200, Json::object());
}

HttpResponse AccountService::currentUser(const HttpRequest& request) {
    const Caller caller = authenticate(request);
    Json reply = Json::object();
    reply["user"] = userJson(caller.account);
    return jsonReply(200, reply);
}

HttpResponse AccountService::vpnAccess(const HttpRequest& request) {
    const Caller caller = authenticate(request);
    return jsonReply(200, vpnAccessJson(caller.account));
}

HttpResponse AccountService::listRegions(const HttpRequest& request) {
    // Called only for its refusal: it throws unless the caller is signed in.
    authenticate(request);
    Json reply = Json::object();
    reply["regions"] = regions_;
    return jsonReply(200, reply);
}

HttpResponse AccountService::listUsers(const HttpRequest& request) {
    authenticateAdmin(request);
    Json users = Json::array();
    for (const AccountRecord& account : store_.listAccounts()) {
        users.push_back(userJson(account));
    }
    Json reply = Json::object();
    reply["users"] = std::move(users);
    return jsonReply(200, reply);
}

HttpResponse AccountService::createUser(const HttpRequest& request) {
    authenticateAdmin(request);
    const Json body = requestObject(request);
    // The password is passed on exactly as sent, blanks included, while the role and address are
    // trimmed.
    const AccountRecord account = createAccount(
        textMember(body, "email"), textMember(body, "password"), trimmed(textMember(body, "role")));
    Json reply = Json::object();
    reply["user"] = userJson(account);
    return jsonReply(201, reply);
}

HttpResponse AccountService::setUserActive(const HttpRequest& request) {
    const Caller caller = authenticateAdmin(request);
    const Json body = requestObject(request);
    const bool isActive = booleanMember(body, "isActive");
    const std::int64_t userId = integerMember(body, "userId");
    const std::optional<AccountRecord> before = store_.findById(userId);
    if (!before) {
        throw ApiError(404, "user_not_found", "There is no such account.");
    }
    // Keeps the calling administrator active, so this endpoint cannot switch off the account that
    // is using it. Enabling oneself is let through and changes nothing.
    if (userId == caller.account.id && !isActive) {
        throw ApiError(409, "cannot_disable_self", "You cannot disable your own account.");
    }
    store_.setActive(userId, isActive);
    // While disabled, the account's tokens are answered with "user_disabled"; enabling it
    // again must not bring those old sessions back.
    if (isActive && !before->isActive) {
        store_.deleteSessionsOf(userId);
    }
    Json reply = Json::object();
    // Read again after the change, so the reply shows the stored state and not the one in
    // `before`.
    reply["user"] = userJson(store_.findById(userId).value());
    return jsonReply(200, reply);
}

// Asks for no current password; the administrator's role is enough. An unknown account is reported
// before the new password is judged.
HttpResponse AccountService::adminChangePassword(const HttpRequest& request) {
    const Caller caller = authenticateAdmin(request);
    const Json body = requestObject(request);
    const std::string newPassword = textMember(body, "newPassword");
    const std::int64_t userId = integerMember(body, "userId");
    if (!store_.findById(userId)) {
        throw ApiError(404, "user_not_found", "There is no such account.");
    }
    requireAcceptablePassword(newPassword);
    store_.setPasswordHash(userId, hashPassword(newPassword, options_.passwordCost));
    // The sessions opened with the old password end. Administrators who reset their own password
    // keep the session of this request; for another account no session is named to be spared.
    store_.deleteSessionsOf(userId, userId == caller.account.id ? caller.tokenDigest : "");
    return jsonReply(200, Json::object());
}

// Needs no sign-in, unlike the other GET endpoints.
HttpResponse AccountService::whitelist(const HttpRequest& request) {
    if (whitelist_ == nullptr) {
        throw ApiError(404, "whitelist_unavailable", "This service publishes no whitelist.");
    }
    const WhitelistPayload& payload = whitelist_->currentPayload();
    // The tag comes from the payload's hash, not from the sealed envelope, so it stays the same
    // for as long as the payload does.
    const std::string entityTag = '"' + payload.sha256 + '"';
    const auto ifNoneMatch = request.header("If-None-Match");
    // Checked before sealing, so a client that is up to date costs no sealing. "no-cache" lets
    // clients keep the answer but makes them ask again with the tag before using it.
    if (ifNoneMatch && ifNoneMatchHits(*ifNoneMatch, payload.sha256)) {
        return {304, {{"ETag", entityTag}, {"Cache-Control", "no-cache"}}, {}};
    }
    return {200,
            {{"Content-Type", "application/json; charset=utf-8"},
             {"ETag", entityTag},
             {"Cache-Control", "no-cache"}},
            whitelist_->sealEnvelope(payload)};
}

}  // namespace tamrel::account_service
