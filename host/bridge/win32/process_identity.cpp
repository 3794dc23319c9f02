#include "bridge/process_identity.h"

#include <windows.h>

#include <string>

#include "bridge/owned_handle.h"

namespace tamrel::host {
namespace {

std::optional<ProcessIdentity> IdentityOf(HANDLE process) {
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) {
        return std::nullopt;
    }
    DWORD code = 0;
    if (!::GetExitCodeProcess(process, &code) || code != STILL_ACTIVE) {
        return std::nullopt;
    }
    std::wstring program(32768, L'\0');
    DWORD length = static_cast<DWORD>(program.size());
    if (!::QueryFullProcessImageNameW(process, 0, program.data(), &length)) {
        return std::nullopt;
    }
    program.resize(length);
    const std::uint64_t start =
        (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    return ProcessIdentity{start, std::filesystem::path(program)};
}

}  // namespace

std::uint32_t CurrentProcessId() {
    return ::GetCurrentProcessId();
}

std::optional<ProcessIdentity> IdentifyProcess(std::uint32_t id) {
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (process == nullptr) {
        return std::nullopt;
    }
    const OwnedHandle owned(process);
    return IdentityOf(owned.Get());
}

bool EndProcessIfStill(std::uint32_t id, const ProcessIdentity& identity) {
    // The handle names this process even if it ends and its id is given to another meanwhile.
    const HANDLE process =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, id);
    if (process == nullptr) {
        return false;
    }
    const OwnedHandle owned(process);
    if (IdentityOf(owned.Get()) != identity) {
        return false;
    }
    return ::TerminateProcess(owned.Get(), 1) != 0;
}

}  // namespace tamrel::host
