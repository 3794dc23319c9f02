/*
 * Calls the account service over HTTPS and turns its JSON replies into the application's records.
 * Each endpoint method names a path, builds a body if it needs one, and gives request() a reader
 * for the reply. request() awaits send() for the raw response, has replyObject() check it, then
 * runs the reader, on a worker when the body is large. Failures come out as exceptions:
 * AccountApiException for a timeout or an error status, UnreadableReplyException for a body that
 * is not a JSON object, FormatException for an object without the expected member. The session
 * token is passed in by the caller for each call that needs one.
 */
#include "services/account_api.h"

#include <QCoreApplication>
#include <utility>

#include "foundation/run_on_worker.h"

namespace tamrel {
namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

// `message` is looked up for translation at run time, so callers must mark the literal with
// QT_TRANSLATE_NOOP under the same "AccountApi" context. The returned reference is valid only
// while `reply` lives.
const Json& requireObjectMember(const Json& reply, const char* key, const char* message) {
    const Json* member = findMember(reply, key);
    if (member == nullptr || !member->is_object()) {
        throw FormatException(QCoreApplication::translate("AccountApi", message));
    }
    return *member;
}

// An empty array passes; its members are left to the caller to judge.
const Json& requireArrayMember(const Json& reply, const char* key, const char* message) {
    const Json* member = findMember(reply, key);
    if (member == nullptr || !member->is_array()) {
        throw FormatException(QCoreApplication::translate("AccountApi", message));
    }
    return *member;
}

// What a creation or a change of an account answers: the account as it now is.
AccountUser readChangedUser(const Json& reply) {
    return AccountUser::fromJson(requireObjectMember(
        reply, "user",
        QT_TRANSLATE_NOOP("AccountApi", "The server returned an invalid user payload.")));
}

// An answer whose members mean nothing to the caller: it need only be a JSON object.
void ignoreReply(const Json&) {}

}  // namespace

AccountApiException::AccountApiException(int statusCode, QString code, const QString& message)
    : TamrelException(message), statusCode_(statusCode), code_(std::move(code)) {}

// A FormatException and not an AccountApiException, because an unreadable body carries no error
// code to act on. The decoding error's text is kept apart in detail_, and the message shows only
// the status.
UnreadableReplyException::UnreadableReplyException(int statusCode, QString detail)
    : FormatException(
          //: %1 is the HTTP status code of the answer.
          QCoreApplication::translate(
              "AccountApi",
              "The account service sent an answer Tamrel does not understand (HTTP %1).")
              .arg(statusCode)),
      statusCode_(statusCode),
      detail_(std::move(detail)) {}

// Either sign is enough: a 403 whose code is "session_expired" counts just as a bare 401 does.
bool AccountApiException::isUnauthorized() const {
    return statusCode_ == 401 || code_ == QLatin1String("session_expired");
}

// Wider than isUnauthorized(): a 403 with "user_disabled" ends the session too, although the token
// itself was not called expired.
bool AccountApiException::shouldClearSession() const {
    return isUnauthorized() || code_ == QLatin1String("user_disabled");
}

HttpAccountApi::HttpAccountApi(QString baseUrl, std::chrono::milliseconds timeout,
                               HttpsOptions options)
    : baseUrl_(std::move(baseUrl)), timeout_(timeout), options_(std::move(options)) {
    // Checks the member, since the parameter has already been moved from.
    requireSecureServiceUrl(baseUrl_, QStringLiteral("account service address"));
}

QUrl HttpAccountApi::uri(const QString& path) const {
    // Plain concatenation: paths bring their own leading "/", so a base address ending in "/"
    // would yield "//v1/me".
    return QUrl(baseUrl_ + path);
}

