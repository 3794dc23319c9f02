#include "services/account_session_store.h"

#include <QCoreApplication>
#include <utility>

#include "foundation/errors.h"
#include "foundation/json_text.h"
#include "foundation/run_on_worker.h"

namespace tamrel {
namespace {

const QString kSessionKey = QStringLiteral("account_session");

}  // namespace

SharedPreferencesAccountSessionStore::SharedPreferencesAccountSessionStore(
    PreferencesStore& preferences, SessionProtector& protector, QString sealPath)
    : preferences_(preferences), protector_(protector), seal_(std::move(sealPath)) {}

QCoro::Task<AccountSession> SharedPreferencesAccountSessionStore::decode(QString stored) {
    QString text;
    if (stored.startsWith(QLatin1Char('{'))) {
        // Written before sessions were protected; the next save protects and seals it.
        text = stored;
        unsealedValueStored_ = true;
    } else {
        const auto decoded = QByteArray::fromBase64Encoding(
            stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || stored.isEmpty()) {
            throw FormatException(QCoreApplication::translate(
                "AccountSessionStore", "The stored session is not valid base64."));
        }
        QByteArray plain = co_await protector_.unprotect(*decoded);
        // Written before sessions were sealed when it is not: the next save seals it.
        unsealedValueStored_ = !SessionSeal::isSealed(plain);
        if (!unsealedValueStored_)
            plain = co_await seal_.unseal(std::move(plain));
        text = QString::fromUtf8(plain);
    }
    // A session of an account with thousands of servers takes a while to read.
    auto read = [text = std::move(text)] {
        const Json json = parseJsonText(text);
        if (!json.is_object()) {
            throw FormatException(QCoreApplication::translate(
                "AccountSessionStore", "The stored session is not a JSON object."));
        }
        return AccountSession::fromJson(json);
    };
    co_return co_await runOnWorker(std::move(read));
}

QCoro::Task<StoredSessionLoad> SharedPreferencesAccountSessionStore::load() {
    std::optional<QString> stored;
    try {
        stored = co_await preferences_.getString(kSessionKey);
    } catch (const std::exception&) {
        co_return StoredSessionLoad{};  // the preferences cannot be read; nothing to remove either
    }
    const std::optional<QString> damagedFile =
        preferences_.foundDamaged() ? std::optional(QCoreApplication::translate(
                                          "AccountSessionStore", kDamagedStoredStateNotice))
                                    : std::nullopt;
    if (!stored || stored->isEmpty()) {
        co_return StoredSessionLoad{std::nullopt, damagedFile};
    }
    std::optional<AccountSession> session;
    std::optional<QString> keySourceAway;
    bool signedOut = false;
    try {
        session = co_await decode(*stored);
    } catch (const SessionSealGone&) {
        signedOut = true;
    } catch (const KeySourceUnavailable& away) {
        keySourceAway = away.message();
    } catch (const std::exception&) {
        // Unreadable for good (another user's, an altered or a mistyped value): forget it below.
    }
    if (session) {
        co_return StoredSessionLoad{std::move(session), damagedFile};
    }
    if (signedOut) {
        // What a sign-out could not remove (the disk was full): nothing to keep or to tell.
        try {
            co_await preferences_.remove(kSessionKey);
        } catch (const std::exception&) {
            // Still unreadable; the next load tries again.
        }
        co_return StoredSessionLoad{std::nullopt, damagedFile};
    }
    if (keySourceAway) {
        // The keyring is away, locked or silent for now: the session itself may be fine.
        co_return StoredSessionLoad{
            std::nullopt,
            //: %1 is why the session's key cannot be reached now: a sentence.
            QCoreApplication::translate("AccountSessionStore",
                                        "Signed out for now. %1 Your saved session is kept, and "
                                        "Tamrel tries again at the next start.")
                .arg(*keySourceAway)};
    }
    try {
        co_await preferences_.keepDamagedCopy();
        co_await preferences_.remove(kSessionKey);
    } catch (const std::exception&) {
        // Left as it is, with nothing lost; the next load tries again.
        co_return StoredSessionLoad{};
    }
    co_return StoredSessionLoad{
        std::nullopt,
        QCoreApplication::translate("AccountSessionStore", kDamagedStoredStateNotice)};
}

QCoro::Task<> SharedPreferencesAccountSessionStore::save(AccountSession session) {
    auto write = [session = std::move(session)] {
        return QByteArray::fromStdString(toCompactJson(session.toJson()));
    };
    QByteArray text = co_await runOnWorker(std::move(write));
    const QByteArray sealed = co_await seal_.seal(std::move(text));
    const QByteArray protectedBytes = co_await protector_.protect(sealed);
    co_await preferences_.setString(kSessionKey, QString::fromLatin1(protectedBytes.toBase64()));
    unsealedValueStored_ = false;
}

QCoro::Task<> SharedPreferencesAccountSessionStore::clear() {
    // The seal first: removing it needs no disk space, and without it what stays is unreadable.
    bool sealRemoved = true;
    try {
        co_await seal_.remove();
    } catch (const std::exception&) {
        sealRemoved = false;
    }
    try {
        co_await preferences_.remove(kSessionKey);
    } catch (const std::exception&) {
        if (!sealRemoved || unsealedValueStored_)
            throw;
        // The value stays in the file that could not be written, unreadable for good; the next
        // load removes it.
        co_return;
    }
    unsealedValueStored_ = false;
}

}  // namespace tamrel
