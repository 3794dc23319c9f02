#pragma once

// The client of the account service: ten operations over HTTPS JSON, each one request.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <chrono>
#include <optional>
#include <type_traits>

#include "foundation/errors.h"
#include "foundation/json_text.h"
#include "models/account_session.h"
#include "models/record_list.h"
#include "services/https_exchange.h"

namespace tamrel {

// An error reply of the account service, or a request that timed out (408).
class AccountApiException : public TamrelException {
public:
    AccountApiException(int statusCode, QString code, const QString& message);

    int statusCode() const noexcept { return statusCode_; }
    const QString& code() const noexcept { return code_; }

    bool isUnauthorized() const;
    // The signed-in session must end: the token is no longer accepted or the account is
    // disabled. Any other error leaves the session in place.
    bool shouldClearSession() const;

private:
    int statusCode_;
    QString code_;
};

// A reply that is not the JSON object every answer of the service is: a redirect, a proxy's
// or a gateway's page, a body in no known text. The message names only the status; `detail()`
// says what was wrong with the body, for a log (it may quote a few characters of the body, so it
// is never shown).
class UnreadableReplyException : public FormatException {
public:
    UnreadableReplyException(int statusCode, QString detail);

    int statusCode() const noexcept { return statusCode_; }
    const QString& detail() const noexcept { return detail_; }

private:
    int statusCode_;
    QString detail_;
};

class AccountApi {
public:
    virtual ~AccountApi() = default;

    virtual QCoro::Task<AccountSession> login(QString email, QString password) const = 0;
    virtual QCoro::Task<> logout(QString token) const = 0;
    virtual QCoro::Task<> changePassword(QString token, QString currentPassword,
                                         QString newPassword) const = 0;
    virtual QCoro::Task<AccountUser> currentUser(QString token) const = 0;
    virtual QCoro::Task<VpnAccessProfile> currentVpnAccess(QString token) const = 0;
    // The lists leave out, and count, the records that cannot be read.
    virtual QCoro::Task<RecordList<VpnServerOption>> listRegions(QString token) const = 0;
    virtual QCoro::Task<RecordList<AccountUser>> listUsers(QString token) const = 0;
    virtual QCoro::Task<AccountUser> createUser(QString token, QString email, QString password,
                                                QString role) const = 0;
    virtual QCoro::Task<AccountUser> setUserActive(QString token, qint64 userId,
                                                   bool isActive) const = 0;
    virtual QCoro::Task<> adminChangePassword(QString token, qint64 userId,
                                              QString newPassword) const = 0;
};

class HttpAccountApi final : public AccountApi {
public:
    // A reply up to this size is read where it arrives; a larger one (a long list of regions or
    // users) is decoded, parsed and read into its records on a worker, so that the UI thread
    // only receives the records.
    static constexpr qsizetype kRepliesReadInline = 16 * 1024;

    // Raises ArgumentException when `baseUrl` is not https (plain http only for loopback).
    HttpAccountApi(QString baseUrl, std::chrono::milliseconds timeout, HttpsOptions options = {});

    QCoro::Task<AccountSession> login(QString email, QString password) const override;
    QCoro::Task<> logout(QString token) const override;
    QCoro::Task<> changePassword(QString token, QString currentPassword,
                                 QString newPassword) const override;
    QCoro::Task<AccountUser> currentUser(QString token) const override;
    QCoro::Task<VpnAccessProfile> currentVpnAccess(QString token) const override;
    QCoro::Task<RecordList<VpnServerOption>> listRegions(QString token) const override;
    QCoro::Task<RecordList<AccountUser>> listUsers(QString token) const override;
    QCoro::Task<AccountUser> createUser(QString token, QString email, QString password,
                                        QString role) const override;
    QCoro::Task<AccountUser> setUserActive(QString token, qint64 userId,
                                           bool isActive) const override;
    QCoro::Task<> adminChangePassword(QString token, qint64 userId,
                                      QString newPassword) const override;

private:
    friend struct HttpAccountApiProbe;  // lets tests call the request routine directly

    QUrl uri(const QString& path) const;
    // Sends one request and waits for its whole reply; raises the timeout's AccountApiException
    // and what the exchange raises (an unsupported method sends nothing).
    QCoro::Task<HttpsResponse> send(QString method, QString path, std::optional<Json> body,
                                    QString token) const;
    // One request whose reply, which must be a JSON object, `read` turns into the result.
    template <typename Read>
    QCoro::Task<std::invoke_result_t<Read&, const Json&>> request(QString method, QString path,
                                                                  std::optional<Json> body,
                                                                  QString token, Read read) const;
    // The reply's body as a JSON object, or the error the reply stands for.
    static Json replyObject(const HttpsResponse& response);
    static Json decodeJsonObject(const QString& text);
    static AccountApiException decodeApiError(int status, const Json& object);

    QString baseUrl_;
    std::chrono::milliseconds timeout_;
    HttpsOptions options_;
};

}  // namespace tamrel
