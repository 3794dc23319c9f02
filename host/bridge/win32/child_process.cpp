#include "bridge/child_process.h"

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "bridge/win32/windows_text.h"

namespace tamrel::host {
namespace {

DWORD Milliseconds(std::chrono::milliseconds duration) {
    return duration.count() <= 0 ? 0
           : duration.count() >= static_cast<std::chrono::milliseconds::rep>(INFINITE)
               ? INFINITE - 1
               : static_cast<DWORD>(duration.count());
}

bool IsPlainWord(std::wstring_view text) {
    if (text.empty()) {
        return false;
    }
    for (const wchar_t c : text) {
        const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
                           (c >= L'0' && c <= L'9') || c == L'-' || c == L'_' || c == L'.';
        if (!plain) {
            return false;
        }
    }
    return true;
}

// Quoted as the C runtime's argument splitter reads it back: backslashes are literal except
// before a quotation mark, where they are doubled, and the mark itself is escaped.
void AppendQuoted(std::wstring& line, std::wstring_view text) {
    line.push_back(L'"');
    std::size_t backslashes = 0;
    for (const wchar_t c : text) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            line.append(backslashes * 2 + 1, L'\\');
        } else {
            line.append(backslashes, L'\\');
        }
        backslashes = 0;
        line.push_back(c);
    }
    line.append(backslashes * 2, L'\\');
    line.push_back(L'"');
}

// The program path always quoted (its first token is split at the first blank otherwise, and it
// takes no escapes); plain words bare, every other argument quoted: for the core that is
// "<xray>" run -config "<file>".
std::wstring CommandLine(const std::filesystem::path& executable,
                         const std::vector<std::string>& arguments) {
    std::wstring line = L"\"" + executable.native() + L"\"";
    for (const std::string& argument : arguments) {
        const std::wstring wide = Utf8ToWide(argument);
        line.push_back(L' ');
        if (IsPlainWord(wide)) {
            line.append(wide);
        } else {
            AppendQuoted(line, wide);
        }
    }
    return line;
}

// The host's environment block with only the variables `passes` names, for
// CREATE_UNICODE_ENVIRONMENT; empty when every variable passes (the child then inherits the
// block). Entries whose name starts with "=" (the shell's per-drive folders) are not variables
// and stay behind with a filter.
std::wstring EnvironmentBlock(const std::function<bool(std::string_view)>& passes) {
    std::wstring block;
    if (!passes) {
        return block;
    }
    wchar_t* const strings = ::GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; entry != nullptr && *entry != L'\0';) {
        const std::wstring_view text(entry);
        entry += text.size() + 1;
        const std::size_t equals = text.find(L'=', 1);
        if (equals == std::wstring_view::npos || text.front() == L'=') {
            continue;
        }
        const std::string name = WideToUtf8(text.substr(0, equals));
        if (!name.empty() && passes(name)) {
            block.append(text);
            block.push_back(L'\0');
        }
    }
    if (strings != nullptr) {
        ::FreeEnvironmentStringsW(strings);
    }
    // The block ends with an empty entry; an empty block is two zeros.
    block.push_back(L'\0');
    if (block.size() == 1) {
        block.push_back(L'\0');
    }
    return block;
}

// Owns an initialised attribute list and deletes it on every path.
class AttributeList {
public:
    explicit AttributeList(DWORD count) {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, count, 0, &size);
        storage_.resize(size);
        list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
        if (size == 0 || !::InitializeProcThreadAttributeList(list_, count, 0, &size)) {
            list_ = nullptr;
        }
    }
    ~AttributeList() {
        if (list_ != nullptr) {
            ::DeleteProcThreadAttributeList(list_);
        }
    }
    AttributeList(const AttributeList&) = delete;
    AttributeList& operator=(const AttributeList&) = delete;
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

private:
    std::vector<unsigned char> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

bool IsInheritable(HANDLE handle) {
    DWORD flags = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           ::GetHandleInformation(handle, &flags) && (flags & HANDLE_FLAG_INHERIT) != 0;
}

// The job every child of the host runs in. Windows closes the host's handle when the host
// ends, however it ends, and the job then ends every process still in it. Kept open for the
// whole life of the host: closing it would end the running core. Null when it cannot be made.
HANDLE ChildrenJob() {
    static const HANDLE job = [] {
        HANDLE made = ::CreateJobObjectW(nullptr, nullptr);
        if (made == nullptr) {
            return HANDLE{};
        }
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!::SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits,
                                       sizeof limits)) {
            ::CloseHandle(made);
            return HANDLE{};
        }
        return made;
    }();
    return job;
}

}  // namespace

ChildProcess::ChildProcess(OwnedHandle handle, std::uint32_t id)
    : handle_(std::move(handle)), id_(id) {}

ChildProcess::~ChildProcess() = default;

ChildProcess::WaitResult ChildProcess::WaitForExit(std::chrono::milliseconds timeout) const {
    if (!handle_.IsValid()) {
        return WaitResult::failed;
    }
    switch (::WaitForSingleObject(handle_.Get(), Milliseconds(timeout))) {
        case WAIT_OBJECT_0:
            return WaitResult::ended;
        case WAIT_TIMEOUT:
            return WaitResult::running;
        default:
            return WaitResult::failed;
    }
}

