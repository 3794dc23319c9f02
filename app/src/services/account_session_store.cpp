#include "services/account_session_store.h"

#include "foundation/errors.h"
#include "foundation/json_text.h"

namespace tamrel {
namespace {

const QString kSessionKey = QStringLiteral("account_session");

}  // namespace

SharedPreferencesAccountSessionStore::SharedPreferencesAccountSessionStore(
    PreferencesStore& preferences, SessionProtector& protector)
    : preferences_(preferences), protector_(protector) {}

QCoro::Task<AccountSession> SharedPreferencesAccountSessionStore::decode(QString stored) {
    QString text;
    if (stored.startsWith(QLatin1Char('{'))) {
        // Written before sessions were protected; the next save protects it.
        text = stored;
    } else {
        const auto decoded = QByteArray::fromBase64Encoding(
            stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || stored.isEmpty()) {
            throw FormatException(QStringLiteral("The stored session is not valid base64."));
        }
        const QByteArray plain = co_await protector_.unprotect(*decoded);
        text = QString::fromUtf8(plain);
    }
    const Json json = parseJsonText(text);
    if (!json.is_object()) {
        throw FormatException(QStringLiteral("The stored session is not a JSON object."));
    }
    co_return AccountSession::fromJson(json);
}

QCoro::Task<std::optional<AccountSession>> SharedPreferencesAccountSessionStore::load() {
    std::optional<QString> stored;
    try {
        stored = co_await preferences_.getString(kSessionKey);
    } catch (const std::exception&) {
        co_return std::nullopt;  // the preferences cannot be read; nothing to remove either
    }
    if (!stored || stored->isEmpty()) {
        co_return std::nullopt;
    }
    try {
        co_return co_await decode(*stored);
    } catch (const std::exception&) {
        // Unreadable for good (another user's or an altered value): forget it.
    }
    try {
        co_await preferences_.remove(kSessionKey);
    } catch (const std::exception&) {
        // Still nothing to return; the next load tries the removal again.
    }
    co_return std::nullopt;
}

QCoro::Task<> SharedPreferencesAccountSessionStore::save(AccountSession session) {
    const QByteArray text = QByteArray::fromStdString(toCompactJson(session.toJson()));
    const QByteArray protectedBytes = co_await protector_.protect(text);
    co_await preferences_.setString(kSessionKey, QString::fromLatin1(protectedBytes.toBase64()));
}

QCoro::Task<> SharedPreferencesAccountSessionStore::clear() {
    co_await preferences_.remove(kSessionKey);
}

}  // namespace tamrel