// Parameters are taken by value so that they live in the coroutine's frame; references to a
// caller's temporaries could dangle once it suspends.
QCoro::Task<HttpsResponse> HttpAccountApi::send(QString method, QString path,
                                                std::optional<Json> body, QString token) const {
    HttpsRequest request;
    request.url = uri(path);
    request.headers.emplaceBack("Accept", "application/json");
    // login passes an empty token, and its request then carries no Authorization header.
    if (!token.isEmpty()) {
        request.headers.emplaceBack("Authorization", "Bearer " + token.toUtf8());
    }
    if (method == QLatin1String("GET")) {
        request.method = "GET";
    } else if (method == QLatin1String("POST")) {
        request.method = "POST";
        request.headers.emplaceBack("Content-Type", "application/json; charset=utf-8");
        // A POST without a body still sends an empty JSON object, as logout does, so the content
        // matches the declared type.
        request.body = QByteArray::fromStdString(toCompactJson(body ? *body : Json::object()));
    } else {
        throw ArgumentException(QStringLiteral("Unsupported HTTP method"), QStringLiteral("method"),
                                method);
    }

    std::optional<HttpsResponse> response =
        co_await sendHttps(std::move(request), timeout_, options_);
    // An empty result is taken as a timeout. It is reported in the same form as a server's error,
    // with status 408 supplied here, so callers handle both through AccountApiException.
    if (!response) {
        // The cast drops fractions: a timeout of 2500 ms is reported as 2 seconds.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout_).count();
        throw AccountApiException(
            408, QStringLiteral("request_timeout"),
            QCoreApplication::translate("AccountApi", "The request timed out after %L1 seconds.")
                .arg(static_cast<qlonglong>(seconds)));
    }
    // Dereferencing gives an lvalue, so without the move the whole body would be copied.
    co_return std::move(*response);
}

// The reader's return type sets the task's type, so ignoreReply yields a task without a value.
// `read` may run on a worker thread and must therefore not touch state that belongs to the
// caller's thread.
template <typename Read>
QCoro::Task<std::invoke_result_t<Read&, const Json&>> HttpAccountApi::request(
    QString method, QString path, std::optional<Json> body, QString token, Read read) const {
    HttpsResponse response =
        co_await send(std::move(method), std::move(path), std::move(body), std::move(token));
    // Small replies are parsed on the spot, which spares them the trip to a worker; a body of
    // exactly the limit still counts as small.
    if (response.body.size() <= kRepliesReadInline) {
        co_return read(replyObject(response));
    }
    // The parsed document, many times the size of the body, lives and goes on the worker.
    auto work = [response = std::move(response), read = std::move(read)]() mutable {
        return read(replyObject(response));
    };
    co_return co_await runOnWorker(std::move(work));
}

// A 502 with an HTML page gives UnreadableReplyException, while a 403 with
// {"error":"user_disabled"} gives AccountApiException with that code. Readers therefore only see
// objects from replies with a 2xx status.
Json HttpAccountApi::replyObject(const HttpsResponse& response) {
    // The body is read before the status: an error page that is not a JSON object is a format
    // error whatever its status. The parser's own text stays out of the message.
    Json object;
    // Only the decoding is inside the try, so every FormatException caught here concerns the
    // body's text and not a reader's demands.
    try {
        object = decodeJsonObject(decodeBodyText(response.body, response.contentType));
    } catch (const FormatException& error) {
        throw UnreadableReplyException(response.status, error.message());
    }
    if (response.status < 200 || response.status > 299) {
        throw decodeApiError(response.status, object);
    }
    return object;
}

Json HttpAccountApi::decodeJsonObject(const QString& text) {
    Json decoded = parseJsonText(text);
    // Valid JSON such as [] or 5 is refused as well, because the callers look members up by name.
    // replyObject turns this exception into its own.
    if (!decoded.is_object()) {
        throw FormatException(
            QCoreApplication::translate("AccountApi", "The server returned invalid JSON."));
    }
    return decoded;
}

// Builds the exception and leaves throwing to the caller. Code and text fall back separately:
// status 500 with {} gives "request_failed" and "The server returned HTTP 500.", while a usable
// "message" is kept even when "error" is missing.
AccountApiException HttpAccountApi::decodeApiError(int status, const Json& object) {
    const Json* error = findMember(object, "error");
    const Json* message = findMember(object, "message");
    QString code = error != nullptr && error->is_string()
                       ? QString::fromStdString(error->get<std::string>())
                       : QStringLiteral("request_failed");
    QString text =
        message != nullptr && message->is_string()
            ? QString::fromStdString(message->get<std::string>())
            //: %1 is the HTTP status code of the answer.
            : QCoreApplication::translate("AccountApi", "The server returned HTTP %1.").arg(status);
    return AccountApiException(status, std::move(code), text);
}

QCoro::Task<AccountSession> HttpAccountApi::login(QString email, QString password) const {
    Json body = Json::object();
    body["email"] = utf8(email.trimmed());
    // Sent exactly as typed, unlike the email: spaces at either end may belong to the password.
    body["password"] = utf8(password);
    co_return co_await request(QStringLiteral("POST"), QStringLiteral("/v1/auth/login"), body, {},
                               [](const Json& reply) { return AccountSession::fromJson(reply); });
}