std::uint32_t ChildProcess::ExitCode() {
    if (exitCode_) {
        return *exitCode_;
    }
    if (WaitForExit(std::chrono::milliseconds(0)) != WaitResult::ended) {
        return kUnknownExitCode;
    }
    DWORD code = 0;
    exitCode_ = ::GetExitCodeProcess(handle_.Get(), &code) ? code : kUnknownExitCode;
    return *exitCode_;
}

void ChildProcess::Terminate(std::chrono::milliseconds bound) {
    if (WaitForExit(std::chrono::milliseconds(0)) != WaitResult::running) {
        return;
    }
    // The core has nothing to save; a terminated process ends without running any of its code.
    ::TerminateProcess(handle_.Get(), 0);
    WaitForExit(bound);
}

std::optional<SpawnedChild> SpawnHidden(const SpawnRequest& request, SpawnFailure* failure) {
    const auto fail = [failure](SpawnFailure::Stage stage, DWORD error) {
        if (failure != nullptr) {
            *failure = {stage, WindowsErrorText(error)};
        }
        return std::optional<SpawnedChild>();
    };
    constexpr auto preparing = SpawnFailure::Stage::preparing;

    // Both ends inheritable, then the host's read ends made private again.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE ends[4] = {};
    if (!::CreatePipe(&ends[0], &ends[1], &inheritable, 0)) {
        return fail(preparing, ::GetLastError());
    }
    OwnedHandle stdoutRead(ends[0]);
    OwnedHandle stdoutWrite(ends[1]);
    if (!::CreatePipe(&ends[2], &ends[3], &inheritable, 0)) {
        return fail(preparing, ::GetLastError());
    }
    OwnedHandle stderrRead(ends[2]);
    OwnedHandle stderrWrite(ends[3]);
    if (!::SetHandleInformation(stdoutRead.Get(), HANDLE_FLAG_INHERIT, 0) ||
        !::SetHandleInformation(stderrRead.Get(), HANDLE_FLAG_INHERIT, 0)) {
        return fail(preparing, ::GetLastError());
    }

    std::error_code pathError;
    const std::filesystem::path folder =
        std::filesystem::absolute(request.workingDirectory, pathError);
    if (pathError) {
        return fail(preparing, static_cast<DWORD>(pathError.value()));
    }

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.StartupInfo.hStdOutput = stdoutWrite.Get();
    startup.StartupInfo.hStdError = stderrWrite.Get();
    // Handle inheritance is on for the pipes, but only these handles pass: whatever else the
    // host holds as inheritable stays with the host.
    HANDLE passed[3] = {stdoutWrite.Get(), stderrWrite.Get(), nullptr};
    DWORD passedCount = 2;
    if (IsInheritable(startup.StartupInfo.hStdInput)) {
        passed[passedCount++] = startup.StartupInfo.hStdInput;
    }
    AttributeList attributes(1);
    if (attributes.get() == nullptr ||
        !::UpdateProcThreadAttribute(attributes.get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, passed,
                                     passedCount * sizeof(HANDLE), nullptr, nullptr)) {
        return fail(preparing, ::GetLastError());
    }
    startup.lpAttributeList = attributes.get();

    const HANDLE job = ChildrenJob();
    if (job == nullptr) {
        return fail(preparing, ::GetLastError());
    }

    std::wstring commandLine = CommandLine(request.executable, request.arguments);
    std::wstring environment = EnvironmentBlock(request.passesVariable);
    const DWORD environmentFlag =
        environment.empty() ? 0u : static_cast<DWORD>(CREATE_UNICODE_ENVIRONMENT);
    PROCESS_INFORMATION started{};
    // Suspended until it is in the job, so no code of it runs outside.
    const BOOL created = ::CreateProcessW(
        request.executable.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
        CREATE_NO_WINDOW | CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT | environmentFlag,
        environment.empty() ? nullptr : environment.data(), folder.c_str(), &startup.StartupInfo,
        &started);
    const DWORD createError = ::GetLastError();
    stdoutWrite.Reset();
    stderrWrite.Reset();
    if (!created) {
        return fail(SpawnFailure::Stage::launching, createError);
    }
    OwnedHandle process(started.hProcess);
    const OwnedHandle thread(started.hThread);
    if (!::AssignProcessToJobObject(job, process.Get()) ||
        ::ResumeThread(thread.Get()) == static_cast<DWORD>(-1)) {
        const DWORD jobError = ::GetLastError();
        ::TerminateProcess(process.Get(), 1);
        ::WaitForSingleObject(process.Get(), INFINITE);
        return fail(SpawnFailure::Stage::launching, jobError);
    }
    return SpawnedChild{ChildProcess(std::move(process), started.dwProcessId),
                        std::move(stdoutRead), std::move(stderrRead)};
}

}  // namespace tamrel::host
