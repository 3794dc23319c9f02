#include "single_instance/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <QFile>
#include <cerrno>

#include "bridge/linux/system_error_text.h"

namespace tamrel::host {

InstanceLock::Attempt InstanceLock::TryTake(const QString& name, std::string* error) {
    if (IsHeld()) {
        return Attempt::Taken;
    }
    const QByteArray path = QFile::encodeName(name);
    const auto fail = [&](int code) {
        if (error != nullptr) {
            *error = path.toStdString() + ": " + SystemErrorText(code);
        }
        return Attempt::Unavailable;
    };
    // The file stays when the lock goes: removing it could part two starts that opened it.
    const int descriptor =
        ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (descriptor < 0) {
        return fail(errno);
    }
    OwnedHandle file(descriptor);
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK ? Attempt::HeldElsewhere : fail(errno);
    }
    // Sticky: a periodic clean-up of the runtime folder leaves a file in use alone.
    ::fchmod(descriptor, S_ISVTX | S_IRUSR | S_IWUSR);
    handle_ = std::move(file);
    return Attempt::Taken;
}

}  // namespace tamrel::host
