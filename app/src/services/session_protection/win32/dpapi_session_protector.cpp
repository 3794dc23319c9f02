#include "services/session_protection/win32/dpapi_session_protector.h"

#include <QCoreApplication>
#include <utility>

#include "foundation/errors.h"
#include "foundation/run_on_worker.h"
#include "services/session_protection/win32/dpapi_protection.h"

namespace tamrel {
namespace {

win32::Bytes ToBytes(const QByteArray& bytes) {
    return win32::Bytes(bytes.begin(), bytes.end());
}

QByteArray FromBytes(const win32::Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

}  // namespace

// DPAPI may reach the user's key store on disk, so it runs on a worker like the other protector.
QCoro::Task<QByteArray> DpapiSessionProtector::protect(QByteArray plaintext) {
    auto seal = [bytes = ToBytes(plaintext)] {
        std::string error;
        const std::optional<win32::Bytes> blob = win32::DpapiProtect(bytes, &error);
        if (!blob) {
            throw StateException(QString::fromStdString(error));
        }
        return FromBytes(*blob);
    };
    co_return co_await runOnWorker(std::move(seal));
}

QCoro::Task<QByteArray> DpapiSessionProtector::unprotect(QByteArray protectedBytes) {
    auto open = [bytes = ToBytes(protectedBytes)] {
        const std::optional<win32::Bytes> plain = win32::DpapiUnprotect(bytes, nullptr);
        if (!plain) {
            throw FormatException(QCoreApplication::translate(
                "DpapiSessionProtector", "The stored session cannot be unprotected."));
        }
        return FromBytes(*plain);
    };
    co_return co_await runOnWorker(std::move(open));
}

std::unique_ptr<SessionProtector> createPlatformSessionProtector(const QString& /*dataFolder*/) {
    return std::make_unique<DpapiSessionProtector>();
}

}  // namespace tamrel
