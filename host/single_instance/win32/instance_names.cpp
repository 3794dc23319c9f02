#include "single_instance/instance_names.h"

#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include "bridge/win32/windows_text.h"
#include "single_instance/win32/user_sid.h"

namespace tamrel::host {

std::optional<InstanceNames> ThisSessionsInstanceNames(std::string* error) {
    const auto fail = [error](const char* what) {
        if (error != nullptr) {
            *error = std::string(what) + ": " + WindowsErrorText(::GetLastError());
        }
        return std::nullopt;
    };
    std::vector<unsigned char> sid = ProcessUserSid(::GetCurrentProcess());
    wchar_t* sidText = nullptr;
    if (sid.empty() || !::ConvertSidToStringSidW(sid.data(), &sidText)) {
        return fail("your user account cannot be read");
    }
    const QString user = QString::fromWCharArray(sidText);
    ::LocalFree(sidText);
    DWORD session = 0;
    if (!::ProcessIdToSessionId(::GetCurrentProcessId(), &session)) {
        return fail("your session cannot be read");
    }
    return InstanceNames{QStringLiteral("Local\\Tamrel-") + user,
                         QStringLiteral("Tamrel-%1-%2").arg(user).arg(session)};
}

}  // namespace tamrel::host
