#include "single_instance/instance_lock.h"

#include <windows.h>

#include <string>

#include "bridge/win32/windows_text.h"

namespace tamrel::host {

InstanceLock::Attempt InstanceLock::TryTake(const QString& name, std::string* error) {
    if (IsHeld()) {
        return Attempt::Taken;
    }
    const std::wstring wide = name.toStdWString();
    ::SetLastError(ERROR_SUCCESS);
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, wide.c_str());
    const DWORD outcome = ::GetLastError();
    if (mutex == nullptr) {
        // The name is taken by an object this process may not open: a Tamrel of this user that
        // runs elevated.
        if (outcome == ERROR_ACCESS_DENIED) {
            return Attempt::HeldElsewhere;
        }
        if (error != nullptr) {
            *error = name.toStdString() + ": " + WindowsErrorText(outcome);
        }
        return Attempt::Unavailable;
    }
    OwnedHandle handle(mutex);
    // Existing means held: its first holder keeps a handle for its whole life, and every other
    // start closes its own at once.
    if (outcome == ERROR_ALREADY_EXISTS) {
        return Attempt::HeldElsewhere;
    }
    handle_ = std::move(handle);
    return Attempt::Taken;
}

}  // namespace tamrel::host