// The reply's content is ignored but still checked: an error status or a body that is not a JSON
// object throws here too.
QCoro::Task<> HttpAccountApi::logout(QString token) const {
    co_await request(QStringLiteral("POST"), QStringLiteral("/v1/auth/logout"), std::nullopt, token,
                     ignoreReply);
}

QCoro::Task<> HttpAccountApi::changePassword(QString token, QString currentPassword,
                                             QString newPassword) const {
    Json body = Json::object();
    body["currentPassword"] = utf8(currentPassword);
    body["newPassword"] = utf8(newPassword);
    co_await request(QStringLiteral("POST"), QStringLiteral("/v1/auth/change-password"), body,
                     token, ignoreReply);
}

QCoro::Task<AccountUser> HttpAccountApi::currentUser(QString token) const {
    co_return co_await request(
        QStringLiteral("GET"), QStringLiteral("/v1/me"), std::nullopt, token,
        [](const Json& reply) {
            return AccountUser::fromJson(requireObjectMember(
                reply, "user", QT_TRANSLATE_NOOP("AccountApi", "User payload is invalid.")));
        });
}

// The profile is the reply object itself, not a member of it as in currentUser.
QCoro::Task<VpnAccessProfile> HttpAccountApi::currentVpnAccess(QString token) const {
    co_return co_await request(QStringLiteral("GET"), QStringLiteral("/v1/me/vpn-access"),
                               std::nullopt, token,
                               [](const Json& reply) { return VpnAccessProfile::fromJson(reply); });
}

// A reply without a "regions" array fails the call, whereas a single region that
// VpnServerOption::fromJson refuses with a FormatException is only counted in leftOut.
QCoro::Task<RecordList<VpnServerOption>> HttpAccountApi::listRegions(QString token) const {
    co_return co_await request(
        QStringLiteral("GET"), QStringLiteral("/v1/regions"), std::nullopt, token,
        [](const Json& reply) {
            return readRecordList<VpnServerOption>(
                requireArrayMember(
                    reply, "regions",
                    QT_TRANSLATE_NOOP("AccountApi", "regions payload is not a list")),
                VpnServerOption::fromJson);
        });
}

// Damaged accounts are skipped and counted in the same way; only a missing or mistyped "users"
// fails the call.
QCoro::Task<RecordList<AccountUser>> HttpAccountApi::listUsers(QString token) const {
    co_return co_await request(
        QStringLiteral("GET"), QStringLiteral("/v1/admin/users"), std::nullopt, token,
        [](const Json& reply) {
            return readRecordList<AccountUser>(
                requireArrayMember(
                    reply, "users",
                    QT_TRANSLATE_NOOP("AccountApi", "The server returned an invalid user list.")),
                AccountUser::fromJson);
        });
}

// Email and role are trimmed, the password is not.
QCoro::Task<AccountUser> HttpAccountApi::createUser(QString token, QString email, QString password,
                                                    QString role) const {
    Json body = Json::object();
    body["email"] = utf8(email.trimmed());
    body["password"] = utf8(password);
    body["role"] = utf8(role.trimmed());
    co_return co_await request(QStringLiteral("POST"), QStringLiteral("/v1/admin/users"), body,
                               token, readChangedUser);
}

// Returns the account as the server reports it after the change, so a caller can replace its copy
// without fetching the list again.
QCoro::Task<AccountUser> HttpAccountApi::setUserActive(QString token, qint64 userId,
                                                       bool isActive) const {
    Json body = Json::object();
    body["isActive"] = isActive;
    body["userId"] = userId;
    co_return co_await request(QStringLiteral("POST"), QStringLiteral("/v1/admin/users/set-active"),
                               body, token, readChangedUser);
}

// Names the account by id and asks for no current password, unlike changePassword, which acts on
// the token's own account.
QCoro::Task<> HttpAccountApi::adminChangePassword(QString token, qint64 userId,
                                                  QString newPassword) const {
    Json body = Json::object();
    body["newPassword"] = utf8(newPassword);
    body["userId"] = userId;
    co_await request(QStringLiteral("POST"), QStringLiteral("/v1/admin/users/change-password"),
                     body, token, ignoreReply);
}

}  // namespace tamrel
